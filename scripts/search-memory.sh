#!/usr/bin/env bash
# Runs wide searches through formivex-cli --stats, each in its own process, and reports their
# time, rows and peak resident memory; fails when a peak reaches 300 MB.
# Usage: scripts/search-memory.sh [folder of formivex-cli, default build/bin]
set -eu
cli="${1:-build/bin}/formivex-cli"
limit_mb=300
status=0
run() {
  local name="$1"
  shift
  local line
  line=$("$cli" --stats "$@" 2>&1 >/dev/null | tail -n 1)
  echo "$name: $line"
  local mb
  mb=$(echo "$line" | sed -n 's/.*, \([0-9]*\) MB$/\1/p')
  if [ -z "$mb" ] || [ "$mb" -ge "$limit_mb" ]; then status=1; fi
}
run "612 u, 500 mmu" --mass 612.1521 --tolerance 500 --max C=60 --max H=120 --max N=10 \
  --max O=20 --max F=6 --max Na=2 --max Si=2 --max P=2 --max S=3 --max Cl=3 --max Br=2
run "300.1 u, 200 mmu, I K B substituted" --mass 300.1 --tolerance 200 --max C=40 --max H=80 \
  --max N=10 --max O=15 --max S=4 --max P=2 --max F=10 --max Cl=4 --max Br=3 \
  --element C13=I --max C13=2 --element D=K --max D=2 --element N15=B --max N15=2
run "800.3 u, 1 mmu, all 14 slots open" --mass 800.3 --tolerance 1 --max C=40 --max C13=4 \
  --max H=80 --max D=4 --max N=10 --max N15=4 --max O=16 --max F=4 --max Na=4 --max Si=4 \
  --max P=4 --max S=4 --max Cl=4 --max Br=4
run "2400.8 u, 1 mmu" --mass 2400.8 --tolerance 1 --max C=200 --max H=400 --max N=40 \
  --max O=60 --max S=6 --max P=6 --max F=4 --max Cl=4 --max Br=2
run "100 u, negative minimums" --mass 100.05 --tolerance 50 --min C=-20 --max C=40 \
  --min H=-40 --max H=80 --min O=-10 --max O=20 --max N=10
[ "$status" -eq 0 ] && echo "every peak under $limit_mb MB" || echo "a peak reached $limit_mb MB (or no figure)"
exit "$status"
