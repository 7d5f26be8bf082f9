#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program in GNOME Shell's top bar, where the AppIndicator extension hosts status
# notifier items: the shell runs on X11 on a display, a session bus and a system bus of its own.
# The extension's watcher comes on the session bus with its host, the program's item registers
# there and reads Orvetto with no link up (no time in the label or the tooltip), and the icon is
# found on the top bar by its colours. A click on it opens the menu the shell draws from the
# exported one; "Открыть Orvetto" chosen there shows the main window, and "Выход" asks and ends
# the program on Yes, which takes the item off the bus and the icon off the top bar.
#
#   gnome_shell.sh ORVETTO ARTIFACTS
#
# Needs gnome-shell with the AppIndicator extension (gnome-shell-extension-appindicator), Xvfb,
# dbus-daemon, dbus-run-session, gsettings, gdbus, xdotool, the X utilities and ImageMagick;
# without them it skips (exit 77), unless ORVETTO_REQUIRE_PRIVILEGED=1 demands it. Pictures of the
# top bar, the shell's menu and the main window go to ARTIFACTS.
set -u
# shellcheck source-path=SCRIPTDIR source=desktop.sh
. "$(dirname "$0")/desktop.sh"

readonly overall_limit_seconds=150
readonly extension=ubuntu-appindicators@ubuntu.com
# The top bar lies along the top edge of the 800 x 600 screen, within this many rows.
readonly top_bar_height=40

shell_pid=""
program_pid=""
icon_x="" icon_y=""
menu_box=""

# ---- the buses ----

# ---- the shell ----

# The extension is installed for the whole system; the run's home enables it, through the
# settings the session bus starts (dconf) with that home.
enable_extension() {
    gsettings set org.gnome.shell disable-user-extensions false ||
        fail "cannot write the shell's settings"
    gsettings set org.gnome.shell enabled-extensions "['$extension']" ||
        fail "cannot write the shell's settings"
    gsettings get org.gnome.shell enabled-extensions | grep -q "'$extension'" ||
        fail "the shell's settings do not keep the extension enabled"
    # At its start the shell warns in banners below the top bar, where the menu opens, that it
    # has no lock screen without the display manager, and of a session run as root; the
    # notifications stay in the tray of messages.
    gsettings set org.gnome.desktop.notifications show-banners false ||
        fail "cannot write the notifications' settings"
}

shell_property() {
    timeout 5 gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
        --method org.freedesktop.DBus.Properties.Get org.gnome.Shell "$1" 2>/dev/null
}

extension_enabled() {
    process_running "$shell_pid" || fail "gnome-shell ended"
    # State 1 is ENABLED.
    timeout 5 gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
        --method org.gnome.Shell.Extensions.GetExtensionInfo "$extension" 2>/dev/null |
        grep -q "'state': <1\.0>"
}

watcher_of_shell() {
    process_running "$shell_pid" || fail "gnome-shell ended"
    host_registered && [ "$(bus_owner_pid org.kde.StatusNotifierWatcher)" = "$shell_pid" ]
}

# The shell starts in the overview, and keeps to it while its opening animation runs: it is
# asked to leave until it has.
overview_left() {
    timeout 5 gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
        --method org.freedesktop.DBus.Properties.Set org.gnome.Shell OverviewActive '<false>' \
        >/dev/null 2>&1 || return 1
    sleep 0.5
    shell_property OverviewActive | grep -q false
}

# The shell composites on the display's GL, drawn in software; its shader cache stays in the run.
start_shell() {
    local runtime=$scratch/shell-runtime
    mkdir -m 700 "$runtime"
    start gnome-shell env --default-signal=INT XDG_RUNTIME_DIR="$runtime" XDG_SESSION_TYPE=x11 \
        LIBGL_ALWAYS_SOFTWARE=1 MESA_SHADER_CACHE_DIR="$scratch/mesa-cache" \
        setpriv --pdeathsig TERM -- gnome-shell --x11 --replace
    shell_pid=$started_pid
    await 60 "the extension enabled in gnome-shell" extension_enabled
    await 20 "the extension's watcher on the session bus, with its host" watcher_of_shell
    echo "PASS: gnome-shell $(shell_property ShellVersion | grep -o "[0-9][0-9.]*") runs on X11" \
        "with $extension; its watcher is on the bus and a host is registered"
    await 20 "the shell to leave the overview" overview_left
}

# On TERM the shell crashes on its way out; it is ended by an interrupt, whose default action
# its start restores (a script's background commands ignore it).
desktop_on_cleanup() { stop_process "$shell_pid" INT; }

# ---- the program ----

start_program() { start_program_in_session "$orvetto"; }

item_held() {
    process_running "$program_pid" || fail "the program ended"
    has_item "$program_pid"
}

item_gone() { ! has_item "$program_pid"; }

check_item() {
    await 30 "the program's item registered with the extension's watcher" item_held
    echo "PASS: the program's item registered with the extension's watcher"
    local title tooltip label
    title=$(item_property Title)
    [ "$title" = "(<'Orvetto'>,)" ] || fail "the item's Title reads $title"
    tooltip=$(item_property ToolTip)
    [[ $tooltip == *"'Orvetto', '')>,)" ]] ||
        fail "the item's ToolTip reads $tooltip, not the title Orvetto with no text"
    label=$(item_property XAyatanaLabel)
    [ "$label" = "(<''>,)" ] || fail "the item's XAyatanaLabel reads $label with no link up"
    echo "PASS: the item reads Title Orvetto, ToolTip Orvetto with no text, no XAyatanaLabel"
}

