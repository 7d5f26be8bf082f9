#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The allowance's warnings on a desktop with no tray, told by the desktop's notification service
# (a mock of org.freedesktop.Notifications on a bus of the run's own): the share that warns comes
# once, is remembered in Orvetto.ini, and a restart tells only the next level, once reached.
#
#   allowance_notice.sh ORVETTO ARTIFACTS
#
# Needs Xvfb, openbox, xdotool, the X utilities, dbus-run-session and python3-dbusmock; without
# them it skips (exit 77), unless ORVETTO_REQUIRE_PRIVILEGED=1 demands it.
set -u
# shellcheck source-path=SCRIPTDIR source=desktop.sh
. "$(dirname "$0")/desktop.sh"

readonly overall_limit_seconds=120
# Debian's python, which holds python3-dbusmock, whatever python comes first in PATH.
readonly python=/usr/bin/python3

notices=""

notices_sent() { grep -c ' Notify ' "$notices" 2>/dev/null || true; }
notices_are() { [ "$(notices_sent)" -eq "$1" ]; }

start_notification_service() {
    notices=$scratch/notices.log
    start notifications "$python" -m dbusmock --session --template notification_daemon \
        --logfile "$notices"
    await 20 "the notification service on the bus" name_owned org.freedesktop.Notifications
}

# plan CORRECTION: an hour's allowance, warned at 80 %, with that much already used; the
# warnings already given, which the program keeps in the same file, stay.
plan() {
    local ini=$scratch/app/Orvetto.ini
    if [ -f "$ini" ]; then
        sed -i "s/^Correction=.*/Correction=$1/" "$ini"
    else
        printf '[Plan]\nAllowance=1:00\nWarnPercent=80\nCorrection=%s\n' "$1" >"$ini"
    fi
}

check_warned_once() {
    await 20 "the warning at 80 %" notices_are 1
    grep ' Notify ' "$notices" | grep -q '"Orvetto"' || fail "the notice came from another name: $(cat "$notices")"
    grep -q '^\[State\]' "$scratch/app/Orvetto.ini" ||
        fail "the warning given is not remembered: $(cat "$scratch/app/Orvetto.ini")"
    echo "PASS: with no tray the warning at 80 % came as the desktop's notice, and is remembered"
}

check_restart_tells_only_the_next_level() {
    stop_process "$program_pid"
    plan +1:00:00
    start_copy orvetto-again "$scratch/app/orvetto" "$scratch/session"
    program_pid=$started_pid
    await 20 "the warning of the whole allowance" notices_are 2
    local first second
    first=$(grep ' Notify ' "$notices" | sed -n 1p)
    second=$(grep ' Notify ' "$notices" | sed -n 2p)
    [ "${first#* }" != "${second#* }" ] || fail "the restart told the same warning again: $second"
    echo "PASS: a restart did not repeat the warning given, and told the allowance reached once"
}

run_test() {
    local orvetto=$1 artifacts=$2
    require_tools "$python" gdbus
    "$python" -c 'import dbusmock' 2>/dev/null ||
        unmet "needs python3-dbusmock (scripts/install-deps.sh test)"
    desktop_begin allowance-notice
    mkdir -p "$artifacts"
    start_display
    start_window_manager
    start_notification_service
    install_program "$orvetto" "$scratch/app"
    new_session "$scratch/session"
    plan +0:50:00
    start_copy orvetto "$scratch/app/orvetto" "$scratch/session"
    program_pid=$started_pid
    check_warned_once
    check_restart_tells_only_the_next_level
}

[ "$#" -eq 2 ] || fail "usage: $0 ORVETTO ARTIFACTS"
require_executables "$1"
require_desktop_tools
bound_time "$overall_limit_seconds" "$@"
private_bus "$@"
run_test "$@"
