# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# What the reliability tests share, on top of the desktop of desktop.sh: the real program in a
# network and mount namespace of its own, a PPP link that comes and goes, folders on tmpfs
# mounts, the records of the log and the program's error boxes.
#
# Every test takes the same arguments,
#
#   TEST.sh ORVETTO PPPLINK LOGDUMP LOGSEED ERRORBOX_SAMPLE ARTIFACTS [MORE...]
#
# defines run_test and ends with reliability_main SECONDS "$@". That checks what the test needs
# (root, the tools, a tun device, namespaces; without them it skips with exit 77, unless
# ORVETTO_REQUIRE_PRIVILEGED=1 makes that a failure) and runs run_test on a display with a
# window manager, in a private network and mount namespace, within SECONDS. The links and mounts
# the test makes go with the namespace.

# shellcheck source-path=SCRIPTDIR source=../e2e/desktop.sh
. "$(dirname "${BASH_SOURCE[0]}")/../e2e/desktop.sh"

# shellcheck disable=SC2034 # some tests use only some of the tools
orvetto="" ppplink="" logdump="" logseed="" errorbox_sample=""
# What a test takes after the six arguments all of them take.
# shellcheck disable=SC2034 # only some tests take more
extra_args=()
# Further commands a test needs; it sets them before reliability_main.
test_tools=()
session=""
program_pid=""
# The process the program was started through, when not this shell, as strace.
run_pid=""
link_pid=""
link_up_seconds=""
error_box=""
mounts=()

check_preconditions() {
    [ "$(id -u)" -eq 0 ] || unmet "needs root for namespaces, links and mounts of its own"
    require_desktop_tools
    require_tools unshare mount umount mkfifo od sha256sum "${test_tools[@]}"
    [ -c /dev/net/tun ] || unmet "needs /dev/net/tun to make links"
    unshare --mount --net true 2>/dev/null ||
        unmet "cannot make network and mount namespaces (unshare --mount --net)"
}

reliability_main() {
    local limit=$1
    shift
    if [ "${1:-}" = --inside ]; then
        # shellcheck disable=SC2034 # artifacts is desktop.sh's
        orvetto=$2 ppplink=$3 logdump=$4 logseed=$5 errorbox_sample=$6 artifacts=$7
        # shellcheck disable=SC2034 # only some tests take more
        extra_args=("${@:8}")
        desktop_begin "$(basename "$0" .sh)"
        session=$scratch/session
        new_session "$session"
        start_display
        start_window_manager
        run_test
        exit
    fi
    [ "$#" -ge 6 ] ||
        fail "usage: $0 ORVETTO PPPLINK LOGDUMP LOGSEED ERRORBOX_SAMPLE ARTIFACTS [MORE...]"
    require_executables "${@:1:5}"
    check_preconditions
    exec timeout --kill-after=10 "$limit" unshare --mount --net -- bash "$0" --inside "$@"
}

# now_ms: milliseconds of the wall clock.
now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }

# ---- folders ----

# mount_tmpfs FOLDER OPTIONS: a tmpfs of its own on FOLDER, open to its owner alone for writing
# as a folder of the user's is (a tmpfs is open to all by itself), unless OPTIONS give a mode.
mount_tmpfs() {
    mkdir -p "$1"
    mount -t tmpfs -o "mode=0755,$2" orvetto-test "$1" || fail "cannot mount a tmpfs on $1"
    mounts+=("$1")
}

remount_read_only() { mount -o remount,ro "$1" || fail "cannot remount $1 read-only"; }

