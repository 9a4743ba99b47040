#!/usr/bin/env bash
# Times `formivex-cli find --input` on spectra as they come (precursor m/z, charge and peaks, no
# ion type, no --elements: every usual ion type of the polarity, each spectrum's own element
# box), 1,000 and 10,000 of them, and 1,000 with the window's "CHNOPS + halogens" box; prints the
# wall time, CPU time and peak resident memory of the whole process. Memory must stay flat as
# the run grows: fails when a run is over 300 MB, or 10,000 spectra over 30 s. The goals are
# those of a 2-core computer, and memory follows the threads (a box too wide to share a table
# gives each thread its own), so the runs keep to 2 cores (taskset) where there are more.
# Usage: scripts/unknown-timing.sh [folder of formivex-cli and repeat_spectra, default build/bin]
set -eu
bin="${1:-build/bin}"
here="$(dirname "$0")/.."
records="$here/data/massbank-dev/records"
[ -d "$records" ] || records="$here/../shared/massbank-dev/records"
if [ ! -d "$records" ]; then
  echo "unknown-timing: no development records; skipped"
  exit 0
fi
pin=""
if command -v taskset >/dev/null 2>&1 && [ "$(nproc)" -gt 2 ]; then pin="taskset -c 0,1"; fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
run() {  # run NAME COUNT [find options...]
  local name="$1" count="$2"
  shift 2
  "$bin/repeat_spectra" --as-they-come "$count" "$work/spectra.mgf" "$records"/*.txt 2>/dev/null
  /usr/bin/time -f '%e %U %S %M' -o "$work/time" $pin "$bin/formivex-cli" find \
    --input "$work/spectra.mgf" --ppm 10 "$@" >"$work/out.tsv" 2>"$work/err" || true
  read -r wall user sys kb <"$work/time"
  local mb=$((kb / 1024))
  local cpu
  cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.1f", u + s }')
  echo "$name: $count spectra, $wall s, $cpu s CPU, $mb MB"
  if [ "$mb" -ge 300 ]; then status=1; echo "  over 300 MB"; fi
  if [ "$count" -ge 10000 ] && awk -v w="$wall" 'BEGIN { exit !(w >= 30) }'; then
    status=1
    echo "  over 30 s"
  fi
}
run "as they come" 1000
run "as they come" 10000
run "CHNOPS + halogens" 1000 --elements "C0-170 H0-300 N0-60 O0-80 P0-10 S0-15 F0-20 Cl0-10 Br0-6 I0-6"
exit "$status"
