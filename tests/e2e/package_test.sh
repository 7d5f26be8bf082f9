#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package through Debian's own checks (lintian, appstreamcli, desktop-file-validate),
# then installed on this machine: its manual page, its command line and its program on a
# virtual desktop (installed_smoke.sh); then removed, leaving /usr as it was before.
#
#   package_test.sh PACKAGE      (as root; from `make package-test`)
set -eu -o pipefail
cd "$(dirname "$0")/../.."

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

if [ "$#" -ne 1 ] || [ ! -f "$1" ]; then
    fail "usage: $0 PACKAGE"
fi
[ "$(id -u)" -eq 0 ] || fail "needs root to install the package"
package=$(realpath "$1")
scratch=$(mktemp -d /tmp/orvetto-package-test.XXXXXX)
installed=""
# A failed run takes the package away too.
cleanup() {
    [ -z "$installed" ] || apt remove --purge orvetto >/dev/null 2>&1
    rm -rf "$scratch"
}
trap cleanup EXIT
apt() {
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -q -y \
        -o 'DPkg::Options::=--path-include=/usr/share/man/man1/orvetto.1.gz' \
        -o 'DPkg::Options::=--path-include=/usr/share/doc/orvetto/*' "$@"
}

# lintian warns that it runs as root; only its findings count.
lintian --fail-on error,warning --no-tag-display-limit "$package" 2>&1 | grep -v 'root privileges' ||
    true
lintian --fail-on error,warning "$package" >/dev/null 2>&1 || fail "lintian finds errors or warnings"
echo "PASS: lintian finds no error and no warning in $(basename "$package")"
appstreamcli validate --no-net resources/org.example.orvetto.metainfo.xml
desktop-file-validate resources/orvetto.desktop
echo "PASS: the AppStream metainfo and the launcher are valid"

if dpkg-query -W -f='${Status}' orvetto 2>/dev/null | grep -q 'install ok installed'; then
    apt remove --purge orvetto
fi
find /usr -xdev | sort >"$scratch/usr-before"
installed=yes
apt install --no-install-recommends "$package"
appstreamcli validate --no-net /usr/share/metainfo/org.example.orvetto.metainfo.xml
desktop-file-validate /usr/share/applications/orvetto.desktop
[ "$(man -w orvetto)" = /usr/share/man/man1/orvetto.1.gz ] || fail "man -w orvetto: $(man -w orvetto)"
MANPAGER=cat MANWIDTH=100 man orvetto 2>/dev/null | grep -q 'orvetto --export csv|json' ||
    fail "man orvetto shows no command line"
echo "PASS: the package installed; man orvetto shows its manual page"
bash tests/e2e/installed_smoke.sh /usr/bin/orvetto

apt remove --purge orvetto
installed=""
find /usr -xdev | sort >"$scratch/usr-after"
diff "$scratch/usr-before" "$scratch/usr-after" || fail "removing the package left /usr changed (above)"
echo "PASS: removing the package left /usr as it was"
