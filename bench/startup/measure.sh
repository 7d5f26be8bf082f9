#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program against a minimal Qt tray program, each started afresh on a virtual desktop
# with a window manager and a tray: the time from the start to its icon in the tray, its resident
# memory after a while in the tray, and how often it wakes up there.
#
#   measure.sh ORVETTO TRAY_BASELINE [REPETITIONS]
#
# Prints the figures of every run, the medians and their ratios, and how they compare with the
# goals: a start and a memory of at most 1.3 times the baseline's, and no more wakeups than the
# baseline's plus the four a second of the program's two 500 ms timers. Needs Xvfb, openbox,
# trayer, xdotool and the X utilities.
set -u
# shellcheck source-path=SCRIPTDIR source=../../tests/e2e/desktop.sh
. "$(dirname "$0")/../../tests/e2e/desktop.sh"

readonly settle_seconds=10
readonly wakeup_seconds=10
readonly ratio_goal=1.3
readonly timer_wakeups_per_second=4

now_ns() { date +%s%N; }

# Context switches of all the process's threads: each is a wakeup, or a preemption.
context_switches() {
    cat /proc/"$1"/task/*/status 2>/dev/null |
        awk '/^(voluntary|nonvoluntary)_ctxt_switches/ { sum += $2 } END { print sum + 0 }'
}

# resident_kib PID: all its resident memory, and the part of it that is its own (not pages of files
# such as the shared libraries, which other programs share).
resident_kib() { awk '/^(VmRSS|RssAnon)/ { printf "%s ", $2 }' "/proc/$1/status"; }

# prepare NAME PROGRAM: the program in a folder of its own, started there once. That first start
# reads the libraries from disk and makes the program's files; the measured starts find them in
# place, as every start after the first does.
prepare() {
    local folder=$scratch/$1
    install_program "$2" "$folder"
    new_session "$folder/session"
    start_copy "$1-first" "$folder/$(basename "$2")" "$folder/session"
    await 30 "$1's icon in the tray" has_tray_icon "$started_pid"
    stop_process "$started_pid"
}

# measure_run NAME PROGRAM RUN: one start of the prepared PROGRAM; appends
# "NAME start_ms rss_kib anonymous_kib wakeups/s" to the figures.
measure_run() {
    local name=$1 folder=$scratch/$1 pid began embedded
    began=$(now_ns)
    start_copy "$name-$3" "$folder/$(basename "$2")" "$folder/session"
    pid=$started_pid
    until has_tray_icon "$pid"; do
        process_running "$pid" || fail "$name ended before its icon came into the tray"
        [ $(($(now_ns) - began)) -lt 30000000000 ] || fail "$name's icon never came into the tray"
    done
    embedded=$(now_ns)
    sleep "$settle_seconds"
    local rss anonymous switches_before switches_after counted_from counted_to
    read -r rss anonymous < <(resident_kib "$pid")
    counted_from=$(now_ns)
    switches_before=$(context_switches "$pid")
    sleep "$wakeup_seconds"
    switches_after=$(context_switches "$pid")
    counted_to=$(now_ns)
    process_running "$pid" || fail "$name ended in the tray"
    stop_process "$pid"
    awk -v name="$name" -v start=$(((embedded - began) / 1000000)) -v rss="$rss" \
        -v anonymous="$anonymous" -v switches=$((switches_after - switches_before)) \
        -v ns=$((counted_to - counted_from)) \
        'BEGIN { printf "%s %d %d %d %.2f\n", name, start, rss, anonymous, switches * 1e9 / ns }' |
        tee -a "$scratch/figures"
}

report() {
    awk -v goal="$ratio_goal" -v timers="$timer_wakeups_per_second" '
        function median(list, count,    i, j, swap) {
            for (i = 1; i <= count; i++)
                for (j = i + 1; j <= count; j++)
                    if (list[j] < list[i]) { swap = list[i]; list[i] = list[j]; list[j] = swap }
            return count % 2 ? list[(count + 1) / 2] : (list[count / 2] + list[count / 2 + 1]) / 2
        }
        function verdict(ok) { return ok ? "goal met" : "GOAL MISSED" }
        {
            n[$1]++
            if ($1 == "orvetto") { os[n[$1]] = $2; om[n[$1]] = $3; oa[n[$1]] = $4; ow[n[$1]] = $5 }
            else { bs[n[$1]] = $2; bm[n[$1]] = $3; ba[n[$1]] = $4; bw[n[$1]] = $5 }
        }
        END {
            start_o = median(os, n["orvetto"]); start_b = median(bs, n["baseline"])
            rss_o = median(om, n["orvetto"]); rss_b = median(bm, n["baseline"])
            own_o = median(oa, n["orvetto"]); own_b = median(ba, n["baseline"])
            wake_o = median(ow, n["orvetto"]); wake_b = median(bw, n["baseline"])
            printf "\nmedians of %d runs each      orvetto   baseline   ratio\n", n["orvetto"]
            printf "start to tray icon (ms)  %10d %10d %7.2f   %s (<= %.1fx)\n", start_o, start_b,
                start_o / start_b, verdict(start_o <= goal * start_b), goal
            printf "resident memory (MiB)    %10.1f %10.1f %7.2f   %s (<= %.1fx)\n", rss_o / 1024,
                rss_b / 1024, rss_o / rss_b, verdict(rss_o <= goal * rss_b), goal
            printf "  of it not shared (MiB) %10.1f %10.1f %7.2f\n", own_o / 1024, own_b / 1024,
                own_o / own_b
            printf "wakeups in the tray (/s) %10.2f %10.2f %+7.2f   %s (<= baseline + %d)\n",
                wake_o, wake_b, wake_o - wake_b, verdict(wake_o <= wake_b + timers), timers
        }' "$scratch/figures"
}

run_measurements() {
    local orvetto=$1 baseline=$2 repetitions=$3 run
    desktop_begin bench-startup
    start_desktop
    prepare orvetto "$orvetto"
    prepare baseline "$baseline"
    echo "program start_ms rss_kib anonymous_kib wakeups_per_s"
    for ((run = 1; run <= repetitions; run++)); do
        # Which one goes first changes from run to run.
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
require_desktop_tools
run_measurements "$1" "$2" "${3:-5}"
