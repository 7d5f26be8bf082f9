#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program in KDE Plasma 5's system tray: plasmashell with the panel of a fresh home
# folder, kwin as the window manager, and kded with its status notifier watcher, on a display, a
# session bus and a system bus of their own. The item registers with Plasma's watcher and tells
# its title, and a tooltip with no link in it while no link is up; Plasma draws the icon in its
# tray, found there by its colours. A click on the icon is Plasma's activation and shows the main
# window; a right click opens the menu Plasma draws from the exported one, and Escape closes it.
# When plasmashell dies and starts again, its new tray takes the item back and draws the icon.
#
#   plasma.sh ORVETTO ARTIFACTS
#
# Needs Xvfb, kwin_x11, plasmashell with Plasma's desktop shell (plasma-desktop-data), kded5,
# kglobalaccel5, kactivitymanagerd, dbus-daemon, dbus-run-session, gdbus, xdotool, the X utilities
# and ImageMagick; without them it skips (exit 77), unless ORVETTO_REQUIRE_PRIVILEGED=1 demands
# it. Pictures of the screen with the icon in the tray and of its menu go to ARTIFACTS.
set -u
# shellcheck source-path=SCRIPTDIR source=desktop.sh
. "$(dirname "$0")/desktop.sh"

readonly overall_limit_seconds=170

program_pid=""
shell_pid=""
kded_pid=""
icon_x="" icon_y=""

# ---- Plasma ----

# Plasma's desktop shell, looked for in the data folders where plasmashell looks for it.
shell_package_installed() {
    local folder folders
    IFS=: read -ra folders <<<"${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"
    for folder in "${folders[@]}"; do
        [ -f "$folder/plasma/shells/org.kde.plasma.desktop/metadata.json" ] && return 0
    done
    return 1
}

# What the session bus would start for the activities, were nobody there to serve them.
activity_manager=$(sed -n 's/^Exec=//p' /usr/share/dbus-1/services/org.kde.ActivityManager.service \
    2>/dev/null)

# KWin names itself on the root window once it manages the display.
kwin_runs() {
    local check
    check=$(timeout 5 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -o '0x[0-9a-f]*$') &&
        timeout 5 xprop -id "$check" _NET_WM_NAME 2>/dev/null | grep -q '"KWin"'
}

# The daemons of the session, each started before plasmashell asks the bus for it: started by the
# bus instead, they would have no display.
start_session_daemons() {
    start kglobalaccel kglobalaccel5
    await 20 "kglobalaccel on the bus" name_owned org.kde.kglobalaccel
    start kwin kwin_x11
    await 30 "kwin to manage the display" kwin_runs
    start activity-manager "$activity_manager"
    await 20 "the activity manager on the bus" name_owned org.kde.ActivityManager
    start kded kded5
    kded_pid=$started_pid
    await 20 "kded on the bus" name_owned org.kde.kded5
}

# Plasma's system tray registers its host under a name with plasmashell's process number.
shell_tray_hosts() {
    process_running "$shell_pid" || fail "plasmashell ended"
    name_owned "org.kde.StatusNotifierHost-$shell_pid" && host_registered
}

# start_shell WHAT: plasmashell starts and shows its panel along the bottom edge, with a system
# tray registered with the watcher.
start_shell() {
    local started
    started=$(date +%s%N)
    start plasmashell plasmashell --no-respawn
    shell_pid=$started_pid panel_pid=$started_pid
    await 60 "plasmashell's panel along the bottom edge" panel_shown
    await 30 "plasmashell's system tray registered with the watcher" shell_tray_hosts
    echo "PASS: $1 plasmashell shows its panel with a system tray that hosts status notifier" \
        "items, $((($(date +%s%N) - started) / 1000000)) ms after its start"
}

check_watcher() {
    local owner who
    owner=$(bus_owner_pid org.kde.StatusNotifierWatcher)
    case $owner in
        "$kded_pid") who=kded ;;
        "$shell_pid") who=plasmashell ;;
        *) fail "the status notifier watcher is process $owner, neither kded nor plasmashell" ;;
    esac
    echo "PASS: the status notifier watcher is $who's, and says a host is registered"
}

# ---- the program ----

start_program() { start_program_in_session "$orvetto"; }

item_held() {
    process_running "$program_pid" || fail "the program ended"
    has_item "$program_pid"
}

