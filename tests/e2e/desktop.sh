# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# What the scripts that drive the real program on a virtual X display of their own share: the
# display with a window manager and a tray, the program's folders, looking at windows, the
# pointer and the keyboard, waiting, and stopping everything started however the script ends.
#
# A script sources this from bash and calls desktop_begin first. It may define show_logs again
# to print more when it fails, and desktop_on_cleanup for what to do before its processes are
# stopped. When it sets artifacts to a folder, a failure leaves what the screen showed there.

desktop_pids=()
run_name=""
scratch=""
started_pid=""
artifacts=""
tray_panel=""

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

unmet() {
    if [ "${ORVETTO_REQUIRE_PRIVILEGED:-}" = 1 ]; then
        fail "$* (required: ORVETTO_REQUIRE_PRIVILEGED=1)"
    fi
    echo "SKIP: $*"
    exit 77
}

require_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || unmet "needs $tool (scripts/install-deps.sh test)"
    done
}

# require_executables FILE...: the built programs a script was given, each one it can run.
require_executables() {
    local binary
    for binary in "$@"; do
        [ -x "$binary" ] || fail "$binary is not an executable"
    done
}

require_desktop_tools() {
    require_tools Xvfb openbox trayer xdotool xwininfo xprop import convert compare timeout setpriv
}

# bound_time SECONDS ARGS...: runs the sourcing script again with ARGS under a time limit, unless
# this is that run. The limit's TERM becomes a failure, whose cleanup stops what was started.
bound_time() {
    local seconds=$1
    shift
    [ "${ORVETTO_E2E_BOUNDED:-}" = 1 ] && return
    ORVETTO_E2E_BOUNDED=1 exec timeout --kill-after=10 "$seconds" bash "$0" "$@"
}

# A process this shell started that has ended may have handed its number on to another: only a
# child of this shell is still one of ours.
process_running() {
    local fields state parent
    fields=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null) || return 1
    read -r state parent _ <<<"$fields"
    [ "$parent" = "$$" ] && [ "$state" != Z ]
}

process_gone() { ! process_running "$1"; }

awaiting=""

# await SECONDS DESCRIPTION COMMAND...: polls COMMAND until it succeeds.
await() {
    local limit=$(($(date +%s) + $1))
    awaiting=$2
    shift 2
    until "$@"; do
        [ "$(date +%s)" -le "$limit" ] || fail "gave up waiting for $awaiting"
        sleep 0.1
    done
    awaiting=""
}

seconds_to_midnight() { echo $(($(date -d 'tomorrow 00:00' +%s) - $(date +%s))); }

# wait_clear_of_midnight SECONDS: a test whose session must not be split at midnight waits when
# midnight is nearer than SECONDS.
wait_clear_of_midnight() {
    local left
    left=$(seconds_to_midnight)
    if [ "$left" -lt "$1" ]; then
        echo "waiting ${left}s for midnight to pass"
        sleep $((left + 2))
    fi
}

# ---- a network of the test's own ----

# require_private_network: what making links in a network namespace of the test's own needs.
require_private_network() {
    [ "$(id -u)" -eq 0 ] || unmet "needs root for a private network namespace with its own links"
    require_tools unshare timeout
    [ -c /dev/net/tun ] || unmet "needs /dev/net/tun to make links"
    unshare --net true 2>/dev/null || unmet "cannot make a network namespace (unshare --net)"
}

# run_when_inside ARGUMENTS...: given the script's arguments; in the namespace that
# enter_private_network made (the first argument --inside) it runs the script's run_inside
# with the others and ends the script, elsewhere it returns.
run_when_inside() {
    if [ "${1:-}" = --inside ]; then
        shift
        run_inside "$@"
        exit
    fi
}

# enter_private_network SECONDS ARGUMENTS...: runs the script again with the arguments in a
# network namespace of its own, for at most SECONDS; does not return.
enter_private_network() {
    local limit=$1
    shift
    exec timeout --kill-after=10 "$limit" unshare --net -- bash "$0" --inside "$@"
}

