#!/usr/bin/env bash
# Times the LC-MS run reader on a 1 GB mzML: a real run (tests/spectra/data/mzml, zlib arrays)
# repeated in a temporary folder, read by SpectrumFileReader into one record per precursor and
# parsed by expat alone, in the same run. Prints both throughputs and the reader's peak resident
# memory; fails at 300 MB or more. The file is removed afterwards.
# Usage: scripts/run-timing.sh [folder of run_timing, default build/bin] [megabytes, default 1024]
set -eu
bin="${1:-build/bin}"
megabytes="${2:-1024}"
limit_mb=300
sample="$(dirname "$0")/../tests/spectra/data/mzml/171103_PMA_TK_QC_04-4to5min.mzML.gz"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/run_timing" make "$sample" "$work/run.mzML" "$megabytes"
"$bin/run_timing" bare "$work/run.mzML"
/usr/bin/time -v "$bin/run_timing" read "$work/run.mzML" 2>"$work/err"
kb=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/err")
mb=$((kb / 1024))
echo "run reader peak memory: $mb MB"
if [ "$mb" -lt "$limit_mb" ]; then
  echo "under $limit_mb MB"
else
  echo "over $limit_mb MB"
  exit 1
fi
