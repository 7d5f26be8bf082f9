#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program's command line, with no display: --help and --version, a report and an export
# of a log beside the program and of one in a read-only folder with the usage, the summary and the
# check of its plan, a missing log, wrong arguments, and a report while a copy of the program runs
# on the same folder. Every run is traced: the command line must open no file for writing and
# create, rename or remove nothing.
#
#   command_line.sh ORVETTO LOGSEED
#
# Needs strace; the read-only folder is a read-only mount in a mount namespace of its own as root,
# and a folder without write permission otherwise.
set -u
# shellcheck source-path=SCRIPTDIR source=../e2e/desktop.sh
. "$(dirname "$0")/../e2e/desktop.sh"

readonly overall_limit_seconds=60
readonly day=14.03.2025 iso_day=2025-03-14 sessions=3

app=""
out=""
err=""
status=0

# run_traced ARGUMENTS...: runs the program with no display, its output in $out and $err and its
# exit status in $status; fails when it changed any file. A sanitizer build looks for leaks
# elsewhere: LeakSanitizer cannot run under strace.
run_traced() {
    out=$scratch/out err=$scratch/err
    strace -f -qq -o "$scratch/trace" -e trace=open,openat,openat2,creat,mkdir,mkdirat,rename,renameat,renameat2,unlink,unlinkat,rmdir,truncate,ftruncate,link,linkat,symlink,symlinkat \
        env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        XDG_RUNTIME_DIR="$scratch/session/runtime" \
        XDG_CONFIG_HOME="$scratch/session/config" XDG_DATA_HOME="$scratch/data-home" \
        "$app/orvetto" "$@" >"$out" 2>"$err"
    status=$?
    if grep -E 'O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|^[0-9]+ +(creat|mkdir|rename|unlink|rmdir|truncate|ftruncate|link|symlink)' \
        "$scratch/trace" | grep -v ' = -1 ' | grep -v '^[0-9]* *openat(.*"/dev/tty"'; then
        fail "orvetto $* changed files (above)"
    fi
}

expect_status() {
    [ "$status" -eq "$1" ] || fail "orvetto exited with $status, not $1: $(cat "$err")"
}

check_help_and_version() {
    local option
    for option in --version -v; do
        run_traced "$option"
        expect_status 0
        [ "$(cat "$out")" = "Orvetto 1.0" ] || fail "$option printed $(cat "$out")"
    done
    for option in --help -h; do
        run_traced "$option"
        expect_status 0
        grep -q -- '--export csv|json' "$out" || fail "$option printed no usage"
    done
    [ -z "$(ls -A "$scratch/session/config")" ] || fail "--help or --version wrote an autostart entry"
    [ ! -e "$scratch/data-home" ] || fail "--help or --version made a data folder"
    echo "PASS: --help and --version print and end with no display, writing nothing"
}

seed_log() {
    "$logseed" "$1/Data.data" "$day" "$sessions" || fail "logseed cannot write $1/Data.data"
    "$logseed" "$scratch/later" 15.03.2025 1 || fail "logseed cannot write the checkpoint"
    mv "$scratch/later" "$1/Process"
}

folder_state() { (cd "$1" && find . -printf '%p %s %T@ %m\n' | sort && sha256sum -- *); }

expected_report="$day
Ном.  Начало   Конец    Длительн.
1     0:00:00  0:00:30  0:00:30
2     0:01:00  0:01:30  0:00:30
3     0:02:00  0:02:30  0:00:30
Общее время за день:     0:01:30
Общее время за месяц:   0:02:00"

expected_export="date,start,end,duration_seconds,pending
$iso_day,00:00:00,00:00:30,30,false
$iso_day,00:01:00,00:01:30,30,false
$iso_day,00:02:00,00:02:30,30,false
2025-03-15,00:00:00,00:00:30,30,true"

