#!/bin/sh
# Fuzzes every parser of outside input with libFuzzer, each for a while (default 180 seconds).
#   tools/run-fuzz.sh [seconds per target] [build folder] [target...]
# Builds fuzz/ with clang into the build folder (default build-fuzz at the repository root),
# seeds each target's corpus with a few shipped or typical texts and keeps the corpora there
# between runs. A crash or broken promise leaves a crash-* file in the build folder and makes the
# script fail at once.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-180}
build=${2:-"$root/build-fuzz"}
[ $# -ge 2 ] && shift 2 || shift $#
targets=${*:-"catalogue_reader text_number command_line finder_texts measured_peaks spectrum_file
  mzml_reader peak_list pdf_listing"}
cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2
seed() {  # seed TARGET NAME TEXT
  mkdir -p "$build/corpus-$1"
  printf '%b' "$3" > "$build/corpus-$1/$2"
}
mkdir -p "$build/corpus-catalogue_reader"
cp "$root/elements.txt" "$build/corpus-catalogue_reader/shipped-elements.txt"
seed catalogue_reader small-crlf ';c\r\n1 H 1.0078250321 99.9885 1 remark\r\n\r\n2 D 2.014101778 0.0115 1\r\n'
seed text_number mass ' 138.0552e-0x'
seed text_number count '-2147483649'
seed command_line search '--mass\000138.0552\000--tolerance=5\000--max\000C=3\000--sort\000mass:desc'
seed command_line find 'find\000--mz\000195.0877\000--adduct\000[M+Na]+\000--elements\000C0-20 H0-40'
seed finder_texts formula '\000C6H12O6'
seed finder_texts adduct '\002[2M+Na-H2O]+'
seed finder_texts ranges '\003C0-170 H0-300 N0-60 O0-80 P0-10 S0-15'
seed finder_texts peaks '\004mz\tlabel\n195.0877\tcaffeine\n'
seed finder_texts rules '\005golden,lewis'
seed measured_peaks cluster 'm/z,intensity\r\n195.0877,100\r\n196.0911,9.8\r\n'
seed spectrum_file mgf 'BEGIN IONS\nTITLE=caffeine\nPEPMASS=195.0877\nCHARGE=1+\n138.0662 100\nEND IONS\n'
seed spectrum_file msp 'Name: caffeine\nPrecursorMZ: 195.0877\nNum Peaks: 1\n138.0662 100\n\n'
seed spectrum_file sirius '>compound caffeine\n>parentmass 195.0877\n>ms2\n138.0662 100\n'
# Runs: a small real one, one zlib array and one Numpress array (first byte: what follows).
mkdir -p "$build/corpus-mzml_reader"
{ printf '\000'; head -c 60000 "$root/tests/spectra/data/mzml/SiriusAdapter_4_input.mzML"; } \
  > "$build/corpus-mzml_reader/sirius-head"
{ printf '\000'; cat "$root/tests/spectra/data/mzml/171103_PMA_TK_QC_04-4to5min.mzML.gz" | head -c 60000; } \
  > "$build/corpus-mzml_reader/gzip-head"
seed mzml_reader zlib '\240eJxjYGD4z8DAAAAE/AF/'
seed mzml_reader numpress '\202\100\217\100\000\000\000\000\000\240\206\001\000\100\015\003\000\210'
seed spectrum_file cut-head '\000110.0713 20\nEND IONS\nBEGIN IONS\nFEATURE_ID=1\nMSLEVEL=1\n195.0877 100\nEND IONS\nBEGIN IONS\nFEATURE_ID=1\nPEPMASS=195.0877\nCHARGE=0-\n138.0662 100\nEND IONS\n'
seed peak_list tsv 'mz\tlabel\tadduct\tcharge\n195.0877\tcaffeine\t[M+H]+\t1\n138.0552\t\x1b[31m\t\t-1\n'
seed peak_list csv 'm/z,intensity\n195.0877,100\n'
seed pdf_listing small 'formivex-pdf-listing 1\n5:x.pdf29:Vudizeroz Composition Listing1:3:abc4:1:a1:b1:c1:d1:1:a1:b1:c1:d'
# Inputs that once broke a promise, each named after its target: they stay in the corpora.
for regression in "$root"/fuzz/regressions/*; do
  [ -f "$regression" ] || continue
  target=${regression##*/}
  target=${target%%-*}
  mkdir -p "$build/corpus-$target"
  cp "$regression" "$build/corpus-$target/regression-${regression##*/}"
done
cd "$build"
for target in $targets; do
  dict=""
  [ "$target" = catalogue_reader ] && dict="-dict=$root/fuzz/catalogue.dict"
  echo "fuzzing $target for $seconds s"
  ./fuzz_$target -max_total_time="$seconds" -max_len=70000 $dict -print_final_stats=1 \
    "corpus-$target" 2>"fuzz-$target.log" || { tail -60 "fuzz-$target.log"; exit 1; }
  grep -E "^(stat::number_of_executed_units|Done)" "fuzz-$target.log" || true
done
