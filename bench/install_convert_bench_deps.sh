#!/bin/sh
# Debian packages the conversion benchmark compares against and the real
# photographs it runs on (wallpaper packages). Only the benchmark needs them.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
exec "$here/../build.sh" packages imagemagick libvips-tools time pngquant mate-backgrounds plasma-workspace-wallpapers
