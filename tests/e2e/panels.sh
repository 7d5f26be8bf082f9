#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program in the notification area of the panels people use, each on a display and a
# session bus of its own with openbox. The icon is found where the panel draws it, by its colours;
# the pointer activates it and opens its menu, and every item of the menu is chosen with the
# pointer: "Открыть Orvetto" shows the window, "Статистика" the statistics, "Справка" opens the
# help, "Выход" asks and ends the program on Yes. With the About box, the settings dialog or the quit question open the icon stays
# live: its activation closes the two dialogs and shows the main window, and its menu cancels the
# settings dialog and leaves the About box.
#
#   panels.sh DESKTOP ORVETTO ARTIFACTS
#
# DESKTOP is one of
#   xfce-dbus    xfce4-panel's notification area, the icon a status notifier item on the bus:
#                a click is the panel's activation, and the panel draws the exported menu
#   xfce-xembed  the same panel, the program kept off the bus so that its icon is a window
#                embedded in the panel: a click does nothing, a double click is the activation,
#                and the menu opens at the pointer on the right button's release (a press dragged
#                off the icon chooses nothing)
#   lxqt         lxqt-panel's status notifier area
#
# Needs Xvfb, openbox, the panel, dbus-run-session, gdbus, xdotool, the X utilities and
# ImageMagick; without them it skips (exit 77), unless ORVETTO_REQUIRE_PRIVILEGED=1 demands it.
# Pictures of the panel, the icon's menu and the windows go to ARTIFACTS.
set -u
# shellcheck source-path=SCRIPTDIR source=desktop.sh
. "$(dirname "$0")/desktop.sh"

readonly overall_limit_seconds=150
# The menu bar's titles and the lower item of their drop-down, in the main window.
readonly menu_title_y=26 lower_item_y=60
readonly edit_title_x=72 help_title_x=128

desktop=""
program_pid=""
icon_x="" icon_y="" icon_box="" exported_sizes=""

# ---- the panel ----

start_panel() {
    case $desktop in
        xfce-*) start_notification_panel xfce4-panel ;;
        lxqt) start_notification_panel lxqt-panel ;;
    esac
    echo "PASS: $desktop's panel is up and hosts status notifier items"
}

# ---- the program ----

start_program() {
    local app=$scratch/app session=$scratch/session
    install_program "$orvetto" "$app"
    # The help the build puts beside the program.
    cp "$(dirname "$orvetto")/help.html" "$app/"
    new_session "$session"
    # The desktop's opener, standing in for the help viewer: it notes what it was asked to open.
    mkdir -p "$scratch/bin"
    printf '#!/bin/sh\nprintf "%%s\\n" "$@" >>"%s/opened"\n' "$scratch" >"$scratch/bin/xdg-open"
    chmod +x "$scratch/bin/xdg-open"
    if [ "$desktop" = xfce-xembed ]; then
        # A bus address that leads nowhere (an unset one would have libdbus start a bus of its
        # own for the display).
        start_copy orvetto "$app/orvetto" "$session" \
            env DBUS_SESSION_BUS_ADDRESS="unix:path=$scratch/no-bus" PATH="$scratch/bin:$PATH"
    else
        start_copy orvetto "$app/orvetto" "$session" env PATH="$scratch/bin:$PATH"
    fi
    program_pid=$started_pid
}

# icon_on_panel: the program's icon on the panel, by the box around its ring's colour; sets icon_x
# and icon_y to its centre on the screen.
icon_on_panel() {
    keep_panel_strip "$scratch/strip.png" || return 1
    icon_box=$(icon_box_in "$scratch/strip.png") || return 1
    local x y w h
    read -r x y w h <<<"$icon_box"
    icon_x=$((x + w / 2)) icon_y=$((panel_strip_top + y + h / 2))
}

# The icon draws over the panel's own ground: the corner of the box around its round face, and a
# point beside the icon, show the same colour (no black square behind it).
check_no_square() {
    local x y w h corner beside
    read -r x y w h <<<"$icon_box"
    corner=$(pixel_of "$artifacts/panel-$desktop.png" "$x" "$y")
    beside=$(pixel_of "$artifacts/panel-$desktop.png" $((x + w + 12)) "$y")
    [ "$corner" = "$beside" ] ||
        fail "the icon stands on $corner, the panel around it is $beside (a square behind it)"
}

