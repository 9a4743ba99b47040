#!/usr/bin/env bash
# Times `formivex-cli find --input` on 10,000 MS/MS spectra: the MassBank development records
# (data/massbank-dev in the repository) repeated into one MGF, searched with the
# default element box, scored with their fragments. Prints wall time and peak resident memory;
# fails above 20 s or 300 MB. Records without a precursor m/z are left out.
# Usage: scripts/spectra-timing.sh [folder of formivex-cli and repeat_spectra, default build/bin]
set -eu
bin="${1:-build/bin}"
records="$(dirname "$0")/../data/massbank-dev/records"
count=10000
limit_s=20
limit_mb=300
if [ ! -d "$records" ]; then
  echo "spectra-timing: no development records at $records; skipped"
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/repeat_spectra" "$count" "$work/spectra.mgf" "$records"/*.txt 2>/dev/null
/usr/bin/time -v "$bin/formivex-cli" find --input "$work/spectra.mgf" \
  >"$work/out.tsv" 2>"$work/err" || true
wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/err")
kb=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/err")
seconds=$(echo "$wall" | awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }')
mb=$((kb / 1024))
spectra=$(cut -f1 "$work/out.tsv" | tail -n +2 | uniq | wc -l)
echo "find --input, $spectra of $count spectra annotated: $seconds s, $mb MB"
if awk -v s="$seconds" -v l="$limit_s" 'BEGIN { exit !(s < l) }' && [ "$mb" -lt "$limit_mb" ]; then
  echo "under $limit_s s and $limit_mb MB"
else
  echo "over $limit_s s or $limit_mb MB"
  exit 1
fi
