#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installed program on a desktop: it starts into the tray, keeps its files in the user's data
# folder (it cannot write beside /usr/bin), writes a valid autostart entry for /usr/bin/orvetto
# and finds its help where the package put it; its command line answers with no display, also
# while it runs in the tray.
#
#   installed_smoke.sh [PROGRAM]      (default /usr/bin/orvetto)
#
# Run after `apt-get install ./build/orvetto_*.deb`. Needs Xvfb, openbox, trayer, xdotool and the
# X utilities; without them, or without the installed program, it skips (exit 77), unless
# ORVETTO_REQUIRE_PRIVILEGED=1 demands it.
set -u
# shellcheck source-path=SCRIPTDIR source=desktop.sh
. "$(dirname "$0")/desktop.sh"

readonly installed=${1:-/usr/bin/orvetto}

data_written() { [ -s "$HOME/.local/share/Orvetto/Option.opt" ]; }
entry_written() { grep -qx "Exec=\"$installed\"" "$session/config/autostart/Orvetto.desktop" 2>/dev/null; }

# command_line ARGUMENTS...: the installed program's command line, with no display.
command_line() { env -u DISPLAY "$installed" "$@"; }

check_version() {
    local version
    version=$(command_line --version) || fail "$installed --version failed"
    [ "$version" = "Orvetto 1.0" ] || fail "$installed --version printed $version"
    [ -z "$(ls -A "$HOME")" ] || fail "$installed --version wrote into $HOME: $(ls -A "$HOME")"
    echo "PASS: $installed --version printed $version with no display and wrote nothing"
}

check_report_and_entry() {
    local report entry=$session/config/autostart/Orvetto.desktop
    report=$(command_line --report) || fail "$installed --report failed"
    [ "$(head -n1 <<<"$report")" = "$(date +%d.%m.%Y)" ] || fail "the report is not today's: $report"
    grep -q '^Общее время за месяц:   0:00:00$' <<<"$report" || fail "the report reads: $report"
    desktop-file-validate "$entry" || fail "the autostart entry is not valid"
    grep -qx "TryExec=$installed" "$entry" || fail "the autostart entry names no TryExec=$installed"
    echo "PASS: $installed --report printed today's report beside the running program; the" \
        "autostart entry is valid and names $installed in TryExec"
}

main() {
    desktop_begin installed-smoke
    check_version
    start_desktop
    session=$scratch/session
    new_session "$session"
    start_copy orvetto "$installed" "$session"
    local pid=$started_pid
    await 30 "the installed program's tray icon" has_tray_icon "$pid"
    await 20 "the settings in the user's data folder" data_written
    await 10 "the autostart entry for $installed" entry_written
    [ ! -e "$(dirname "$installed")/Option.opt" ] || fail "the program wrote beside $installed"
    [ -f "$HOME/.local/share/Orvetto/Кирпич.color" ] || fail "no default scheme in the data folder"
    check_report_and_entry
    echo "PASS: $installed runs from the tray and keeps its files in ~/.local/share/Orvetto"
}

require_desktop_tools
require_tools desktop-file-validate
[ -x "$installed" ] || unmet "the installed program $installed is missing"
[ -f /usr/share/orvetto/help.html ] || fail "the package put no help in /usr/share/orvetto"
bound_time 60 "$@"
main "$@"
