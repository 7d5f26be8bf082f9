#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that building Orvetto needs, and those of the groups named:
#   test      running every test
#   sanitize  the sanitizer runtimes of gcc (preset "asan")
#   fuzz      clang with libFuzzer and its sanitizer runtimes (preset "fuzz")
#   lint      clang-format, clang-tidy and shellcheck (make lint, make tidy)
#   windows   the mingw-w64 cross compiler, wine, GoogleTest's sources and chmcmd (preset "windows")
# As root it installs what is missing; otherwise it prints the exact command to run.
set -eu

build_packages="cmake ninja-build g++ qt6-base-dev qt6-qpa-plugins libqt6svg6 fonts-liberation libgtest-dev libgmock-dev libbenchmark-dev dpkg-dev file"
test_packages="xvfb xauth openbox trayer xdotool x11-utils x11-apps imagemagick iproute2 util-linux fonts-dejavu-core strace lintian appstream desktop-file-utils man-db dbus lxqt-panel libglib2.0-bin faketime"
# The panels people use, each with its own session bus, and a Wayland compositor.
test_packages="$test_packages xfce4-panel xfconf dbus-daemon dbus-x11 weston qt6-wayland"
sanitize_packages="libasan8 libubsan1"
# libclang-rt-14-dev holds libFuzzer and clang's sanitizer runtimes; llvm-14 the symbolizer.
fuzz_packages="clang-14 libclang-rt-14-dev llvm-14"
lint_packages="clang-format clang-tidy shellcheck"
# googletest holds GoogleTest's sources, built for Windows; fp-utils holds chmcmd, the compiler
# of help.chm; util-linux has flock and unshare for the runs under wine.
windows_packages="g++-mingw-w64-x86-64-posix wine64 googletest fp-utils util-linux"

packages=$build_packages
for group in "$@"; do
    case $group in
        test) packages="$packages $test_packages" ;;
        sanitize) packages="$packages $sanitize_packages" ;;
        fuzz) packages="$packages $fuzz_packages" ;;
        lint) packages="$packages $lint_packages" ;;
        windows) packages="$packages $windows_packages" ;;
        *)
            echo "install-deps.sh: unknown group '$group' (test, sanitize, fuzz, lint, windows)" >&2
            exit 2
            ;;
    esac
done

missing=""
for package in $packages; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing="$missing $package"
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "Orvetto needs these Debian packages. Install them with:" >&2
    echo "  sudo apt-get install -y$missing" >&2
    exit 1
fi
echo "Installing:$missing"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
# shellcheck disable=SC2086 # a word for each package
apt-get install -y -q --no-install-recommends $missing
