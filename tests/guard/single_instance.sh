#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The guard that lets one copy of the program run per user session, held against real copies on
# a virtual desktop:
#
#   single_instance.sh twenty-at-once ORVETTO ARTIFACTS   twenty copies started at one moment
#   single_instance.sh killed-copy ORVETTO ARTIFACTS      a copy killed outright
#   single_instance.sh other-user ORVETTO ARTIFACTS       a copy of root's and one of nobody's
#   single_instance.sh one-folder ORVETTO ARTIFACTS       copies of other sessions on one folder
#   single_instance.sh planted-locks ORVETTO ARTIFACTS    lock files planted as links to held locks
#   single_instance.sh open-runtime ORVETTO ARTIFACTS     a runtime folder others can write to
#
# Needs Xvfb, openbox, trayer, xdotool and the X utilities, and other-user needs root; without
# them it skips (exit 77), unless ORVETTO_REQUIRE_PRIVILEGED=1 demands it.
set -u
# shellcheck source-path=SCRIPTDIR source=../e2e/desktop.sh
. "$(dirname "$0")/../e2e/desktop.sh"

readonly overall_limit_seconds=150
readonly copies_at_once=20

# lock_id FILE: the file as /proc/locks names it: its device's major and minor number in
# hexadecimal, and its inode.
lock_id() {
    local device inode
    read -r device inode < <(stat -c '%d %i' "$1" 2>/dev/null) || return 1
    local major=$(((device >> 8) & 0xfff)) minor=$(((device & 0xff) | ((device >> 12) & 0xfff00)))
    printf '%02x:%02x:%d' "$major" "$minor" "$inode"
}

# lock_holder FILE: the process that holds a flock on FILE.
lock_holder() {
    local id
    id=$(lock_id "$1") || return 1
    awk -v id="$id" '$2 == "FLOCK" && $6 == id { print $5 }' /proc/locks
}

# lock_waiters FILE: how many processes wait for a flock on FILE.
lock_waiters() {
    awk -v id="$(lock_id "$1")" '$2 == "->" && $7 == id' /proc/locks | wc -l
}

guard_of() { echo "$1/runtime/MYPROGRAM_CHECKEXIST"; }

# runs_normally PID SESSION: the copy holds its session's guard and has its icon in the tray.
runs_normally() {
    process_running "$1" || fail "copy $1 ended"
    [ "$(lock_holder "$(guard_of "$2")")" = "$1" ] && has_tray_icon "$1"
}

# ---- twenty copies at one moment ----

copies=()
winner=""

gate_waiters_are() { [ "$(lock_waiters "$scratch/gate")" -eq "$1" ]; }

# Each copy waits at a gate, a shared flock behind this shell's exclusive one; lifting it lets all
# of them on at once.
start_copies_at_once() {
    local app=$1 session=$2 index
    : >"$scratch/gate"
    exec 8>"$scratch/gate"
    flock -x 8
    for ((index = 1; index <= copies_at_once; index++)); do
        start_copy "copy-$index" "$app/orvetto" "$session" \
            sh -c 'flock -s 9 && exec "$@" 9<&-' gate 8>&- 9<"$scratch/gate"
        copies+=("$started_pid")
    done
    await 30 "all copies at the gate" gate_waiters_are "$copies_at_once"
    flock -u 8
    exec 8>&-
}

# Every copy has either taken the guard and gone into the tray or shown the box Information.
copies_settled() {
    local session=$1 pid
    winner=$(lock_holder "$(guard_of "$session")")
    [ -n "$winner" ] && has_tray_icon "$winner" || return 1
    for pid in "${copies[@]}"; do
        process_running "$pid" || fail "copy $pid ended before its box was answered"
        [ "$pid" = "$winner" ] || has_shown_window_named "$pid" Information || return 1
    done
}

answer_box_of() {
    await_shown_window 10 "$1" Information
    press_key_in "$found_window" Return
    await 10 "copy $1 to end after OK" process_gone "$1"
    wait "$1" || fail "copy $1 ended with status $?"
}

check_twenty_at_once() {
    local app=$scratch/app session=$scratch/session pid
    install_program "$orvetto" "$app"
    new_session "$session"
    start_copies_at_once "$app" "$session"
    await 90 "one copy in the tray and the box Information from all others" \
        copies_settled "$session"
    [[ " ${copies[*]} " == *" $winner "* ]] || fail "the guard is held by $winner, not a copy"
    for pid in "${copies[@]}"; do
        [ "$pid" = "$winner" ] || answer_box_of "$pid"
    done
    await 10 "the copy that won to run on" runs_normally "$winner" "$session"
    echo "PASS: of $copies_at_once copies started at once, $winner runs; the others said so, ended"
}

# ---- a copy killed outright ----

