#!/usr/bin/env bash
# Times `formivex-cli find` over a peak list of 1,000 m/z values (150 to 1,000, [M+H]+, 5 ppm,
# C0-60 H0-120 N0-10 O0-20 P0-2 S0-3 Cl0-3 Br0-2 F0-6) as a whole process: wall time and peak
# resident memory from /usr/bin/time -v, output to /dev/null.
# Usage: scripts/peak-list-timing.sh [build folder] [extra find options...]
set -eu
build="${1:-build}"
shift || true
peaks="$(mktemp)"
trap 'rm -f "$peaks"' EXIT
for i in $(seq 0 999); do
  awk -v i="$i" 'BEGIN { printf "%.4f\n", 150.0 + 0.8503 * i + 0.0001 * (i % 7) }'
done >"$peaks"
/usr/bin/time -v "$build/bin/formivex-cli" find --peaks "$peaks" \
  --elements "C0-60 H0-120 N0-10 O0-20 P0-2 S0-3 Cl0-3 Br0-2 F0-6" --ppm 5 --adduct "[M+H]+" \
  "$@" 2>&1 >/dev/null | grep -E "Elapsed|Maximum resident|User time|System time"
