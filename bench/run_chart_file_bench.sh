#!/bin/sh
# Builds and runs the chart file benchmark (Release, in build-bench) and prints
# save and load against a plain copy of a file of the same size, with peak memory.
#   bench/run_chart_file_bench.sh            2000 x 2000 chart
#   BENCH_SIZE=500 bench/run_chart_file_bench.sh
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${TESSARO_BENCH_BUILD_DIR:-"$root/build-bench"}
size=${BENCH_SIZE:-2000}
reps=${BENCH_REPETITIONS:-5}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTESSARO_BUILD_BENCH=ON -DTESSARO_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target bench-chart-file
bench="$build/bench/bench-chart-file"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$bench" --size="$size" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
    --benchmark_out="$work/result.json" --benchmark_out_format=json

# field NAME KEY: a value of the median entry of benchmark NAME in the JSON result.
field() {
    awk -v name="$1/real_time_median" -v key="\"$2\":" '
        $1 == "\"name\":" { v = $2; gsub(/[",]/, "", v); cur = v }
        cur == name && $1 == key { v = $2; gsub(/,/, "", v); print v; exit }' "$work/result.json"
}
ms() { field "$1" real_time; }
cpu() { field "$1" cpu_time; }
mbs() { field "$1" bytes_per_second | awk '{ printf "%.0f", $1 / 1048576 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

copy=$(ms BM_CopyQFile)
copyfs=$(ms BM_CopyFilesystem)
echo
echo "Chart ${size} x ${size}; medians of ${reps} repetitions"
printf '%-20s %9s %9s %8s %13s %12s\n' operation "real ms" "cpu ms" "MiB/s" "/ QFile copy" "/ copy_file"
for b in BM_BuildTSD BM_SaveTSD BM_ReadTSD BM_LoadTSD BM_CopyQFile BM_CopyFilesystem BM_CopyQSaveFile; do
    t=$(ms "$b")
    printf '%-20s %9.1f %9.1f %8s %13s %12s\n' "$b" "$t" "$(cpu "$b")" "$(mbs "$b")" "$(ratio "$t" "$copy")" \
        "$(ratio "$t" "$copyfs")"
done

# Peak memory of one save, one load and cp of the same file.
rss() {
    out=$1
    shift
    /usr/bin/time -v "$@" >/dev/null 2>"$work/$out.time" || { cat "$work/$out.time" >&2; exit 1; }
    awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); printf "%.1f", $2 / 1024 }' "$work/$out.time"
}
chart="$work/chart.tsdp"
save_rss=$(rss save "$bench" --size="$size" --mode=save "$chart")
load_rss=$(rss load "$bench" --mode=load "$chart")
draw_rss=$(rss draw "$bench" --size="$size" --mode=draw "$chart")
idle_rss=$(rss idle "$bench" --mode=idle "$chart")
cp_rss=$(rss cp cp "$chart" "$work/copy.bin")
file_mb=$(stat -c %s "$chart" | awk '{ printf "%.1f", $1 / 1048576 }')

echo
echo "Peak memory (RSS, MiB); the file is ${file_mb} MiB"
printf '%-40s %8s\n' "save (chart drawn, then saved)" "$save_rss"
printf '%-40s %8s\n' "  baseline: chart drawn, not saved" "$draw_rss"
printf '%-40s %8s\n' "load (into an empty workspace)" "$load_rss"
printf '%-40s %8s\n' "  baseline: empty workspace" "$idle_rss"
printf '%-40s %8s\n' "cp of the same file" "$cp_rss"

echo
save=$(ms BM_SaveTSD)
load=$(ms BM_LoadTSD)
printf 'save / copy: %s (QFile), %s (copy_file)\n' "$(ratio "$save" "$copy")" "$(ratio "$save" "$copyfs")"
printf 'load / copy: %s (QFile), %s (copy_file)\n' "$(ratio "$load" "$copy")" "$(ratio "$load" "$copyfs")"
awk -v s="$save" -v l="$load" -v c="$copy" 'BEGIN {
    if (s <= 3 * c && l <= 3 * c) print "target met: save and load within 3x the QFile copy";
    else print "target missed: save or load above 3x the QFile copy" }'
