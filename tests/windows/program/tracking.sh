#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real orvetto.exe counting a dial-up connection of the tests' Remote Access library, told
# through a file how many connections there are: the session begins, Process is checkpointed
# every SaveInterval, the session lands in Data.data as one 32-byte record of every counted
# second when the connection ends; two connections end a session; quitting while connected keeps
# every counted second in Process, and the next start moves it into the log.
set -eu
# shellcheck source-path=SCRIPTDIR source=wine_desktop.sh
source "$(dirname "$0")/wine_desktop.sh"
bound_time 300 "$@"
wine_begin windows-tracking
wait_clear_of_midnight 120

install_portable
# The window stays shown from the start, so that its first showing takes no time from the span
# whose seconds are compared with the link's.
set_options SaveInterval=3 ConfirmActions=0 ShowOnStart=1
log=$program_folder/Data.data
checkpoint=$program_folder/Process
today=$(date +%d.%m.%Y)

# logdump FILE: the records, one "Day Start End Duration Seconds" line each.
logdump() { wine_run "$ORVETTO_LOGDUMP" "C:\\Orvetto\\$1" 2>/dev/null | tr -d '\r'; }
# The checkpoint's seconds are read without starting a wine process: polled ten times a second,
# those would take the two cores' time from the program, whose half-second ticks then come late
# and count less than the link was up.
checkpoint_seconds() { od -A n -t f8 -v -w32 "$checkpoint" | awk '{ printf "%.3f\n", $4 * 86400 }'; }
# checkpoints_seen holds each value Process took while polled, in order.
checkpoints_seen=""
checkpoint_reached() {
    [ -f "$checkpoint" ] || return 1
    local seconds
    seconds=$(checkpoint_seconds)
    [ "${checkpoints_seen##* }" = "$seconds" ] || checkpoints_seen="${checkpoints_seen:+$checkpoints_seen }$seconds"
    [ "$seconds" = "$1" ]
}
log_records() { [ -f "$log" ] && [ $(($(stat -c %s "$log") / 32)) -eq "$1" ] && [ $(($(stat -c %s "$log") % 32)) -eq 0 ]; }
no_checkpoint() { [ ! -e "$checkpoint" ]; }

start_program
await 60 "the program's icon in the tray" tray_icon_drawn
[ ! -e "$checkpoint" ] || fail "a checkpoint before any connection"
await 10 "the main window" main_window_shown

# One connection: checkpoints at 3 and 6 counted seconds, none in between.
set_connections 1
connected=$(date +%s.%N)
await 10 "the first checkpoint, at 3 s" checkpoint_reached 3.000
await 10 "the second checkpoint, at 6 s" checkpoint_reached 6.000
[ "$checkpoints_seen" = "3.000 6.000" ] || fail "Process held $checkpoints_seen on the way to 6 s"
sleep 1.3
set_connections 0
cut=$(date +%s.%N)
await 10 "the session in the log" log_records 1
await 5 "Process to be moved into the log" no_checkpoint
read -r day start end _ seconds < <(logdump Data.data)
[ "$day" = "$today" ] || fail "the session is dated $day, not $today"
# Every second counted reaches the log, not only those of the last checkpoint: the link was up
# for the time between the two writes of the answer file, less the half-second polls' slack.
awk -v s="$seconds" -v a="$connected" -v b="$cut" \
    'BEGIN { up = b - a; exit !(s == int(s) && s >= up - 1.5 && s <= up + 0.5 && s > 6) }' ||
    fail "the log holds $seconds s of a connection up from $connected to $cut"
span=$(($(date -d "$end" +%s) - $(date -d "$start" +%s)))
{ [ $((span - ${seconds%.*})) -ge -1 ] && [ $((span - ${seconds%.*})) -le 1 ]; } ||
    fail "the session runs $start to $end for $seconds s"
screenshot logged

# Two connections end the running session: the log holds it as it stood.
set_connections 1
await 10 "the checkpoint of the second session" checkpoint_reached 3.000
screenshot connected
set_connections 2
await 10 "the session ended by a second connection in the log" log_records 2
await 5 "Process to be moved into the log" no_checkpoint

# Quitting while connected: Process holds every counted second, past the last checkpoint.
set_connections 1
await 10 "the checkpoint of the third session" checkpoint_reached 3.000
checkpointed=$(date +%s.%N)
sleep 2.2
tray_right_click
await 5 "the tray menu" menu_shown
menu_item "$item_exit"
quit=$(date +%s.%N)
await 20 "the program to end without asking" program_ended
kept=$(checkpoint_seconds)
# The seconds past the checkpoint are those between it and the click on Выход, however long the
# menu took to come up, less the half-second polls' slack.
awk -v s="$kept" -v a="$checkpointed" -v b="$quit" \
    'BEGIN { due = 3 + b - a; exit !(s == int(s) && s > 3 && s >= due - 1.5 && s <= due + 1) }' ||
    fail "Process holds $kept s after quitting $(awk -v a="$checkpointed" -v b="$quit" 'BEGIN { printf "%.1f", 3 + b - a }') s into the session: $(logdump Process), log $(logdump Data.data)"
log_records 2 || fail "the running session went into the log at quitting"

# The next start moves it into the log, with the seconds it kept.
set_connections 0
start second-start "$wine_dir/wine64" 'C:\Orvetto\orvetto.exe'
await 30 "the kept session in the log" log_records 3
await 5 "Process to be moved into the log" no_checkpoint
[ "$(logdump Data.data | awk 'NR == 3 { print $5 }')" = "$kept" ] ||
    fail "the log holds $(logdump Data.data | sed -n 3p), not the $kept s that Process kept"

# The command line of the GUI program still prints where its output goes, and takes a folder
# whose name the ANSI code page cannot hold.
[ "$(wine_run 'C:\Orvetto\orvetto.exe' --version | tr -d '\r')" = "Orvetto 1.0" ] ||
    fail "--version printed \"$(wine_run 'C:\Orvetto\orvetto.exe' --version)\""
mkdir "$WINEPREFIX/drive_c/Журнал сеансов"
cp "$log" "$WINEPREFIX/drive_c/Журнал сеансов/Data.data"
exported=$(LC_ALL=C.UTF-8 wine_run 'C:\Orvetto\orvetto.exe' --export csv --data 'C:\Журнал сеансов' |
    tr -d '\r')
{ [ "$(wc -l <<<"$exported")" -eq 4 ] &&
    [ "$(sed -n 1p <<<"$exported")" = date,start,end,duration_seconds,pending ]; } ||
    fail "--export from a Cyrillic folder printed: $exported"
echo "PASS: sessions counted, checkpointed, logged and kept under wine"
