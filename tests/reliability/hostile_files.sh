#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on a folder with links and FIFOs where its files should be.
#
# Links planted where it makes its temporary files, Process.tmp and DataCopy.data, are replaced
# and their target stays as it was, through checkpoints and a deletion. A log kept on another
# disk through a link named Data.data stays one log: a deletion rewrites the file the link leads
# to, and a session folds into it. A FIFO as Data.data, Process, Option.opt or the scheme never
# holds the program up: its window comes, a FIFO in place of the log or the settings is named in
# the error box and left alone, and one in place of the only scheme is passed over for the
# default scheme. A copy in a folder that other users can write to says so in one error box and
# runs on.
#
#   hostile_files.sh ORVETTO PPPLINK LOGDUMP LOGSEED ERRORBOX_SAMPLE ARTIFACTS OPTEDIT
set -u
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "$0")/lib.sh"

readonly overall_limit_seconds=200
readonly seeded_sessions=3
readonly first_row_x=76 first_row_y=88
readonly victim_text="a file of the user's own"

main_window=""
optedit=""

# prepare FOLDER: the program with a log of today and settings that ask nothing and show the
# window at the start.
prepare() {
    install_program "$orvetto" "$1"
    "$logseed" "$1/Data.data" "$(date +%d.%m.%Y)" "$seeded_sessions" ||
        fail "logseed cannot write the seeded sessions"
    start_program "$1"
    await_program_up
    await 10 "the first start to write its settings" test -s "$1/Option.opt"
    end_program
    "$optedit" set "$1/Option.opt" ConfirmActions=0 ShowOnStart=1 ||
        fail "optedit cannot change Option.opt"
}

main_window_shown() { main_window=$(shown_window_named "$program_pid" Orvetto); }

delete_first_row() {
    await 10 "the main window" main_window_shown
    xdotool mousemove --window "$main_window" "$first_row_x" "$first_row_y" click 1 key Delete
}

# record_count FILE: how many records it holds.
record_count() { records_of "$1" | wc -l; }

# holds_records FILE COUNT: the file holds COUNT records.
holds_records() { [ "$(record_count "$1")" -eq "$2" ]; }

check_victim() {
    [ "$(cat "$1")" = "$victim_text" ] || fail "the link's target $1 was written to"
}

check_planted_temporaries() {
    local app=$scratch/planted
    prepare "$app"
    echo "$victim_text" >"$scratch/victim-checkpoint"
    echo "$victim_text" >"$scratch/victim-staging"
    ln -s "$scratch/victim-checkpoint" "$app/Process.tmp"
    ln -s "$scratch/victim-staging" "$app/DataCopy.data"
    start_program "$app"
    await_program_up
    bring_link_up
    await 10 "a checkpoint" test -s "$app/Process"
    sleep 2
    take_link_down
    await 10 "the session in the log" test ! -e "$app/Process"
    [ "$(record_count "$app/Data.data")" -eq $((seeded_sessions + 1)) ] ||
        fail "the log does not hold the seeded sessions and the new one"
    ln -sf "$scratch/victim-staging" "$app/DataCopy.data"
    delete_first_row
    await 10 "the deletion" holds_records "$app/Data.data" "$seeded_sessions"
    no_error_box || fail "an error box came up"
    end_program
    check_victim "$scratch/victim-checkpoint"
    check_victim "$scratch/victim-staging"
    if [ -L "$app/Data.data" ] || [ ! -f "$app/Data.data" ]; then
        fail "Data.data is no regular file"
    fi
    if [ -e "$app/DataCopy.data" ] || [ -L "$app/DataCopy.data" ]; then
        fail "DataCopy.data is left over"
    fi
    echo "PASS: links planted as Process.tmp and DataCopy.data were replaced, their targets kept"
}

check_linked_log() {
    local app=$scratch/linked disk=$scratch/other-disk before
    prepare "$app"
    mount_tmpfs "$disk" size=1024k
    mv "$app/Data.data" "$disk/orvetto-log"
    ln -s "$disk/orvetto-log" "$app/Data.data"
    before=$(record_count "$disk/orvetto-log")
    start_program "$app"
    await_program_up
    delete_first_row
    await 10 "the deletion" holds_records "$disk/orvetto-log" $((before - 1))
    bring_link_up
    await 10 "a checkpoint" test -s "$app/Process"
    take_link_down
    await 10 "the session in the log" test ! -e "$app/Process"
    no_error_box || fail "an error box came up"
    end_program
    [ -L "$app/Data.data" ] || fail "the link Data.data was replaced by a file"
    [ "$(record_count "$disk/orvetto-log")" -eq "$before" ] ||
        fail "the log on the other disk does not hold the sessions left and the new one"
    if [ -e "$app/DataCopy.data" ] || [ -e "$disk/DataCopy.data" ]; then
        fail "DataCopy.data is left over"
    fi
    echo "PASS: a log linked from another disk was rewritten there and stayed one log"
}

