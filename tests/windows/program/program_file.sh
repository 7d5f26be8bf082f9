#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# orvetto.exe as Explorer and the loader see it: a program of the GUI subsystem, so that no
# console window opens beside it; its version information, manifest and icon of every size; and
# nothing to load but the system's own DLLs, so that it runs as the one file it is.
set -eu
# shellcheck source-path=SCRIPTDIR source=wine_desktop.sh
source "$(dirname "$0")/wine_desktop.sh"
bound_time 120 "$@"
desktop_begin windows-program-file
[ -x "$wine_dir/wine64" ] || unmet "needs wine64 (scripts/install-deps.sh windows)"
export WINEPREFIX=$scratch/prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
facts=$(wine_run "${ORVETTO_PROGRAM_FACTS:?}" "$(wine_run winepath -w "$ORVETTO_EXE" 2>/dev/null | tr -d '\r')" |
    tr -d '\r')
"$wine_dir/wineserver" -k 2>/dev/null || true
echo "$facts"
expect() { grep -qxF "$1" <<<"$facts" || fail "orvetto.exe lacks $1"; }
expect Subsystem=gui
expect ProductName=Orvetto
expect ProductVersion=1.0
expect FileVersion=1.0
expect OriginalFilename=orvetto.exe
expect Manifest=yes
expect IconSizes=16,24,32,48,64,128,256
grep -q '^LegalCopyright=Copyright (C) 2026 Orvetto authors' <<<"$facts" || fail "no copyright"
# The system's DLLs only: no Qt, no C++ run time, no libgcc or winpthreads of the compiler.
foreign=$(sed -n 's/^Imports=//p' <<<"$facts" | grep -viE '^(advapi32|authz|comdlg32|d3d9|d3d11|dwmapi|dxgi|gdi32|imm32|iphlpapi|kernel32|msvcrt|netapi32|ole32|oleaut32|shcore|shell32|shlwapi|user32|userenv|uxtheme|version|winmm|ws2_32|wtsapi32|api-ms-win-[a-z0-9-]+)\.dll$' || true)
[ -z "$foreign" ] || fail "orvetto.exe needs DLLs that Windows does not have: $foreign"
echo "PASS: orvetto.exe is one GUI program with its resources"
