#!/bin/sh
# Fuzzes the catalogue reader with libFuzzer for a while (default 180 seconds).
#   tools/run-fuzz.sh [seconds] [build folder]
# Builds fuzz/ with clang into the build folder (default build-fuzz at the repository root),
# seeds the corpus with the shipped elements.txt and keeps the corpus there between runs.
# A crash or broken promise leaves a crash-* file in the build folder and a non-zero exit status.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-180}
build=${2:-"$root/build-fuzz"}
cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2
mkdir -p "$build/corpus"
cp "$root/elements.txt" "$build/corpus/shipped-elements.txt"
printf ';c\r\n1 H 1.0078250321 99.9885 1 remark\r\n\r\n2 D 2.014101778 0.0115 1\r\n' \
  > "$build/corpus/small-crlf.txt"
cd "$build"
exec ./fuzz_catalogue_reader -max_total_time="$seconds" -max_len=70000 \
  -dict="$root/fuzz/catalogue.dict" -print_final_stats=1 corpus
