#!/usr/bin/env bash
# Drives the Finder window headless through Run all of 1,000 MS/MS spectra with the "CHNOPS +
# halogens" preset: the MassBank development records (next to the repository,
# ../shared/massbank-dev) repeated into one MGF in a temporary folder, then three spectra chosen
# in the run overview. Prints the time, the overview's rows and the peak resident memory; fails
# when Run all does not list every spectrum or the peak reaches 500 MB.
# Usage: scripts/finder-memory.sh [folder of finder_run_all and repeat_spectra, default build/bin]
set -eu
bin="$(cd "${1:-build/bin}" && pwd)"
records="$(dirname "$0")/../../shared/massbank-dev/records"
count=1000
limit_mb=500
if [ ! -d "$records" ]; then
  echo "finder-memory: no development records at $records; skipped"
  exit 0
fi
if [ ! -x "$bin/finder_run_all" ]; then
  echo "finder-memory: no $bin/finder_run_all (a build without the windows); skipped"
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/repeat_spectra" "$count" "$work/spectra.mgf" "$records"/*.txt 2>/dev/null
# The catalogue is found in the working folder, as the window finds it.
cd "$(dirname "$0")/.."
status=0
QT_QPA_PLATFORM=offscreen /usr/bin/time -v "$bin/finder_run_all" "$work/spectra.mgf" \
  "CHNOPS + halogens" >"$work/out" 2>"$work/err" || status=$?
kb=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/err")
mb=$((kb / 1024))
echo "Finder window: $(cat "$work/out"); peak $mb MB"
if [ "$status" -ne 0 ]; then
  echo "Run all did not list every spectrum (exit $status)"
  grep -v 'propagateSizeHints\|XDG_RUNTIME_DIR' "$work/err" | head -n 5
  exit 1
fi
if [ "$mb" -lt "$limit_mb" ]; then
  echo "under $limit_mb MB"
else
  echo "at or over $limit_mb MB"
  exit 1
fi
