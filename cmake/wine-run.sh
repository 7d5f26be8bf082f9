#!/bin/sh
# Runs a Windows program under wine in the build's own wine prefix (never the user's ~/.wine),
# made on first use, with no display: wine-run.sh PREFIX PROGRAM [ARGUMENTS...]
set -eu
prefix=$1
shift
wine_dir=${ORVETTO_WINE_DIR:-/usr/lib/wine}
export WINEPREFIX="$prefix" WINEDEBUG=${WINEDEBUG:--all} WINEARCH=win64
unset DISPLAY WAYLAND_DISPLAY
# The first program makes the prefix and starts wine's server and services, kept for 30 s after
# the last program so that every test does not start them again. Their output goes nowhere, so
# that they hold no pipe of the caller's open. Parallel tests wait for that instead of racing.
mkdir -p "$prefix"
flock -o "$prefix.lock" sh -c '
    [ -f "$WINEPREFIX/system.reg" ] || "$1/wine64" wineboot --init
    if "$1/wineserver" -p30; then
        "$1/wine64" cmd /c exit
    fi' sh "$wine_dir" </dev/null >/dev/null 2>&1
exec "$wine_dir/wine64" "$@"
