#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program killed outright (SIGKILL) at random moments, again and again, while a PPP
# link comes and goes, and started again each time: it checkpoints the running session every
# second, folds a waiting checkpoint into the log at its start and when the link goes down,
# rewrites the log to delete a row of its window, and gets killed in the middle of all of that.
# No session that reached the files may go missing or enter the log twice, and a deletion
# happens whole or not at all.
#
#   kill_loop.sh ORVETTO PPPLINK LOGDUMP LOGSEED ERRORBOX_SAMPLE ARTIFACTS OPTEDIT
#
# A fold, a checkpoint or a rewrite is over in a moment, too short for kills from outside to
# land in often. So two runs of three have a slow disk, as a USB stick or a busy hard disk is:
# strace holds each flush of the program's log files and folder 150 ms at its end and each
# rename of them 100 ms at its start, and the kills land between the steps.
#
# The log starts with sessions seeded at today's first minutes, which the window lists first;
# some runs delete the first row. Between two runs, with the program dead, the test looks at the
# files: the seeded sessions left must be the last ones seeded, and every other record of the
# log and the waiting checkpoint join the sessions the program must keep. At the end one more
# start with the link down folds what waits, and the log must hold each of those sessions
# exactly once and nothing else. The test prints the seed of its random choices;
# ORVETTO_KILL_SEED sets it.
set -u
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "$0")/lib.sh"

readonly kills=200
readonly overall_limit_seconds=270
# A run lasts 100 to 1500 ms from the start; the first checkpoint comes after about a second.
# The start, with the fold of a waiting checkpoint, is over after 600 ms.
readonly run_shortest_ms=100 run_longest_ms=1500 start_longest_ms=600
# In a run that loses the link the link goes after the first checkpoint, and the kill comes
# around the next tick, which folds the session.
readonly drop_from_ms=1050 drop_to_ms=1250 drop_kill_from_ms=1350 drop_kill_to_ms=1850
# A deleting run is killed up to this long after the key that deletes.
readonly delete_kill_ms=600
readonly seeded_sessions=200
# The first row of sessions in the main window, below the header row.
readonly first_row_x=76 first_row_y=88
test_tools=(strace)

optedit=""
app=""
seed_day=""
main_window=""
runs_with_link=0 link_drops=0 slow_runs=0 deleting_runs=0
caught_waiting=0 caught_appended=0 caught_writing=0 caught_rewriting=0
appended_seen=""
declare -A written_seen=()
deletions=0 seeds_left=$seeded_sessions

# pause_until_ms START MS: sleeps until MS milliseconds after START.
pause_until_ms() {
    local left=$(($1 + $2 - $(now_ms)))
    [ "$left" -le 0 ] || sleep "$(printf '%d.%03d' $((left / 1000)) $((left % 1000)))"
}

# between FROM TO: a random whole number from FROM to TO.
between() { echo $(($1 + RANDOM % ($2 - $1 + 1))); }

# The log starts with the seeded sessions; a first start writes the settings, which then ask
# no confirmations and show the window at every start.
prepare_folder() {
    seed_day=$(date +%d.%m.%Y)
    install_program "$orvetto" "$app"
    "$logseed" "$app/Data.data" "$seed_day" "$seeded_sessions" ||
        fail "logseed cannot write the seeded sessions"
    records_of "$app/Data.data" >"$scratch/seeds"
    start_program "$app"
    await_program_up
    await 10 "the first start to write its settings" test -s "$app/Option.opt"
    end_program
    "$optedit" set "$app/Option.opt" ConfirmActions=0 ShowOnStart=1 ||
        fail "optedit cannot change Option.opt"
}

# The link is up in two runs of three; the state it has changes between runs.
choose_link() {
    if [ $((RANDOM % 3)) -ne 0 ]; then
        link_is_up || bring_link_up
        runs_with_link=$((runs_with_link + 1))
    elif link_is_up; then
        take_link_down
    fi
}

# start_slowed: starts the program on the slow disk, through strace.
start_slowed() {
    local paths=(-P "$app") name
    for name in Data.data Process Process.tmp DataCopy.data; do
        paths+=(-P "$app/$name")
    done
    start_copy orvetto "$app/orvetto" "$session" strace -f -qq --seccomp-bpf -o /dev/null \
        -e trace=fsync,rename -e inject=fsync:delay_exit=150ms -e inject=rename:delay_enter=100ms \
        "${paths[@]}"
    run_pid=$started_pid
    await 10 "strace to start the program" traced_program_found "$app/orvetto"
}

