#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on a desktop with a window manager and a tray: a first start goes into the
# tray, showing no window, and puts its settings, colours and autostart entry beside it; its
# tray icon answers the pointer; a second copy is turned away; the window moves by its caption
# strip and hides by its close panel; the program ends only when the user confirms it.
#
#   tray_window.sh ORVETTO TOOLTIP_SAMPLE OPTEDIT ARTIFACTS
#
# Needs Xvfb, openbox, trayer, xdotool, the X utilities and ImageMagick; without them it skips
# (exit 77), unless ORVETTO_REQUIRE_PRIVILEGED=1 demands it. Pictures of the windows go to
# ARTIFACTS.
set -u
# shellcheck source-path=SCRIPTDIR source=desktop.sh
. "$(dirname "$0")/desktop.sh"

readonly overall_limit_seconds=150
readonly main_window_size="269 374"
readonly default_options=(SchemeName=Кирпич ShowStatusBar=1 MovingCaption=1 ConfirmActions=1
    RunAtStartup=1 ShowOnStart=0 SaveInterval=1)
readonly brick_colours=(CaptionTextColor=0x00E2EFF1 TextColor=0x003A5065 WindowColor=0x00BCCFE2
    PanelColor=0x00A9C1DA AccentColor=0x0082A0BD)
# The brick scheme paints the caption strip in its text colour.
readonly caption_colour=65503A
# The strip is 16 pixels high under the 1-pixel border; the close panel sits at 253..264, 2..13
# inside the border.
readonly caption_height=16
readonly drag_x=120

app=""
session=""
program_pid=""
menu=""

# ---- a first start in an empty folder ----

start_program() {
    app=$scratch/app
    session=$scratch/session
    install_program "$orvetto" "$app"
    new_session "$session"
    start_copy orvetto "$app/orvetto" "$session"
    program_pid=$started_pid
}

# Openbox marks every window it takes on with _OB_APP_TITLE, which stays when the window goes.
ever_managed() { xprop -id "$1" _OB_APP_TITLE 2>/dev/null | grep -q '= '; }

# A window of the program that openbox has managed at some time.
managed_window() {
    local window
    for window in $(xdotool search --all --pid "$program_pid" 2>/dev/null); do
        if ever_managed "$window"; then
            echo "$window"
            return 0
        fi
    done
    return 1
}

icon_in_tray() {
    process_running "$program_pid" || fail "the program ended at its start"
    tray_icon=$(tray_icon_of "$program_pid")
}

check_start_into_tray() {
    await 30 "the tray icon" icon_in_tray
    echo "PASS: the start went into the tray; the tray holds its icon"
}

first_files_written() {
    [ -s "$app/Option.opt" ] && [ -s "$app/Кирпич.color" ] &&
        [ -s "$session/config/autostart/Orvetto.desktop" ]
}

