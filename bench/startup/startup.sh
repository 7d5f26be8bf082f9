# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# shellcheck disable=SC2034,SC2154 # set here for the scripts, or by desktop.sh before this
# What measure.sh and measure_panel.sh share: the programs prepared in folders of their own,
# starts timed to the moment their icon is there, runs that take turns, the median of the
# figures, and the goal of 1.3 times the baseline's. Sourced after tests/e2e/desktop.sh.

readonly ratio_goal=1.3

now_ns() { date +%s%N; }

# check_programs ARGUMENTS...: the script's ORVETTO TRAY_BASELINE [REPETITIONS].
check_programs() {
    if [ "$#" -lt 2 ] || [ "$#" -gt 3 ]; then
        fail "usage: $0 ORVETTO TRAY_BASELINE [REPETITIONS]"
    fi
    require_executables "$1" "$2"
}

# prepare NAME PROGRAM SHOWN GONE: the program in a folder of its own, started there once until
# SHOWN PID holds, then stopped until GONE PID holds. That first start reads the libraries from
# disk and makes the program's files; the measured starts find them in place, as every start
# after the first does.
prepare() {
    local folder=$scratch/$1
    install_program "$2" "$folder"
    new_session "$folder/session"
    start_copy "$1-first" "$folder/$(basename "$2")" "$folder/session"
    await 30 "$1's icon" "$3" "$started_pid"
    stop_process "$started_pid"
    await 10 "$1's icon to go" "$4" "$started_pid"
}

# start_until_shown NAME PROGRAM RUN SHOWN: one start of the prepared program, watched without a
# pause until SHOWN PID holds; sets run_pid and run_start_ms, the time that took.
run_pid="" run_start_ms=""
start_until_shown() {
    local name=$1 began
    began=$(now_ns)
    start_copy "$name-$3" "$scratch/$name/$(basename "$2")" "$scratch/$name/session"
    run_pid=$started_pid
    until "$4" "$run_pid"; do
        process_running "$run_pid" || fail "$name ended before its icon was there"
        [ $(($(now_ns) - began)) -lt 30000000000 ] || fail "$name's icon never came"
    done
    run_start_ms=$((($(now_ns) - began) / 1000000))
}

# take_turns REPETITIONS MEASURE ORVETTO BASELINE: MEASURE NAME PROGRAM RUN for both programs in
# every run, which one goes first changing from run to run.
take_turns() {
    local repetitions=$1 measure=$2 orvetto=$3 baseline=$4 run
    for ((run = 1; run <= repetitions; run++)); do
        if ((run % 2)); then
            "$measure" orvetto "$orvetto" "$run"
            "$measure" baseline "$baseline" "$run"
        else
            "$measure" baseline "$baseline" "$run"
            "$measure" orvetto "$orvetto" "$run"
        fi
    done
}

# The awk functions of the reports: the median of the values list[1..count], and how a figure
# stands against a goal.
readonly awk_median='
    function median(list, count,    i, j, swap) {
        for (i = 1; i <= count; i++)
            for (j = i + 1; j <= count; j++)
                if (list[j] < list[i]) { swap = list[i]; list[i] = list[j]; list[j] = swap }
        return count % 2 ? list[(count + 1) / 2] : (list[count / 2] + list[count / 2 + 1]) / 2
    }
    function verdict(ok) { return ok ? "met" : "MISSED" }
'