start_run() {
    if [ $((RANDOM % 3)) -ne 0 ]; then
        start_slowed
        slow_runs=$((slow_runs + 1))
    else
        start_program "$app"
    fi
}

# The window lists the seeded sessions first while some are left and the day is theirs.
may_delete_seed() {
    [ "$seeds_left" -gt 1 ] && [ "$(date +%d.%m.%Y)" = "$seed_day" ] &&
        [ "$(seconds_to_midnight)" -gt 10 ]
}

main_window_shown() { main_window=$(shown_window_named "$program_pid" Orvetto); }

# Selects the first row of the main window and presses Delete there.
delete_first_row() {
    await 10 "the main window" main_window_shown
    xdotool mousemove --window "$main_window" "$first_row_x" "$first_row_y" click 1 key Delete
}

# A run without the link, and every other run that starts with a checkpoint waiting, is killed
# within its start, which folds a waiting checkpoint.
run_once() {
    local started waiting=0
    [ ! -e "$app/Process" ] || waiting=$((RANDOM % 2))
    started=$(now_ms)
    start_run
    if may_delete_seed && [ $((RANDOM % 6)) -eq 0 ]; then
        delete_first_row
        deleting_runs=$((deleting_runs + 1))
        pause_until_ms "$(now_ms)" "$(between 0 "$delete_kill_ms")"
    elif ! link_is_up || [ "$waiting" -eq 1 ]; then
        pause_until_ms "$started" "$(between "$run_shortest_ms" "$start_longest_ms")"
    elif [ $((RANDOM % 4)) -eq 0 ]; then
        pause_until_ms "$started" "$(between "$drop_from_ms" "$drop_to_ms")"
        take_link_down
        link_drops=$((link_drops + 1))
        pause_until_ms "$started" "$(between "$drop_kill_from_ms" "$drop_kill_to_ms")"
    else
        pause_until_ms "$started" "$(between "$run_shortest_ms" "$run_longest_ms")"
    fi
    kill_program
}

# problem WHEN WHAT: tells of a problem and keeps the files at the first one.
problem() {
    echo "$1: $2" >&2
    [ -e "$scratch/problem" ] && return
    mkdir -p "$scratch/problem" "$artifacts"
    cp -a "$app/." "$scratch/problem/"
    rm -f "$scratch/problem/orvetto"
    tar -C "$scratch/problem" -cf "$artifacts/kill-loop-problem-files.tar" .
    echo "the files at the first problem: $artifacts/kill-loop-problem-files.tar" >&2
}

# note_seeds WHEN FILE_RECORDS: the seeded sessions left are the last ones seeded, at most one
# fewer than before.
note_seeds() {
    local left
    grep -xFf "$scratch/seeds" "$2" >"$scratch/seeds.now"
    left=$(wc -l <"$scratch/seeds.now")
    tail -n "$left" "$scratch/seeds" | cmp -s - "$scratch/seeds.now" ||
        problem "$1" "the seeded sessions left are not the last $left seeded"
    if [ "$left" -lt $((seeds_left - 1)) ] || [ "$left" -gt "$seeds_left" ]; then
        problem "$1" "$seeds_left seeded sessions became $left"
    fi
    deletions=$((deletions + seeds_left - left))
    seeds_left=$left
}

# newly_written NAME: a file the program writes and renames is there, written since the last
# look: the kill came before the rename.
newly_written() {
    local written
    written=$(stat -c %y "$app/$1" 2>/dev/null) || return 1
    [ "$written" != "${written_seen[$1]:-}" ] || return 1
    written_seen[$1]=$written
}

