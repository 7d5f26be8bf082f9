#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One PPP connection of about four seconds, seen by the real program on a real X display: while
# it is up, the command line's report lists the session in progress as the window does, outside
# the totals; afterwards the log next to the program holds exactly that session and no
# checkpoint is left.
#
# With "mobile", the link is a raw-IP wwan0 as a mobile modem makes it: without Orvetto.ini a
# link of a few seconds gives nothing; with [Links] Count=wwan* a six-second link gives one
# six-second session, as above.
#
#   ppp_session.sh ORVETTO PPPLINK LOGDUMP [mobile]
#
# Runs in a private network namespace, so it needs root; it also needs Xvfb, openbox, xdotool
# and xprop. Without them it skips (exit 77), unless ORVETTO_REQUIRE_PRIVILEGED=1 demands it.
set -u
# shellcheck source-path=SCRIPTDIR source=desktop.sh
. "$(dirname "$0")/desktop.sh"

up_seconds=4
# The program accounts a second per pair of 500 ms ticks, so it may count up to a second less
# than the link was up, or half a second more; one late tick adds half a second to that.
readonly tolerance_seconds=1.5
readonly overall_limit_seconds=120

check_preconditions() {
    require_private_network
    require_tools Xvfb openbox xdotool xprop mkfifo setpriv
}

# ---- inside the private network namespace ----

program_pid=""
link_pid=""
link_day=""
link_up_seconds=""