# stop_process PID [SIGNAL]: ends the process with SIGNAL (TERM by default), killing it when it
# is still there after five seconds.
stop_process() {
    process_running "$1" || return 0
    kill -"${2:-TERM}" "$1" 2>/dev/null
    local tries=50
    while process_running "$1" && [ $((tries -= 1)) -gt 0 ]; do
        sleep 0.1
    done
    process_running "$1" && kill -KILL "$1" 2>/dev/null
    wait "$1" 2>/dev/null || true
}

# start LOG COMMAND...: starts COMMAND in the background, its output in $scratch/LOG.log;
# started_pid is its process, which is stopped when the script ends.
start() {
    local log=$1
    shift
    "$@" >"$scratch/$log.log" 2>&1 &
    started_pid=$!
    desktop_pids+=("$started_pid")
}

show_processes() {
    local pid
    for pid in "${desktop_pids[@]}"; do
        if process_running "$pid"; then
            echo "still running: $pid $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)" \
                "($(sed -n 's/^State:\t//p' "/proc/$pid/status" 2>/dev/null))"
        fi
    done
}

show_logs() {
    local log
    for log in "$scratch"/*.log "${ORVETTO_E2E_BUS_HOME:-$scratch}/bus.log"; do
        [ -s "$log" ] || continue
        echo "---- $(basename "$log")"
        cat "$log"
    done
}

# What the screen showed at a failure: a picture and the tree of windows.
keep_failure_screen() {
    [ -n "$artifacts" ] && [ -n "${DISPLAY:-}" ] || return 0
    mkdir -p "$artifacts"
    local name
    name="$artifacts/$run_name-failure"
    timeout 10 xwininfo -root -tree >"$name.txt" 2>&1
    timeout 10 import -window root "$name.png" 2>/dev/null
    echo "the screen at the failure: $name.png, its windows: $name.txt"
}

desktop_cleanup() {
    local status=$? index
    # A reader that went away must not stop the cleaning up.
    trap '' PIPE
    # The screen as the failure left it, before the script's own cleaning up changes it.
    [ "$status" -eq 0 ] || keep_failure_screen >&2
    if declare -F desktop_on_cleanup >/dev/null; then
        desktop_on_cleanup
    fi
    [ "$status" -eq 0 ] || show_processes >&2
    for ((index = ${#desktop_pids[@]} - 1; index >= 0; index--)); do
        stop_process "${desktop_pids[index]}"
    done
    [ "$status" -eq 0 ] || show_logs >&2
    rm -rf "$scratch"
    [ -z "${ORVETTO_E2E_BUS_HOME:-}" ] || rm -rf "$ORVETTO_E2E_BUS_HOME"
    exit "$status"
}

# private_bus ARGS...: runs the sourcing script again with ARGS on a session bus of its own, unless
# this is that run. The bus starts the services it activates (the panels' settings) with the
# run's home folder, which desktop_begin keeps. The bus and what it starts write to bus.log
# there, since a service that outlives the run would hold the run's output open; the run gets
# its output back on descriptors 3 and 4.
private_bus() {
    if [ -n "${ORVETTO_E2E_BUS_HOME:-}" ]; then
        exec 1>&3 2>&4 3>&- 4>&-
        return
    fi
    command -v dbus-run-session >/dev/null || unmet "needs dbus-run-session (scripts/install-deps.sh test)"
    local home
    home=$(mktemp -d /tmp/orvetto-bus.XXXXXX)
    ORVETTO_E2E_BUS_HOME=$home HOME=$home XDG_CONFIG_HOME=$home/.config \
        exec dbus-run-session -- bash "$0" "$@" 3>&1 4>&2 >"$home/bus.log" 2>&1
}

# tell_failed_command STATUS COMMAND: told when the failure ends the script, which it does in the
# script itself (not in a subshell, whose failure is its caller's to judge) when it stops on errors.
tell_failed_command() {
    [ "$BASH_SUBSHELL" -ne 0 ] || [[ $- != *e* ]] || echo "ended by a failed command (status $1): $2" >&2
}

# desktop_begin NAME: a scratch folder for this run in $scratch, removed at the end; NAME also
# names what a failure leaves in artifacts.
desktop_begin() {
    run_name=$1
    scratch=$(mktemp -d "/tmp/orvetto-$1.XXXXXX")
    trap desktop_cleanup EXIT
    trap 'fail "interrupted${awaiting:+ while waiting for $awaiting}"' TERM INT HUP
    # A command whose failure ends the script is named, with its status, as it ends it.
    set -E
    trap 'tell_failed_command $? "$BASH_COMMAND"' ERR
    # Nothing of the session the script runs in may reach the programs it starts: no session bus,
    # whose tray would take the icon, no settings or themes of the user's.
    # A run on a bus of its own (private_bus) keeps that bus and its home folder.
    local bus=${DBUS_SESSION_BUS_ADDRESS:-}
    unset DISPLAY XAUTHORITY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER \
        QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME \
        XDG_RUNTIME_DIR XDG_CURRENT_DESKTOP
    export QT_QPA_PLATFORM=xcb
    if [ -n "${ORVETTO_E2E_BUS_HOME:-}" ]; then
        export HOME=$ORVETTO_E2E_BUS_HOME DBUS_SESSION_BUS_ADDRESS=$bus
        # The accessibility bus is no part of what is tested.
        export NO_AT_BRIDGE=1 GTK_A11Y=none
    else
        export HOME=$scratch/home
        mkdir "$HOME"
    fi
}

# ---- the display ----

# Should the script be killed outright, with no trap to run, its display ends with it, and with
# the display every program on it. The display never resets: a reset when its last client goes,
# as the first look at it does, would drop a program connecting at that moment.
#
# An X server compiles its keymap at its start into the machine's one folder of keymaps, in a
# file named after its display's number. Servers in other network namespaces may take the same
# number, so the servers of the tests start one at a time, holding a lock on that folder.
start_display() {
    local keymaps
    exec {keymaps}<"$xkb_keymaps"
    flock "$keymaps"
    start xvfb setpriv --pdeathsig TERM -- Xvfb -displayfd 3 -nolisten tcp -noreset \
        -screen 0 800x600x24 3>"$scratch/display" {keymaps}<&-
    await 20 "Xvfb to open a display" test -s "$scratch/display"
    DISPLAY=":$(head -n1 "$scratch/display")"
    export DISPLAY
    echo "display $DISPLAY"
    await 20 "Xvfb to answer on $DISPLAY" display_answers
    flock -u "$keymaps"
    exec {keymaps}<&-
}

display_answers() { timeout 5 xprop -root _XKB_RULES_NAMES >/dev/null 2>&1; }

# Where Debian's X servers put the keymaps they compile; any folder does for the lock elsewhere.
if [ -d /var/lib/xkb ]; then
    readonly xkb_keymaps=/var/lib/xkb
else
    readonly xkb_keymaps=/tmp
fi

# Openbox names itself on the root window before it takes on windows; a window mapped then may
# never be managed. The list of its windows, empty at first, is the last thing it publishes.
window_manager_runs() {
    timeout 5 xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q 'window id'
}

start_window_manager() {
    start openbox openbox --sm-disable
    await 20 "openbox to manage the display" window_manager_runs
}

tray_panel_shown() {
    tray_panel=$(timeout 5 xdotool search --all --pid "$1" --onlyvisible --name '^panel$' 2>/dev/null)
    [ -n "$tray_panel" ]
}

# A tray along the bottom edge, at the right.
start_tray_host() {
    start trayer trayer --edge bottom --align right --widthtype pixel --width 100 --height 24
    await 20 "trayer's panel" tray_panel_shown "$started_pid"
}

start_desktop() {
    start_display
    start_window_manager
    start_tray_host
}

# ---- panels whose notification area hosts status notifier items on the session bus ----

# The panels lie along the bottom edge of the 800 x 600 screen.
readonly panel_strip_top=556
panel_pid=""

panel_shown() {
    local window
    for window in $(xdotool search --all --pid "$panel_pid" --onlyvisible 2>/dev/null); do
        local y
        read -r _ y _ < <(window_box "$window")
        [ "$y" -ge "$panel_strip_top" ] && return 0
    done
    return 1
}

watcher_property() {
    timeout 5 gdbus call --session --dest org.kde.StatusNotifierWatcher \
        --object-path /StatusNotifierWatcher --method org.freedesktop.DBus.Properties.Get \
        org.kde.StatusNotifierWatcher "$1" 2>/dev/null
}

host_registered() { watcher_property IsStatusNotifierHostRegistered | grep -q true; }

# name_owned NAME: some connection owns NAME on the session bus.
name_owned() {
    timeout 5 gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null | grep -q true
}

# bus_owner_pid NAME: the process that owns NAME on the session bus.
bus_owner_pid() {
    timeout 5 gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.GetConnectionUnixProcessID "$1" 2>/dev/null |
        grep -o '[0-9]*' | tail -n1
}

# item_of_process PID: the bus name and object path of that process's status notifier item. The
# watchers list an item as NAME/PATH, or as NAME@PATH, or, when it registered by its bus name,
# under that name alone, the item then at the standard path.
item_of_process() {
    local entry name path
    for entry in $(watcher_property RegisteredStatusNotifierItems | grep -o "'[^']*'" | tr -d "'"); do
        case $entry in
            *@*) name=${entry%%@*} path=${entry#*@} ;;
            */*) name=${entry%%/*} path=/${entry#*/} ;;
            *) name=$entry path=/StatusNotifierItem ;;
        esac
        if [ "$(bus_owner_pid "$name")" = "$1" ]; then
            echo "$name $path"
            return 0
        fi
    done
    return 1
}

