# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# What the tests of the real orvetto.exe share: a virtual display of their own holding wine's
# virtual desktop, whose taskbar has the notification area, a wine prefix made anew for the
# test, the program installed in it with the tests' Remote Access library, real clicks and keys
# through xdotool, and a look at the desktop's windows from inside wine.
#
# The CMake file hands the paths of the built programs in ORVETTO_EXE, ORVETTO_HELP_CHM,
# ORVETTO_INSTALLER, ORVETTO_TEST_RASAPI, ORVETTO_OPEN_RECORDER, ORVETTO_WINDOW_LIST,
# ORVETTO_OPTEDIT, ORVETTO_LOGDUMP, ORVETTO_PROGRAM_FACTS and ORVETTO_PRESS_ENTER.

# shellcheck source-path=SCRIPTDIR source=../../e2e/desktop.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../e2e/desktop.sh"

readonly wine_dir=${ORVETTO_WINE_DIR:-/usr/lib/wine}
# Inside wine, the program lies in C:\Orvetto; ras_answer is the file the tests' Remote Access
# library reads the number of connections from.
program_folder=""
ras_answer=""

wine_run() { "$wine_dir/wine64" "$@"; }

# The desktop is 800 x 600 at the display's top left, as the display itself, with the taskbar
# along its bottom edge: a point inside wine is a point on the display.
wine_begin() {
    desktop_begin "$1"
    require_tools Xvfb xdotool xwininfo import convert timeout setpriv
    [ -x "$wine_dir/wine64" ] || unmet "needs wine64 (scripts/install-deps.sh windows)"
    [ -f "${ORVETTO_EXE:-}" ] || fail "no ORVETTO_EXE: run the test through ctest --preset windows-program"
    artifacts=${ORVETTO_ARTIFACTS:-}
    export WINEPREFIX=$scratch/prefix WINEARCH=win64 WINEDEBUG=-all
    # The tests' Remote Access library in place of wine's, and no wait for the .NET and HTML
    # engines that wine would offer to install.
    export WINEDLLOVERRIDES="rasapi32=n;mscoree=;mshtml="
    start_display
    make_prefix
    "$wine_dir/wineserver" -w
    # Every program of the prefix on the one virtual desktop, named "shell", which has a taskbar.
    wine_run reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d shell /f >/dev/null 2>&1
    wine_run reg add 'HKCU\Software\Wine\Explorer\Desktops' /v shell /d 800x600 /f >/dev/null 2>&1
    cp "$ORVETTO_TEST_RASAPI" "$WINEPREFIX/drive_c/windows/system32/rasapi32.dll"
    ras_answer=$WINEPREFIX/drive_c/ras-answer.txt
    set_connections 0
    export ORVETTO_FAKE_RAS_FILE='C:\ras-answer.txt'
    program_folder=$WINEPREFIX/drive_c/Orvetto
}

# Now and then wine ends a program at once, saying nothing, with a status that is not 0, as the
# Windows domain tests see too: a prefix whose making ended so is made once more.
make_prefix() {
    local status=0
    wine_run wineboot --init >"$scratch/wineboot.log" 2>&1 || status=$?
    [ "$status" -ne 0 ] || return 0
    echo "wineboot --init ended with status $status; making the prefix once more" >&2
    "$wine_dir/wineserver" -k 2>/dev/null || true
    "$wine_dir/wineserver" -w 2>/dev/null || true
    rm -rf "$WINEPREFIX"
    wine_run wineboot --init >>"$scratch/wineboot.log" 2>&1
}

wine_on_cleanup() { "$wine_dir/wineserver" -k 2>/dev/null || true; }
desktop_on_cleanup() { wine_on_cleanup; }

set_connections() { echo "$1" >"$ras_answer.part" && mv "$ras_answer.part" "$ras_answer"; }

# install_portable: the program and its help in C:\Orvetto, a folder it may write: its files
# lie beside it.
install_portable() {
    mkdir -p "$program_folder"
    cp "$ORVETTO_EXE" "$program_folder/orvetto.exe"
    cp "$ORVETTO_HELP_CHM" "$program_folder/help.chm"
}

# start_desktop_with PROGRAM ARGS...: wine's desktop with the taskbar, PROGRAM started on it.
start_desktop_with() {
    start wine-desktop "$wine_dir/wine64" explorer /desktop=shell,800x600 "$@"
    await 60 "the taskbar of wine's desktop" taskbar_shown
}

start_program() { start_desktop_with 'C:\Orvetto\orvetto.exe'; }

# ---- looking at the windows, from inside wine ----

# One line a window: handle, process, shown, class, title, left, top, width, height, owner,
# style, extended style (tests/windows/program/WindowList.cpp).
windows_list() { wine_run "$ORVETTO_WINDOW_LIST" 2>/dev/null | tr -d '\r'; }

taskbar_shown() { windows_list | awk -F'\t' '$4 == "Shell_TrayWnd" && $3 == 1' | grep -q .; }

# shown_window CLASS_PATTERN TITLE: the first shown window of the program with that title.
shown_window() {
    windows_list | awk -F'\t' -v class="$1" -v title="$2" \
        '$3 == 1 && $4 ~ class && $5 == title { print; exit }' | grep .
}