icon_found() {
    process_running "$program_pid" || fail "the program ended"
    icon_on_panel
}

icon_gone() { ! icon_on_panel; }

# The item hands the panel its icon drawn at 22 pixels and large enough for a panel at twice the
# scale, so that the panel need not blow a small picture up.
check_exported_sizes() {
    local name path sizes
    read -r name path < <(item_of_process "$program_pid")
    sizes=$(timeout 5 gdbus call --session --dest "$name" --object-path "$path" \
        --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem IconPixmap |
        grep -o '([0-9]*, [0-9]*,' | tr -d '(,' | awk '{ print $1 }' | paste -sd ' ')
    grep -qw 22 <<<"$sizes" || fail "the item's icon comes in $sizes pixels, none of them 22"
    awk -v sizes="$sizes" 'BEGIN { n = split(sizes, s, " "); for (i = 1; i <= n; i++)
        if (s[i] >= 44) exit 0; exit 1 }' ||
        fail "the item's icon comes in $sizes pixels, none for twice the scale"
    exported_sizes=$sizes
}

check_icon() {
    await 30 "the program's icon on the panel" icon_found
    if [ "$desktop" = xfce-xembed ]; then
        ! has_item "$program_pid" || fail "the program's icon went over the bus, not embedded"
    else
        await 10 "the program's status notifier item" has_item "$program_pid"
        check_exported_sizes
    fi
    keep_panel_strip "$artifacts/panel-$desktop.png"
    check_no_square
    echo "PASS: the icon is on the panel at $icon_x,$icon_y, on the panel's ground" \
        "($artifacts/panel-$desktop.png)${exported_sizes:+; exported at $exported_sizes px}"
}

# ---- the main window ----

check_start_into_tray() {
    await 20 "the main window to go into the tray" main_window_hidden
    echo "PASS: the main window went into the tray at the start"
}

window_at() {
    local x y
    read -r x y _ < <(window_box "$main_window")
    [ "$x $y" = "$1 $2" ]
}

# The main window came up centred on the screen (the panel's strip aside); dragged elsewhere by
# its caption strip, hidden and shown again, it comes back where it was left.
check_placement() {
    local x y w h
    read -r x y w h < <(window_box "$main_window")
    local dx=$((x + w / 2 - 400)) dy=$((y + h / 2 - 300))
    if [ "${dx#-}" -gt 2 ] || [ "${dy#-}" -gt 20 ]; then
        fail "the main window came up at $x,$y, not centred on the screen"
    fi
    drag_from $((x + 120)) $((y + 5)) 60 -40
    await 10 "the caption strip's drag to move the window" window_at $((x + 60)) $((y - 40))
    hide_main_window
    activate_icon
    await 10 "the icon's activation to show the window" main_window_shown
    await 10 "the window where it was left" window_at $((x + 60)) $((y - 40))
    echo "PASS: the main window came up centred and came back where it was left"
}

check_activation() {
    if [ "$desktop" = xfce-xembed ]; then
        click_at "$icon_x" "$icon_y"
        sleep 1
        main_window_hidden || fail "a single click on the embedded icon showed the window"
        double_click_at "$icon_x" "$icon_y"
        await 10 "a double click on the icon to show the window" main_window_shown
        echo "PASS: a click on the icon did nothing, a double click showed the window"
    else
        click_at "$icon_x" "$icon_y"
        await 10 "a click on the icon to show the window" main_window_shown
        sleep 1
        main_window_shown || fail "the window went again after the panel's activation"
        echo "PASS: a click on the icon (the panel's activation) showed the window"
    fi
    keep_settled_picture "$main_window" "$artifacts/main-window-$desktop.png"
    check_placement
    hide_main_window
}

# ---- the icon's menu ----

open_menu() {
    popups_before=$(shown_popups)
    click_at "$icon_x" "$icon_y" 3
    await 10 "the icon's menu on a right click" new_popup
}

# choose_item N: the Nth of the menu's items.
choose_item() { choose_item_in "$(window_box "$menu")" "$1"; }

