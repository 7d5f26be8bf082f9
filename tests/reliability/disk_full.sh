#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program's folder on a small disk of its own, which fills up.
#
# While a PPP link is up the checkpoint of the running session fails: the program shows one
# error box, "Disk full.", however often the failure repeats, and the log keeps its earlier
# sessions. Once there is room again and the box is closed, the program goes on checkpointing,
# and when the link goes down the session enters the log, counted for the whole time the link
# was up.
#
# Then the program is killed during a session, and started on the full disk: folding the
# waiting checkpoint fails, the box says "Disk full." again, and neither the log nor the
# checkpoint changes. With room again, the next session folds the waiting one first, and both
# enter the log once. Last, the program is ended while the disk is full: it says that the time
# counted last could not be saved, and its exit status is a failure.
#
#   disk_full.sh ORVETTO PPPLINK LOGDUMP LOGSEED ERRORBOX_SAMPLE ARTIFACTS
set -u
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "$0")/lib.sh"

readonly overall_limit_seconds=150
# The disk holds the program and this much room for its files.
readonly room_kib=64
# With the first session the log fills exactly one page of the disk, so that the fold of the
# second one needs a new page.
readonly earlier_sessions=127
readonly box_watch_seconds=5
# As in ppp_session.sh: up to a second less than the link was up, or half a second more, and
# half a second for a late tick.
readonly tolerance_seconds=1.5

app=""
link_day=""
first_seconds="" first_up_seconds=""

fill_disk() {
    cat /dev/zero >"$app/filler" 2>/dev/null && fail "the filler did not fill the disk"
    [ "$(stat -f -c %a "$app")" -eq 0 ] || fail "the disk still has room after the filler"
    echo "the disk is full: $(du -k "$app/filler" | cut -f1) KiB of filler"
}

make_room() { rm "$app/filler"; }

# check_full_disk_box NAME: the one error box reads "Disk full."; its picture is NAME.png.
check_full_disk_box() {
    await_error_box 5
    watch_error_box "$box_watch_seconds"
    check_error_box_reads "Disk full." "$1"
}

# unchanged FILE COPY: a file is as its copy.
unchanged() { cmp -s "$1" "$2" || fail "$(basename "$1") changed on the full disk"; }

# checkpoint_moved_on RECORD: the checkpoint holds another record than RECORD.
checkpoint_moved_on() {
    local now
    now=$(records_of "$app/Process")
    [ -n "$now" ] && [ "$now" != "$1" ]
}

# logged COUNT: no checkpoint waits and the log holds COUNT records.
logged() { [ ! -e "$app/Process" ] && [ "$(records_of "$app/Data.data" | wc -l)" -eq "$1" ]; }

# Brings the link up and sets link_day to the day it came up.
bring_link_up_today() {
    bring_link_up
    link_day=$(date +%d.%m.%Y)
}

start_tracked_session() {
    bring_link_up_today
    start_program "$app"
    await_program_up
    await 10 "the first checkpoint" test -s "$app/Process"
}

# end_tracked_session COUNT: the link goes down and the session enters the log, which then holds
# COUNT records: those of the copy earlier.data, then the new session, which must come from the
# day the link came up and count the time it was up. Sets session_seconds to what it counts.
session_seconds=""
end_tracked_session() {
    take_link_down
    await 10 "the session to enter the log" logged "$1"
    no_error_box || fail "an error box is open after the disk had room again"
    end_program
    records_of "$scratch/earlier.data" | cmp -s - <(records_of "$app/Data.data" | head -n -1) ||
        fail "the log does not hold its earlier records and one more"
    local record day
    record=$("$logdump" "$app/Data.data" | tail -n 1) || fail "logdump cannot read the log"
    echo "the new session: $record"
    read -r day _ _ _ session_seconds <<<"$record"
    [ "$day" = "$link_day" ] || fail "the session's day $day is not $link_day, when the link came up"
}

# counted_whole_time SECONDS UP_SECONDS: a session counts the time its link was up.
counted_whole_time() {
    awk -v got="$1" -v want="$2" -v limit="$tolerance_seconds" \
        'BEGIN { d = got - want; exit !(d <= limit && -d <= limit) }'
}

checkpoint_on_full_disk() {
    start_tracked_session
    fill_disk
    check_full_disk_box disk-full-checkpoint-box
    unchanged "$app/Data.data" "$scratch/earlier.data"
    echo "PASS: the checkpoint failed on the full disk and the log is unchanged"

    make_room
    local checkpoint
    checkpoint=$(records_of "$app/Process")
    dismiss_error_box
    await 5 "a new checkpoint" checkpoint_moved_on "$checkpoint"
    echo "PASS: with room again and the box closed, the program checkpoints again"
    end_tracked_session $((earlier_sessions + 1))
    first_seconds=$session_seconds first_up_seconds=$link_up_seconds
    echo "PASS: the session entered the log after the earlier ones"
}

fold_on_full_disk() {
    cp "$app/Data.data" "$scratch/earlier.data"
    start_tracked_session
    kill_program
    take_link_down
    cp "$app/Process" "$scratch/waiting"
    fill_disk
    start_program "$app"
    check_full_disk_box disk-full-fold-box
    unchanged "$app/Data.data" "$scratch/earlier.data"
    unchanged "$app/Process" "$scratch/waiting"
    echo "PASS: the fold failed on the full disk; the log and the waiting checkpoint are unchanged"

    make_room
    dismiss_error_box
    await_program_up
    cat "$scratch/waiting" >>"$scratch/earlier.data"
    bring_link_up_today
    await 10 "the next session to fold the waiting one" checkpoint_moved_on \
        "$(records_of "$scratch/waiting")"
    end_tracked_session $((earlier_sessions + 3))
    counted_whole_time "$session_seconds" "$link_up_seconds" ||
        fail "the next session counts ${session_seconds}s, the link was up ${link_up_seconds}s"
    echo "PASS: the next session folded the waiting one first; both entered the log once"
}

# The desktop session ends the program while the disk is full: the final checkpoint of every
# counted second fails, the program says so on its error output and ends with a status that
# says it failed, so that a session manager or a script sees it.
quit_on_full_disk() {
    start_tracked_session
    fill_disk
    check_full_disk_box disk-full-quit-box
    kill -TERM "$program_pid"
    wait "$program_pid"
    local status=$?
    [ "$status" -ne 0 ] ||
        fail "the program ended with status 0 although the time counted last could not be saved"
    grep -q "Orvetto: the time counted last could not be saved: Disk full" "$scratch/orvetto.log" ||
        fail "the error output does not tell of the failed save"
    echo "PASS: ended on the full disk, the program said the last save failed, status $status"
    make_room
    take_link_down
}

run_test() {
    wait_clear_of_midnight 90
    app=$scratch/app
    mount_tmpfs "$app" "size=$(($(stat -c %s "$orvetto") / 1024 + room_kib))k"
    install_program "$orvetto" "$app"
    "$logseed" "$app/Data.data" "$(date -d yesterday +%d.%m.%Y)" "$earlier_sessions" ||
        fail "logseed cannot write the earlier sessions"
    cp "$app/Data.data" "$scratch/earlier.data"
    checkpoint_on_full_disk
    fold_on_full_disk
    quit_on_full_disk
    counted_whole_time "$first_seconds" "$first_up_seconds" ||
        fail "the session with the error box open counts ${first_seconds}s, the link was up" \
            "${first_up_seconds}s"
    echo "PASS: the session with the error box open counts ${first_seconds}s for the" \
        "${first_up_seconds}s the link was up"
}

reliability_main "$overall_limit_seconds" "$@"
