#!/usr/bin/env bash
# Starts the program in a real X server, waits for its window, presses Escape
# (the Back key), expects the exit question instead of an end, answers "Yes"
# from the keyboard and expects the program to end with exit code 0.
# Usage: program.sh PROGRAM [SCREENSHOT.png] [ARGUMENT...]
# (an empty SCREENSHOT takes none; the arguments go to the program)
set -euo pipefail
program=$1
shot=${2:-}
shift $(( $# < 2 ? $# : 2 ))
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT

source "$(dirname "$0")/x_server.sh"

"$program" "$@" >"$work/out.log" 2>&1 &
app=$!
if ! window=$(timeout 30 xdotool search --sync --onlyvisible --name "Sports Tavlo" | head -n 1); then
  echo "no window appeared"; cat "$work/out.log"; exit 1
fi
sleep 0.5
[ -n "$shot" ] && import -window root "$shot"
# Without a window manager a click gives the window the keyboard.
xdotool mousemove --window "$window" 20 20 click 1
# Escape asks the exit question, a window of its own; "Yes" (after "No", which has
# the focus) ends the program. A loaded machine may show the question late or
# give it the keyboard late, so each step waits for what it needs and a lost
# key is tried again.
windows() { xdotool search --onlyvisible --pid $app 2>/dev/null | wc -l; }
asked=0
for attempt in 1 2 3 4 5; do
  kill -0 $app 2>/dev/null || break
  if [ "$(windows)" -lt 2 ]; then
    xdotool key Escape
    for _ in $(seq 50); do
      kill -0 $app 2>/dev/null || { echo "program ended on Escape without asking"; cat "$work/out.log"; exit 1; }
      [ "$(windows)" -ge 2 ] && break
      sleep 0.2
    done
  fi
  [ "$(windows)" -ge 2 ] && asked=1
  sleep 0.5
  xdotool key Tab space
  for _ in $(seq 15); do kill -0 $app 2>/dev/null || break; sleep 0.2; done
done
[ "$asked" -eq 1 ] || { echo "the exit question never showed"; kill $app; exit 1; }
code=0
timeout 20 tail --pid=$app -f /dev/null || { echo "program did not end after Yes"; kill $app; exit 1; }
wait $app || code=$?
cat "$work/out.log"
[ "$code" -eq 0 ] || { echo "exit code $code"; exit 1; }
echo "program ended with exit code 0"