# check_holds FILE FIELD=VALUE...: the file holds exactly the record with those fields, and the
# rest of a scheme's name field empty.
check_holds() {
    local file=$1 expected
    shift
    expected=$scratch/expected.${file##*.}
    rm -f "$expected"
    "$optedit" set "$expected" "$@" || fail "optedit cannot write $expected"
    cmp -s "$expected" "$file" ||
        fail "$(basename "$file") holds $(od -An -v -tx1 "$file" | xargs):" \
            "$("$optedit" show "$file" | xargs), not $*"
}

check_first_files() {
    await 20 "the settings, the scheme and the autostart entry" first_files_written
    check_holds "$app/Option.opt" "${default_options[@]}"
    check_holds "$app/Кирпич.color" "${brick_colours[@]}"
    local exec_line
    exec_line=$(sed -n 's/^Exec=//p' "$session/config/autostart/Orvetto.desktop")
    [ "$exec_line" = "\"$app/orvetto\"" ] ||
        fail "the autostart entry runs $exec_line, not $app/orvetto"
    echo "PASS: the first start left the default Option.opt, Кирпич.color and an autostart entry"
}

# ---- the tray icon ----


check_tooltip() {
    await 30 "the tray icon's tooltip" hovered_tooltip
    keep_settled_picture "$tooltip" "$artifacts/tray-tooltip.png"
    reference_tooltip Orvetto "$scratch/orvetto-tooltip.png" "$session/runtime"
    reference_tooltip Orvetta "$scratch/other-tooltip.png" "$session/runtime"
    ! same_picture "$scratch/orvetto-tooltip.png" "$scratch/other-tooltip.png" ||
        fail "tooltips of different texts look the same"
    same_picture "$artifacts/tray-tooltip.png" "$scratch/orvetto-tooltip.png" ||
        fail "the tray icon's tooltip does not read Orvetto (see $artifacts/tray-tooltip.png)"
    echo "PASS: the tray icon's tooltip reads Orvetto"
}

icon_centre() {
    local x y w h
    read -r x y w h < <(window_box "$tray_icon")
    echo $((x + w / 2)) $((y + h / 2))
}

# ---- a second copy ----

check_second_copy() {
    start_copy second "$app/orvetto" "$session"
    local second=$started_pid
    await_shown_window 30 "$second" Information
    keep_picture "$found_window" "$artifacts/already-running.png"
    press_key_in "$found_window" Return
    await 10 "the second copy to end after its OK" process_gone "$second"
    wait "$second" || fail "the second copy ended with status $?"
    process_running "$program_pid" || fail "the first copy ended with the second"
    await 10 "the first copy's tray icon to stay" has_tray_icon "$program_pid"
    echo "PASS: a second copy showed Information, ended on OK and left the first running"
}

# ---- the main window ----

main_window_painted() {
    keep_picture "$main_window" "$artifacts/main-window.png"
    [ "$(pixel_of "$artifacts/main-window.png" 230 3)" = "$caption_colour" ]
}

check_double_click() {
    # A start into the tray shows no window at all, not even for a moment.
    if managed_window >/dev/null; then
        fail "a window of the program was shown before the double click"
    fi
    # shellcheck disable=SC2046 # the centre is two numbers
    double_click_at $(icon_centre)
    await 10 "the main window to show on the double click" main_window_shown
    local size
    read -r _ _ size < <(window_box "$main_window")
    [ "$size" = "$main_window_size" ] || fail "the main window is $size, not $main_window_size"
    await 10 "the main window to be painted" main_window_painted
    echo "PASS: a double click on the tray icon showed the main window ($artifacts/main-window.png)"
}

window_at() {
    local x y
    read -r x y _ < <(window_box "$1")
    [ "$x $y" = "$2 $3" ]
}

# check_drag OFFSET DX DY MOVES: a drag pressed OFFSET pixels below the window's top moves the
# window by DX DY, or with MOVES=no leaves it where it is.
check_drag() {
    local offset=$1 dx=$2 dy=$3 moves=$4 x y
    read -r x y _ < <(window_box "$main_window")
    drag_from $((x + drag_x)) $((y + offset)) "$dx" "$dy"
    local what="a drag $offset pixels below the top"
    if [ "$moves" = yes ]; then
        await 10 "$what to move the window" window_at "$main_window" $((x + dx)) $((y + dy))
    else
        sleep 1
        window_at "$main_window" "$x" "$y" || fail "$what moved the window"
    fi
}

check_caption_drag() {
    check_drag 2 30 20 yes
    check_drag $((caption_height - 1)) -30 -20 yes
    check_drag $((caption_height + 1)) 30 20 no
    echo "PASS: the caption strip moves the window; below it a drag does not"
}

confirm_box_shown() { has_shown_window_named "$program_pid" Confirm; }

confirm_box_gone() { ! confirm_box_shown; }

check_close_panel() {
    local x y
    read -r x y _ < <(window_box "$main_window")
    click_at $((x + close_panel_x)) $((y + close_panel_y))
    await 10 "the close panel to hide the main window" window_hidden "$main_window"
    sleep 1
    process_running "$program_pid" || fail "the program ended on the close panel"
    ! confirm_box_shown || fail "the close panel asked to end the program"
    await 10 "the tray icon to stay with the main window hidden" has_tray_icon "$program_pid"
    echo "PASS: the close panel hid the main window and the program kept running"
}

# ---- the tray menu and the way out ----

menu_shown() { menu=$(popup_of "$program_pid" "$tray_icon"); }

open_tray_menu() {
    # shellcheck disable=SC2046 # the centre is two numbers
    click_at $(icon_centre) 3
    await 10 "the tray menu on a right click" menu_shown
}

# "Выход" is the last of the menu's entries.
choose_exit() {
    choose_item_in "$(window_box "$menu")" "$menu_items"
    await_shown_window 10 "$program_pid" Confirm
}

check_tray_menu() {
    open_tray_menu
    keep_picture "$menu" "$artifacts/tray-menu.png"
    echo "PASS: a right click on the tray icon opened its menu ($artifacts/tray-menu.png)"
}

# Chooses from the menu check_tray_menu left open.
check_exit_refused() {
    choose_exit
    press_key_in "$found_window" n
    await 10 "the box Confirm to go" confirm_box_gone
    sleep 1
    process_running "$program_pid" || fail "the program ended although Confirm was answered No"
    await 10 "the tray icon to stay after No" has_tray_icon "$program_pid"
    echo "PASS: Выход answered No kept the program"
}

check_exit_confirmed() {
    open_tray_menu
    choose_exit
    press_key_in "$found_window" y
    await 10 "the program to end after Yes" process_gone "$program_pid"
    wait "$program_pid" || fail "the program ended with status $?"
    await 10 "the tray icon to go" tray_empty
    echo "PASS: Выход answered Yes ended the program and took its tray icon away"
}

run_test() {
    orvetto=$1 tooltip_sample=$2 optedit=$3 artifacts=$4
    desktop_begin tray-window
    mkdir -p "$artifacts"
    start_desktop
    start_program
    check_start_into_tray
    check_first_files
    check_tooltip
    check_second_copy
    check_double_click
    check_caption_drag
    check_close_panel
    check_tray_menu
    check_exit_refused
    check_exit_confirmed
}

[ "$#" -eq 4 ] || fail "usage: $0 ORVETTO TOOLTIP_SAMPLE OPTEDIT ARTIFACTS"
require_executables "$1" "$2" "$3"
require_desktop_tools
require_tools od cmp
bound_time "$overall_limit_seconds" "$@"
run_test "$@"
