#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on a desktop with no tray (openbox alone): the window stays shown at the start,
# its close panel and the window manager's close minimise it, and a second copy brings it back to
# the front and ends without a word. When a tray appears later, the usual behaviour returns: the
# close panel hides the window into the tray, a second copy points at the icon, and the window
# manager's close asks to end the program.
#
#   no_tray.sh ORVETTO ARTIFACTS
#
# Needs Xvfb, openbox, trayer, xdotool, the X utilities and ImageMagick; without them it skips
# (exit 77), unless ORVETTO_REQUIRE_PRIVILEGED=1 demands it. Pictures go to ARTIFACTS.
set -u
# shellcheck source-path=SCRIPTDIR source=desktop.sh
. "$(dirname "$0")/desktop.sh"

readonly overall_limit_seconds=120

app=""
session=""
program_pid=""
main_window=""

main_window_found() { main_window=$(main_window_of "$program_pid"); }

main_window_shown() { main_window_found && window_shown "$main_window"; }

# The state the window manager keeps for a window: Normal, Iconic (minimised) or Withdrawn.
wm_state() { xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p'; }

minimised() { [ "$(wm_state "$main_window")" = Iconic ] && ! window_shown "$main_window"; }

no_question() { ! has_shown_window_named "$program_pid" Confirm; }

click_close_panel() {
    local x y
    read -r x y _ < <(window_box "$main_window")
    click_at $((x + close_panel_x)) $((y + close_panel_y))
}

# The window manager's close: openbox closes the active window on Alt+F4.
close_by_window_manager() {
    press_key_in "$main_window" alt+F4
}

start_program() {
    app=$scratch/app
    session=$scratch/session
    install_program "$orvetto" "$app"
    new_session "$session"
    start_copy orvetto "$app/orvetto" "$session"
    program_pid=$started_pid
}

check_stays_shown() {
    await 30 "the main window to show" main_window_shown
    sleep 2
    main_window_shown || fail "with no tray the main window hid at the start"
    keep_settled_picture "$main_window" "$artifacts/no-tray-window.png"
    echo "PASS: with no tray the main window stayed shown at the start"
}

check_minimises() {
    await 10 "the window to $2" minimised
    sleep 0.5
    process_running "$program_pid" || fail "the program ended on $1"
    no_question || fail "$1 asked to end the program"
    echo "PASS: with no tray $1 minimised the window"
}

# A second copy with no tray to point at: the running copy's window comes to the front, and the
# second copy ends at once with no box.
check_second_copy_brings_back() {
    start_copy second "$app/orvetto" "$session"
    local second=$started_pid
    await 10 "the second copy to end" process_gone "$second"
    wait "$second" || fail "the second copy ended with status $?"
    await 10 "the running copy's window to come back" main_window_shown
    [ "$(wm_state "$main_window")" = Normal ] || fail "the window is $(wm_state "$main_window")"
    process_running "$program_pid" || fail "the first copy ended with the second"
    echo "PASS: a second copy brought the running copy's window to the front and ended"
}

check_tray_appears() {
    start_tray_host
    await 20 "the icon to go into the tray that appeared" has_tray_icon "$program_pid"
    click_close_panel
    await 10 "the close panel to hide the window into the tray" window_hidden "$main_window"
    [ "$(wm_state "$main_window")" != Iconic ] || fail "the window minimised with a tray there"

    start_copy second "$app/orvetto" "$session"
    local second=$started_pid
    await_shown_window 20 "$second" Information
    press_key_in "$found_window" Return
    await 10 "the second copy to end after its OK" process_gone "$second"
    window_hidden "$main_window" || fail "the second copy showed the window with a tray there"
    echo "PASS: with a tray that appeared later the window hides into it; a second copy points there"

    local icon x y w h
    icon=$(tray_icon_of "$program_pid")
    read -r x y w h < <(window_box "$icon")
    double_click_at $((x + w / 2)) $((y + h / 2))
    await 10 "a double click on the icon to show the window" main_window_shown
    close_by_window_manager
    await_shown_window 10 "$program_pid" Confirm
    press_key_in "$found_window" y
    await 10 "the program to end after Yes" process_gone "$program_pid"
    wait "$program_pid" || fail "the program ended with status $?"
    echo "PASS: with the tray the window manager's close asked, and Yes ended the program"
}

run_test() {
    orvetto=$1 artifacts=$2
    desktop_begin no-tray
    mkdir -p "$artifacts"
    start_display
    start_window_manager
    start_program
    check_stays_shown
    click_close_panel
    check_minimises "the close panel" "minimise on the close panel"
    check_second_copy_brings_back
    close_by_window_manager
    check_minimises "the window manager's close" "minimise on Alt+F4"
    check_second_copy_brings_back
    check_tray_appears
}

[ "$#" -eq 2 ] || fail "usage: $0 ORVETTO ARTIFACTS"
require_executables "$1"
require_desktop_tools
bound_time "$overall_limit_seconds" "$@"
run_test "$@"
