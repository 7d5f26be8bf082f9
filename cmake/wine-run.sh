#!/bin/sh
# Runs a Windows program under wine in the build's own wine prefix (never the user's ~/.wine),
# made on first use, with no display: wine-run.sh PREFIX PROGRAM [ARGUMENTS...]
set -eu
prefix=$1
shift
wine=${ORVETTO_WINE:-/usr/lib/wine/wine64}
export WINEPREFIX="$prefix" WINEDEBUG=${WINEDEBUG:--all} WINEARCH=win64
unset DISPLAY WAYLAND_DISPLAY
# The first program of a fresh prefix makes it; parallel tests wait for that instead of racing.
if [ ! -f "$prefix/system.reg" ]; then
    mkdir -p "$prefix"
    flock "$prefix.lock" sh -c '[ -f "$WINEPREFIX/system.reg" ] || "$1" wineboot --init' sh "$wine" \
        >/dev/null 2>&1
fi
exec "$wine" "$@"
