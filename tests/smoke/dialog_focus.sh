#!/usr/bin/env bash
# The keyboard and the stacking of dialogs in a real X server without a
# window manager. A coach plan with notes: the first note view opens while the
# progress sheet is up, and what is typed at once lands in the plan. A second
# launch brings the window forward with its open dialog above it, and that
# dialog still answers the keyboard.
# Usage: dialog_focus.sh PROGRAM
# (the sport-14 program: its sport folder and the places clicked in its first
# window, 529 x 942 on the 1280 x 1024 screen)
set -euo pipefail
program=$(realpath "$1")
work=$(mktemp -d)
app=
trap '[ -n "$app" ] && kill $app 2>/dev/null; kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT

source "$(dirname "$0")/x_server.sh"

# A saved board image, and the option "Add note to plan" on.
folder="$TAVLO_DOCUMENTS_DIR/Ultimate Tavlo"
mkdir -p "$folder" "$TAVLO_DATA_DIR/sport-14"
ffmpeg -loglevel error -f lavfi -i color=c=green:s=320x240 -frames:v 1 "$folder/board.jpg"
record=true,true,false,true,false,null,Blue,Red,false,true,en,0,false,false,false,false,false,null,false,false,false,false,false,true
printf '{ "savedValue": "%s" }\n' "$record" >"$TAVLO_DATA_DIR/sport-14/application-name.store"

source "$(dirname "$0")/sport14_window.sh"

# Playbook, "Create coach plan", a name, the one image, and at once the note.
xdotool mousemove 430 33 click 1
windows_become 2 || fail "the playbook list did not open"
sleep 0.3
xdotool key Down Down Return
sleep 0.5
xdotool type Plan
xdotool key Return
sleep 0.5
xdotool key space Tab space
windows_become 3 || fail "no note was asked over the progress sheet"
sleep 0.5
xdotool type --delay 20 Zebra
xdotool key Tab space
for _ in $(seq 100); do [ -s "$folder/Plan.pdf" ] && break; sleep 0.1; done
[ -s "$folder/Plan.pdf" ] || fail "no plan was written"
pdftotext "$folder/Plan.pdf" - | grep -q Zebra || fail "the note typed into the first note view is not in the plan"
# Where no program opens the plan, an alert says where it lies.
sleep 0.5
[ "$(windows)" -eq 1 ] || xdotool key Escape
windows_become 1 || fail "a dialog of the plan stayed open"

# The playbook list open, then a second launch: the list stays above the window.
xdotool mousemove 430 33 click 1
windows_become 2 || fail "the playbook list did not open"
timeout 10 "$program" >"$work/second.log" 2>&1 || fail "the second launch failed"
sheet=$(xdotool search --onlyvisible --pid $app | grep -vx "$window" | head -n 1)
# above: whether the dialog lies over the window (xwininfo lists the top first).
above() {
  local order main_at sheet_at
  order=$(xwininfo -root -children | awk '/^ +0x/ { print $1 }')
  main_at=$(printf '%s\n' "$order" | grep -nx "$(printf '0x%x' "$window")" | cut -d: -f1)
  sheet_at=$(printf '%s\n' "$order" | grep -nx "$(printf '0x%x' "$sheet")" | cut -d: -f1)
  [ -n "$main_at" ] && [ -n "$sheet_at" ] && [ "$sheet_at" -lt "$main_at" ]
}
# The hand-over reaches the window a moment after the second launch ends.
sleep 1
above || fail "the window came forward over its own dialog"
xdotool key Escape
windows_become 1 || fail "the dialog took no keyboard after the hand-over"
echo "the note view had the keyboard, and the dialog came forward with the window"
