#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a Windows program under wine in the build's own wine prefix (never the user's ~/.wine),
# made on first use, with no display: wine-run.sh PREFIX PROGRAM [ARGUMENTS...]
set -eu
prefix=$1
shift
wine_dir=${ORVETTO_WINE_DIR:-/usr/lib/wine}
export WINEPREFIX="$prefix" WINEDEBUG="${WINEDEBUG:--all}" WINEARCH=win64
unset DISPLAY WAYLAND_DISPLAY
# The first program makes the prefix (and waits until all of its set-up has ended) and starts
# wine's server and services, kept for 30 s after the last program so that not every test starts
# them again. Parallel programs wait for that instead of racing. The set-up's output goes to a
# file, so that its programs hold no pipe of the caller's open; a set-up that fails is told with
# that output, and the program is run all the same: wine starts whatever it still lacks.
mkdir -p "$prefix"
setup_log=$(mktemp)
# shellcheck disable=SC2016 # the inner shell expands its own arguments
if ! flock -o "$prefix.lock" sh -c '
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        "$1/wine64" wineboot --init
        "$1/wineserver" -w  # the set-up goes on in programs of its own; all of it ends here
    fi
    if "$1/wineserver" -p30; then
        "$1/wine64" cmd /c exit
    fi' sh "$wine_dir" </dev/null >"$setup_log" 2>&1; then
    echo "wine-run.sh: the set-up of $prefix failed:" >&2
    cat "$setup_log" >&2
fi
rm -f "$setup_log"
exec "$wine_dir/wine64" "$@"
