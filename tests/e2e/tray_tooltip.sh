#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The running time in the tray icon's tooltip, on the two kinds of tray people use, while a real
# PPP link is up: on an XEmbed tray (trayer) the tooltip the pointer brings up reads "Orvetto" and
# below it the status line's text; on a D-Bus tray (lxqt-panel's StatusNotifierItem host, on a
# session bus of its own) the item's ToolTip property has the title "Orvetto" and the status line's
# text as its text, following the running time, and the label beside the icon the running time.
# With no link the tooltip reads exactly "Orvetto".
#
#   tray_tooltip.sh ORVETTO PPPLINK TOOLTIP_SAMPLE ARTIFACTS
#
# Runs in a private network namespace, so it needs root; it also needs Xvfb, openbox, trayer,
# xdotool, ImageMagick, dbus-daemon, lxqt-panel and gdbus. Without them it skips (exit 77),
# unless ORVETTO_REQUIRE_PRIVILEGED=1 demands it.
set -u
# shellcheck source-path=SCRIPTDIR source=desktop.sh
. "$(dirname "$0")/desktop.sh"

readonly overall_limit_seconds=150
readonly online_prefix="Подключено в течении "

program_pid=""
trayer_pid=""
link_pid=""
link_up_at=0
link_started_at=0

check_preconditions() {
    require_private_network
    require_desktop_tools
    require_tools dbus-daemon lxqt-panel gdbus mkfifo
}

# ---- the PPP link ----

link_ready() {
    grep -qx ready "$scratch/ppplink.out" && return 0
    process_running "$link_pid" || fail "ppplink ended without making the link"
    return 1
}

link_up() {
    link_started_at=$(date +%s)
    rm -f "$scratch/ppplink.in" "$scratch/ppplink.out"
    mkfifo "$scratch/ppplink.in"
    "$ppplink" --ppp 1 --name-prefix ppp <"$scratch/ppplink.in" >"$scratch/ppplink.out" \
        2>>"$scratch/ppplink.log" &
    link_pid=$!
    desktop_pids+=("$link_pid")
    exec 4>"$scratch/ppplink.in"
    await 20 "the PPP link" link_ready
    link_up_at=$(date +%s)
}

# Without a writer ppplink takes its link down by itself.
link_down() {
    exec 4>&-
    await 10 "ppplink to take the link down" process_gone "$link_pid"
}

desktop_on_cleanup() { exec 4>&-; }

# ---- the program ----

start_program() {
    local name=$1
    install_program "$orvetto" "$scratch/$name"
    new_session "$scratch/$name-session"
    start_copy "$name" "$scratch/$name/orvetto" "$scratch/$name-session"
    program_pid=$started_pid
}

checkpoint_written() { [ -s "$scratch/$1/Process" ]; }

session_logged() { [ ! -e "$scratch/$1/Process" ] && [ -s "$scratch/$1/Data.data" ]; }

# Seconds the link has been up, at least: counted from when the test saw it ready, which on a
# busy machine can be a second or more after the program saw it; the program has counted one or
# two fewer.
up_seconds() { echo $(($(date +%s) - link_up_at)); }
# Seconds the link can have been up at the most, counted from before it was made, whole seconds
# rounded up: the program never counts more.
up_seconds_at_most() { echo $(($(date +%s) + 1 - link_started_at)); }

status_text() { printf '%s%d:%02d:%02d' "$online_prefix" $(($1 / 3600)) $(($1 / 60 % 60)) $(($1 % 60)); }

# ---- XEmbed ----

icon_in_tray() { tray_icon=$(tray_icon_of "$program_pid"); }

# tooltip_reads PICTURE TEXT...: the picture is that of a tooltip reading one of the texts, which
# goes to tooltip_text.
tooltip_text=""
tooltip_reads() {
    local picture=$1 text
    shift
    for text in "$@"; do
        reference_tooltip "$text" "$scratch/reference.png" "$scratch/xembed-session/runtime"
        if same_picture "$picture" "$scratch/reference.png"; then
            tooltip_text=$text
            return 0
        fi
    done
    return 1
}

# The tooltip as the pointer brings it up, in a picture; up_before and up_after bracket the
# seconds the link had been up.
up_before=0
up_after=0
tooltip_picture() {
    await 20 "the tray icon's tooltip" hovered_tooltip
    up_before=$(up_seconds)
    keep_picture "$tooltip" "$1"
    up_after=$(up_seconds_at_most)
    xdotool mousemove 400 300
}

check_xembed() {
    start_display
    start_window_manager
    start_tray_host
    trayer_pid=$started_pid
    start_program xembed
    await 30 "the tray icon on the XEmbed tray" icon_in_tray

    link_up
    await 20 "a checkpoint of the running session" checkpoint_written xembed
    sleep 2
    tooltip_picture "$artifacts/tray-tooltip-running.png"
    local candidates=() seconds
    for ((seconds = up_after; seconds >= up_before - 2 && seconds >= 0; seconds--)); do
        candidates+=("Orvetto"$'\n'"$(status_text "$seconds")")
    done
    tooltip_reads "$artifacts/tray-tooltip-running.png" "${candidates[@]}" ||
        fail "the tooltip does not read Orvetto and the running time of a link up ${up_before}s" \
            "(see $artifacts/tray-tooltip-running.png)"
    echo "PASS: on the XEmbed tray the tooltip read ${tooltip_text//$'\n'/ | } with the link up ${up_after}s"

    link_down
    await 10 "the program to log the session" session_logged xembed
    tooltip_picture "$scratch/idle.png"
    tooltip_reads "$scratch/idle.png" Orvetto ||
        fail "after the link the tooltip does not read Orvetto alone (see $scratch/idle.png)"
    echo "PASS: on the XEmbed tray the tooltip read Orvetto again once the link was down"
    stop_process "$program_pid"
    stop_process "$trayer_pid"
}

