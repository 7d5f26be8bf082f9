#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Real clicks and keys on the main window of the real program, on a desktop with a window manager:
# the Delete key deletes only the row shown highlighted, never the one a click on the table's free
# area or on its header row left behind, and closes an open menu before it asks; dragging the
# window by its caption strip leaves an open menu open and moves it with the window, while turning
# to another program still closes it.
#
#   window_input.sh ORVETTO LOGSEED OPTEDIT ARTIFACTS
#
# Needs Xvfb, openbox, trayer, xdotool, xlogo, the X utilities and ImageMagick; without them it
# skips (exit 77), unless ORVETTO_REQUIRE_PRIVILEGED=1 demands it. Pictures go to ARTIFACTS.
set -u
# shellcheck source-path=SCRIPTDIR source=desktop.sh
. "$(dirname "$0")/desktop.sh"

readonly overall_limit_seconds=120
readonly sessions=3
readonly record_size=32
readonly caption_colour=65503A
# Places in the window, the 1-pixel border included: the title "Правка"; the drop-down's and the
# submenu's top left corners, which their raised bevels paint white; the rows of the table below
# its 15-pixel header row, each 15 pixels high; its free area below the rows; the header row; a
# point of the caption strip to drag by.
readonly edit_title="72 26"
readonly delete_item="80 43"
readonly drop_down_corner="46 35"
readonly submenu_corner="137 36"
readonly first_row_y=88 row_height=15 row_x=100
readonly free_area="100 240"
readonly header_row="100 73"
readonly caption_point="120 5"
readonly table_box=267x200+1+66
readonly bevel_white=FFFFFF

app=""
program_pid=""
main_window=""
picture=""

log_bytes() { stat -c %s "$app/Data.data"; }

start_program() {
    app=$scratch/app
    local session=$scratch/session
    install_program "$orvetto" "$app"
    "$logseed" "$app/Data.data" "$(date +%d.%m.%Y)" "$sessions" ||
        fail "logseed cannot write today's sessions"
    # The settings of a first start, but the window stays shown at start.
    "$optedit" set "$app/Option.opt" ShowOnStart=1 || fail "optedit cannot write Option.opt"
    new_session "$session"
    start_copy orvetto "$app/orvetto" "$session"
    program_pid=$started_pid
    await 30 "the main window" main_window_shown
    await 10 "the main window to be painted" main_window_painted
}

# shot NAME: a picture of the main window as it is now, in picture.
main_window_shown() { main_window=$(main_window_of "$program_pid") && window_shown "$main_window"; }

shot() {
    picture="$artifacts/window-input-$1.png"
    keep_picture "$main_window" "$picture"
}

main_window_painted() {
    shot start
    [ "$(pixel_of "$picture" 230 3)" = "$caption_colour" ]
}

# at X Y: the screen point of a point of the main window.
at() {
    local x y
    read -r x y _ < <(window_box "$main_window")
    echo $(($1 + x)) $(($2 + y))
}

# click_window X Y: a left click on that point of the main window.
click_window() {
    # shellcheck disable=SC2046 # the point is two numbers
    click_at $(at "$1" "$2")
}

click_row() { click_window "$row_x" $((first_row_y + ($1 - 1) * row_height)); }

# white_at X Y [NAME]: whether the picture of the main window is white at that point.
white_at() {
    shot "${3:-look}"
    [ "$(pixel_of "$picture" "$1" "$2")" = "$bevel_white" ]
}

# shellcheck disable=SC2086 # the corners are two numbers
menu_open() { white_at $drop_down_corner "${1:-look}"; }
menu_closed() { ! menu_open "${1:-look}"; }
# shellcheck disable=SC2086
submenu_open() { white_at $submenu_corner "${1:-look}"; }

# same_table FILE FILE: whether two pictures of the main window show the same table.
same_table() {
    convert "$1" -crop "$table_box" +repage "$scratch/table-1.png" &&
        convert "$2" -crop "$table_box" +repage "$scratch/table-2.png" &&
        same_picture "$scratch/table-1.png" "$scratch/table-2.png" >/dev/null
}

confirm_shown() { has_shown_window_named "$program_pid" Confirm; }

# answer_confirm KEY: answers the Confirm box with y or n.
answer_confirm() {
    await_shown_window 10 "$program_pid" Confirm
    press_key_in "$found_window" "$1"
    await 10 "the box Confirm to go" eval '! confirm_shown'
}

# no_confirm_for SECONDS: the program asks nothing meanwhile.
no_confirm_for() {
    local until=$(($(date +%s) + $1))
    while [ "$(date +%s)" -lt "$until" ]; do
        ! confirm_shown || return 1
        sleep 0.2
    done
}

