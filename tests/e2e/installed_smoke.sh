#!/bin/bash
# The installed program on a desktop: it starts into the tray, keeps its files in the user's data
# folder (it cannot write beside /usr/bin), writes its autostart entry for /usr/bin/orvetto and
# finds its help where the package put it.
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

main() {
    desktop_begin installed-smoke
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
    echo "PASS: $installed runs from the tray and keeps its files in ~/.local/share/Orvetto"
}

require_desktop_tools
[ -x "$installed" ] || unmet "the installed program $installed is missing"
[ -f /usr/share/orvetto/help.html ] || fail "the package put no help in /usr/share/orvetto"
bound_time 60 "$@"
main "$@"
