#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real orvetto.exe's settings dialog and About box under wine: both belong to the main window
# (one taskbar button); the dialog stores the 27 bytes of Option.opt and its "Запускать вместе с
# Windows" writes and empties the Run value; the colours of a scheme reach all three windows;
# the caption strip drags the window.
set -eu
# shellcheck source-path=SCRIPTDIR source=wine_desktop.sh
source "$(dirname "$0")/wine_desktop.sh"
bound_time 300 "$@"
wine_begin windows-settings

# A scheme of colours no other window shows: blue windows, green panels, red accents (Windows
# keeps colours as 0x00BBGGRR).
install_portable
wine_run "$ORVETTO_OPTEDIT" set 'C:\Orvetto\Test.color' CaptionTextColor=0x00FFFFFF \
    TextColor=0x00000000 WindowColor=0x00FF0000 PanelColor=0x0000FF00 AccentColor=0x000000FF \
    >/dev/null || fail "optedit could not write the scheme"
set_options SchemeName=Test

run_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Run'
run_value() { wine_run reg query "$run_key" /v Orvetto 2>/dev/null | tr -d '\r' | sed -n 's/^ *Orvetto *REG_SZ *//p'; }
run_value_is() { [ "$(run_value)" = "$1" ]; }
option() { wine_run "$ORVETTO_OPTEDIT" show 'C:\Orvetto\Option.opt' | tr -d '\r' | sed -n "s/^$1=//p"; }

# pixels_of LINE COLOUR: how many pixels of that colour the window of the line shows.
pixels_of() {
    local left top width height
    read -r left top width height <<<"$(box_of "$1")"
    convert x:root -crop "${width}x${height}+$left+$top" +repage -fill black +opaque "$2" \
        -fill white -opaque "$2" -format '%[fx:round(mean*w*h)]' info:
}
# wears_scheme NAME LINE COLOUR...: the window shows each of the scheme's colours given.
wears_scheme() {
    local name=$1 line=$2 colour count
    shift 2
    for colour in "$@"; do
        count=$(pixels_of "$line" "$colour")
        [ "$count" -gt 50 ] || fail "$name shows $count px of the scheme's $colour"
    done
}
windows_colour='#0000FF' panels_colour='#00FF00' accents_colour='#FF0000'

start_program
await 60 "the program's icon in the tray" tray_icon_drawn
main_window_hidden || fail "a start into the tray showed the main window"
await 10 "the Run value of a first start" run_value_is '"C:\Orvetto\orvetto.exe"'
tray_double_click
await 10 "the main window" main_window_shown
main=$(main_window)
wears_scheme "the main window" "$main" "$windows_colour" "$panels_colour" "$accents_colour"

# The caption strip drags the window by the pointer's way.
read -r left top _ <<<"$(box_of "$main")"
xdotool mousemove $((left + 60)) $((top + 8)) sleep 0.2 mousedown 1 sleep 0.2
for _ in 1 2 3 4 5; do
    xdotool mousemove_relative -- 8 10 sleep 0.1
done
xdotool sleep 0.2 mouseup 1
dragged_by() {
    local now_left now_top
    read -r now_left now_top _ <<<"$(box_of "$(main_window)")"
    [ $((now_left - left)) -eq "$1" ] && [ $((now_top - top)) -eq "$2" ]
}
await 5 "the window to follow the caption strip by 40, 50" dragged_by 40 50
main=$(main_window)

# Правка → Настройка opens the dialog, owned by the main window.
click_in "$main" 72 26
click_in "$main" 82 58
await 10 "the settings dialog" box_shown Настройки
dialog=$(shown_window '^Qt[0-9]+QWindowIcon$' Настройки)
[ "$(awk -F'\t' '{ print $10 }' <<<"$dialog")" = "$(awk -F'\t' '{ print $1 }' <<<"$main")" ] ||
    fail "the dialog does not belong to the main window: $dialog"
await 5 "one taskbar button with the dialog open" taskbar_buttons_are 1
wears_scheme "the settings dialog" "$dialog" "$windows_colour" "$panels_colour"
screenshot settings

# Its second page: "Запускать вместе с Windows" off, Применить: the 27 bytes stored, the Run
# value emptied; on again, and OK: the quoted path back.
click_in "$dialog" 130 28
click_in "$dialog" 17 121
click_in "$dialog" 272 263
await 10 "the Run value to be emptied" run_value_is ''
[ "$(stat -c %s "$program_folder/Option.opt")" -eq 27 ] ||
    fail "Option.opt holds $(stat -c %s "$program_folder/Option.opt") bytes"
{ [ "$(option RunAtStartup)" = 0 ] && [ "$(option SchemeName)" = Test ]; } ||
    fail "Option.opt holds $(wine_run "$ORVETTO_OPTEDIT" show 'C:\Orvetto\Option.opt' | xargs)"
screenshot settings-program-page
click_in "$dialog" 17 121
click_in "$dialog" 53 263
await 10 "the dialog to close on OK" box_gone Настройки
await 10 "the Run value again" run_value_is '"C:\Orvetto\orvetto.exe"'
[ "$(option RunAtStartup)" = 1 ] || fail "OK did not store RunAtStartup"

# Справка → О программе opens the About box, owned by the main window, in the scheme too.
click_in "$main" 128 26
click_in "$main" 141 58
await 10 "the About box" box_shown "О программе"
about=$(shown_window '^Qt[0-9]+QWindowIcon$' "О программе")
[ "$(awk -F'\t' '{ print $10 }' <<<"$about")" = "$(awk -F'\t' '{ print $1 }' <<<"$main")" ] ||
    fail "the About box does not belong to the main window: $about"
await 5 "one taskbar button with the About box open" taskbar_buttons_are 1
wears_scheme "the About box" "$about" "$windows_colour" "$accents_colour"
screenshot about
echo "PASS: the settings dialog, the Run value, the scheme's colours, the About box and the chrome under wine"