check_menu() {
    if [ "$desktop" != xfce-xembed ]; then
        local labels
        labels=$(exported_labels | paste -sd '|')
        [ "$labels" = "$menu_labels" ] ||
            fail "the exported menu reads $labels, not $menu_labels"
        echo "PASS: the item exports the menu $menu_labels"
    fi
    open_menu
    keep_settled_picture "$menu" "$artifacts/menu-$desktop.png"
    echo "PASS: a right click on the icon opened its menu ($artifacts/menu-$desktop.png)"
    choose_item 1
    await 10 "Открыть Orvetto to show the window" main_window_shown
    await 10 "the menu to close" no_new_popup
    hide_main_window
    echo "PASS: Открыть Orvetto showed the window"

    open_menu
    choose_item 2
    await_shown_window 10 "$program_pid" Статистика
    local statistics=$found_window x y w
    keep_settled_picture "$statistics" "$artifacts/statistics-$desktop.png"
    main_window_hidden || fail "Статистика showed the main window"
    read -r x y w _ < <(window_box "$statistics")
    click_at $((x + w - 9)) $((y + 9))
    await 10 "the close panel to close Статистика" window_not_shown "$statistics"
    echo "PASS: Статистика showed the statistics ($artifacts/statistics-$desktop.png)"

    open_menu
    choose_item 3
    await 10 "Справка to open the help" test -s "$scratch/opened"
    grep -qx "file://$scratch/app/help.html" "$scratch/opened" ||
        fail "Справка opened $(cat "$scratch/opened")"
    main_window_hidden || fail "Справка showed the window"
    echo "PASS: Справка opened the help beside the program"
}

check_exit() {
    open_menu
    choose_item 4
    await_shown_window 10 "$program_pid" Confirm
    keep_settled_picture "$found_window" "$artifacts/confirm-$desktop.png"
    press_key_in "$found_window" y
    await 10 "the program to end after Yes" process_gone "$program_pid"
    wait "$program_pid" || fail "the program ended with status $?"
    await 10 "the icon to leave the panel" icon_gone
    echo "PASS: Выход asked Confirm, and Yes ended the program and took its icon away"
}

# ---- only where the icon is a window of the program's own ----

# A right press on the icon dragged up to where a menu opened on the press would lie, and released
# there, chooses nothing; a press released on the icon opens the menu, and nothing is chosen
# until an item is clicked.
check_right_drag() {
    popups_before=$(shown_popups)
    xdotool mousemove "$icon_x" "$icon_y" mousedown 3
    sleep 0.3
    for _ in 1 2 3 4 5; do
        xdotool mousemove_relative -- 0 -12
        sleep 0.05
    done
    xdotool mouseup 3
    sleep 1
    process_running "$program_pid" || fail "the program ended on a right drag off the icon"
    ! has_shown_window_named "$program_pid" Confirm || fail "a right drag chose Выход"
    main_window_hidden || fail "a right drag chose Открыть Orvetto"
    no_new_popup || fail "a right press released off the icon opened the menu"

    xdotool mousemove "$icon_x" "$icon_y" mousedown 3
    sleep 0.3
    xdotool mousemove_relative -- 2 2
    sleep 0.2
    xdotool mouseup 3
    await 10 "the menu on the right button's release" new_popup
    sleep 1
    if has_shown_window_named "$program_pid" Confirm || ! main_window_hidden; then
        fail "the release that opened the menu chose an item"
    fi
    xdotool key Escape
    await 10 "the menu to close on Escape" no_new_popup
    echo "PASS: a right press dragged off the icon chose nothing; the menu opens on the release"
}

window_not_shown() { ! window_shown "$1"; }

# The icon's activation: a double click on an embedded icon, a click where the panel draws it.
activate_icon() {
    if [ "$desktop" = xfce-xembed ]; then
        double_click_at "$icon_x" "$icon_y"
    else
        click_at "$icon_x" "$icon_y"
    fi
}

# open_from_menu_bar TITLE_X NAME: the lower item of a drop-down of the main window, clicked.
open_from_menu_bar() {
    local x y
    read -r x y _ < <(window_box "$main_window")
    click_at $((x + $1)) $((y + menu_title_y))
    sleep 0.3
    click_at $((x + $1 + 14)) $((y + lower_item_y))
    await_shown_window 10 "$program_pid" "$2"
}