has_item() { item_of_process "$1" >/dev/null; }

# start_program_in_session PROGRAM: a copy of the program in a folder of its own, started in a
# session of its own; program_pid is its process.
start_program_in_session() {
    local app=$scratch/app session=$scratch/session
    install_program "$1" "$app"
    new_session "$session"
    start_copy orvetto "$app/$(basename "$1")" "$session"
    # shellcheck disable=SC2034 # read by the scripts that start the program
    program_pid=$started_pid
}

# item_property NAME: a property of the item of the program started, as gdbus prints it.
item_property() {
    local name path
    read -r name path < <(item_of_process "$program_pid")
    timeout 5 gdbus call --session --dest "$name" --object-path "$path" \
        --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem "$1"
}

# The labels of the menu the program's item exports, in order.
exported_labels() {
    local name path menu_path
    read -r name path < <(item_of_process "$program_pid")
    menu_path=$(item_property Menu | grep -o "'/[^']*'" | tr -d "'")
    if [ -z "$menu_path" ] || [ "$menu_path" = /NO_DBUSMENU ]; then
        fail "the item exports no menu"
    fi
    timeout 5 gdbus call --session --dest "$name" --object-path "$menu_path" \
        --method com.canonical.dbusmenu.GetLayout -- 0 -1 '@as []' |
        grep -o "'label': <'[^']*'>" | sed "s/'label': <'\(.*\)'>/\1/"
}

