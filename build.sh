#!/bin/sh
# One-stop set-up for a fresh Debian 12 machine.
#   ./build.sh run [CHART]  install what is needed, build, install, start Tessaro
#   ./build.sh test         install what is needed, build, run every test
#   ./build.sh check        install what is needed (clang), build and run every test
#                           with AddressSanitizer and UndefinedBehaviorSanitizer
#                           (build-asan), build the fuzz targets (build-fuzz) and run
#                           each on its seeds and 30 seconds of fuzzing
#   ./build.sh package      install what is needed, build, and lay out the installable
#                           set in dist/Tessaro (TessaroSetup, TessaroUninstall, the
#                           programs and the data)
#   ./build.sh packages [PACKAGE ...]
#                           install what the build needs and the packages named
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build_dir=${TESSARO_BUILD_DIR:-"$here/build"}
prefix=${TESSARO_PREFIX:-"$HOME/.local"}

# Debian packages the build, the tests and the program need.
packages="cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libjpeg-dev libpng-dev libgl-dev libglx-dev libopengl-dev
  libgtest-dev libgmock-dev libbenchmark-dev poppler-utils
  xvfb xauth groff-base shared-mime-info desktop-file-utils xdg-utils"
# What `check` needs on top: clang with its sanitizer and libFuzzer runtimes, and
# llvm-symbolizer for readable reports.
check_packages="clang libclang-rt-dev llvm"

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

# The sanitizers stop at the first report; leak checking stays on (the tests and
# the targets need no suppressions).
sanitizer_environment() {
    export ASAN_OPTIONS="halt_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
    export QT_QPA_PLATFORM=offscreen
}

# Only what the tests need, at -O1 with line tables for the reports: a build
# that takes minutes, not a debug build.
sanitized_tests() {
    sanitizer_environment
    dir="$here/build-asan"
    flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
    CC=clang CXX=clang++ cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="$flags" -DTESSARO_BUILD_TESTS=ON
    cmake --build "$dir" --target tessaro-tests
    (cd "$dir" && ctest --output-on-failure -j 2)
}

# Fuzz target, seed folder under fuzz/corpus, dictionary (or -).
fuzz_targets="fuzz-tsd-reader tsd -
  fuzz-picture picture -
  fuzz-settings-parser settings -
  fuzz-palette palette palette.dict
  fuzz-cmyk cmyk -
  fuzz-chr chr -
  fuzz-lang lang -
  fuzz-rhodes rhodes rhodes.dict
  fuzz-vrn-reader vrn vrn.dict
  fuzz-oxs-reader oxs oxs.dict"

# Each target replays its seeds and fuzzes for 30 seconds; new inputs go to a
# scratch corpus, a crash leaves its input in build-fuzz/run.
fuzz_smoke() {
    sanitizer_environment
    dir="$here/build-fuzz"
    CC=clang CXX=clang++ cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
        -DTESSARO_BUILD_FUZZ=ON -DTESSARO_BUILD_TESTS=OFF
    # shellcheck disable=SC2046
    cmake --build "$dir" --target $(echo "$fuzz_targets" | awk '{print $1}')
    mkdir -p "$dir/run"
    echo "$fuzz_targets" | while read -r target seeds dict; do
        mkdir -p "$dir/run/$seeds"
        set -- -max_total_time=30 -rss_limit_mb=2048 -timeout=10 -print_final_stats=1
        [ "$dict" != - ] && set -- "$@" -dict="$here/fuzz/$dict"
        echo "== $target"
        (cd "$dir/run" && "$dir/fuzz/$target" "$@" "$seeds" "$here/fuzz/corpus/$seeds") || {
            echo "$target failed; the input is in $dir/run" >&2
            exit 1
        }
    done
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
package)
    install_packages
    configure_and_build OFF
    cmake --build "$build_dir" --target package-folder
    echo "The installable set is in $here/dist/Tessaro."
    echo "Install with dist/Tessaro/TessaroSetup (a wizard), or for scripts:"
    echo "    dist/Tessaro/TessaroSetup --unattended --prefix DIR [--language NAME] [--everyone]"
    ;;
deb)
    # dpkg-shlibdeps (dpkg-dev) and file work out the dependencies; lintian
    # checks the package.
    packages="$packages dpkg-dev file lintian"
    install_packages
    dir="$here/build-deb"
    cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
        -DTESSARO_DESKTOP_FILES=ON -DTESSARO_BUILD_TESTS=OFF
    cmake --build "$dir"
    (cd "$dir" && cpack -G DEB)
    deb=$(ls -t "$here"/dist/tessaro_*.deb | head -n 1)
    echo "The package is $deb."
    echo "Install it with: sudo apt-get install $deb"
    # Errors fail the command; warnings are shown.
    lintian --fail-on error --suppress-tags-from-file "$here/packaging/lintian-accepted" "$deb"
    ;;
check)
    packages="$packages $check_packages"
    install_packages
    sanitized_tests
    fuzz_smoke
    ;;
packages)
    # A script that needs more (the benchmarks) names its packages here.
    packages="$packages $*"
    install_packages
    ;;
*)
    echo "usage: $0 run [CHART] | test | check | package | deb | packages [PACKAGE ...]" >&2
    exit 2
    ;;
esac
