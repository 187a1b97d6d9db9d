#!/usr/bin/env bash
# A part file that a killed recording left in the sport's storage folder goes
# when the program starts (a finished one stays, and so does another sport's
# part file), and a SIGTERM, as at a logout, ends the program the usual way
# with exit code 0 instead of killing it.
# Usage: terminate.sh PROGRAM SPORT
set -euo pipefail
program=$1
sport=$2
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT

source "$(dirname "$0")/x_server.sh"
fail() { echo "FAIL: $*"; cat "$work/out.log"; exit 1; }

videos="$TAVLO_DATA_DIR/sport-$sport/video"
others="$TAVLO_DATA_DIR/sport-$((sport == 5 ? 14 : 5))/video"
mkdir -p "$videos" "$others"
echo half >"$videos/recording-kIlLed.mp4.part"
echo whole >"$videos/recording.mp4"
echo theirs >"$others/recording-kIlLed.mp4.part"
"$program" >"$work/out.log" 2>&1 &
app=$!
timeout 30 xdotool search --sync --onlyvisible --pid $app >/dev/null || fail "no window appeared"
for _ in $(seq 100); do [ -e "$videos/recording-kIlLed.mp4.part" ] || break; sleep 0.1; done
[ ! -e "$videos/recording-kIlLed.mp4.part" ] || fail "the leftover part file is still there"
[ -e "$videos/recording.mp4" ] || fail "the finished video went too"
[ -e "$others/recording-kIlLed.mp4.part" ] || fail "another sport's part file went too"

kill -TERM $app
timeout 20 tail --pid=$app -f /dev/null || fail "the program did not end on SIGTERM"
code=0
wait $app || code=$?
[ "$code" -eq 0 ] || fail "exit code $code"
cat "$work/out.log"
echo "leftover removed at start; SIGTERM ended the program with exit code 0"