# A system bus of the run's own, for desktops whose daemons ask it for disks, batteries,
# sessions and the network: nobody serves there, and the machine's own is never reached. What
# the session bus starts on demand reaches the same one.
start_system_bus() {
    cat >"$scratch/system-bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$scratch/system-bus-socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
EOF
    start system-bus setpriv --pdeathsig TERM -- dbus-daemon --nofork \
        --config-file="$scratch/system-bus.conf" --print-address=3 3>"$scratch/system-bus"
    await 20 "the run's system bus" test -s "$scratch/system-bus"
    DBUS_SYSTEM_BUS_ADDRESS=$(head -n1 "$scratch/system-bus")
    export DBUS_SYSTEM_BUS_ADDRESS
    timeout 5 gdbus call --system --dest org.freedesktop.DBus \
        --object-path /org/freedesktop/DBus --method org.freedesktop.DBus.GetId >/dev/null ||
        fail "the run's system bus does not answer"
    timeout 5 gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.UpdateActivationEnvironment \
        "{'DBUS_SYSTEM_BUS_ADDRESS': '$DBUS_SYSTEM_BUS_ADDRESS'}" >/dev/null ||
        fail "the session bus does not take the system bus's address"
}

# The pop-up windows shown now, of any process, large enough to be a menu.
shown_popups() {
    local window
    for window in $(xdotool search --all --onlyvisible --name '' 2>/dev/null); do
        if override_redirect "$window" && ! is_tooltip "$window"; then
            local w h
            read -r _ _ w h < <(window_box "$window")
            [ "$w" -gt 40 ] && [ "$h" -gt 30 ] && echo "$window"
        fi
    done
}
# new_popup_of PID: a pop-up window shown since popups_before was taken, of that process, or of
# any when PID is empty; menu is that window.
popups_before=""
menu=""
new_popup_of() {
    local window
    for window in $(shown_popups); do
        if ! grep -qx "$window" <<<"$popups_before" &&
            { [ -z "$1" ] || [ "$(window_pid "$window")" = "$1" ]; }; then
            # shellcheck disable=SC2034 # read by the scripts that open a menu
            menu=$window
            return 0
        fi
    done
    return 1
}

