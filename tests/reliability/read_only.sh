#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program with read-only folders, while a PPP link is up. Its own folder, holding a
# log and settings but remounted read-only, makes it keep its files in the user's data folder
# instead and leave that folder alone. When the user's data folder, holding a log and settings
# too, is read-only as well, the program shows the error box "File access denied." at its start
# and again at each checkpoint after the box is closed, one box at a time, runs on, and changes
# nothing in either folder. With no folder at all where it could keep its guard against a second
# copy (no runtime folder, a read-only cache, the folder in /tmp read-only), it says why in one box
# and runs on, and a second copy of its folder still ends.
#
#   read_only.sh ORVETTO PPPLINK LOGDUMP LOGSEED ERRORBOX_SAMPLE ARTIFACTS
set -u
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "$0")/lib.sh"

readonly overall_limit_seconds=120
readonly earlier_sessions=5
readonly box_watch_seconds=3
readonly denied="File access denied."

app=""
data=""

# The program's folder with a log and the settings a first start writes, read-only then.
prepare_program_folder() {
    mount_tmpfs "$app" "size=$(($(stat -c %s "$orvetto") / 1024 + 1024))k"
    install_program "$orvetto" "$app"
    "$logseed" "$app/Data.data" "$(date -d yesterday +%d.%m.%Y)" "$earlier_sessions" ||
        fail "logseed cannot write the earlier sessions"
    start_program "$app"
    await_program_up
    await 10 "the first start to write its settings" test -s "$app/Option.opt"
    end_program
    remount_read_only "$app"
    folder_state "$app" >"$scratch/app.state"
}

check_unchanged() {
    folder_state "$1" | cmp -s - "$2" || fail "the files in $1 changed: $(folder_state "$1")"
}

check_other_folder_used() {
    start_program "$app"
    await_program_up
    await 10 "a checkpoint in the user's data folder" test -s "$data/Process"
    no_error_box || fail "an error box came up although the user's data folder can be written"
    end_program
    check_unchanged "$app" "$scratch/app.state"
    echo "PASS: with its own folder read-only the program keeps its files in $data and leaves" \
        "its own folder alone"
}

# The user's data folder with the log and the settings of the program's folder, read-only.
prepare_data_folder() {
    rm -rf "$data"
    mount_tmpfs "$data" size=1024k
    cp "$app/Data.data" "$app/Option.opt" "$data/"
    remount_read_only "$data"
    folder_state "$data" >"$scratch/data.state"
}

# check_error_box NAME: the one error box the program shows reads "File access denied.".
check_error_box() {
    await_error_box 10
    watch_error_box "$box_watch_seconds"
    check_error_box_reads "$denied" "$1"
}

check_both_read_only() {
    start_program "$app"
    await_program_up
    check_error_box read-only-start-box
    dismiss_error_box
    echo "the box closed, the next checkpoint fails"
    check_error_box read-only-checkpoint-box
    dismiss_error_box
    sleep 1
    process_running "$program_pid" || fail "the program ended after its error boxes"
    end_program
    check_unchanged "$app" "$scratch/app.state"
    check_unchanged "$data" "$scratch/data.state"
    echo "PASS: with both folders read-only the program ran on and changed no file"
}

check_no_guard_folder() {
    local app=$scratch/unguarded cache=$scratch/read-only-cache second tmp_guard
    tmp_guard=/tmp/orvetto-runtime-$(id -u)
    install_program "$orvetto" "$app"
    mount_tmpfs "$cache" size=64k
    remount_read_only "$cache"
    [ -d "$tmp_guard" ] || mkdir -m 700 "$tmp_guard"
    mount_tmpfs "$tmp_guard" size=64k,mode=0700
    remount_read_only "$tmp_guard"
    local unguarded=(env -u XDG_RUNTIME_DIR XDG_CACHE_HOME="$cache"
        XDG_CONFIG_HOME="$session/config")
    start unguarded "${unguarded[@]}" "$app/orvetto"
    program_pid=$started_pid run_pid=""
    await_program_up
    await_error_box 10
    check_error_box_reads "Orvetto не может проверить, не запущена ли уже другая его копия: нет папки, открытой только вам, где можно сделать отметку о запуске. Вторая копия с той же папкой данных всё равно не запустится. Опробованы папки: $cache/orvetto-runtime, $tmp_guard." no-guard-folder
    dismiss_error_box
    start second-unguarded "${unguarded[@]}" "$app/orvetto"
    second=$started_pid
    await_shown_window 10 "$second" Information
    press_key_in "$found_window" Return
    await 10 "the second copy to end after OK" process_gone "$second"
    process_running "$program_pid" || fail "the first copy ended beside the second"
    end_program
    echo "PASS: with no folder for its guard the program said why, ran on, and a second copy ended"
}

run_test() {
    app=$scratch/app
    data=$HOME/.local/share/Orvetto
    prepare_program_folder
    bring_link_up
    check_other_folder_used
    prepare_data_folder
    check_both_read_only
    check_no_guard_folder
}

reliability_main "$overall_limit_seconds" "$@"
