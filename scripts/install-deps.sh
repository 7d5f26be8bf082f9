#!/bin/sh
# Installs the Debian packages that building (and, with "test", testing) Orvetto needs.
# As root it installs what is missing; otherwise it prints the exact command to run.
set -eu

build_packages="cmake ninja-build g++ qt6-base-dev qt6-qpa-plugins fonts-liberation libgtest-dev libgmock-dev libbenchmark-dev"
test_packages="xvfb xauth openbox trayer xdotool x11-utils x11-apps imagemagick iproute2 util-linux fonts-dejavu-core"

packages=$build_packages
[ "${1:-}" = "test" ] && packages="$build_packages $test_packages"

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
apt-get install -y -q --no-install-recommends $missing
