#!/usr/bin/env bash
# Drives the Finder window headless through Run all of MS/MS spectra with the "CHNOPS +
# halogens" preset: the MassBank development records (next to the repository,
# ../shared/massbank-dev) repeated into one MGF in a temporary folder, then three spectra chosen
# in the run overview; once with 1,000 spectra and once with 5,000. Prints the time, the
# overview's rows and the peak resident memory of each, and what each further spectrum costs;
# fails when Run all does not list every spectrum, when the 1,000 reach 500 MB, or when a
# further spectrum costs 20 KB or more (the window would not stay flat over a long run).
# Usage: scripts/finder-memory.sh [folder of finder_run_all and repeat_spectra, default build/bin]
set -eu
bin="$(cd "${1:-build/bin}" && pwd)"
records="$(dirname "$0")/../../shared/massbank-dev/records"
limit_mb=500
limit_kb_per_spectrum=20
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
# The catalogue is found in the working folder, as the window finds it.
cd "$(dirname "$0")/.."

# Peak resident memory (KB) of Run all over `count` spectra; the run's own line on stdout.
run_all() {
  local count=$1 status=0
  "$bin/repeat_spectra" "$count" "$work/spectra.mgf" "$records"/*.txt 2>/dev/null
  QT_QPA_PLATFORM=offscreen /usr/bin/time -v "$bin/finder_run_all" "$work/spectra.mgf" \
    "CHNOPS + halogens" >"$work/out" 2>"$work/err" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "Run all of $count spectra did not list every spectrum (exit $status)" >&2
    grep -v 'propagateSizeHints\|XDG_RUNTIME_DIR' "$work/err" | head -n 5 >&2
    return 1
  fi
  echo "Finder window: $(cat "$work/out"); peak $(( $(peak_kb) / 1024 )) MB" >&2
  peak_kb
}
peak_kb() { sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/err"; }

small=$(run_all 1000)
large=$(run_all 5000)
per_spectrum=$(( (large - small) / 4000 ))
echo "each further spectrum: $per_spectrum KB"
status=0
if [ $((small / 1024)) -lt "$limit_mb" ]; then
  echo "1,000 spectra under $limit_mb MB"
else
  echo "1,000 spectra at or over $limit_mb MB"
  status=1
fi
if [ "$per_spectrum" -lt "$limit_kb_per_spectrum" ]; then
  echo "flat: under $limit_kb_per_spectrum KB a further spectrum"
else
  echo "not flat: $limit_kb_per_spectrum KB or more a further spectrum"
  status=1
fi
exit $status