# A program still running under strace would outlive the stop of strace, which lets it go: it
# is killed first. It may still run from a mount: that is detached at once and goes with its
# last user.
desktop_on_cleanup() {
    local fields index
    if [ -n "$run_pid" ] && fields=$(sed 's/.*) //' "/proc/$program_pid/stat" 2>/dev/null) &&
        [ "$(cut -d ' ' -f 2 <<<"$fields")" = "$run_pid" ]; then
        kill -KILL "$program_pid"
    fi
    for ((index = ${#mounts[@]} - 1; index >= 0; index--)); do
        umount --lazy "${mounts[index]}"
    done
    for user in "${users_made[@]}"; do
        pkill -KILL -u "$user" 2>/dev/null
        userdel "$user" 2>/dev/null || echo "could not remove the test's user $user" >&2
    done
}

# ---- users ----

users_made=()

# make_user NAME: a user of the system, made for the test with a home folder in the scratch
# folder, and removed at its end.
make_user() {
    chmod 711 "$scratch"
    useradd --no-user-group --gid nogroup --home-dir "$scratch/home-$1" --create-home \
        --shell /usr/sbin/nologin "$1" || fail "cannot make the user $1"
    users_made+=("$1")
}

# as_user NAME COMMAND...: runs COMMAND as the user, in its home folder.
as_user() {
    local user=$1
    shift
    setpriv --reuid="$user" --regid=nogroup --init-groups -- env HOME="$scratch/home-$user" "$@"
}

# folder_state FOLDER: the names and contents of the files in a folder, one line each.
folder_state() { (cd "$1" && find . -type f -exec sha256sum {} + | sort -k 2); }

# records_of FILE: the records of a log, one line of hex each; nothing for a missing file.
records_of() {
    [ ! -e "$1" ] || od -An -v -tx1 -w32 "$1" | tr -d ' '
}

# ---- the program ----

# start_program FOLDER: starts the copy of the program in FOLDER in the test's user session.
start_program() {
    start_copy orvetto "$1/orvetto" "$session"
    program_pid=$started_pid
    run_pid=""
}

# Only the main window's existence counts: it may go into the tray at once.
program_up() {
    process_running "$program_pid" || fail "the program ended at its start"
    xdotool search --all --pid "$program_pid" --name '^Orvetto$' >/dev/null 2>&1
}

await_program_up() { await 30 "the program's main window" program_up; }

end_program() { stop_process "$program_pid"; }

# kill_program: kills the program outright; it must have run until then.
kill_program() {
    kill -KILL "$program_pid" 2>/dev/null
    wait "${run_pid:-$program_pid}" 2>/dev/null
    local status=$?
    [ "$status" -eq 137 ] || fail "the program ended by itself before its kill (status $status)"
}

# ---- the PPP link ----

link_ready() {
    grep -qx ready "$scratch/ppplink.out" && return 0
    process_running "$link_pid" || fail "ppplink ended without making the link"
    return 1
}

link_is_up() { [ -n "$link_pid" ]; }

# One PPP link, up with carrier until take_link_down. Its input, a pipe it holds both ends of,
# never ends: it goes at the TERM of take_link_down.
bring_link_up() {
    [ -p "$scratch/ppplink.in" ] || mkfifo "$scratch/ppplink.in"
    "$ppplink" --ppp 1 --name-prefix ppp <>"$scratch/ppplink.in" >"$scratch/ppplink.out" \
        2>>"$scratch/ppplink.log" &
    link_pid=$!
    desktop_pids+=("$link_pid")
    await 20 "the PPP link" link_ready
}

# Sets link_up_seconds to the time the link was up.
take_link_down() {
    kill -TERM "$link_pid"
    wait "$link_pid" || fail "ppplink failed"
    link_pid=""
    link_up_seconds=$(sed -n 's/^down //p' "$scratch/ppplink.out")
    [ -n "$link_up_seconds" ] || fail "ppplink did not report the up time"
}

# ---- error boxes ----

is_dialog() { xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG; }

# error_boxes PID: the shown error boxes of the process, its dialogs captioned Orvetto.
error_boxes() {
    local window
    for window in $(shown_windows_of "$1"); do
        if [ "$(xdotool getwindowname "$window" 2>/dev/null)" = Orvetto ] && is_dialog "$window"
        then
            echo "$window"
        fi
    done
}

error_box_shown() {
    process_running "$program_pid" || fail "the program ended instead of showing an error box"
    error_box=$(error_boxes "$program_pid")
    [ -n "$error_box" ] || return 1
    [ "$(wc -l <<<"$error_box")" -eq 1 ] ||
        fail "the program shows $(wc -l <<<"$error_box") error boxes at once"
}

# await_error_box SECONDS: waits for the program's error box and sets error_box.
await_error_box() { await "$1" "an error box" error_box_shown; }

# watch_error_box SECONDS: for SECONDS, ten looks a second, the program runs and shows exactly
# the one error box error_box: the failures that repeat meanwhile open no other.
watch_error_box() {
    local until=$(($(now_ms) + $1 * 1000)) boxes looks=0
    while [ "$(now_ms)" -lt "$until" ]; do
        process_running "$program_pid" || fail "the program ended while its error box was open"
        boxes=$(error_boxes "$program_pid")
        [ "$boxes" = "$error_box" ] ||
            fail "after ${looks} looks the error boxes open are [$(echo "$boxes" | xargs)]," \
                "not just $error_box"
        looks=$((looks + 1))
        sleep 0.1
    done
    echo "PASS: for ${1}s ($looks looks) the program ran and showed one error box, no other"
}

sample_box=""

sample_box_shown() {
    sample_box=$(error_boxes "$1")
    [ -n "$sample_box" ]
}

# check_error_box_reads TEXT NAME: the error box looks as the program's error box reading TEXT
# does on this display, drawn by the sample; its picture is kept in artifacts as NAME.png.
check_error_box_reads() {
    local picture=$artifacts/$2.png sample
    keep_settled_picture "$error_box" "$picture"
    start errorbox-sample env XDG_RUNTIME_DIR="$session/runtime" "$errorbox_sample" "$1"
    sample=$started_pid
    await 20 "the sample box reading $1" sample_box_shown "$sample"
    keep_settled_picture "$sample_box" "$scratch/sample-box.png"
    stop_process "$sample"
    same_picture "$picture" "$scratch/sample-box.png" ||
        fail "the error box does not read \"$1\" (see $picture)"
    echo "PASS: the error box, captioned Orvetto, reads \"$1\""
}

no_error_box() { [ -z "$(error_boxes "$program_pid")" ]; }

error_box_gone() { ! error_boxes "$program_pid" | grep -qx "$error_box"; }

# dismiss_error_box: presses Enter in the error box, which closes it. Another may follow.
dismiss_error_box() {
    press_key_in "$error_box" Return
    await 10 "the error box to close" error_box_gone
}

# traced_program_found PROGRAM: true once PROGRAM, run under strace as run_pid, is found; its
# number is then in program_pid (strace runs a child of its own first, to try its filter).
traced_program_found() {
    local program=$1 children=() child
    read -ra children 2>/dev/null <"/proc/$run_pid/task/$run_pid/children"
    for child in "${children[@]}"; do
        if [ "$(readlink "/proc/$child/exe")" = "$program" ]; then
            program_pid=$child
            return 0
        fi
    done
    return 1
}
