#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real orvetto.exe in the notification area of wine's desktop: it starts hidden into the
# tray with no taskbar button; the first right click shows the menu, which has no button of its
# own; "Открыть Orvetto" and a double click on the icon show the window with one button; each of
# "Статистика", "Справка" and "Выход" does its work; a second copy says that one runs and ends
# while the first goes on.
set -eu
# shellcheck source-path=SCRIPTDIR source=wine_desktop.sh
source "$(dirname "$0")/wine_desktop.sh"
bound_time 300 "$@"
wine_begin windows-tray

install_portable
cp "${ORVETTO_OPEN_RECORDER:?}" "$WINEPREFIX/drive_c/open_recorder.exe"
wine_run reg add 'HKCR\.chm' /ve /d Orvetto.TestHelp /f >/dev/null 2>&1
wine_run reg add 'HKCR\Orvetto.TestHelp\shell\open\command' /ve \
    /d '"C:\open_recorder.exe" "%1"' /f >/dev/null 2>&1
export ORVETTO_OPEN_RECORD='C:\open-record.txt'
open_record=$WINEPREFIX/drive_c/open-record.txt

start_program
await 60 "the program's icon in the tray" tray_icon_drawn
main_window_hidden || fail "a start into the tray showed the main window"
await 5 "no taskbar button for a program in the tray" taskbar_buttons_are 0
screenshot tray

# The first right click shows the menu at once: the notification area tells of it once the
# button is up, so there is no release left to wait for.
tray_right_click
await 5 "the tray menu on the first right click" menu_shown
screenshot tray-menu
await 5 "no taskbar button for the menu" taskbar_buttons_are 0

# "Открыть Orvetto" shows the window, with one taskbar button.
menu_item "$item_open"
await 10 "the window after Открыть Orvetto" main_window_shown
await 5 "the menu to close" menu_hidden
await 5 "one taskbar button for the open window" taskbar_buttons_are 1

# Its close panel hides it into the tray; a double click on the icon shows it again.
window=$(main_window)
click_in "$window" 259 9
await 10 "the close panel to hide the window" main_window_hidden
tray_double_click
await 10 "the main window after a double click on the icon" main_window_shown
screenshot main-window

# The first right click after that shows the menu too, and a click elsewhere closes it.
tray_right_click
await 5 "the tray menu on the first right click after opening the window" menu_shown
await 5 "one taskbar button with the window and the menu open" taskbar_buttons_are 1
click_at 100 300
await 5 "the menu to close on a click elsewhere" menu_hidden

# "Статистика" shows the statistics; its close panel closes them.
tray_right_click
await 5 "the tray menu" menu_shown
menu_item "$item_statistics"
await 10 "the statistics after Статистика" box_shown Статистика
screenshot statistics
click_in "$(shown_window '^Qt[0-9]+QWindowIcon$' Статистика)" 433 9
await 10 "the close panel to close the statistics" box_gone Статистика

# "Справка" hands help.chm beside the program to the shell's handler of .chm files.
tray_right_click
await 5 "the tray menu" menu_shown
menu_item "$item_help"
await 20 "the help handler to be started" test -s "$open_record"
iconv -f UTF-16LE -t UTF-8 "$open_record" | grep -qx 'C:\\Orvetto\\help.chm' ||
    fail "help went elsewhere: $(iconv -f UTF-16LE -t UTF-8 "$open_record")"

# A second copy says that one runs, and ends; the first goes on.
start second-copy "$wine_dir/wine64" 'C:\Orvetto\orvetto.exe'
second=$started_pid
await 20 "the second copy's box" box_shown Information
screenshot already-running
answer_box Information
await 20 "the second copy to end" process_gone "$second"
program_running || fail "the first copy ended with the second"

# "Выход" asks, and Yes ends the program and takes the icon away.
tray_right_click
await 5 "the tray menu" menu_shown
menu_item "$item_exit"
await 10 "the question before quitting" box_shown Confirm
screenshot quit-question
answer_box Confirm
await 20 "the program to end after Yes" program_ended
await 10 "the icon to leave the tray" tray_icon_gone
echo "PASS: tray, menu, help, a second copy and quitting under wine"