# note_files WHEN: looks at the files of the dead program. Every session it keeps must be in the
# log or the waiting checkpoint; none may be in the log twice.
note_files() {
    local file=$scratch/file.now log=$scratch/log.now checkpoint
    records_of "$app/Data.data" >"$file"
    grep -qvx '[0-9a-f]\{64\}' "$file" && problem "$1" "Data.data ends in a partial record"
    note_seeds "$1" "$file"
    grep -vxFf "$scratch/seeds" "$file" >"$log"
    checkpoint=$(records_of "$app/Process")
    [ -z "$checkpoint" ] || caught_waiting=$((caught_waiting + 1))
    if [ -n "$checkpoint" ] && [ "$checkpoint" = "$(tail -n 1 "$file")" ] &&
        [ "$checkpoint" != "$appended_seen" ]; then
        appended_seen=$checkpoint
        caught_appended=$((caught_appended + 1))
    fi
    newly_written Process.tmp && caught_writing=$((caught_writing + 1))
    newly_written DataCopy.data && caught_rewriting=$((caught_rewriting + 1))

    sort "$log" | uniq -d >"$scratch/doubled.now"
    if [ -s "$scratch/doubled.now" ]; then
        problem "$1" "Data.data holds $(wc -l <"$scratch/doubled.now") records twice"
        sort -u -o "$scratch/doubled" "$scratch/doubled" "$scratch/doubled.now"
    fi
    { cat "$log" && echo "$checkpoint"; } | sed '/^$/d' | sort -u >"$scratch/kept.now"
    comm -23 "$scratch/sessions" "$scratch/kept.now" >"$scratch/lost.now"
    if [ -s "$scratch/lost.now" ]; then
        problem "$1" "$(wc -l <"$scratch/lost.now") sessions are neither logged nor waiting"
        sort -u -o "$scratch/lost" "$scratch/lost" "$scratch/lost.now"
    fi
    sort -u -o "$scratch/sessions" "$scratch/sessions" "$scratch/kept.now"
}

# One more start with the link down folds the waiting checkpoint.
final_fold() {
    link_is_up && take_link_down
    start_program "$app"
    await_program_up
    await 10 "the waiting checkpoint to be folded" test ! -e "$app/Process"
    sleep 1
    end_program
    note_files "after the last start"
}

check_log() {
    "$logdump" "$app/Data.data" >/dev/null || fail "logdump cannot read the log (see above)"
    local records sessions lost doubled unknown
    records=$(wc -l <"$scratch/log.now")
    sessions=$(wc -l <"$scratch/sessions")
    lost=$(wc -l <"$scratch/lost")
    doubled=$(wc -l <"$scratch/doubled")
    unknown=$(sort -u "$scratch/log.now" | comm -23 - "$scratch/sessions" | wc -l)
    echo "kills: $kills ($slow_runs on the slow disk; $runs_with_link with the link up," \
        "$link_drops of them losing it; $deleting_runs deleting a row)"
    echo "kills after which a checkpoint waited: $caught_waiting; kills between its append" \
        "and its removal: $caught_appended, writing a checkpoint: $caught_writing, rewriting" \
        "the log: $caught_rewriting"
    echo "rows deleted: $deletions of $deleting_runs, seeded sessions left: $seeds_left"
    echo "sessions seen: $sessions, records of them in the log: $records"
    echo "sessions lost: $lost, sessions doubled: $doubled"
    [ "$lost" -eq 0 ] || fail "$lost sessions were lost: $(xargs <"$scratch/lost")"
    [ "$doubled" -eq 0 ] || fail "$doubled sessions were doubled: $(xargs <"$scratch/doubled")"
    [ "$unknown" -eq 0 ] || fail "the log holds $unknown records of no session seen"
    [ ! -e "$scratch/problem" ] || fail "the files were wrong between runs (see above)"
    [ "$caught_waiting" -gt 0 ] || fail "no kill came while a checkpoint waited"
    [ "$link_drops" -gt 0 ] || fail "the link never went during a run"
    [ "$deletions" -gt 0 ] || [ "$deleting_runs" -eq 0 ] || fail "no run deleted a row"
    echo "PASS: after $kills kills the log holds each of the $sessions sessions exactly once" \
        "and every deletion whole"
}

run_test() {
    local seed=${ORVETTO_KILL_SEED:-$((${EPOCHREALTIME/./} % 32768))} round began
    RANDOM=$seed
    optedit=${extra_args[0]:-}
    [ -x "$optedit" ] ||
        fail "usage: $0 ORVETTO PPPLINK LOGDUMP LOGSEED ERRORBOX_SAMPLE ARTIFACTS OPTEDIT"
    echo "random seed $seed (ORVETTO_KILL_SEED=$seed sets it again)"
    app=$scratch/app
    prepare_folder
    touch "$scratch/sessions" "$scratch/lost" "$scratch/doubled"
    began=$(now_ms)
    for ((round = 1; round <= kills; round++)); do
        choose_link
        run_once
        note_files "after kill $round"
    done
    echo "the kills took $((($(now_ms) - began) / 1000))s"
    final_fold
    check_log
}

reliability_main "$overall_limit_seconds" "$@"
