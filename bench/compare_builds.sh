#!/bin/sh
# Two builds of Tessaro side by side: are their saved files identical, and is the
# new one as fast? Meant for changes that must not change behaviour (a refactor).
#
#   bench/compare_builds.sh OLD_BUILD NEW_BUILD [PHOTO ...]
#
# Both folders are Release builds with -DTESSARO_BUILD_BENCH=ON (tessaro-cli and
# the bench programs built), each of its own source tree. For every photograph
# (default: three from the wallpaper packages of install_convert_bench_deps.sh) both
# command lines convert it to a chart the same way, without and with dithering;
# the charts and their ghost pictures must be byte-identical. The benchmark chart
# is saved by both and the files compared, then loaded by both and the digests
# compared. Then both run bench-chart-file, bench-view and bench-editing
# (BENCH_REPETITIONS, default 3; medians) and the conversions (BENCH_RUNS, default
# 3; median wall time), and a table shows old, new and new/old.
set -eu

[ $# -ge 2 ] || { echo "usage: $0 OLD_BUILD NEW_BUILD [PHOTO ...]" >&2; exit 2; }
old=$(cd "$1" && pwd)
new=$(cd "$2" && pwd)
shift 2
reps=${BENCH_REPETITIONS:-3}
runs=${BENCH_RUNS:-3}
palette="DMC Mouliné Stranded Cotton v6.2"
if [ $# -eq 0 ]; then
    set -- /usr/share/backgrounds/mate/nature/LadyBird.jpg \
        /usr/share/wallpapers/ColorfulCups/contents/images/2560x1600.jpg \
        /usr/share/backgrounds/mate/nature/Storm.jpg
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
failed=0

source_of() { sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$1/CMakeCache.txt"; }

# run BUILD CMD ARGS...: CMD of BUILD, in a settings folder of its own.
run() {
    b=$1
    shift
    tag=$(basename "$(dirname "$b")")-$(basename "$b")
    env TESSARO_SETTINGS="$work/$tag/settings.ini" XDG_DATA_HOME="$work/$tag/xdg" "$@"
}

for b in "$old" "$new"; do
    run "$b" "$b/tessaro-cli" setup --from "$(source_of "$b")/data" >/dev/null
done

same() { # same WHAT FILE1 FILE2
    if cmp -s "$2" "$3"; then
        echo "same      $1"
    else
        echo "DIFFERENT $1"
        failed=1
    fi
}

echo "## Saved files"
for photo in "$@"; do
    name=$(basename "$(dirname "$(dirname "$(dirname "$photo")")")")/$(basename "$photo")
    for dither in none floyd-steinberg; do
        for b in "$old" "$new"; do
            d="$work/out-$(echo "$b" | md5sum | cut -c1-8)"
            mkdir -p "$d"
            run "$b" "$b/tessaro-cli" convert "$photo" -o "$d/chart.tsdp" --quick --cells 600 --colors 50 \
                --palette "$palette" --dither "$dither" --intensity 100 >/dev/null
        done
        o="$work/out-$(echo "$old" | md5sum | cut -c1-8)"
        n="$work/out-$(echo "$new" | md5sum | cut -c1-8)"
        same "chart of $name, dither $dither" "$o/chart.tsdp" "$n/chart.tsdp"
        for g in "$o"/*.png; do
            [ -e "$g" ] && same "ghost picture $(basename "$g")" "$g" "$n/$(basename "$g")"
        done
    done
done
run "$old" "$old/bench/bench-chart-file" --size=500 --mode=save "$work/old.tsdp" >/dev/null
run "$new" "$new/bench/bench-chart-file" --size=500 --mode=save "$work/new.tsdp" >/dev/null
same "benchmark chart 500 x 500, saved" "$work/old.tsdp" "$work/new.tsdp"
run "$old" "$old/bench/bench-chart-file" --mode=load "$work/old.tsdp" >"$work/old.digest"
run "$new" "$new/bench/bench-chart-file" --mode=load "$work/old.tsdp" >"$work/new.digest"
same "benchmark chart, loaded (digest)" "$work/old.digest" "$work/new.digest"

echo
echo "## Speed (medians; ms)"
echo
echo "| benchmark | old | new | new/old |"
echo "| --- | ---: | ---: | ---: |"
for prog in bench-chart-file bench-view bench-editing; do
    for b in "$old" "$new"; do
        run "$b" "$b/bench/$prog" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
            --benchmark_format=json >"$work/$prog-$([ "$b" = "$old" ] && echo old || echo new).json" 2>/dev/null
    done
    python3 - "$work/$prog-old.json" "$work/$prog-new.json" <<'EOF'
import json, sys
def medians(path):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    out = {}
    for b in json.load(open(path))["benchmarks"]:
        if b.get("aggregate_name") == "median":
            out[b["run_name"]] = b["real_time"] * scale[b["time_unit"]]
    return out
old, new = medians(sys.argv[1]), medians(sys.argv[2])
for name in old:
    if name in new:
        print(f"| {name} | {old[name]:.2f} | {new[name]:.2f} | {new[name] / old[name]:.2f} |")
EOF
done

median_time() { # median_time BUILD ARGS...: median wall seconds of the command line
    b=$1
    shift
    i=0
    : >"$work/times"
    while [ "$i" -lt "$runs" ]; do
        run "$b" /usr/bin/time -f "%e" -o "$work/one" "$b/tessaro-cli" "$@" >/dev/null
        cat "$work/one" >>"$work/times"
        i=$((i + 1))
    done
    sort -n "$work/times" | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'
}
for photo in "$@"; do
    for b in "$old" "$new"; do
        t=$(median_time "$b" convert "$photo" -o "$work/timed.tsdp" --quick --cells 600 --colors 50 \
            --palette "$palette" --dither floyd-steinberg --intensity 100)
        echo "$t" >"$work/conv-$([ "$b" = "$old" ] && echo old || echo new)"
    done
    python3 -c "import sys; o, n = float(sys.argv[1]) * 1000, float(sys.argv[2]) * 1000; \
print(f'| convert {sys.argv[3]} | {o:.0f} | {n:.0f} | {n / o:.2f} |')" \
        "$(cat "$work/conv-old")" "$(cat "$work/conv-new")" "$(basename "$photo")"
done

[ "$failed" -eq 0 ] || { echo "saved files differ" >&2; exit 1; }
