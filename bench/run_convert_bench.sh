#!/bin/sh
# Picture-to-chart conversion against ImageMagick and libvips on real photographs.
#
#   bench/run_convert_bench.sh [PHOTO ...]
#
# For every photograph (default: the list below, from Debian wallpaper packages)
# it times, each the median of BENCH_RUNS runs (default 3), wall time and peak
# memory from /usr/bin/time:
#   ours      tessaro-cli convert --quick: decode to saved chart (and ghost picture),
#             600 cells on the larger side, DMC palette, 50 colours; without
#             dithering and with Floyd-Steinberg at full intensity; and the latter
#             without --quick (row "floyd-steinberg full": the picture read in full)
#   im-50     ImageMagick: -filter Hamming -resize 600x600, then -remap to a picture
#             of the 50 colours our chart uses, -dither None / FloydSteinberg
#   im-505    the same, remapped to the whole DMC palette (505 colours)
#   resample  our decode, crop and Hamming resample only (bench-convert --mode=resample)
#   vips      vips resize to the same size with lanczos3
# and prints a Markdown table with our ratios.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${TESSARO_BENCH_BUILD_DIR:-"$root/build-bench"}
runs=${BENCH_RUNS:-3}
palette="DMC Mouliné Stranded Cotton v6.2"

"$here/install_convert_bench_deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTESSARO_BUILD_BENCH=ON -DTESSARO_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target tessaro-cli bench-convert >/dev/null
cli="$build/tessaro-cli"
resample="$build/bench/bench-convert"
magick=/usr/bin/convert

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TESSARO_SETTINGS="$work/settings.ini" XDG_DATA_HOME="$work/xdg" QT_QPA_PLATFORM=offscreen
"$cli" setup --from "$root/data" >/dev/null

if [ $# -eq 0 ]; then
    # A 12-megapixel photograph: the forest path enlarged (no larger real photo is packaged).
    "$magick" /usr/share/wallpapers/Path/contents/images/2560x1600.jpg -filter Lanczos -resize 4382x2739! \
        -quality 92 "$work/Path-12MP.jpg"
    set -- /usr/share/backgrounds/mate/nature/Storm.jpg \
        /usr/share/backgrounds/mate/nature/LadyBird.jpg \
        /usr/share/wallpapers/FallenLeaf/contents/images/2560x1600.jpg \
        /usr/share/wallpapers/ColorfulCups/contents/images/2560x1600.jpg \
        /usr/share/backgrounds/mate/nature/Wood.jpg \
        /usr/share/backgrounds/mate/abstract/Elephants_3840x2160.jpg \
        "$work/Path-12MP.jpg"
fi

# The DMC palette as a picture, one pixel a colour, for ImageMagick's -remap.
"$cli" palette "$palette" --json | python3 -c '
import json, sys
cols = [bytes.fromhex(c["rgb"][1:]) for c in json.load(sys.stdin)]
sys.stdout.buffer.write(b"P6\n%d 1\n255\n" % len(cols) + b"".join(cols))' >"$work/dmc505.ppm"

# The colours a saved chart uses, as a picture.
used_palette() {
    "$cli" info "$1" --cells | python3 -c '
import json, sys
j = json.load(sys.stdin)
rgb = {c["index"]: bytes.fromhex(c["rgb"][1:]) for c in j["colors"]}
used = sorted({i for row in j["cells"] for i in row if i >= 0})
sys.stdout.buffer.write(b"P6\n%d 1\n255\n" % len(used) + b"".join(rgb[i] for i in used))'
}

# measure CMD...: median wall seconds and median peak RSS (MiB) of $runs runs.
measure() {
    : >"$work/times"
    i=0
    while [ "$i" -lt "$runs" ]; do
        /usr/bin/time -f "%e %M" -o "$work/one" "$@" >/dev/null 2>"$work/err" || {
            cat "$work/err" >&2
            exit 1
        }
        cat "$work/one" >>"$work/times"
        i=$((i + 1))
    done
    t=$(cut -d' ' -f1 "$work/times" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
    m=$(cut -d' ' -f2 "$work/times" | sort -n | awk '{ a[NR] = $1 } END { printf "%.0f", a[int((NR + 1) / 2)] / 1024 }')
    echo "$t $m"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a > 0) printf "%.1f", b / a; else print "-" }'; }

echo "Medians of $runs runs; time in s, peak memory in MiB; ratio = theirs / ours"
echo
echo "| photo | MP | dither | ours s | MiB | IM-50 s | MiB | x | IM-505 s | MiB | x | resample s | MiB | vips s | MiB | x |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"
for photo in "$@"; do
    name=$(basename "$(dirname "$(dirname "$(dirname "$photo")")")")
    case "$photo" in */contents/images/*) ;; *) name=$(basename "$photo") ;; esac
    size=$(identify -format "%w %h" "$photo")
    w=${size% *}
    h=${size#* }
    mp=$(awk -v w="$w" -v h="$h" 'BEGIN { printf "%.1f", w * h / 1e6 }')
    scale=$(awk -v w="$w" -v h="$h" 'BEGIN { m = w > h ? w : h; printf "%.8f", 600 / m }')
    set -- $(measure "$resample" --mode=resample "$photo" --quick --cells 600)
    rs_t=$1 rs_m=$2
    set -- $(measure vips resize "$photo" "$work/out.v" "$scale" --kernel lanczos3)
    vi_t=$1 vi_m=$2
    # "floyd-steinberg full": without --quick, the picture read in full (the default).
    for row in none floyd-steinberg "floyd-steinberg full"; do
        dither=${row% full}
        quick=--quick
        [ "$row" = "$dither" ] || quick=
        if [ "$dither" = none ]; then imd=None; else imd=FloydSteinberg; fi
        set -- $(measure "$cli" convert "$photo" -o "$work/chart.tsdp" $quick --cells 600 --colors 50 \
            --palette "$palette" --dither "$dither" --intensity 100)
        our_t=$1 our_m=$2
        used_palette "$work/chart.tsdp" >"$work/used.ppm"
        set -- $(measure "$magick" "$photo" -filter Hamming -resize 600x600 -dither "$imd" \
            -remap "$work/used.ppm" "$work/im.png")
        im_t=$1 im_m=$2
        set -- $(measure "$magick" "$photo" -filter Hamming -resize 600x600 -dither "$imd" \
            -remap "$work/dmc505.ppm" "$work/im.png")
        im5_t=$1 im5_m=$2
        echo "| $name | $mp | $row | $our_t | $our_m | $im_t | $im_m | $(ratio "$our_t" "$im_t") |" \
            "$im5_t | $im5_m | $(ratio "$our_t" "$im5_t") | $rs_t | $rs_m | $vi_t | $vi_m | $(ratio "$rs_t" "$vi_t") |"
    done
done
