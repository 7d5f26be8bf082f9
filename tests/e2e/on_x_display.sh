#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on a virtual X display of its own, with Qt's X platform: for the tests of the
# windows that need what only a real display gives, such as the desktop's services.
#
#   on_x_display.sh COMMAND...
#
# Without Xvfb it skips (exit 77), unless ORVETTO_REQUIRE_PRIVILEGED=1 demands it.
set -u
# shellcheck source-path=SCRIPTDIR source=desktop.sh
. "$(dirname "$0")/desktop.sh"

[ "$#" -ge 1 ] || fail "usage: $0 COMMAND..."
require_tools Xvfb xprop timeout setpriv
desktop_begin on-x-display
start_display
QT_QPA_PLATFORM=xcb "$@"
