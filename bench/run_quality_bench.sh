#!/bin/sh
# How good the charts are that a photograph becomes, beside ImageMagick and pngquant.
#
#   bench/run_quality_bench.sh [PHOTO ...]
#
# Every photograph (default: real photographs from Debian wallpaper packages) is
# converted to CELLS cells on its larger side (default 150) with at most COLORS
# colours (default 40) of the DMC palette, without dithering, in these ways:
#   default      tessaro-cli convert as it is out of the box
#   perceptual   --reduce perceptual (keep distinct colours)
#   ciede2000    --match ciede2000 (perceptual colour matching)
#   both         --reduce perceptual --match ciede2000
#   clean-2/4    default with --confetti 2 / 4
#   both+clean-4 both with --confetti 4
#   im-remap     ImageMagick: Hamming resample, -remap to the whole DMC palette
#                (not limited to COLORS colours)
#   im-colors    ImageMagick: Hamming resample, -colors COLORS, -remap to DMC
#   pngquant     pngquant to COLORS colours (any colours, not threads: the floor)
# and prints, per photograph and way, bench-quality's figures against the
# photograph resampled (Hamming) to the chart's size: mean CIEDE2000 per cell,
# % of cells that are single stitches, colours used, colours with < 20 cells.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${TESSARO_BENCH_BUILD_DIR:-"$root/build-bench"}
cells=${CELLS:-150}
colors=${COLORS:-40}
palette="DMC Mouliné Stranded Cotton v6.2"

"$here/install_convert_bench_deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTESSARO_BUILD_BENCH=ON -DTESSARO_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target tessaro-cli bench-quality >/dev/null
cli="$build/tessaro-cli"
quality="$build/bench/bench-quality"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TESSARO_SETTINGS="$work/settings.ini" XDG_DATA_HOME="$work/xdg" QT_QPA_PLATFORM=offscreen
"$cli" setup --from "$root/data" >/dev/null

if [ $# -eq 0 ]; then
    set -- /usr/share/backgrounds/mate/nature/LadyBird.jpg \
        /usr/share/backgrounds/mate/nature/Storm.jpg \
        /usr/share/wallpapers/FallenLeaf/contents/images/2560x1600.jpg \
        /usr/share/wallpapers/ColorfulCups/contents/images/2560x1600.jpg \
        /usr/share/backgrounds/mate/nature/Wood.jpg
fi

"$cli" palette "$palette" --json | python3 -c '
import json, sys
cols = [bytes.fromhex(c["rgb"][1:]) for c in json.load(sys.stdin)]
sys.stdout.buffer.write(b"P6\n%d 1\n255\n" % len(cols) + b"".join(cols))' >"$work/dmc.ppm"

echo "| photo | way | mean ΔE00 | single stitches % | colours | colours < 20 cells |"
echo "|---|---|---|---|---|---|"
for photo in "$@"; do
    name=$(basename "$photo")
    convert_as() {
        way=$1
        shift
        "$cli" convert "$photo" -o "$work/$way.tsdp" --cells "$cells" --colors "$colors" --palette "$palette" \
            --dither none "$@" >/dev/null
    }
    convert_as default
    size=$("$cli" info "$work/default.tsdp" | python3 -c 'import json,sys; j=json.load(sys.stdin); print("%dx%d" % (j["width"], j["height"]))')
    convert "$photo" -filter Hamming -resize "$size!" "$work/ref.png"
    convert_as perceptual --reduce perceptual
    convert_as ciede2000 --match ciede2000
    convert_as both --reduce perceptual --match ciede2000
    convert_as clean-2 --confetti 2
    convert_as clean-4 --confetti 4
    convert_as both+clean-4 --reduce perceptual --match ciede2000 --confetti 4
    convert "$work/ref.png" -dither None -remap "$work/dmc.ppm" "$work/im-remap.png"
    convert "$work/ref.png" -dither None -colors "$colors" -remap "$work/dmc.ppm" "$work/im-colors.png"
    pngquant --nofs --force --output "$work/pngquant.png" "$colors" "$work/ref.png"
    for way in default perceptual ciede2000 both clean-2 clean-4 both+clean-4; do
        set -- $("$quality" "$work/ref.png" "$work/$way.tsdp")
        echo "| $name | $way | $1 | $2 | $3 | $4 |"
    done
    for way in im-remap im-colors pngquant; do
        set -- $("$quality" "$work/ref.png" "$work/$way.png")
        echo "| $name | $way | $1 | $2 | $3 | $4 |"
    done
done