check_item() {
    await 20 "the program's item registered with the watcher" item_held
    echo "PASS: the program's item is registered with Plasma's watcher"
    local title tooltip
    title=$(item_property Title) || fail "the item tells no Title"
    [ "$title" = "(<'Orvetto'>,)" ] || fail "the item's Title is $title, not Orvetto"
    tooltip=$(item_property ToolTip) || fail "the item tells no ToolTip"
    # (icon name, icon pictures, title, text): the title, and no text while no link is up.
    [[ $tooltip =~ ^\(\<\(\'[^\']*\',\ .*,\ \'Orvetto\',\ \'\'\)\>,\)$ ]] ||
        fail "the item's tooltip is $tooltip, not Orvetto with no text"
    echo "PASS: the item's Title is Orvetto, its tooltip Orvetto with no text and no link"
}

# icon_on_panel: the program's icon on the panel, by the box around its ring's colour; sets icon_x
# and icon_y to its centre on the screen.
icon_on_panel() {
    process_running "$program_pid" || fail "the program ended"
    process_running "$shell_pid" || fail "plasmashell ended"
    keep_panel_strip "$scratch/strip.png" || return 1
    local x y w h
    read -r x y w h < <(icon_box_in "$scratch/strip.png") || return 1
    icon_x=$((x + w / 2)) icon_y=$((panel_strip_top + y + h / 2))
}

# Plasma lightens the icon under the pointer, which would change its colours.
pointer_off_panel() { xdotool mousemove 400 300; }

check_icon() {
    pointer_off_panel
    await 30 "the program's icon in Plasma's system tray" icon_on_panel
    timeout 10 import -window root "$artifacts/plasma-tray.png" ||
        fail "cannot take a picture of the screen"
    echo "PASS: the icon is in Plasma's system tray at $icon_x,$icon_y ($artifacts/plasma-tray.png)"
}

# ---- the main window and the menu ----

check_activation() {
    await 20 "the main window to go into the tray at the start" main_window_hidden
    click_at "$icon_x" "$icon_y"
    await 10 "a click on the icon to show the main window" main_window_shown
    sleep 1
    main_window_shown || fail "the main window went again after Plasma's activation"
    echo "PASS: a click on the icon (Plasma's activation) showed the main window"
}

no_shell_popup() { ! new_popup_of "$shell_pid"; }

check_menu() {
    popups_before=$(shown_popups)
    click_at "$icon_x" "$icon_y" 3
    await 10 "Plasma's menu of the icon on a right click" new_popup_of "$shell_pid"
    keep_settled_picture "$menu" "$artifacts/plasma-menu.png"
    local w h
    read -r _ _ w h < <(window_box "$menu")
    echo "PASS: a right click on the icon opened Plasma's menu, ${w}x$h" \
        "($artifacts/plasma-menu.png)"
    xdotool key Escape
    await 10 "the menu to close on Escape" no_shell_popup
    process_running "$program_pid" || fail "the program ended when the menu closed"
    echo "PASS: Escape closed the menu"
}

# ---- plasmashell starting again ----

# kded's watcher goes on saying a host is registered when the tray's host has left the bus: the
# host's name tells that it went.
tray_host_gone() { ! name_owned "org.kde.StatusNotifierHost-$1"; }

check_shell_restart() {
    local old=$shell_pid
    kill -KILL "$old"
    # Its end reaped here, where the shell's note of the kill is not wanted.
    wait "$old" 2>/dev/null
    await 10 "the killed plasmashell's tray to leave the bus" tray_host_gone "$old"
    start_shell restarted
    pointer_off_panel
    await 20 "the item in the watcher's list after plasmashell's restart" item_held
    await 30 "the icon in the restarted plasmashell's tray" icon_on_panel
    echo "PASS: the restarted plasmashell's tray holds the item and draws the icon" \
        "at $icon_x,$icon_y"
}

[ "$#" -eq 2 ] || fail "usage: $0 ORVETTO ARTIFACTS"
orvetto=$1 artifacts=$2
require_executables "$orvetto"
require_tools Xvfb kwin_x11 plasmashell kded5 kglobalaccel5 dbus-daemon xdotool xwininfo xprop \
    import convert compare timeout setpriv gdbus
[ -x "$activity_manager" ] || unmet "needs kactivitymanagerd (scripts/install-deps.sh test)"
shell_package_installed || unmet "needs Plasma's desktop shell (scripts/install-deps.sh test)"
bound_time "$overall_limit_seconds" "$@"
private_bus "$@"
desktop_begin plasma
mkdir -p "$artifacts"
# What a Plasma session tells the programs in it, and rendering that needs no graphics card.
export XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true KDE_SESSION_VERSION=5 \
    QT_QUICK_BACKEND=software LIBGL_ALWAYS_SOFTWARE=1 KWIN_COMPOSE=N
# The session's runtime folder, for Plasma's daemons; the program has its own session's.
export XDG_RUNTIME_DIR=$scratch/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
start_system_bus
start_display
start_session_daemons
start_shell first
check_watcher
start_program
check_item
check_icon
check_activation
check_menu
check_shell_restart
