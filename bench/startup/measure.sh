#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program against a minimal Qt tray program, each started afresh on a virtual desktop
# with a window manager and a tray: the time from the start to its icon in the tray and the
# processor time it took, its resident memory after a while in the tray, and how often it wakes
# up there.
#
#   measure.sh ORVETTO TRAY_BASELINE [REPETITIONS]
#
# Prints the figures of every run, the medians and their ratios, and how they compare with the
# goals: a start and a memory of at most 1.3 times the baseline's, and no more wakeups than the
# baseline's plus the four a second of the program's two 500 ms timers. A goal missed is told,
# never failed on: the figures depend on the machine. Needs Xvfb, openbox, trayer, xdotool and
# the X utilities.
set -u
# shellcheck source-path=SCRIPTDIR source=../../tests/e2e/desktop.sh
. "$(dirname "$0")/../../tests/e2e/desktop.sh"
# shellcheck source-path=SCRIPTDIR source=startup.sh
. "$(dirname "$0")/startup.sh"

readonly settle_seconds=10
readonly wakeup_seconds=10
readonly timer_wakeups_per_second=4

# Context switches of all the process's threads: each is a wakeup, or a preemption.
context_switches() {
    cat /proc/"$1"/task/*/status 2>/dev/null |
        awk '/^(voluntary|nonvoluntary)_ctxt_switches/ { sum += $2 } END { print sum + 0 }'
}

# cpu_ms PID: the processor time of all the process's threads so far, to the nanosecond the
# scheduler counts (the clock ticks of /proc/PID/stat are 10 ms).
cpu_ms() {
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ sum += $1 } END { printf "%d", sum / 1e6 }'
}

# resident_kib PID: all its resident memory, and the part of it that is its own (not pages of files
# such as the shared libraries, which other programs share).
resident_kib() { awk '/^(VmRSS|RssAnon)/ { printf "%s ", $2 }' "/proc/$1/status"; }

# measure_run NAME PROGRAM RUN: one start of the prepared PROGRAM; appends
# "NAME start_ms cpu_ms rss_kib anonymous_kib wakeups/s" to the figures.
measure_run() {
    local name=$1 pid cpu
    start_until_shown "$name" "$2" "$3" has_tray_icon
    pid=$run_pid
    cpu=$(cpu_ms "$pid")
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
    awk -v name="$name" -v start="$run_start_ms" -v cpu="$cpu" -v rss="$rss" \
        -v anonymous="$anonymous" -v switches=$((switches_after - switches_before)) \
        -v ns=$((counted_to - counted_from)) \
        'BEGIN { printf "%s %d %d %d %d %.2f\n", name, start, cpu, rss, anonymous,
                 switches * 1e9 / ns }' |
        tee -a "$scratch/figures"
}

report() {
    awk -v goal="$ratio_goal" -v timers="$timer_wakeups_per_second" "$awk_median"'
        # The median of a column over the runs of one program.
        function column_median(program, column,    list, i) {
            for (i = 1; i <= n[program]; i++)
                list[i] = figure[program, column, i]
            return median(list, n[program])
        }
        # One figure of both programs: the medians, their ratio and, with a goal, how it stands.
        function line(title, column, scale, format, with_goal,    o, b) {
            o = column_median("orvetto", column) / scale
            b = column_median("baseline", column) / scale
            printf "%-26s" format format "%7.2f×", title, o, b, o / b
            if (with_goal)
                printf "   goal ≤ %.1f×: %s", goal, verdict(o <= goal * b)
            printf "\n"
        }
        {
            n[$1]++
            for (column = 2; column <= NF; column++)
                figure[$1, column, n[$1]] = $column
        }
        END {
            printf "\nmedians of %d runs each       orvetto  baseline   ratio\n", n["orvetto"]
            line("start to tray icon (ms)", 2, 1, "%10d", 1)
            line("processor time (ms)", 3, 1, "%10d", 0)
            line("resident memory (MiB)", 4, 1024, "%10.1f", 1)
            line("  of it not shared (MiB)", 5, 1024, "%10.1f", 0)
            wake_o = column_median("orvetto", 6); wake_b = column_median("baseline", 6)
            printf "%-26s%10.2f%10.2f%+8.2f   goal ≤ baseline + %d: %s\n",
                "wakeups in the tray (/s)", wake_o, wake_b, wake_o - wake_b, timers,
                verdict(wake_o <= wake_b + timers)
        }' "$scratch/figures"
}

run_measurements() {
    local orvetto=$1 baseline=$2 repetitions=$3
    desktop_begin bench-startup
    start_desktop
    prepare orvetto "$orvetto" has_tray_icon process_gone
    prepare baseline "$baseline" has_tray_icon process_gone
    echo "program start_ms cpu_ms rss_kib anonymous_kib wakeups_per_s"
    take_turns "$repetitions" measure_run "$orvetto" "$baseline"
    report
}

check_programs "$@"
require_desktop_tools
run_measurements "$1" "$2" "${3:-5}"