# check_fifo NAME [TEXT]: a FIFO as NAME; the window comes and the error box reads TEXT (no box
# when TEXT is empty or not given).
check_fifo() {
    local name=$1 text=${2:-} app
    app=$scratch/fifo-$(echo "$name" | tr -c 'A-Za-z0-9\n' _)
    prepare "$app"
    rm -f "$app/$name"
    mkfifo "$app/$name"
    start_program "$app"
    await_program_up
    if [ -n "$text" ]; then
        await_error_box 10
        check_error_box_reads "$text" "fifo-$(basename "$app")"
        dismiss_error_box
    fi
    sleep 1
    process_running "$program_pid" || fail "the program ended with a FIFO as $name"
    end_program
    if [[ $name == *.color ]]; then
        # The FIFO is no scheme: the listing passes it over and, finding none, makes the
        # default scheme.
        if [ ! -f "$app/$name" ] || [ "$(stat -c %s "$app/$name")" -ne 20 ]; then
            fail "no default scheme was made in place of the FIFO $name"
        fi
    else
        [ -p "$app/$name" ] || fail "the FIFO $name was replaced"
    fi
    echo "PASS: with a FIFO as $name the program came up at once${text:+ and said \"$text\"}"
}

# open_folder_warnings FOLDER: the start's box for a program in FOLDER, open to all.
open_folder_warnings() {
    echo "Файлы Orvetto могут подменить или испортить другие пользователи: им открыта для записи папка $1."
    echo "Orvetto не будет запускаться вместе с системой: другие пользователи могут подменить программу, им открыто для записи $1."
}

# Two users made for the test share a portable copy in a folder open to all. The other replaces
# the log by a link to a file of the owner's; the owner's program, through a session, names the
# link, then warns of the open folder in the box after, follows the link never and leaves the
# file as it was.
check_link_of_another_user() {
    local owner=orvetto-own-$$ other=orvetto-oth-$$ app=$scratch/shared owner_session victim
    make_user "$owner"
    make_user "$other"
    victim=$scratch/home-$owner/.bashrc
    echo "$victim_text" >"$victim"
    chown "$owner" "$victim"
    install_program "$orvetto" "$app"
    chmod 0777 "$app"
    as_user "$other" ln -s "$victim" "$app/Data.data" || fail "the other user cannot plant the link"
    owner_session=$scratch/session-$owner
    new_session "$owner_session" "$owner"
    start_copy owner-copy "$app/orvetto" "$owner_session" \
        setpriv --reuid="$owner" --regid=nogroup --init-groups -- env HOME="$scratch/home-$owner"
    program_pid=$started_pid run_pid=""
    await_program_up
    await_error_box 10
    check_error_box_reads "$app/Data.data is a link of another user and is not followed." other-users-link
    dismiss_error_box
    await_error_box 10
    check_error_box_reads "$(open_folder_warnings "$app")" other-users-link-warnings
    dismiss_error_box
    bring_link_up
    await 10 "a checkpoint of the session" test -s "$app/Process"
    take_link_down
    await_error_box 10
    dismiss_error_box
    end_program
    check_victim "$victim"
    [ -L "$app/Data.data" ] || fail "the other user's link was replaced"
    echo "PASS: a link another user planted as the log was named and never followed"
}

# A portable copy in a folder open to all: one box names the folder, for the files and for the
# autostart entry it was not given, and the program runs.
check_open_data_folder() {
    local app=$scratch/open-to-all
    install_program "$orvetto" "$app"
    chmod 0777 "$app"
    start_program "$app"
    await_program_up
    await_error_box 10
    check_error_box_reads "$(open_folder_warnings "$app")" open-data-folder
    dismiss_error_box
    process_running "$program_pid" || fail "the program ended after the warning"
    no_error_box || fail "a second box followed the warning"
    end_program
    echo "PASS: a data folder open to all was named in one box, and the program ran on"
}

run_test() {
    optedit=${extra_args[0]:-}
    [ -x "$optedit" ] ||
        fail "usage: $0 ORVETTO PPPLINK LOGDUMP LOGSEED ERRORBOX_SAMPLE ARTIFACTS OPTEDIT"
    check_planted_temporaries
    check_linked_log
    check_fifo Data.data "Data.data is not a regular file."
    check_fifo Process
    check_fifo Option.opt "Option.opt is not a regular file."
    check_fifo Кирпич.color
    check_open_data_folder
    check_link_of_another_user
}

reliability_main "$overall_limit_seconds" "$@"
