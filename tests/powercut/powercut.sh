#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Power cuts after every file call of the real program. strace records what the program does to
# its folder through a day of use: sessions on a real PPP link, a deletion during a session and
# one without, a kill while connected, a start with a checkpoint waiting, a quit while connected,
# and a session of 40 s across midnight (the program's clock set before midnight by libfaketime).
# powercut then replays the calls and cuts the power after each of them, and just before the
# next, under several models of what a disk keeps; the real program is started on every distinct
# state that may survive, with the link down, and ended again. In none may a record that had
# reached the log go missing, a session appear twice, a deletion come back, the log become
# unreadable, or the running session lose more than the save interval and a second.
#
#   powercut.sh ORVETTO PPPLINK LOGDUMP LOGSEED ERRORBOX_SAMPLE ARTIFACTS POWERCUT OPTEDIT
#
# The table of the models is printed and kept as ARTIFACTS/powercut-table.md.
set -u
[ -z "${POWERCUT_TRACE:-}" ] || set -x
# shellcheck source-path=SCRIPTDIR source=../reliability/lib.sh
. "$(dirname "$0")/../reliability/lib.sh"

readonly overall_limit_seconds=360
readonly save_interval=2
readonly seeded_sessions=4
readonly starts_at_once=8
# The first row of sessions in the main window, below the header row.
readonly first_row_x=76 first_row_y=88
# The session across midnight: the program's clock starts this long before midnight.
readonly before_midnight_seconds=35 across_midnight_seconds=40
test_tools=(strace sort)

powercut=""
optedit=""
app=""
run=0
traces=()
main_window=""


# The log starts with sessions of today; the settings ask nothing, show the window at every
# start and checkpoint every save_interval seconds. Everything is on the disk before the first
# recorded call.
prepare_folder() {
    install_program "$orvetto" "$app"
    "$logseed" "$app/Data.data" "$(date +%d.%m.%Y)" "$seeded_sessions" ||
        fail "logseed cannot write the seeded sessions"
    start_program "$app"
    await_program_up
    await 10 "the first start to write its settings" test -s "$app/Option.opt"
    end_program
    "$optedit" set "$app/Option.opt" ConfirmActions=0 ShowOnStart=1 \
        SaveInterval="$save_interval" || fail "optedit cannot change Option.opt"
    rm -f "$app/Data.lock"
    sync
    mkdir "$scratch/base"
    find "$app" -maxdepth 1 -type f ! -name orvetto -exec cp {} "$scratch/base/" \;
}

# start_traced [COMMAND...]: starts the program under strace, which writes a file per thread;
# COMMAND comes between them. A sanitizer build looks for leaks elsewhere (LeakSanitizer cannot
# run under strace) and lets libfaketime load before its runtime.
start_traced() {
    start_copy "orvetto-$run" "$app/orvetto" "$session" strace -ff -qq -ttt -y -xx -s 65536 \
        -e trace=open,openat,creat,write,pwrite64,ftruncate,fsync,fdatasync,rename,renameat,renameat2,unlink,unlinkat,close \
        -e signal=none -o "$scratch/trace-$run" \
        env ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0:verify_asan_link_order=0" "$@"
    run_pid=$started_pid
    await 10 "strace to start the program" traced_program_found "$app/orvetto"
    await 30 "the program's main window" traced_program_up
}

# The traced program is strace's child, not this shell's.
traced_program_up() {
    process_running "$run_pid" || fail "the program ended at its start"
    xdotool search --all --pid "$program_pid" --name '^Orvetto$' >/dev/null 2>&1
}

# end_traced_program: ends the program as the desktop does at log-out, with TERM.
end_traced_program() {
    kill -TERM "$program_pid"
    await 10 "the program to end" process_gone "$run_pid"
}

# end_traced: the run's threads' calls in one file, in time order.
end_traced() {
    wait "$run_pid" 2>/dev/null
    sort -s -n -k1,1 "$scratch/trace-$run".* >"$scratch/run-$run.trace"
    traces+=("$scratch/run-$run.trace")
    run=$((run + 1))
}

main_window_shown() { main_window=$(shown_window_named "$program_pid" Orvetto); }

delete_first_row() {
    await 10 "the main window" main_window_shown
    xdotool mousemove --window "$main_window" "$first_row_x" "$first_row_y" click 1 key Delete
}