show_logs() {
    local log
    for log in "$scratch"/*.log "$scratch"/ppplink.out; do
        [ -s "$log" ] || continue
        echo "---- $(basename "$log")"
        cat "$log"
    done
    echo "---- program folder"
    ls -l "$scratch/app"
}

# Without a writer ppplink takes its link down by itself.
desktop_on_cleanup() { exec 4>&-; }

program_window_shown() {
    process_running "$program_pid" || fail "the program ended before showing its window"
    # Only its existence counts: the window may go into the tray at once.
    xdotool search --all --pid "$program_pid" --name '^Orvetto$' >/dev/null 2>&1 &&
        [ -e "$scratch/app/Data.data" ]
}

start_program() {
    install_program "$orvetto" "$scratch/app"
    new_session "$scratch/session"
    start_copy orvetto "$scratch/app/orvetto" "$scratch/session"
    program_pid=$started_pid
    await 30 "the program's main window" program_window_shown
}

link_ready() {
    grep -qx ready "$scratch/ppplink.out" && return 0
    process_running "$link_pid" || fail "ppplink ended without making the link"
    return 1
}

# hold_link counted|uncounted PPPLINK-OPTIONS...: holds the link up for about up_seconds; sets
# link_day to the day it came up and link_up_seconds to the time it really was up. A counted
# link has its checkpoint and its report while it runs; an uncounted one leaves no trace.
hold_link() {
    local counting=$1
    shift
    rm -f "$scratch/ppplink.in"
    mkfifo "$scratch/ppplink.in"
    "$ppplink" "$@" <"$scratch/ppplink.in" >"$scratch/ppplink.out" 2>"$scratch/ppplink.log" &
    link_pid=$!
    desktop_pids+=("$link_pid")
    exec 4>"$scratch/ppplink.in"
    await 20 "the link" link_ready
    link_day=$(date +%d.%m.%Y)
    sleep "$up_seconds"
    if [ "$counting" = counted ]; then
        [ -f "$scratch/app/Process" ] || fail "no checkpoint of the running session after ${up_seconds}s"
        check_report_while_running
    fi
    exec 4>&-
    await 10 "ppplink to take the link down" process_gone "$link_pid"
    wait "$link_pid" || fail "ppplink failed"
    link_up_seconds=$(sed -n 's/^down //p' "$scratch/ppplink.out")
    [ -n "$link_up_seconds" ] || fail "ppplink did not report the up time"
}

# A link the settings leave out: after its end nothing is logged or checkpointed.
check_nothing_counted() {
    sleep 1
    [ ! -e "$scratch/app/Process" ] || fail "a checkpoint of a link that does not count"
    [ ! -s "$scratch/app/Data.data" ] || fail "a session of a link that does not count"
    echo "PASS: without Orvetto.ini the ${link_up_seconds}s wwan0 link counted nothing"
}

# The report beside the running program: its session in the table and on a line of its own, in
# neither total while it runs.
check_report_while_running() {
    local report
    report=$(env -u DISPLAY "$scratch/app/orvetto" --report) || fail "--report failed beside the program"
    if ! grep -Eq '^1 +[0-9]+:[0-9]{2}:[0-9]{2} +[0-9]+:[0-9]{2}:[0-9]{2} +0:00:0[0-9]$' <<<"$report" ||
        ! grep -qx 'Общее время за день:     0:00:00' <<<"$report" ||
        ! grep -qx 'Общее время за месяц:   0:00:00' <<<"$report" ||
        ! grep -Eqx 'Текущий сеанс \(не в итогах\): 0:00:0[0-9]' <<<"$report"; then
        fail "the report beside the running session:"$'\n'"$report"
    fi
    echo "PASS: the report lists the session in progress outside the totals"
}

session_logged() { [ ! -e "$scratch/app/Process" ] && [ -s "$scratch/app/Data.data" ]; }

end_program() {
    sleep 2
    await 10 "the program to log the session" session_logged
    process_running "$program_pid" || fail "the program ended by itself"
    stop_program
}

stop_program() {
    kill -TERM "$program_pid"
    await 10 "the program to end" process_gone "$program_pid"
}

check_log() {
    local log=$scratch/app/Data.data size records
    [ ! -e "$scratch/app/Process" ] || fail "the checkpoint Process is still there"
    size=$(stat -c %s "$log")
    [ "$size" -eq 32 ] || fail "Data.data holds $size bytes, not one 32-byte record"
    records=$("$logdump" "$log") || fail "logdump cannot read Data.data"
    echo "record: $records"
    local day seconds
    read -r day _ _ _ seconds <<<"$records"
    [ "$day" = "$link_day" ] || fail "the record's day $day is not $link_day, when the link came up"
    awk -v got="$seconds" -v want="$link_up_seconds" -v limit="$tolerance_seconds" \
        'BEGIN { d = got - want; exit !(d <= limit && -d <= limit) }' ||
        fail "duration ${seconds}s is not within ${tolerance_seconds}s of the ${link_up_seconds}s the link was up"
    echo "PASS: the link was up ${link_up_seconds}s, the log holds one session of ${seconds}s on $day"
}

run_inside() {
    orvetto=$1 ppplink=$2 logdump=$3
    desktop_begin ppp-session
    start_display
    start_window_manager
    start_program
    if [ "${4:-}" = mobile ]; then
        hold_link uncounted --raw-ip 1 --name-prefix wwan
        check_nothing_counted
        stop_program
        printf '[Links]\nCount=wwan*\n' >"$scratch/app/Orvetto.ini"
        start_copy orvetto "$scratch/app/orvetto" "$scratch/session"
        program_pid=$started_pid
        await 30 "the program's main window" program_window_shown
        up_seconds=6
        hold_link counted --raw-ip 1 --name-prefix wwan
    else
        hold_link counted --ppp 1 --name-prefix ppp
    fi
    end_program
    check_log
}

run_when_inside "$@"

[ "$#" -eq 3 ] || { [ "$#" -eq 4 ] && [ "$4" = mobile ]; } ||
    fail "usage: $0 ORVETTO PPPLINK LOGDUMP [mobile]"
require_executables "$1" "$2" "$3"
check_preconditions
# A session that crosses midnight is split in two; start well clear of it.
wait_clear_of_midnight 60
enter_private_network "$overall_limit_seconds" "$@"
