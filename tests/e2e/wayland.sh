#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on Wayland (weston, headless, with no tray): it starts, its window stays shown
# and painted in its scheme, it says nothing about a tray it cannot have, and a second copy brings
# the running copy's window to the front and ends without a box.
#
#   wayland.sh ORVETTO ARTIFACTS
#
# Needs weston, Qt's Wayland platform (qt6-wayland) and ImageMagick; without them it skips
# (exit 77), unless ORVETTO_REQUIRE_PRIVILEGED=1 demands it. Pictures go to ARTIFACTS.
set -u
# shellcheck source-path=SCRIPTDIR source=desktop.sh
. "$(dirname "$0")/desktop.sh"

readonly overall_limit_seconds=90
# The scheme's text colour: the caption strip, and the text of the whole window.
readonly scheme_text="#65503A"

compositor=""
program_pid=""
shots=""

start_compositor() {
    local runtime=$scratch/wayland
    mkdir -m 700 "$runtime"
    start weston env XDG_RUNTIME_DIR="$runtime" setpriv --pdeathsig TERM -- \
        weston --backend=headless-backend.so --use-pixman --width=800 --height=600 \
        --socket=wayland-orvetto --idle-time=0 --debug
    compositor=$runtime/wayland-orvetto
    await 20 "weston's socket" test -S "$compositor"
    export WAYLAND_DISPLAY=$compositor QT_QPA_PLATFORM=wayland XDG_RUNTIME_DIR=$runtime
}

# screenshot FILE: what weston shows, through its screenshooter.
screenshot() {
    rm -f "$shots"/wayland-screenshot-*.png
    (cd "$shots" && timeout 10 weston-screenshooter >/dev/null 2>&1) || return 1
    mv "$shots"/wayland-screenshot-*.png "$1" 2>/dev/null
}

# The box around the pixels of the scheme's text colour spans the whole window when it is shown.
window_painted() {
    process_running "$program_pid" || fail "the program ended"
    screenshot "$scratch/screen.png" || return 1
    local box
    box=$(convert "$scratch/screen.png" -fuzz 3% -fill black +opaque "$scheme_text" \
        -fill white -opaque "$scheme_text" -bordercolor black -border 1 -format "%@" info: 2>/dev/null)
    [[ $box =~ ^([0-9]+)x([0-9]+)\+ ]] && [ "${BASH_REMATCH[1]}" -ge 260 ] &&
        [ "${BASH_REMATCH[1]}" -le 270 ] && [ "${BASH_REMATCH[2]}" -ge 300 ]
}

run_test() {
    orvetto=$1 artifacts=$2
    desktop_begin wayland
    mkdir -p "$artifacts"
    shots=$scratch/shots
    mkdir "$shots"
    start_compositor
    local app=$scratch/app session=$scratch/session
    install_program "$orvetto" "$app"
    new_session "$session"
    start_copy orvetto "$app/orvetto" "$session"
    program_pid=$started_pid
    await 30 "the main window shown and painted" window_painted
    sleep 2
    window_painted || fail "the main window went at the start with no tray"
    cp "$scratch/screen.png" "$artifacts/wayland.png"
    echo "PASS: on Wayland the main window came up and stayed ($artifacts/wayland.png)"

    start_copy second "$app/orvetto" "$session"
    local second=$started_pid
    await 10 "the second copy to end without a box" process_gone "$second"
    wait "$second" || fail "the second copy ended with status $?"
    process_running "$program_pid" || fail "the first copy ended with the second"
    echo "PASS: a second copy asked the running copy for its window and ended"

    if grep -iE 'tray|warning' "$scratch/orvetto.log"; then
        fail "the program warned on Wayland"
    fi
    echo "PASS: no warning about the tray on Wayland"
}

[ "$#" -eq 2 ] || fail "usage: $0 ORVETTO ARTIFACTS"
require_executables "$1"
require_tools weston weston-screenshooter convert timeout setpriv
compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so" >/dev/null || unmet "needs Qt's Wayland platform (qt6-wayland)"
bound_time "$overall_limit_seconds" "$@"
run_test "$@"
