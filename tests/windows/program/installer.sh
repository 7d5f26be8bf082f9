#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installer Orvetto-<version>-win64-setup.exe under wine: /S installs the program, its help
# and its uninstaller into Program Files with a Start-menu shortcut and the uninstall entry of
# Add/Remove Programs; the installed program starts, keeps its files in the user's
# %LOCALAPPDATA%\Orvetto (Program Files is no place for them) and counts a connection; /S
# uninstalls all of it and the Run value, and keeps the user's log and settings.
set -eu
# shellcheck source-path=SCRIPTDIR source=wine_desktop.sh
source "$(dirname "$0")/wine_desktop.sh"
bound_time 300 "$@"
wine_begin windows-installer
[ -f "${ORVETTO_INSTALLER:-}" ] || fail "no ORVETTO_INSTALLER"

uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvetto'
run_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Run'
installed=$WINEPREFIX/drive_c/Program\ Files/Orvetto
shortcut=$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/Orvetto.lnk
# reg_value KEY NAME: the value's data as reg prints it.
reg_value() {
    wine_run reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
        sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}

wine_run "$ORVETTO_INSTALLER" /S >"$scratch/install.log" 2>&1 || fail "the installer failed"
for file in orvetto.exe help.chm uninstall.exe; do
    [ -f "$installed/$file" ] || fail "no $file in Program Files\\Orvetto"
done
cmp -s "$installed/orvetto.exe" "$ORVETTO_EXE" || fail "the installed orvetto.exe is not the built one"
[ -f "$shortcut" ] || fail "no Start-menu shortcut"
[ "$(reg_value "$uninstall_key" DisplayName)" = Orvetto ] || fail "no uninstall entry"
[ "$(reg_value "$uninstall_key" DisplayVersion)" = 1.0 ] || fail "DisplayVersion $(reg_value "$uninstall_key" DisplayVersion)"
[ "$(reg_value "$uninstall_key" Publisher)" = "Orvetto authors" ] || fail "no Publisher"
[ "$(reg_value "$uninstall_key" DisplayIcon)" = '"C:\Program Files\Orvetto\orvetto.exe",0' ] ||
    fail "DisplayIcon $(reg_value "$uninstall_key" DisplayIcon)"
[ "$(reg_value "$uninstall_key" UninstallString)" = '"C:\Program Files\Orvetto\uninstall.exe"' ] ||
    fail "UninstallString $(reg_value "$uninstall_key" UninstallString)"
size=$(reg_value "$uninstall_key" EstimatedSize)
[ $((size)) -gt $(($(stat -c %s "$ORVETTO_EXE") / 1024)) ] || fail "EstimatedSize $size KiB"

# The installed program runs from Program Files and keeps its files in the user's folder.
user_files=$(wine_run winepath -u "$(wine_run cmd /c 'echo %LOCALAPPDATA%' 2>/dev/null | tr -d '\r')" \
    2>/dev/null)/Orvetto
start_desktop_with 'C:\Program Files\Orvetto\orvetto.exe'
await 60 "the installed program's icon in the tray" tray_icon_drawn
run_value_is() { [ "$(reg_value "$run_key" Orvetto)" = "$1" ]; }
await 10 "the installed program's Run value" \
    run_value_is '"C:\Program Files\Orvetto\orvetto.exe"'
set_connections 1
await 10 "the checkpoint in %LOCALAPPDATA%\\Orvetto" test -s "$user_files/Process"
set_connections 0
await 10 "the session in the log" test -s "$user_files/Data.data"
[ "$(stat -c %s "$user_files/Data.data")" -eq 32 ] || fail "the log holds $(stat -c %s "$user_files/Data.data") bytes"
{ [ ! -e "$installed/Data.data" ] && [ ! -e "$installed/Option.opt" ]; } ||
    fail "the program kept its files in Program Files"
tray_right_click
await 5 "the tray menu" menu_shown
menu_item "$item_exit"
await 10 "the question before quitting" box_shown Confirm
answer_box Confirm
await 20 "the program to end" program_ended

# The uninstaller hands its work to a copy of itself and returns at once.
wine_run "$installed/uninstall.exe" /S >"$scratch/uninstall.log" 2>&1 || fail "the uninstaller failed"
await 60 "the program folder to go" test ! -e "$installed"
await 10 "the shortcut to go" test ! -e "$shortcut"
[ -z "$(reg_value "$uninstall_key" DisplayName)" ] || fail "the uninstall entry stayed"
[ -z "$(reg_value "$run_key" Orvetto)" ] || fail "the Run value stayed"
for file in Data.data Option.opt; do
    [ -s "$user_files/$file" ] || fail "the uninstaller took the user's $file"
done
echo "PASS: the installer and the uninstaller under wine"
