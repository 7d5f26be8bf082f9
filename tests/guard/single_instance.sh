#!/bin/bash
# The guard that lets one copy of the program run per user session, held against real copies on
# a virtual desktop:
#
#   single_instance.sh twenty-at-once ORVETTO ARTIFACTS   twenty copies started at one moment
#   single_instance.sh killed-copy ORVETTO ARTIFACTS      a copy killed outright
#   single_instance.sh other-user ORVETTO ARTIFACTS       a copy of root's and one of nobody's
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

run_test() {
    local scenario=$1
    orvetto=$2 artifacts=$3
    desktop_begin "guard-$scenario"
    start_desktop
    case $scenario in
        twenty-at-once) check_twenty_at_once ;;
        killed-copy) check_killed_copy ;;
        other-user) check_other_user ;;
    esac
}

[ "$#" -eq 3 ] || fail "usage: $0 twenty-at-once|killed-copy|other-user ORVETTO ARTIFACTS"
case $1 in
    twenty-at-once | killed-copy | other-user) ;;
    *) fail "no scenario $1" ;;
esac
[ -x "$2" ] || fail "$2 is not an executable"
require_desktop_tools
require_tools flock stat
if [ "$1" = other-user ]; then
    [ "$(id -u)" -eq 0 ] || unmet "needs root to run a copy as another user"
fi
bound_time "$overall_limit_seconds" "$@"
run_test "$@"
