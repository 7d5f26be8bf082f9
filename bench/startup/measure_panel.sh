#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The time from a start to the icon on xfce4-panel, where the icon is a status notifier item on
# the session bus: the real program against the minimal Qt tray program, each started afresh on
# a virtual desktop with openbox and the panel, on a bus of its own. The icon counts as there
# when the panel's watcher lists the process's item (the panel draws it from that moment).
#
#   measure_panel.sh ORVETTO TRAY_BASELINE [REPETITIONS]
#
# Prints every run, the medians and their ratio, and whether the start took at most 1.3 times the
# baseline's, the goal, which is told and never failed on; measure.sh gives the same figure for an
# icon embedded in an XEmbed tray. Needs Xvfb, openbox, xfce4-panel, dbus-run-session, gdbus and xdotool.
set -u
# shellcheck source-path=SCRIPTDIR source=../../tests/e2e/desktop.sh
. "$(dirname "$0")/../../tests/e2e/desktop.sh"
# shellcheck source-path=SCRIPTDIR source=startup.sh
. "$(dirname "$0")/startup.sh"

item_gone() { ! has_item "$1"; }

measure_run() {
    start_until_shown "$1" "$2" "$3" has_item
    echo "$1 $run_start_ms" | tee -a "$scratch/figures"
    stop_process "$run_pid"
    await 10 "$1's item to leave the panel" item_gone "$run_pid"
}

report() {
    awk -v goal="$ratio_goal" "$awk_median"'
        { n[$1]++; if ($1 == "orvetto") o[n[$1]] = $2; else b[n[$1]] = $2 }
        END {
            mo = median(o, n["orvetto"]); mb = median(b, n["baseline"])
            printf "\nmedians of %d runs each           orvetto   baseline   ratio\n", n["orvetto"]
            printf "start to item on xfce4-panel (ms) %8d %10d %6.2f×   goal ≤ %.1f×: %s\n", mo, mb,
                mo / mb, goal, verdict(mo <= goal * mb)
        }' "$scratch/figures"
}

run_measurements() {
    local orvetto=$1 baseline=$2 repetitions=$3
    desktop_begin bench-panel
    start_display
    start_window_manager
    start_notification_panel xfce4-panel
    prepare orvetto "$orvetto" has_item item_gone
    prepare baseline "$baseline" has_item item_gone
    echo "program start_to_item_ms"
    take_turns "$repetitions" measure_run "$orvetto" "$baseline"
    report
}

check_programs "$@"
require_tools Xvfb openbox xdotool xwininfo xprop timeout setpriv gdbus xfce4-panel
private_bus "$@"
run_measurements "$1" "$2" "${3:-5}"
