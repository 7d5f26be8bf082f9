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
# System and desktop services mocked on a bus of the test's own: notifications, NetworkManager.
test_packages="$test_packages python3-dbusmock"
# The panels people use, each with its own session bus, and a Wayland compositor.
test_packages="$test_packages xfce4-panel xfconf dbus-daemon dbus-x11 weston qt6-wayland"
# KDE Plasma's shell with its window manager, and GNOME Shell with the AppIndicator extension.
test_packages="$test_packages plasma-workspace plasma-desktop-data kwin-x11 kded5 kactivitymanagerd"
test_packages="$test_packages gnome-shell gnome-shell-extension-appindicator"
sanitize_packages="libasan8 libubsan1"
# libclang-rt-14-dev holds libFuzzer and clang's sanitizer runtimes; llvm-14 the symbolizer.
fuzz_packages="clang-14 libclang-rt-14-dev llvm-14"
lint_packages="clang-format clang-tidy shellcheck"
# googletest holds GoogleTest's sources, built for Windows; fp-utils holds chmcmd, the compiler
# of help.chm; util-linux has flock and unshare for the runs under wine. The whole program for
# Windows also needs qt6-base's source package (fetched by scripts/windows-qt.sh, through the
# source entries below) with the host's Qt tools of the same version, NSIS for the installer, and
# a virtual display with real clicks for its tests.
windows_packages="g++-mingw-w64-x86-64-posix wine64 googletest fp-utils util-linux"
windows_packages="$windows_packages qt6-base-dev-tools dpkg-dev xz-utils nsis xvfb xauth xdotool x11-utils imagemagick procps"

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

# apt-get source takes source packages from the same archives and suites as the machine's binary
# ones: the Debian entries of the machine, once more as deb-src, in a file of their own.
source_entries=/etc/apt/sources.list.d/orvetto-deb-src.sources
debian_source_entries() {
    for list in /etc/apt/sources.list.d/*.sources; do
        [ -f "$list" ] || continue
        awk 'BEGIN { RS = ""; FS = "\n" }
            { types = ""; uris = ""
              for (i = 1; i <= NF; i++) {
                  if ($i ~ /^Types:/) types = $i
                  if ($i ~ /^URIs:/) uris = $i
              }
              if (types ~ / deb( |$)/ && types !~ /deb-src/ && uris ~ /debian/) {
                  for (i = 1; i <= NF; i++) print ($i ~ /^Types:/ ? "Types: deb-src" : $i)
                  print ""
              } }' "$list"
    done
    if [ -f /etc/apt/sources.list ]; then
        awk '$1 == "deb" && $2 ~ /debian/ {
            printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:", $2, $3
            for (i = 4; i <= NF; i++) printf " %s", $i
            printf "\n\n" }' /etc/apt/sources.list
    fi
}
sources_missing=""
case " $* " in
    *" windows "*)
        if ! apt-get indextargets --no-release-info 'Created-By: Sources' 2>/dev/null | grep -q .; then
            sources_missing=yes
        fi
        ;;
esac

missing=""
for package in $packages; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing="$missing $package"
done
[ -z "$missing" ] && [ -z "$sources_missing" ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    [ -z "$missing" ] || {
        echo "Orvetto needs these Debian packages. Install them with:" >&2
        echo "  sudo apt-get install -y$missing" >&2
    }
    [ -z "$sources_missing" ] || {
        echo "The Windows build takes Qt's source from Debian: add deb-src entries of the" >&2
        echo "machine's Debian archives (as $source_entries) and run 'sudo apt-get update'." >&2
    }
    exit 1
fi
if [ -n "$sources_missing" ]; then
    echo "Adding the source entries of the Debian archives: $source_entries"
    debian_source_entries >"$source_entries"
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
# shellcheck disable=SC2086 # a word for each package
apt-get install -y -q --no-install-recommends $missing