new_popup() { new_popup_of ""; }
no_new_popup() { ! new_popup; }

# The items of the icon's menu, in their order, as the exported menu labels them.
# shellcheck disable=SC2034 # the sourcing scripts read menu_labels
readonly menu_labels="Открыть Orvetto|Статистика|Справка|Выход"
readonly menu_items=4

# choose_item_in "X Y WIDTH HEIGHT" N: the Nth of the items of a menu in that box.
choose_item_in() {
    local x y w h
    read -r x y w h <<<"$1"
    click_at $((x + w / 2)) $((y + h * (2 * $2 - 1) / (2 * menu_items)))
}

# ---- the program's icon and its main window ----

# The ring of the icon's clock face: how the icon is told from the panel around it.
readonly icon_ring="#65503A"

# icon_box_in PICTURE: "x y width height" of the program's icon in the picture, the box around
# its ring's colour.
icon_box_in() {
    local box w h x y
    box=$(convert "$1" -fuzz 6% -fill black +opaque "$icon_ring" -fill white \
        -opaque "$icon_ring" -bordercolor black -border 1 -format '%@' info: 2>/dev/null)
    [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
    w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
    [ "$w" -ge 8 ] && [ "$w" -le 48 ] && [ "$h" -ge 8 ] && [ "$h" -le 48 ] || return 1
    echo "$((x - 1)) $((y - 1)) $w $h"
}

# The picture of the bottom strip of the screen, where the panels are.
keep_panel_strip() {
    timeout 10 import -window root "$scratch/screen.png" 2>/dev/null &&
        convert "$scratch/screen.png" -crop "800x$((600 - panel_strip_top))+0+$panel_strip_top" \
            +repage "$1"
}

# The main window's close panel, from the window's top left.
readonly close_panel_x=$((1 + 258)) close_panel_y=$((1 + 7))

main_window=""
main_window_found() { main_window=$(main_window_of "$program_pid"); }
main_window_shown() { main_window_found && window_shown "$main_window"; }
main_window_hidden() { ! main_window_found || window_hidden "$main_window"; }

hide_main_window() {
    local x y
    read -r x y _ < <(window_box "$main_window")
    click_at $((x + close_panel_x)) $((y + close_panel_y))
    await 10 "the close panel to hide the main window" window_hidden "$main_window"
}

# start_notification_panel xfce4-panel|lxqt-panel: the panel, set up from tests/e2e/panels with
# only its notification area, along the bottom edge; needs the bus of private_bus.
start_notification_panel() {
    local files
    files=$(dirname "${BASH_SOURCE[0]}")/panels
    case $1 in
        xfce4-panel)
            mkdir -p "$HOME/.config/xfce4/xfconf/xfce-perchannel-xml"
            cp "$files/xfce4-panel.xml" "$HOME/.config/xfce4/xfconf/xfce-perchannel-xml/"
            ;;
        lxqt-panel)
            mkdir -p "$HOME/.config/lxqt"
            cp "$files/lxqt-panel.conf" "$HOME/.config/lxqt/panel.conf"
            ;;
    esac
    start "$1" "$1"
    panel_pid=$started_pid
    await 30 "the panel along the bottom edge" panel_shown
    await 20 "the panel's notification area on the bus" host_registered
}

