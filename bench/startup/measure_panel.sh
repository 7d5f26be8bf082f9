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

readonly ratio_goal=1.3

now_ns() { date +%s%N; }

# prepare NAME PROGRAM: the program in a folder of its own, started there once, so that the
# measured starts find its files in place.
prepare() {
    local folder=$scratch/$1
    install_program "$2" "$folder"
    new_session "$folder/session"
    start_copy "$1-first" "$folder/$(basename "$2")" "$folder/session"
    await 30 "$1's item on the panel" has_item "$started_pid"
    stop_process "$started_pid"
    await 10 "$1's item to leave the panel" item_gone "$started_pid"
}

item_gone() { ! has_item "$1"; }

measure_run() {
    local name=$1 folder=$scratch/$1 pid began
    began=$(now_ns)
    start_copy "$name-$3" "$folder/$(basename "$2")" "$folder/session"
    pid=$started_pid
    until has_item "$pid"; do
        process_running "$pid" || fail "$name ended before its item came onto the panel"
        [ $(($(now_ns) - began)) -lt 30000000000 ] || fail "$name's item never came"
    done
    echo "$name $((($(now_ns) - began) / 1000000))" | tee -a "$scratch/figures"
    stop_process "$pid"
    await 10 "$name's item to leave the panel" item_gone "$pid"
}

report() {
    awk -v goal="$ratio_goal" '
        function median(list, count,    i, j, swap) {
            for (i = 1; i <= count; i++)
                for (j = i + 1; j <= count; j++)
                    if (list[j] < list[i]) { swap = list[i]; list[i] = list[j]; list[j] = swap }
            return count % 2 ? list[(count + 1) / 2] : (list[count / 2] + list[count / 2 + 1]) / 2
        }
        { n[$1]++; if ($1 == "orvetto") o[n[$1]] = $2; else b[n[$1]] = $2 }
        END {
            mo = median(o, n["orvetto"]); mb = median(b, n["baseline"])
            printf "\nmedians of %d runs each           orvetto   baseline   ratio\n", n["orvetto"]
            printf "start to item on xfce4-panel (ms) %8d %10d %6.2f×   goal ≤ %.1f×: %s\n", mo, mb,
                mo / mb, goal, mo <= goal * mb ? "met" : "MISSED"
        }' "$scratch/figures"
}

run_measurements() {
    local orvetto=$1 baseline=$2 repetitions=$3 run
    desktop_begin bench-panel
    start_display
    start_window_manager
    start_notification_panel xfce4-panel
    prepare orvetto "$orvetto"
    prepare baseline "$baseline"
    echo "program start_to_item_ms"
    for ((run = 1; run <= repetitions; run++)); do
        if ((run % 2)); then
            measure_run orvetto "$orvetto" "$run"
            measure_run baseline "$baseline" "$run"
        else
            measure_run baseline "$baseline" "$run"
            measure_run orvetto "$orvetto" "$run"
        fi
    done
    report
}

if [ "$#" -lt 2 ] || [ "$#" -gt 3 ]; then
    fail "usage: $0 ORVETTO TRAY_BASELINE [REPETITIONS]"
fi
for binary in "$1" "$2"; do
    [ -x "$binary" ] || fail "$binary is not an executable"
done
require_tools Xvfb openbox xdotool xwininfo xprop timeout setpriv gdbus xfce4-panel
private_bus "$@"
run_measurements "$1" "$2" "${3:-5}"
