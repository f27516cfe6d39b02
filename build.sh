#!/bin/sh
# One-stop set-up for a fresh Debian 12 machine.
#   ./build.sh run [CHART]  install what is needed, build, install, start Tessaro
#   ./build.sh test         install what is needed, build, run every test
#   ./build.sh packages [PACKAGE ...]
#                           install what the build needs and the packages named
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build_dir=${TESSARO_BUILD_DIR:-"$here/build"}
prefix=${TESSARO_PREFIX:-"$HOME/.local"}

# Debian packages the build, the tests and the program need.
packages="cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev libglx-dev libopengl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth"

install_packages() {
    missing=""
    for p in $packages; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    echo "Installing:$missing"
    sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends $missing
}

configure_and_build() {
    cmake -S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DTESSARO_BUILD_TESTS="$1"
    cmake --build "$build_dir"
}

command=${1:-}
[ $# -gt 0 ] && shift
case "$command" in
run)
    install_packages
    configure_and_build OFF
    cmake --install "$build_dir" >/dev/null
    # Per-user data and settings (idempotent; keeps what the user changed).
    "$prefix/bin/tessaro-cli" setup
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        echo "No display to show Tessaro on. On a machine without a desktop, run it in a virtual one:"
        echo "    xvfb-run -a $prefix/bin/Tessaro $*"
        echo "The command-line tool needs no display: $prefix/bin/tessaro-cli --help"
        exit 1
    fi
    exec "$prefix/bin/Tessaro" "$@"
    ;;
test)
    install_packages
    configure_and_build ON
    cd "$build_dir"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j 2
    ;;
packages)
    # A script that needs more (the benchmarks) names its packages here.
    packages="$packages $*"
    install_packages
    ;;
*)
    echo "usage: $0 run [CHART] | test | packages [PACKAGE ...]" >&2
    exit 2
    ;;
esac