# check_activation_closes TITLE_X NAME PICTURE: with that dialog open, modal over the main window,
# the icon's activation closes it and shows the main window.
check_activation_closes() {
    activate_icon
    await 10 "the main window" main_window_shown
    open_from_menu_bar "$1" "$2"
    local dialog=$found_window
    keep_settled_picture "$dialog" "$artifacts/$3-$desktop.png"
    activate_icon
    await 10 "the icon's activation to close $2" window_not_shown "$dialog"
    await 10 "the main window after the activation" main_window_shown
    # The main window takes the pointer again: its close panel hides it.
    hide_main_window
    echo "PASS: the icon's activation closed $2 and showed the main window"
}

# check_right_click_over TITLE_X NAME PICTURE closes|stays: with that dialog open, a right click on
# the icon opens the menu, and cancels the settings dialog or leaves the About box open.
check_right_click_over() {
    activate_icon
    await 10 "the main window" main_window_shown
    open_from_menu_bar "$1" "$2"
    local dialog=$found_window
    open_menu
    sleep 0.5
    if [ "$4" = closes ]; then
        window_not_shown "$dialog" || fail "a right click on the icon left $2 open"
    else
        window_shown "$dialog" || fail "a right click on the icon closed $2"
    fi
    xdotool key Escape
    await 10 "the menu to close on Escape" no_new_popup
    if [ "$4" = stays ]; then
        activate_icon
        await 10 "the icon's activation to close $2" window_not_shown "$dialog"
    fi
    hide_main_window
    echo "PASS: a right click on the icon with $2 open opened the menu; $2 $4"
}

# With the question to end the program open, the icon still answers: its activation shows the
# window; No then keeps the program.
check_tray_live_under_question() {
    open_menu
    choose_item 4
    await_shown_window 10 "$program_pid" Confirm
    local question=$found_window
    activate_icon
    await 10 "the icon's activation with the question open to show the window" main_window_shown
    press_key_in "$question" n
    await 10 "the question to go" window_not_shown "$question"
    sleep 0.5
    process_running "$program_pid" || fail "the program ended although the answer was No"
    hide_main_window
    echo "PASS: with the question Confirm open the icon's activation showed the window"
}

# A host that shows no exported menu asks the item for its menu instead (ContextMenu, as KDE
# Plasma does for items without one): the program opens its own at the pointer.
check_context_menu_call() {
    local name path
    read -r name path < <(item_of_process "$program_pid")
    popups_before=$(shown_popups)
    xdotool mousemove "$icon_x" $((icon_y - 40))
    timeout 5 gdbus call --session --dest "$name" --object-path "$path" \
        --method org.kde.StatusNotifierItem.ContextMenu -- "$icon_x" $((icon_y - 40)) >/dev/null ||
        fail "the item refused ContextMenu"
    await 10 "the program's own menu on ContextMenu" new_popup
    keep_settled_picture "$menu" "$artifacts/context-menu-call-$desktop.png"
    xdotool key Escape
    await 10 "the menu to close on Escape" no_new_popup
    echo "PASS: a host's ContextMenu call opened the program's menu at the pointer"
}

run_test() {
    desktop=$1 orvetto=$2 artifacts=$3
    desktop_begin "panels-$desktop"
    mkdir -p "$artifacts"
    start_display
    start_window_manager
    start_panel
    start_program
    check_icon
    check_start_into_tray
    check_activation
    [ "$desktop" != xfce-xembed ] || check_right_drag
    check_activation_closes "$help_title_x" "О программе" about
    check_activation_closes "$edit_title_x" "Настройки" settings
    check_right_click_over "$edit_title_x" "Настройки" settings closes
    check_right_click_over "$help_title_x" "О программе" about stays
    check_tray_live_under_question
    check_menu
    [ "$desktop" = xfce-xembed ] || check_context_menu_call
    check_exit
}

[ "$#" -eq 3 ] || fail "usage: $0 DESKTOP ORVETTO ARTIFACTS"
case $1 in
    xfce-dbus | xfce-xembed) panel_program=xfce4-panel ;;
    lxqt) panel_program=lxqt-panel ;;
    *) fail "unknown desktop $1 (xfce-dbus, xfce-xembed, lxqt)" ;;
esac
require_executables "$2"
require_tools Xvfb openbox xdotool xwininfo xprop import convert timeout setpriv gdbus \
    "$panel_program"
bound_time "$overall_limit_seconds" "$@"
private_bus "$@"
run_test "$@"