# ---- the program ----

# install_program SOURCE FOLDER: a copy of a program, under its own name, in a folder of its own,
# where it keeps its files.
install_program() {
    mkdir -p "$2"
    cp "$1" "$2/"
}

# new_session FOLDER [USER]: the runtime and configuration folders of one user session. The
# program lets one copy run per session, guarded in the runtime folder, and puts its autostart
# entry in the configuration folder.
new_session() {
    mkdir -p "$1"
    mkdir -m 700 "$1/runtime" "$1/config"
    [ -z "${2:-}" ] || chown -R "$2" "$1"
}

# start_copy LOG PROGRAM SESSION [AS_USER...]: starts a copy of the program in the session;
# AS_USER is a command that runs what follows as another user.
start_copy() {
    local log=$1 program=$2 session=$3
    shift 3
    start "$log" "$@" env XDG_RUNTIME_DIR="$session/runtime" XDG_CONFIG_HOME="$session/config" \
        "$program"
}

# ---- windows ----

# Window numbers are given in decimal, as xdotool gives them.
children_of() {
    local child
    for child in $(xwininfo -id "$1" -children 2>/dev/null | awk '$1 ~ /^0x/ { print $1 }'); do
        echo $((child))
    done
}

window_pid() {
    xprop -id "$1" _NET_WM_PID 2>/dev/null | awk '$1 == "_NET_WM_PID(CARDINAL)" { print $3 }'
}

# The windows trayer's panel holds, one per icon, each inside a socket of the panel.
tray_clients() {
    local socket
    for socket in $(children_of "$tray_panel"); do
        children_of "$socket"
    done
}

tray_empty() { [ -z "$(tray_clients)" ]; }

# tray_icon_of PID: the icon window of that process embedded in the tray.
tray_icon_of() {
    local client
    for client in $(tray_clients); do
        if [ "$(window_pid "$client")" = "$1" ]; then
            echo "$client"
            return 0
        fi
    done
    return 1
}

has_tray_icon() { tray_icon_of "$1" >/dev/null; }

# window_box WINDOW: its place on the screen and its size, "x y width height".
window_box() {
    xwininfo -id "$1" 2>/dev/null | awk -F: '
        /Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 }
        /^ *Width/ { w = $2 } /^ *Height/ { h = $2 }
        END { print x + 0, y + 0, w + 0, h + 0 }'
}

window_shown() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

window_hidden() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsUnMapped'; }

override_redirect() { xwininfo -id "$1" 2>/dev/null | grep -q 'Override Redirect State: yes'; }

is_tooltip() { xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _WINDOW_TYPE_TOOLTIP; }

shown_windows_of() { xdotool search --all --pid "$1" --onlyvisible 2>/dev/null; }