# check_reads FOLDER [--data FOLDER]: the report and the export of the seeded log.
check_reads() {
    local folder=$1 before
    shift
    before=$(folder_state "$folder")
    run_traced --report "$day" "$@"
    expect_status 0
    [ "$(cat "$out")" = "$expected_report" ] || fail "the report of $folder reads: $(cat "$out")"
    run_traced --export csv "$@"
    expect_status 0
    [ "$(cat "$out")" = "$expected_export" ] || fail "the export of $folder reads: $(cat "$out")"
    run_traced --export json --from "$iso_day" --to "$day" "$@"
    expect_status 0
    [ "$(grep -c '"pending": false' "$out")" -eq "$sessions" ] || fail "the JSON export reads: $(cat "$out")"
    [ "$(folder_state "$folder")" = "$before" ] || fail "the files in $folder changed"
}

check_program_folder() {
    seed_log "$app"
    check_reads "$app"
    "$app/orvetto" --export csv >/dev/full 2>"$scratch/err"
    status=$?
    expect_status 1
    [ "$(cat "$scratch/err")" = "orvetto: Write error: standard output" ] ||
        fail "a full output gave: $(cat "$scratch/err")"
    echo "PASS: the report and the export of the log beside the program, the checkpoint counted;" \
        "a full output is a file error"
}

# A program in a folder whose name is no UTF-8 reads the log beside itself: it knows its folder
# by the bytes the system names it by, never by a text that lost some of them.
check_undecodable_folder() {
    local usual=$app
    app=$scratch/x$'\xff'
    install_program "$orvetto" "$app"
    seed_log "$app"
    check_reads "$app"
    app=$usual
    echo "PASS: the report and the export of the log beside a program in a folder of no UTF-8 name"
}

mounts=()

