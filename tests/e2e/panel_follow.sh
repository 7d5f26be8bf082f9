#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The tray's icon follows the panels that come and go, as at a login where the program and the
# panel start together, or when a panel restarts: with only an XEmbed tray (trayer) the icon is a
# window embedded there; a status notifier panel (lxqt-panel) that starts later takes the icon
# as an item on the bus, and the embedded window leaves the tray; when that panel ends the icon
# goes back into the XEmbed tray, and a panel started again takes the item back. The item's
# activation opens the window, as the double click on the embedded icon does.
#
#   panel_follow.sh ORVETTO ARTIFACTS
#
# Needs Xvfb, openbox, trayer, lxqt-panel, dbus-run-session, gdbus, xdotool and the X utilities;
# without them it skips (exit 77), unless ORVETTO_REQUIRE_PRIVILEGED=1 demands it.
set -u
# shellcheck source-path=SCRIPTDIR source=desktop.sh
. "$(dirname "$0")/desktop.sh"

readonly overall_limit_seconds=150

program_pid=""
panel_pid=""

start_program() { start_program_in_session "$orvetto"; }

embedded() {
    process_running "$program_pid" || fail "the program ended"
    has_tray_icon "$program_pid"
}
not_embedded() { ! embedded; }
item_held() { has_item "$program_pid"; }

# take_panel WHAT: a status notifier panel starts, and takes the item from the XEmbed tray.
take_panel() {
    start_notification_panel lxqt-panel
    local started
    started=$(date +%s%N)
    await 10 "the item registered with the $1 panel" item_held
    echo "PASS: the item registered with the $1 panel $((($(date +%s%N) - started) / 1000000)) ms" \
        "after the panel's host came on the bus"
    await 10 "the embedded icon to leave the XEmbed tray" not_embedded
}

check_follow() {
    start_tray_host
    start_program
    await 30 "the icon embedded in the XEmbed tray" embedded
    await 10 "the window to hide into the tray at start" main_window_hidden
    ! item_held || fail "an item on the bus with no panel there"
    echo "PASS: with no status notifier panel the icon is embedded in the XEmbed tray"

    take_panel late
    keep_picture root "$artifacts/panel-follow-late.png"
    main_window_hidden || fail "the window came out when the panel took the item"

    stop_process "$panel_pid"
    await 10 "the icon back in the XEmbed tray once the panel ended" embedded
    echo "PASS: with the panel gone the icon is embedded in the XEmbed tray again"

    take_panel restarted
    echo "PASS: the restarted panel holds the item, and the XEmbed tray no icon"

    local name path
    read -r name path < <(item_of_process "$program_pid")
    timeout 5 gdbus call --session --dest "$name" --object-path "$path" \
        --method org.kde.StatusNotifierItem.Activate 0 0 >/dev/null ||
        fail "the item's Activate call failed"
    await 10 "the main window after the item's activation" main_window_shown
    echo "PASS: the item's activation opened the window"
}

[ "$#" -eq 2 ] || fail "usage: $0 ORVETTO ARTIFACTS"
orvetto=$1 artifacts=$2
require_executables "$orvetto"
require_tools Xvfb openbox trayer lxqt-panel xdotool xwininfo xprop import timeout setpriv gdbus
bound_time "$overall_limit_seconds" "$@"
private_bus "$@"
desktop_begin panel-follow
mkdir -p "$artifacts"
start_display
start_window_manager
check_follow