# shown_window_named PID NAME: a shown window of that process with exactly that name.
shown_window_named() {
    local window
    for window in $(shown_windows_of "$1"); do
        if [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$2" ]; then
            echo "$window"
            return 0
        fi
    done
    return 1
}

has_shown_window_named() { shown_window_named "$1" "$2" >/dev/null; }

found_window=""

# shellcheck disable=SC2034 # the sourcing scripts read found_window
found_shown_window() { found_window=$(shown_window_named "$1" "$2"); }

# await_shown_window SECONDS PID NAME: waits for a shown window of that process with that name
# and sets found_window. A look at the windows can miss one while others are being destroyed.
await_shown_window() { await "$1" "the window $3 of process $2" found_shown_window "$2" "$3"; }

tooltip_of() {
    local window
    for window in $(shown_windows_of "$1"); do
        if is_tooltip "$window"; then
            echo "$window"
            return 0
        fi
    done
    return 1
}

# tooltip_appears PID: waits a little for a tooltip of that process; sets tooltip.
tooltip=""
tooltip_appears() {
    local tries=20
    while [ $((tries -= 1)) -gt 0 ]; do
        tooltip=$(tooltip_of "$1") && return 0
        sleep 0.1
    done
    return 1
}

# hovered_tooltip: the pointer over tray_icon brings up a tooltip of program_pid.
tray_icon=""
hovered_tooltip() {
    hover "$tray_icon"
    tooltip_appears "$program_pid"
}

# reference_tooltip TEXT FILE RUNTIME: a picture of a Qt tooltip reading TEXT on this display,
# from the sample program tooltip_sample in the runtime folder RUNTIME.
tooltip_sample=""
reference_tooltip() {
    xdotool mousemove 400 300
    start tooltip-sample env XDG_RUNTIME_DIR="$3" "$tooltip_sample" "$1" 4>&-
    local sample=$started_pid
    await 20 "a tooltip reading $1" tooltip_appears "$sample"
    keep_settled_picture "$tooltip" "$2"
    stop_process "$sample"
}

# popup_of PID ICON: a shown pop-up window of that process, other than its tray icon and tooltips.
popup_of() {
    local window
    for window in $(shown_windows_of "$1"); do
        if [ "$window" != "$2" ] && override_redirect "$window" && ! is_tooltip "$window"; then
            echo "$window"
            return 0
        fi
    done
    return 1
}

# keep_picture WINDOW FILE: a PNG of what the window shows.
keep_picture() {
    mkdir -p "$(dirname "$2")"
    timeout 10 import -window "$1" "$2" || fail "cannot take a picture of window $1"
}

same_picture() { compare -metric AE "$1" "$2" null: 2>/dev/null; }

# keep_settled_picture WINDOW FILE: a PNG of the window once it has stopped changing.
keep_settled_picture() {
    local next=${2%.png}-next.png tries=20
    keep_picture "$1" "$2"
    while sleep 0.2 && keep_picture "$1" "$next" && ! same_picture "$2" "$next"; do
        [ $((tries -= 1)) -gt 0 ] || fail "window $1 does not stop changing"
        mv "$next" "$2"
    done
    rm -f "$next"
}

# pixel_of FILE X Y: the colour of a pixel of a picture, as RRGGBB.
pixel_of() { convert "$1" -format "%[hex:p{$2,$3}]" info:; }

# main_window_of PID: the program's main window, shown or not, by its name and its size (the
# window of an embedded tray icon bears the program's name too).
main_window_of() {
    local window size
    for window in $(xdotool search --all --pid "$1" --name '^Orvetto$' 2>/dev/null); do
        read -r _ _ size < <(window_box "$window")
        if [ "$size" = "269 374" ]; then
            echo "$window"
            return 0
        fi
    done
    return 1
}

# ---- pointer and keyboard ----

click_at() { xdotool mousemove "$1" "$2" click "${3:-1}"; }

double_click_at() { xdotool mousemove "$1" "$2" click --repeat 2 --delay 80 1; }

# drag_from X Y DX DY: presses the left button at X Y, moves by DX DY in steps and releases.
# The pauses let a window manager that takes over the move catch up.
drag_from() {
    xdotool mousemove "$1" "$2" mousedown 1
    sleep 0.4
    for _ in 1 2 3 4 5; do
        xdotool mousemove_relative -- $(($3 / 5)) $(($4 / 5))
        sleep 0.05
    done
    sleep 0.3
    xdotool mouseup 1
}

# hover WINDOW: the pointer comes from outside onto the middle of the window and rests there. It
# moves once more inside: Qt shows a tooltip only for a pointer that has moved over the window.
hover() {
    local x y w h
    read -r x y w h < <(window_box "$1")
    xdotool mousemove 400 300
    sleep 0.2
    xdotool mousemove $((x + w / 2 - 2)) $((y + h / 2 - 2))
    sleep 0.1
    xdotool mousemove $((x + w / 2)) $((y + h / 2))
}

# press_key_in WINDOW KEY: makes the window the active one and presses KEY there.
press_key_in() {
    timeout 10 xdotool windowactivate --sync "$1" >/dev/null 2>&1 ||
        fail "cannot make window $1 the active one"
    xdotool key "$2"
}