desktop_on_cleanup() {
    local index
    for ((index = ${#mounts[@]} - 1; index >= 0; index--)); do
        umount "${mounts[index]}" 2>/dev/null
    done
}

# make_read_only FOLDER: a read-only mount of it as root, who may write where permissions forbid
# it; no write permission otherwise.
make_read_only() {
    if [ "$(id -u)" -eq 0 ]; then
        mount --bind "$1" "$1" || fail "cannot mount $1 on itself"
        mounts+=("$1")
        mount -o remount,bind,ro "$1" || fail "cannot make $1 read-only"
    else
        chmod a-w "$1"
    fi
    ! touch "$1/probe" 2>/dev/null || fail "$1 can still be written"
}

make_writable() {
    if [ "$(id -u)" -eq 0 ]; then
        umount "$1" || fail "cannot unmount $1"
        unset 'mounts[-1]'
    else
        chmod u+w "$1"
    fi
}

# check_plan_reads FOLDER: the usage of the seeded log's period with the plan of plan_ini, and
# the check of today's period, which holds none of the log's days but the correction.
check_plan_reads() {
    local folder=$1 before
    before=$(folder_state "$folder")
    run_traced --usage "$day" --format json --data "$folder"
    expect_status 0
    [ "$(cat "$out")" = '{"period_start": "2025-03-10", "period_end": "2025-04-09", "used_seconds": 120, "correction_seconds": 0, "allowance_seconds": 120, "remaining_seconds": 0, "sessions": 4, "days_left": 0, "billed_seconds": 120, "cost": null}' ] ||
        fail "the usage of $folder reads: $(cat "$out")"
    run_traced --summary months --last 2 --format csv --data "$folder"
    expect_status 0
    [ "$(wc -l <"$out")" -eq 3 ] || fail "the summary of $folder reads: $(cat "$out")"
    run_traced --check --data "$folder"
    expect_status 3
    [ "$(cat "$out")" = "warning: used 0:01:00 of 0:02:00 (50%), 0:01:00 left" ] ||
        fail "the check of $folder reads: $(cat "$out")"
    [ "$(folder_state "$folder")" = "$before" ] || fail "the files in $folder changed"
}

readonly plan_ini="[Plan]
StartDay=10
Allowance=0:02
WarnPercent=50
Correction=0:01:00"

check_read_only_folder() {
    mkdir "$scratch/read-only"
    seed_log "$scratch/read-only"
    echo "$plan_ini" >"$scratch/read-only/Orvetto.ini"
    make_read_only "$scratch/read-only"
    check_reads "$scratch/read-only" --data "$scratch/read-only"
    check_plan_reads "$scratch/read-only"
    echo "PASS: the report, the export, the usage and the check of a read-only folder, which" \
        "stays as it was"
}

check_missing_log() {
    local empty=$scratch/empty
    mkdir "$empty"
    run_traced --report --data "$empty"
    expect_status 1
    [ "$(cat "$err")" = "orvetto: File not found: $empty/Data.data" ] || fail "a missing log gave: $(cat "$err")"
    [ -z "$(ls -A "$empty")" ] || fail "the report left files in an empty folder"
    make_read_only "$app"
    run_traced --export csv
    make_writable "$app"
    expect_status 1
    [ "$(cat "$err")" = "orvetto: File not found: $scratch/data-home/Orvetto/Data.data" ] ||
        fail "with its folder read-only the program read elsewhere: $(cat "$err")"
    [ ! -e "$scratch/data-home" ] || fail "the command line made the user's data folder"
    echo "PASS: a missing log is a file error with its path; no folder is made for it"
}

check_wrong_arguments() {
    local arguments expected
    while IFS='|' read -r arguments expected; do
        # shellcheck disable=SC2086 # the arguments are words
        run_traced $arguments
        expect_status 2
        [ ! -s "$out" ] || fail "orvetto $arguments printed $(cat "$out")"
        if [ "$(wc -l <"$err")" -ne 1 ] || ! grep -qF -- "$expected" "$err"; then
            fail "orvetto $arguments said: $(cat "$err")"
        fi
    done <<'CASES'
--bogus|'--bogus'
--report 31.02.2025|'31.02.2025'
--export xml|'xml'
--export csv --from 2025-03-15 --to 2025-03-14|--from 2025-03-15 is after --to 2025-03-14
--data /tmp|--data needs --report, --export, --usage, --summary or --check
CASES
    echo "PASS: wrong arguments end with status 2 and one line naming them"
}

program_up() {
    process_running "$program_pid" || fail "the program ended: $(cat "$scratch/program.log")"
    [ -n "$(find "$scratch/session/runtime" -mindepth 1 2>/dev/null)" ] && [ ! -e "$app/Process" ]
}

check_beside_running_copy() {
    start program env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$scratch/session/runtime" \
        XDG_CONFIG_HOME="$scratch/session/config" "$app/orvetto"
    program_pid=$started_pid
    await 20 "the program to start and take the checkpoint" program_up
    run_traced --report 15.03.2025
    expect_status 0
    grep -q '^1     0:00:00  0:00:30  0:00:30$' "$out" || fail "the report beside the program: $(cat "$out")"
    process_running "$program_pid" || fail "the program ended beside the report"
    stop_process "$program_pid"
    echo "PASS: a report while the program runs on the same folder and holds its guard"
}

main() {
    desktop_begin command-line
    app=$scratch/app
    install_program "$orvetto" "$app"
    new_session "$scratch/session"
    check_help_and_version
    check_program_folder
    check_undecodable_folder
    check_read_only_folder
    check_missing_log
    check_wrong_arguments
    check_beside_running_copy
}

[ "$#" -eq 2 ] || fail "usage: $0 ORVETTO LOGSEED"
orvetto=$1 logseed=$2
require_tools strace sha256sum timeout
if [ "$(id -u)" -eq 0 ] && [ "${ORVETTO_CLI_NAMESPACE:-}" != 1 ]; then
    unshare --mount true 2>/dev/null || unmet "cannot make a mount namespace (unshare --mount)"
    ORVETTO_CLI_NAMESPACE=1 exec timeout --kill-after=10 "$overall_limit_seconds" \
        unshare --mount --propagation private -- bash "$0" "$@"
fi
bound_time "$overall_limit_seconds" "$@"
main