# shellcheck disable=SC2086 # the places are two numbers
open_edit_menu() {
    click_window $edit_title
    await 10 "the Edit menu to open" menu_open
}

activate_main_window() {
    timeout 10 xdotool windowactivate --sync "$main_window" >/dev/null 2>&1 ||
        fail "cannot make the main window the active one"
}

check_delete_needs_a_highlighted_row() {
    local before
    before=$(log_bytes)
    click_row 1
    sleep 0.3
    # shellcheck disable=SC2086
    click_window $free_area
    sleep 0.3
    shot free-area-clicked
    xdotool key Delete
    no_confirm_for 2 || fail "Delete asked about a row after a click on the table's free area"
    [ "$(log_bytes)" = "$before" ] || fail "Delete changed the log with no row highlighted"

    shot header-before
    local header_before=$picture
    # shellcheck disable=SC2086
    click_window $header_row
    sleep 0.3
    shot header-clicked
    same_table "$header_before" "$picture" ||
        fail "a click on the header row changed the table (see $picture)"
    xdotool key Delete
    no_confirm_for 2 || fail "Delete asked about a row after a click on the header row"

    click_row 2
    sleep 0.3
    xdotool key Delete
    answer_confirm y
    await 10 "the highlighted row to be deleted" \
        test "$(log_bytes)" -eq $(((sessions - 1) * record_size))
    echo "PASS: Delete deleted only the highlighted row; after a click on the free area or on" \
        "the header row it did nothing"
}

check_delete_closes_the_menus_first() {
    local before
    before=$(log_bytes)
    click_row 1
    sleep 0.3
    open_edit_menu
    # shellcheck disable=SC2086
    click_window $delete_item
    await 10 "the delete submenu to open" submenu_open
    xdotool key Delete
    await_shown_window 10 "$program_pid" Confirm
    menu_closed delete-asking || fail "the drop-down stayed open while Delete asked (see $picture)"
    ! submenu_open delete-asking || fail "the submenu stayed open while Delete asked"
    answer_confirm n
    [ "$(log_bytes)" = "$before" ] || fail "the log changed although Confirm was answered No"
    echo "PASS: the Delete key closed the open menus before it asked"
}

other_program_shown() {
    local window
    window=$(xdotool search --onlyvisible --name '^xlogo$' 2>/dev/null | head -n1)
    [ -n "$window" ] && window_shown "$window"
}

window_at() {
    local x y
    read -r x y _ < <(window_box "$main_window")
    [ "$x $y" = "$1 $2" ]
}

check_caption_drag_keeps_the_menu() {
    activate_main_window
    open_edit_menu
    local x y
    read -r x y _ < <(window_box "$main_window")
    # shellcheck disable=SC2046,SC2086 # the point is two numbers
    drag_from $(at $caption_point) 40 30
    await 10 "the drag to move the window" window_at $((x + 40)) $((y + 30))
    sleep 0.5
    menu_open after-drag || fail "dragging the caption strip closed the menu (see $picture)"
    echo "PASS: dragging the window by its caption strip left the menu open, moved with it"

    start xlogo xlogo -geometry 120x120+640+20
    await 20 "another program's window" other_program_shown
    click_at 700 80
    await 10 "the menu to close as another program is turned to" menu_closed other-program
    echo "PASS: turning to another program closed the menu"
}

# A click on the caption strip, press and release together as xdotool sends them, is no drag:
# the window stays where it is when the pointer then moves on with no button held.
check_caption_click_moves_nothing() {
    activate_main_window
    local x y px py
    read -r x y _ < <(window_box "$main_window")
    # shellcheck disable=SC2086 # the point is two numbers
    read -r px py < <(at $caption_point)
    xdotool mousemove "$px" "$py" click 1
    sleep 0.5
    for _ in 1 2 3 4 5; do
        xdotool mousemove_relative -- 16 12
        sleep 0.1
    done
    sleep 0.5
    window_at "$x" "$y" ||
        fail "a click on the caption strip left the window following the pointer: now at" \
            "$(window_box "$main_window"), was at $x $y"
    echo "PASS: a click on the caption strip left the window where it was"
}

run_test() {
    orvetto=$1 logseed=$2 optedit=$3 artifacts=$4
    desktop_begin window-input
    mkdir -p "$artifacts"
    start_desktop
    start_program
    check_delete_needs_a_highlighted_row
    check_delete_closes_the_menus_first
    check_caption_click_moves_nothing
    check_caption_drag_keeps_the_menu
}

[ "$#" -eq 4 ] || fail "usage: $0 ORVETTO LOGSEED OPTEDIT ARTIFACTS"
require_executables "$1" "$2" "$3"
require_desktop_tools
require_tools xlogo stat
bound_time "$overall_limit_seconds" "$@"
run_test "$@"
