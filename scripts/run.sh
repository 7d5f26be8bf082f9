#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the built program; it needs a graphical desktop.
set -eu
program="$(dirname "$0")/../build/orvetto"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Orvetto is a desktop program and there is no display here (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
    echo "To run it under a virtual display:  xvfb-run -a $program" >&2
    exit 1
fi
exec "$program"
