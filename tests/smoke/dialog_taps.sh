#!/usr/bin/env bash
# A press that opens a dialog, in a real window: the dialog takes the release,
# and once it is closed the very next click is taken. Pressing a player in the
# letter tool asks "Player name/number", then one click on the team colour
# button opens its picker; pressing the board in the text tool asks "Enter
# text", then one click on Delete opens the delete list.
# Usage: dialog_taps.sh PROGRAM
# (the sport-14 program; the places clicked are those of its first window,
# 529 x 942 on the 1280 x 1024 screen)
set -euo pipefail
program=$1
work=$(mktemp -d)
app=
trap '[ -n "$app" ] && kill $app 2>/dev/null; kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT

source "$(dirname "$0")/x_server.sh"
source "$(dirname "$0")/sport14_window.sh"
click() { xdotool mousemove "$1" "$2" click 1; }

# Players tool, its letter button, then a press on player 1 of team 1.
click 98 33
sleep 0.6
click 378 98
sleep 0.3
click 103 708
windows_become 2 || fail "pressing the player asked for no name"
xdotool key Escape
windows_become 1 || fail "the name dialog did not close"
click 315 98
windows_become 2 || fail "the first click on the team colour button after the name dialog was lost"
xdotool key Escape
windows_become 1 || fail "the team colour picker did not close"

# Text tool, a press on the board, a text typed and OK, then Delete.
click 165 33
sleep 0.6
click 264 600
windows_become 2 || fail "pressing the board asked for no text"
xdotool type A
xdotool key Return
windows_become 1 || fail "the text dialog did not close"
click 492 156
windows_become 2 || fail "the first click on Delete after the text dialog was lost"
echo "the first click after each dialog opened by a press was taken"