# ---- the top bar ----

screen_picture() { timeout 10 import -window root "$1" 2>/dev/null; }

keep_top_bar() {
    screen_picture "$scratch/screen.png" &&
        convert "$scratch/screen.png" -crop "800x$top_bar_height+0+0" +repage "$1"
}

# icon_on_top_bar: the program's icon on the top bar, by the box around its ring's colour; sets
# icon_x and icon_y to its centre on the screen.
icon_on_top_bar() {
    keep_top_bar "$scratch/top-bar.png" || return 1
    local x y w h
    read -r x y w h < <(icon_box_in "$scratch/top-bar.png") || return 1
    icon_x=$((x + w / 2)) icon_y=$((y + h / 2))
}

icon_found() {
    process_running "$program_pid" || fail "the program ended"
    icon_on_top_bar
}

icon_gone() { ! icon_on_top_bar; }

check_icon() {
    await 30 "the program's icon on the top bar" icon_found
    keep_top_bar "$artifacts/gnome-shell-top-bar.png"
    echo "PASS: the icon is on GNOME's top bar at $icon_x,$icon_y" \
        "($artifacts/gnome-shell-top-bar.png)"
}

# ---- the main window ----

# ---- the shell's menu ----

# The shell draws the menu on its own stage, in no window of its own: the menu is what has
# changed on the screen below the top bar since the click, a box of the size of the items,
# the same in two pictures in a row once the menu has slid in.
menu_drawn() {
    screen_picture "$scratch/with-menu.png" || return 1
    local box w h x y
    box=$(convert "$scratch/before-menu.png" "$scratch/with-menu.png" -compose difference \
        -composite -crop "800x$((600 - top_bar_height))+0+$top_bar_height" +repage \
        -colorspace gray -threshold 2% -bordercolor black -border 1 -format '%@' info: 2>/dev/null)
    [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
    w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
    [ "$w" -ge 80 ] && [ "$w" -le 400 ] && [ "$h" -ge 60 ] && [ "$h" -le 240 ] || return 1
    local seen=$menu_box
    menu_box="$((x - 1)) $((top_bar_height + y - 1)) $w $h"
    [ "$menu_box" = "$seen" ]
}

# The screen before the click, once what the shell animates (a window going) has ended.
open_menu() {
    keep_settled_picture root "$scratch/before-menu.png"
    menu_box=""
    click_at "$icon_x" "$icon_y"
    await 10 "the shell's menu on a click on the icon" menu_drawn
}

check_menu() {
    await 20 "the main window to go into the tray at the start" main_window_hidden
    local labels
    labels=$(exported_labels | paste -sd '|')
    [ "$labels" = "$menu_labels" ] || fail "the exported menu reads $labels, not $menu_labels"
    open_menu
    # A single click is the menu here, not the item's activation.
    main_window_hidden || fail "the click on the icon showed the main window"
    convert "$scratch/with-menu.png" -crop "$(awk '{ print $3 "x" $4 "+" $1 "+" $2 }' \
        <<<"$menu_box")" +repage "$artifacts/gnome-shell-menu.png"
    ! popup_of "$program_pid" "" >/dev/null || fail "the program opened a menu of its own"
    echo "PASS: a click on the icon opened the menu the shell draws of $menu_labels" \
        "($artifacts/gnome-shell-menu.png)"
    # The item chosen by a click at its place in the shell's menu.
    choose_item_in "$menu_box" 1
    await 10 "Открыть Orvetto to show the main window" main_window_shown
    keep_settled_picture "$main_window" "$artifacts/gnome-shell-main-window.png"
    echo "PASS: Открыть Orvetto in the shell's menu showed the main window"
    hide_main_window
}

check_exit() {
    open_menu
    choose_item_in "$menu_box" 4
    await_shown_window 10 "$program_pid" Confirm
    press_key_in "$found_window" y
    await 10 "the program to end after Yes" process_gone "$program_pid"
    wait "$program_pid" || fail "the program ended with status $?"
    await 10 "the item to leave the extension's watcher" item_gone
    await 10 "the icon to leave the top bar" icon_gone
    echo "PASS: Выход asked Confirm, and Yes ended the program and took its icon off the top bar"
}

run_test() {
    orvetto=$1 artifacts=$2
    desktop_begin gnome-shell
    mkdir -p "$artifacts"
    start_system_bus
    start_display
    enable_extension
    start_shell
    start_program
    check_item
    check_icon
    check_menu
    check_exit
}

[ "$#" -eq 2 ] || fail "usage: $0 ORVETTO ARTIFACTS"
require_executables "$1"
require_tools gnome-shell Xvfb dbus-daemon gsettings gdbus xdotool xwininfo xprop import convert \
    timeout setpriv
[ -d "/usr/share/gnome-shell/extensions/$extension" ] ||
    unmet "needs GNOME Shell's AppIndicator extension (gnome-shell-extension-appindicator)"
bound_time "$overall_limit_seconds" "$@"
private_bus "$@"
run_test "$@"