# ---- D-Bus ----

item_registered() { has_item "$program_pid"; }

# The item's tooltip as gdbus prints it, (icon, pixmaps, title, text): its title and its text,
# each a field of its own, as the panels show them.
tip_title="" tip_text=""
read_tool_tip() {
    local raw pattern="^\(<\('[^']*', @?a\(iiay\) \[[^]]*\], '(.*)', '(.*)'\)>,\)$"
    raw=$(item_property ToolTip) || return 1
    [[ $raw =~ $pattern ]] || return 1
    tip_title=$(printf '%b' "${BASH_REMATCH[1]}") tip_text=$(printf '%b' "${BASH_REMATCH[2]}")
}

tool_tip_reads() { read_tool_tip && [ "$tip_title" = "$1" ] && [ "$tip_text" = "${2:-}" ]; }

# The label GNOME's top bar shows beside the icon, as gdbus prints it.
label_reads() { [ "$(item_property XAyatanaLabel)" = "(<'$1'>,)" ]; }

# seconds_of H:MM:SS
seconds_of() {
    local h m s
    IFS=: read -r h m s <<<"$1"
    echo $((10#$h * 3600 + 10#$m * 60 + 10#$s))
}

# The running time in the tooltip's text under the title "Orvetto", and alone in the label:
# within the seconds the link has been up, and counting on.
tool_tip_running() {
    read_tool_tip || return 1
    [ "$tip_title" = Orvetto ] && [[ $tip_text == "$online_prefix"* ]] || return 1
    running_seconds=$(seconds_of "${tip_text#"$online_prefix"}")
    [ "$running_seconds" -le "$(up_seconds_at_most)" ] &&
        [ "$tip_text" = "$(status_text "$running_seconds")" ] || return 1
    local label
    label=$(item_property XAyatanaLabel | sed -nE "s/^\(<'([0-9]+:[0-9]{2}:[0-9]{2})'>,\)$/\1/p")
    [ -n "$label" ] && [ "$(seconds_of "$label")" -ge "$running_seconds" ] &&
        [ "$(seconds_of "$label")" -le "$(up_seconds_at_most)" ]
}

running_seconds=0
first_seconds=0
counted_on() { tool_tip_running && [ "$running_seconds" -ge $((first_seconds + 2)) ]; }

check_dbus() {
    start dbus-daemon dbus-daemon --session --nofork --nopidfile --print-address=3 \
        --address="unix:dir=$scratch" 3>"$scratch/bus"
    await 10 "the session bus" test -s "$scratch/bus"
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$scratch/bus")
    export DBUS_SESSION_BUS_ADDRESS
    mkdir -p "$HOME/.config/lxqt"
    printf '%s\n' '[General]' '__userfile__=true' '[panel1]' 'plugins=statusnotifier' \
        'position=Bottom' 'desktop=0' '[statusnotifier]' 'type=statusnotifier' >"$HOME/.config/lxqt/panel.conf"
    start lxqt-panel env XDG_CONFIG_HOME="$HOME/.config" lxqt-panel
    await 20 "lxqt-panel's StatusNotifierItem host" host_registered
    start_program dbus
    await 30 "the program's StatusNotifierItem" item_registered
    await 10 "the D-Bus tooltip to read Orvetto" tool_tip_reads Orvetto
    label_reads "" || fail "the item's label reads $(item_property XAyatanaLabel) with no link"
    echo "PASS: on the D-Bus tray the idle tooltip reads exactly Orvetto, and the label nothing"

    link_up
    await 20 "the D-Bus tooltip to show the running time" tool_tip_running
    first_seconds=$running_seconds
    await 10 "the running time in the D-Bus tooltip to count on" counted_on
    echo "PASS: on the D-Bus tray the tooltip read $tip_title | $tip_text, counting on from" \
        "${first_seconds}s, the label beside it the running time"
    link_down
    await 10 "the program to log the session" session_logged dbus
    await 10 "the D-Bus tooltip to read Orvetto again" tool_tip_reads Orvetto
    await 5 "the label to read nothing again" label_reads ""
    echo "PASS: on the D-Bus tray the tooltip read Orvetto again once the link was down"
}

run_inside() {
    orvetto=$1 ppplink=$2 tooltip_sample=$3 artifacts=$4
    desktop_begin tray-tooltip
    mkdir -p "$artifacts"
    check_xembed
    check_dbus
}

run_when_inside "$@"

[ "$#" -eq 4 ] || fail "usage: $0 ORVETTO PPPLINK TOOLTIP_SAMPLE ARTIFACTS"
require_executables "$1" "$2" "$3"
check_preconditions
enter_private_network "$overall_limit_seconds" "$@"
