#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one test of a Windows test program under wine with a folder that the test cannot fill
# as usual, named to it in ORVETTO_SPECIAL_FOLDER:
#   read-only  no file can be made in it: read-only by its permissions for a user, remounted
#              read-only for root (whom permissions do not stop);
#   full       a file system of 256 KiB, root only.
# For root the folder is a mount in a mount namespace of its own, and the test runs there with
# its own wine server on a hard-linked copy of the wine prefix, so that the server, which opens
# the files, sees the mount.
#   special_folder.sh KIND WINE_RUN PREFIX TEST_PROGRAM TEST_NAME WORK_FOLDER
set -u
kind=$1
wine_run=$2
prefix=$3
program=$4
filter=--gtest_filter=$5
work=$6

unmet() {
    if [ "${ORVETTO_REQUIRE_PRIVILEGED:-}" = 1 ]; then
        echo "FAIL: $* (required: ORVETTO_REQUIRE_PRIVILEGED=1)" >&2
        exit 1
    fi
    echo "SKIP: $*"
    exit 77
}

rm -rf "$work"
folder="$work/Особая папка"
mkdir -p "$folder"
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
ORVETTO_SPECIAL_FOLDER="Z:$(printf '%s' "$folder" | tr / '\134')"
export ORVETTO_SPECIAL_FOLDER

if [ "$(id -u)" -ne 0 ]; then
    [ "$kind" = read-only ] || unmet "needs root to mount a small file system"
    chmod a-w "$folder"
    "$wine_run" "$prefix" "$program" "$filter"
    exit
fi
# shellcheck disable=SC2016 # run by the inner shell, with the folder as its $1
case $kind in
    read-only) mount='mount --bind "$1" "$1" && mount -o remount,bind,ro "$1"' ;;
    full) mount='mount -t tmpfs -o size=256k orvetto-full "$1"' ;;
    *) echo "special_folder.sh: unknown kind '$kind'" >&2; exit 2 ;;
esac
"$wine_run" "$prefix" cmd /c exit  # makes the prefix when missing
cp -al "$prefix" "$work/prefix" || unmet "cannot link a copy of the wine prefix"
unshare --mount --propagation private true 2>/dev/null || unmet "cannot make a mount namespace"
# shellcheck disable=SC2016 # the inner shell expands its own arguments
unshare --mount --propagation private sh -c '
    eval "$6" || exit 1
    "$2" "$3" "$4" "$5"
    result=$?
    WINEPREFIX=$3 /usr/lib/wine/wineserver -k 2>/dev/null
    exit $result' sh "$folder" "$wine_run" "$work/prefix" "$program" "$filter" "$mount"