check_killed_copy() {
    local app=$scratch/app session=$scratch/session first second
    install_program "$orvetto" "$app"
    new_session "$session"
    start_copy first "$app/orvetto" "$session"
    first=$started_pid
    await 30 "the first copy in the tray" runs_normally "$first" "$session"
    kill -KILL "$first"
    await 10 "the killed copy to end" process_gone "$first"
    wait "$first"
    flock -n "$(guard_of "$session")" true || fail "the killed copy left its guard locked"
    start_copy second "$app/orvetto" "$session"
    second=$started_pid
    await 30 "the next copy in the tray" runs_normally "$second" "$session"
    ! has_shown_window_named "$second" Information || fail "the next copy said one was running"
    echo "PASS: a copy killed with SIGKILL left no lock; the next one started normally"
}

# ---- root's copy and nobody's ----

as_nobody=()
nobody_home=""

prepare_nobody() {
    id nobody >/dev/null 2>&1 || unmet "needs the user nobody"
    # nobody has to reach its own folders inside the scratch folder.
    chmod 711 "$scratch"
    nobody_home=$scratch/nobody-home
    mkdir "$nobody_home"
    chown nobody "$nobody_home"
    as_nobody=(setpriv --reuid=nobody --regid="$(id -g nobody)" --init-groups --
        env HOME="$nobody_home")
}

# start_user_copy USER ROUND: a copy of root's or nobody's, in a folder and session of its own,
# which has to run normally; sets started_pid.
start_user_copy() {
    local user=$1 app=$scratch/$1-app-$2 session=$scratch/$1-session-$2
    local -a as_user=()
    install_program "$orvetto" "$app"
    if [ "$user" = nobody ]; then
        chown -R nobody "$app"
        as_user=("${as_nobody[@]}")
    fi
    new_session "$session" "$user"
    start_copy "$user-$2" "$app/orvetto" "$session" "${as_user[@]}"
    await 30 "$user's copy in the tray" runs_normally "$started_pid" "$session"
}

# check_side_by_side FIRST SECOND ROUND: FIRST's copy keeps running when SECOND's starts.
check_side_by_side() {
    local round=$3 first second
    start_user_copy "$1" "$round"
    first=$started_pid
    start_user_copy "$2" "$round"
    second=$started_pid
    await 10 "$1's copy to run on beside $2's" runs_normally "$first" "$scratch/$1-session-$round"
    stop_process "$second"
    stop_process "$first"
}

check_other_user() {
    prepare_nobody
    check_side_by_side root nobody 1
    check_side_by_side nobody root 2
    echo "PASS: root's copy and nobody's ran side by side, whichever came first"
}

# ---- copies of other sessions on one folder ----

# runs_alone PID: the copy has its icon in the tray and said nothing.
runs_alone() {
    process_running "$1" || fail "copy $1 ended"
    has_tray_icon "$1" && ! has_shown_window_named "$1" Information
}

# refused_copy FOLDER PID COMMAND...: a further copy of FOLDER, started through COMMAND, says
# that one runs and ends after OK; the running copy PID goes on.
refused_copy() {
    local app=$1 running=$2 second
    shift 2
    start "refused-$RANDOM" "$@" "$app/orvetto"
    second=$started_pid
    answer_box_of "$second"
    runs_alone "$running" || fail "the running copy changed when another was refused"
}

# Sessions of su, ssh -X or a desktop without a runtime folder have runtime folders of their own
# (or none): the lock of the data folder still lets only one copy work on it.
check_one_folder() {
    local app=$scratch/app first
    install_program "$orvetto" "$app"
    new_session "$scratch/session-1"
    new_session "$scratch/session-2"
    start_copy first "$app/orvetto" "$scratch/session-1"
    first=$started_pid
    await 30 "the first copy in the tray" runs_alone "$first"
    refused_copy "$app" "$first" env XDG_RUNTIME_DIR="$scratch/session-2/runtime"
    refused_copy "$app" "$first" env -u XDG_RUNTIME_DIR
    [ "$(lock_holder "$app/Data.lock")" = "$first" ] || fail "the first copy holds no lock on $app"
    stop_process "$first"
    echo "PASS: copies of another session and of none on the same folder said one runs, ended"
}

# ---- lock files planted as links ----

is_locked() { [ -n "$(lock_holder "$1")" ]; }

# A lock held elsewhere, as another user's program or a planted file would hold one.
hold_lock_on() {
    : >"$1"
    start "holder-$RANDOM" flock -x "$1" sleep 600
    await 10 "the lock on $1" is_locked "$1"
}

