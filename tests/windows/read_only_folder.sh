#!/bin/sh
# The data folder's choice beside a program folder that no file can be made in: read-only by its
# permissions for a user, remounted read-only in a mount namespace of its own for root (whom
# permissions do not stop). For root the test runs with its own wine server, inside that
# namespace, on a hard-linked copy of the wine prefix.
#   read_only_folder.sh WINE_RUN PREFIX TEST_PROGRAM WORK_FOLDER
set -u
wine_run=$1
prefix=$2
program=$3
work=$4
filter=--gtest_filter=DataFolderTest.AReadOnlyFolderSendsTheFilesToTheUsersFolder

unmet() {
    if [ "${ORVETTO_REQUIRE_PRIVILEGED:-}" = 1 ]; then
        echo "FAIL: $* (required: ORVETTO_REQUIRE_PRIVILEGED=1)" >&2
        exit 1
    fi
    echo "SKIP: $*"
    exit 77
}

rm -rf "$work"
folder="$work/Только чтение"
mkdir -p "$folder"
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
windows_folder="Z:$(printf '%s' "$folder" | tr / '\134')"

if [ "$(id -u)" -ne 0 ]; then
    chmod a-w "$folder"
    ORVETTO_READ_ONLY_FOLDER=$windows_folder "$wine_run" "$prefix" "$program" "$filter"
    exit
fi
"$wine_run" "$prefix" cmd /c exit  # makes the prefix when missing
cp -al "$prefix" "$work/prefix" || unmet "cannot link a copy of the wine prefix"
unshare --mount --propagation private true 2>/dev/null || unmet "cannot make a mount namespace"
# shellcheck disable=SC2016 # the inner shell expands its own arguments
ORVETTO_READ_ONLY_FOLDER=$windows_folder unshare --mount --propagation private sh -c '
    mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" || exit 1
    touch "$1/probe" 2>/dev/null && { echo "FAIL: the folder is not read-only" >&2; exit 1; }
    "$2" "$3" "$4" "$5"
    result=$?
    WINEPREFIX=$3 /usr/lib/wine/wineserver -k 2>/dev/null
    exit $result' sh "$folder" "$wine_run" "$work/prefix" "$program" "$filter"
