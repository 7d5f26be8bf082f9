#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sessions of a few seconds with a real PPP link, seen by the real program, which checkpoints
# only every 60 seconds: so each ends before its first periodic checkpoint, and what it counted
# is kept only by the final checkpoint at its end. First the link goes down while the program
# runs: the session enters the log at once. Then the program is ended while the link is up, in
# every way a desktop session ends it: SIGTERM, SIGHUP, and its X display going away. `Process`
# must hold every second counted, and the quit question (confirmations are on) must not hold
# the end up; the next start moves it into the log.
#
#   end_while_connected.sh ORVETTO PPPLINK LOGDUMP OPTEDIT
#
# Runs in a private network namespace, so it needs root; it also needs Xvfb, openbox, xdotool
# and xprop. Without them it skips (exit 77), unless ORVETTO_REQUIRE_PRIVILEGED=1 demands it.
set -u
# shellcheck source-path=SCRIPTDIR source=desktop.sh
. "$(dirname "$0")/desktop.sh"

readonly run_seconds=4
# A second is accounted per pair of 500 ms ticks, from the first tick after the start; the
# window shows up shortly after the first tick. One late tick costs half a second more.
readonly tolerance_seconds=1.5
readonly overall_limit_seconds=150
# The settings of a first start, but no autostart entry and a checkpoint every 60 seconds.
readonly options=(RunAtStartup=0 ShowOnStart=0 SaveInterval=60)

check_preconditions() {
    require_private_network
    require_tools Xvfb openbox xdotool xprop mkfifo setpriv
}

# ---- inside the private network namespace ----

app="" program_pid="" display_pid="" link_pid=""
counted=()

now() { echo "$EPOCHREALTIME"; }

link_ready() {
    grep -qx ready "$scratch/ppplink.log" && return 0
    process_running "$link_pid" || fail "ppplink ended without making the link"
    return 1
}

# One PPP link, up until take_link_down. Its input, a pipe it holds both ends of, never ends.
bring_link_up() {
    [ -p "$scratch/ppplink.in" ] || mkfifo "$scratch/ppplink.in"
    "$ppplink" --ppp 1 --name-prefix ppp <>"$scratch/ppplink.in" >"$scratch/ppplink.log" 2>&1 &
    link_pid=$!
    desktop_pids+=("$link_pid")
    await 20 "the PPP link" link_ready
}

main_window_exists() {
    process_running "$program_pid" || fail "the program ended at its start"
    xdotool search --all --pid "$program_pid" --name '^Orvetto$' >/dev/null 2>&1
}

# Sets link_up_seconds to the time the link was up.
link_up_seconds=""
take_link_down() {
    kill -TERM "$link_pid"
    wait "$link_pid" || fail "ppplink failed"
    link_up_seconds=$(sed -n 's/^down //p' "$scratch/ppplink.log")
    [ -n "$link_up_seconds" ] || fail "ppplink did not report the up time"
}

# run_program: a new display with a window manager, and the program on it; sets started_at to
# the moment it was started and shown_at to when its main window existed.
started_at="" shown_at=""
run_program() {
    start_display
    display_pid=$started_pid
    start_window_manager
    started_at=$(now)
    start_copy orvetto "$app/orvetto" "$scratch/session"
    program_pid=$started_pid
    await 30 "the program's main window" main_window_exists
    shown_at=$(now)
}

# end_by WAY: ends the running program by SIGTERM, SIGHUP or by stopping its display.
ended_at=""
end_by() {
    ended_at=$(now)
    case $1 in
        TERM | HUP) kill -"$1" "$program_pid" ;;
        display) kill -TERM "$display_pid" ;;
    esac
    await 10 "the program to end after its $1" process_gone "$program_pid"
    stop_process "$display_pid"
}

# check_final_checkpoint WAY: Process holds what the run counted: every second from its start,
# within the tolerance. Keeps the record in counted.
check_final_checkpoint() {
    local record day seconds
    [ -s "$app/Process" ] || fail "after the $1 nothing of the ${run_seconds}s run is in Process"
    record=$("$logdump" "$app/Process") || fail "logdump cannot read Process"
    read -r day _ _ _ seconds <<<"$record"
    [ "$day" = "$(date +%d.%m.%Y)" ] || fail "the checkpoint's day is $day"
    awk -v got="$seconds" -v started="$started_at" -v shown="$shown_at" -v ended="$ended_at" \
        -v limit="$tolerance_seconds" \
        'BEGIN { exit !(got <= ended - started + 0.5 && got >= ended - shown - limit) }' ||
        fail "after the $1 Process holds ${seconds}s; the program ran from $started_at to $ended_at"
    counted+=("$record")
    echo "PASS: ended by its $1, the program left its final checkpoint of ${seconds}s: $record"
}

session_logged() { [ ! -e "$app/Process" ] && [ -s "$app/Data.data" ]; }

# The link goes down while the program runs: the session enters the log with every second.
disconnect_run() {
    run_program
    bring_link_up
    sleep "$run_seconds"
    take_link_down
    await 5 "the session to enter the log" session_logged
    local record seconds
    record=$("$logdump" "$app/Data.data") || fail "logdump cannot read Data.data"
    read -r _ _ _ _ seconds <<<"$record"
    awk -v got="$seconds" -v want="$link_up_seconds" -v limit="$tolerance_seconds" \
        'BEGIN { d = got - want; exit !(d <= limit && -d <= limit) }' ||
        fail "the log holds ${seconds}s, the link was up ${link_up_seconds}s"
    end_by TERM
    [ ! -e "$app/Process" ] || fail "the end after the session wrote a checkpoint"
    counted+=("$record")
    echo "PASS: the link was up ${link_up_seconds}s, the log holds its session of ${seconds}s"
}

end_run() {
    run_program
    sleep "$run_seconds"
    end_by "$1"
    check_final_checkpoint "$1"
}

# One start more with the link down moves the last checkpoint into the log, which then holds
# every run's record exactly as it was checkpointed.
check_log() {
    take_link_down
    run_program
    await 10 "the last checkpoint to enter the log" test ! -e "$app/Process"
    end_by TERM
    local logged
    logged=$("$logdump" "$app/Data.data") || fail "logdump cannot read Data.data"
    [ "$logged" = "$(printf '%s\n' "${counted[@]}")" ] ||
        fail "the log holds [$logged], not the four final checkpoints"
    echo "PASS: the log holds the four sessions' final checkpoints, every second counted"
}

run_inside() {
    orvetto=$1 ppplink=$2 logdump=$3 optedit=$4
    desktop_begin end-while-connected
    app=$scratch/app
    install_program "$orvetto" "$app"
    "$optedit" set "$app/Option.opt" "${options[@]}" || fail "optedit cannot write Option.opt"
    new_session "$scratch/session"
    disconnect_run
    bring_link_up
    end_run TERM
    end_run HUP
    end_run display
    check_log
}

run_when_inside "$@"

[ "$#" -eq 4 ] || fail "usage: $0 ORVETTO PPPLINK LOGDUMP OPTEDIT"
require_executables "$@"
check_preconditions
# A session that crosses midnight is split in two; start well clear of it.
wait_clear_of_midnight 90
enter_private_network "$overall_limit_seconds" "$@"