main_window() { shown_window '^Qt[0-9]+QWindowIcon$' Orvetto; }
main_window_shown() { main_window >/dev/null; }
main_window_hidden() { ! main_window_shown; }
# Qt's menus and boxes: a popup, and a dialog of the captions the program gives them.
menu_window() { shown_window '^Qt[0-9]+QWindowPopup' Orvetto; }
menu_shown() { menu_window >/dev/null; }
menu_hidden() { ! menu_shown; }
box_shown() { shown_window '^Qt[0-9]+QWindowIcon$' "$1" >/dev/null; }
box_gone() { ! box_shown "$1"; }

# The taskbar buttons Windows gives the windows shown: one for a window that asks for it
# (WS_EX_APPWINDOW), or that has no owner and is no tool window (WS_EX_TOOLWINDOW). Wine's
# taskbar leaves out only owned windows, and so shows one for Qt's menus too, which are tool
# windows of no owner.
taskbar_buttons() {
    local count=0 shown class owner extended
    while IFS=$'\t' read -r _ _ shown class _ _ _ _ _ owner _ extended; do
        { [ "$shown" = 1 ] && [ "$class" != Shell_TrayWnd ]; } || continue
        extended=$((16#$extended))
        if ((extended & 0x40000)) || { [ $((16#$owner)) -eq 0 ] && ! ((extended & 0x80)); }; then
            count=$((count + 1))
        fi
    done < <(windows_list)
    echo "$count"
}

taskbar_buttons_are() { [ "$(taskbar_buttons)" -eq "$1" ]; }

# window_box LINE: "left top width height" of a line of windows_list.
box_of() { awk -F'\t' '{ print $6, $7, $8, $9 }' <<<"$1"; }

# The notification area lies at the right end of the taskbar, its icons 20 px wide from the
# right edge, the first added rightmost; the program's is the only one.
tray_icon_point() {
    local line left top width height
    line=$(windows_list | awk -F'\t' '$4 == "Shell_TrayWnd" { print; exit }')
    read -r left top width height < <(box_of "$line")
    echo "$((left + width - 10)) $((top + height / 2))"
}

# The icon is in the tray when its pixels differ from the bare taskbar's there.
tray_icon_drawn() {
    local x y colours
    read -r x y < <(tray_icon_point)
    colours=$(convert x:root -crop "16x16+$((x - 8))+$((y - 8))" -format '%k' info: 2>/dev/null)
    [ "${colours:-1}" -gt 2 ]
}

tray_icon_gone() { ! tray_icon_drawn; }

# ---- the pointer and the keyboard ----

# xdotool's --sync would wait for a motion that never comes when the pointer is there already.
click_at() { xdotool mousemove "$1" "$2" sleep 0.1 click "${3:-1}"; }
double_click_at() { xdotool mousemove "$1" "$2" sleep 0.1 click --repeat 2 --delay 80 1; }

# click_in LINE X Y [BUTTON]: a click at X, Y inside the window of that line.
click_in() {
    local left top
    read -r left top _ <<<"$(box_of "$1")"
    click_at $((left + $2)) $((top + $3)) "${4:-1}"
}

tray_double_click() {
    local x y
    read -r x y < <(tray_icon_point)
    double_click_at "$x" "$y"
}
# The pointer leaves the icon after the click, as a hand on its way to the menu does, before the
# icon's tooltip shows: wine's tooltip takes the keys from an open menu.
tray_right_click() {
    local x y
    read -r x y < <(tray_icon_point)
    click_at "$x" "$y" 3
    xdotool mousemove 400 300
}

# The tray menu's items, 22 px high under a 3 px border, in their order.
# shellcheck disable=SC2034 # the sourcing scripts name the items
readonly item_open=0 item_statistics=1 item_help=2 item_exit=3
menu_item() {
    local menu
    menu=$(menu_window) || fail "no tray menu is shown"
    click_in "$menu" 40 $((3 + 22 * $1 + 11))
}

# ---- the program ----

# The program's process bears its file's name; one that has ended may linger a moment unreaped.
# The tests run side by side, each in a prefix of its own.
program_running() {
    local pid
    for pid in $(pgrep -x -r R,S,D,T orvetto.exe); do
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && return 0
    done
    return 1
}
program_ended() { ! program_running; }

# screenshot NAME: what the display shows, in the artifacts.
screenshot() {
    [ -n "$artifacts" ] || return 0
    mkdir -p "$artifacts"
    import -window root "$artifacts/windows-$1.png"
}

# set_options NAME=VALUE...: fields of the program's Option.opt (tests/tools/optedit.cpp).
set_options() {
    wine_run "$ORVETTO_OPTEDIT" set 'C:\Orvetto\Option.opt' "$@" >/dev/null ||
        fail "optedit could not set $*"
}

# answer_box TITLE: Enter for the box of that title, until it has gone. The key is pressed from
# inside wine, on the box brought to the front: xdotool's would go where the X keyboard focus
# is, which is not always the wine desktop's window when the box opens over a hidden window.
answer_box() {
    local tries=10
    while box_shown "$1"; do
        [ $((tries -= 1)) -gt 0 ] || fail "the box $1 did not take Enter"
        wine_run "${ORVETTO_PRESS_ENTER:?}" "$1" 2>/dev/null || true
        sleep 1
    done
}