check_planted_locks() {
    local app=$scratch/app session=$scratch/session copy
    install_program "$orvetto" "$app"
    new_session "$session"
    hold_lock_on "$scratch/held"
    ln -s "$scratch/held" "$(guard_of "$session")"
    ln -s "$scratch/held" "$app/Data.lock"
    start_copy planted "$app/orvetto" "$session"
    copy=$started_pid
    await 30 "the copy in the tray despite the planted locks" runs_alone "$copy"
    if [ -L "$(guard_of "$session")" ] || [ -L "$app/Data.lock" ]; then
        fail "a planted link is still in place"
    fi
    if [ "$(lock_holder "$(guard_of "$session")")" != "$copy" ] ||
        [ "$(lock_holder "$app/Data.lock")" != "$copy" ]; then
        fail "the copy does not hold its locks"
    fi
    [ ! -s "$scratch/held" ] || fail "the planted links' target was written to"
    refused_copy "$app" "$copy" env XDG_RUNTIME_DIR="$session/runtime"
    stop_process "$copy"
    echo "PASS: links planted as both lock files to a held lock were replaced; the copy ran"
}

# ---- a runtime folder others can write to ----

check_open_runtime() {
    local app=$scratch/app open=$scratch/open-runtime copy
    install_program "$orvetto" "$app"
    mkdir -m 1777 "$open"
    hold_lock_on "$open/MYPROGRAM_CHECKEXIST"
    start copy env XDG_RUNTIME_DIR="$open" "$app/orvetto"
    copy=$started_pid
    await 30 "the copy in the tray despite the lock in the open folder" runs_alone "$copy"
    [ "$(lock_holder "$HOME/.cache/orvetto-runtime/MYPROGRAM_CHECKEXIST")" = "$copy" ] ||
        fail "the copy holds no guard in its private folder"
    refused_copy "$app" "$copy" env XDG_RUNTIME_DIR="$open"
    stop_process "$copy"
    echo "PASS: a runtime folder others can write to was not used; the guard went to a private one"
}

# ---- no runtime folder, and a fresh account ----

# Copies of two folders in a session without a runtime folder, on an account whose cache folder
# and its parents are not there yet: they are made, the user's alone, and the second copy says
# one runs. With the guard's folder another user's, a private one in /tmp serves.
check_no_cache() {
    local first cache=$scratch/fresh/home/.cache
    local session=(env -u XDG_RUNTIME_DIR XDG_CACHE_HOME="$cache")
    install_program "$orvetto" "$scratch/app-1"
    install_program "$orvetto" "$scratch/app-2"
    start first "${session[@]}" "$scratch/app-1/orvetto"
    first=$started_pid
    await 30 "the first copy in the tray" runs_alone "$first"
    [ "$(lock_holder "$cache/orvetto-runtime/MYPROGRAM_CHECKEXIST")" = "$first" ] ||
        fail "the first copy holds no guard in $cache/orvetto-runtime"
    for folder in "$scratch/fresh" "$scratch/fresh/home" "$cache" "$cache/orvetto-runtime"; do
        [ "$(stat -c %a "$folder")" = 700 ] || fail "$folder was made open to others"
    done
    refused_copy "$scratch/app-2" "$first" "${session[@]}"
    stop_process "$first"
    echo "PASS: with no runtime and no cache folder the guard's folders were made; a second copy ended"

    if [ "$(id -u)" -eq 0 ]; then
        local made_tmp=yes
        [ ! -e /tmp/orvetto-runtime-0 ] || made_tmp=""
        rm -f "$cache/orvetto-runtime/MYPROGRAM_CHECKEXIST"
        chown nobody "$cache/orvetto-runtime"
        start first "${session[@]}" "$scratch/app-1/orvetto"
        first=$started_pid
        await 30 "the first copy in the tray" runs_alone "$first"
        [ "$(lock_holder "/tmp/orvetto-runtime-0/MYPROGRAM_CHECKEXIST")" = "$first" ] ||
            fail "with the cache's folder another user's, the guard is not in /tmp/orvetto-runtime-0"
        refused_copy "$scratch/app-2" "$first" "${session[@]}"
        stop_process "$first"
        [ -z "$made_tmp" ] || rm -rf /tmp/orvetto-runtime-0
        echo "PASS: with the guard's folder another user's, a private one in /tmp served"
    fi
}

run_test() {
    local scenario=$1
    orvetto=$2 artifacts=$3
    desktop_begin "guard-$scenario"
    start_desktop
    case $scenario in
        twenty-at-once) check_twenty_at_once ;;
        killed-copy) check_killed_copy ;;
        other-user) check_other_user ;;
        one-folder) check_one_folder ;;
        planted-locks) check_planted_locks ;;
        open-runtime) check_open_runtime ;;
        no-cache) check_no_cache ;;
    esac
}

[ "$#" -eq 3 ] || fail "usage: $0 SCENARIO ORVETTO ARTIFACTS (see above)"
case $1 in
    twenty-at-once | killed-copy | other-user | one-folder | planted-locks | open-runtime | no-cache) ;;
    *) fail "no scenario $1" ;;
esac
require_executables "$2"
require_desktop_tools
require_tools flock stat
if [ "$1" = other-user ]; then
    [ "$(id -u)" -eq 0 ] || unmet "needs root to run a copy as another user"
fi
bound_time "$overall_limit_seconds" "$@"
run_test "$@"