record_day() {
    start_traced
    bring_link_up
    sleep 5
    take_link_down
    sleep 1.5
    echo "a session of ${link_up_seconds}s"
    bring_link_up
    sleep 3
    delete_first_row
    sleep 2
    take_link_down
    sleep 1.5
    echo "a session of ${link_up_seconds}s with a deletion during it"
    delete_first_row
    sleep 1
    bring_link_up
    sleep 4.5
    kill_program
    end_traced
    echo "a deletion without a session; a session killed after 4.5s"
    take_link_down

    start_traced
    sleep 1
    bring_link_up
    sleep 4.5
    end_traced_program
    end_traced
    take_link_down
    echo "a start that folds the waiting checkpoint; a session of ${link_up_seconds}s, quit while connected"

    start_traced
    sleep 1
    end_traced_program
    end_traced
    echo "a start that folds what waits"

    local offset
    offset=$(($(seconds_to_midnight) - before_midnight_seconds))
    start_traced env LD_PRELOAD="$faketime_library" FAKETIME="+${offset}s" \
        FAKETIME_DONT_FAKE_MONOTONIC=1
    bring_link_up
    sleep "$across_midnight_seconds"
    take_link_down
    sleep 1.5
    end_traced_program
    end_traced
    echo "a session of ${link_up_seconds}s across the program's midnight"
}

# The day as recorded: two seeded sessions deleted, five sessions on the link, the last one cut
# in two at midnight.
check_recorded_log() {
    local records days
    records=$("$logdump" "$app/Data.data") || fail "logdump cannot read the recorded log"
    echo "the log after the recorded day:"
    echo "$records"
    [ "$(wc -l <<<"$records")" -eq $((seeded_sessions - 2 + 6)) ] ||
        fail "the recorded log does not hold the seeded sessions left and six new ones"
    days=$(tail -n 2 <<<"$records" | cut -d ' ' -f 1 | sort -u | wc -l)
    [ "$days" -eq 2 ] || fail "the session across midnight was not cut in two"
}

faketime_library=""

find_faketime() {
    local library
    for library in /usr/lib/*/faketime/libfaketimeMT.so.1; do
        [ -e "$library" ] && faketime_library=$library
    done
    [ -n "$faketime_library" ] || unmet "needs libfaketime (Debian package faketime)"
}

after_up() {
    process_running "$1" || return 0
    xdotool search --all --pid "$1" --name '^Orvetto$' >/dev/null 2>&1
}

# start_on_state ID: the real program on a copy of the state, up to its main window, then ended.
start_on_state() {
    local state=$scratch/states/$1 after=$scratch/states/$1/after pid
    mkdir "$after"
    find "$state" -maxdepth 1 -type f -exec cp {} "$after/" \;
    ln "$app/orvetto" "$after/orvetto" 2>/dev/null || cp "$app/orvetto" "$after/"
    new_session "$state/session"
    start_copy "state-$1" "$after/orvetto" "$state/session"
    echo "$started_pid" >"$state/pid"
}

finish_on_state() {
    local state=$scratch/states/$1 pid
    pid=$(cat "$state/pid")
    await 30 "the program on state $1" after_up "$pid"
    if process_running "$pid"; then
        stop_process "$pid"
    else
        echo "the program ended by itself on state $1" >&2
    fi
    rm -f "$state/after/orvetto"
}

replay_states() {
    local ids=() index batch began
    mapfile -t ids <"$scratch/states/ids"
    began=$(now_ms)
    for ((index = 0; index < ${#ids[@]}; index += starts_at_once)); do
        batch=("${ids[@]:index:starts_at_once}")
        for id in "${batch[@]}"; do
            start_on_state "$id"
        done
        for id in "${batch[@]}"; do
            finish_on_state "$id"
        done
    done
    echo "the program started on ${#ids[@]} states in $((($(now_ms) - began) / 1000))s"
}

run_test() {
    powercut=${extra_args[0]:-} optedit=${extra_args[1]:-}
    if [ ! -x "$powercut" ] || [ ! -x "$optedit" ]; then
        fail "usage: $0 ORVETTO PPPLINK LOGDUMP LOGSEED ERRORBOX_SAMPLE ARTIFACTS POWERCUT OPTEDIT"
    fi
    app=$scratch/app
    find_faketime
    wait_clear_of_midnight 150
    prepare_folder
    record_day
    check_recorded_log
    mkdir "$scratch/states"
    "$powercut" states "$scratch/base" "$app" "$save_interval" "$scratch/states" "${traces[@]}" ||
        fail "powercut cannot replay the recording"
    replay_states
    mkdir -p "$artifacts"
    "$powercut" check "$scratch/base" "$app" "$save_interval" "$scratch/states" "${traces[@]}" \
        | tee "$artifacts/powercut-table.md"
    if [ "${PIPESTATUS[0]}" -ne 0 ]; then
        tar -C "$scratch" -cf "$artifacts/powercut-recording.tar" base states "${traces[@]#"$scratch"/}"
        echo "the recording, the states and the program's results: $artifacts/powercut-recording.tar"
        fail "the program lost, doubled or brought back what it kept"
    fi
    echo "PASS: no power cut lost, doubled or undid a stored session or left the log unreadable"
}

reliability_main "$overall_limit_seconds" "$@"
