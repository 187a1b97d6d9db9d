#!/usr/bin/env bash
# Two real processes in a real X server. A second launch hands its file to the
# running program and ends at once with exit code 0, without a window of its
# own; the running window loads a handed play (the board changes, a toast
# shows), also one whose name is not UTF-8 and holds a tab, and asks the
# import question for a ".db". A socket left by a killed
# program is taken over by the next one. Another sport, or another storage
# folder, gets a window of its own.
# Usage: second_launch.sh PROGRAM PLAY.txt OTHER-SPORT-PROGRAM
set -euo pipefail
program=$(realpath "$1")
play=$2
other=$(realpath "$3")
work=$(mktemp -d)
pids=()
xvfb=
cleanup() {
  for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/x_server.sh"
mkdir -p "$work/documents"
cp "$play" "$work/documents/play.txt"
cp "$play" "$work/documents/backup.db"

fail() {
  echo "FAIL: $*"
  for f in "$work"/*.log; do echo "--- $(basename "$f")"; cat "$f"; done
  exit 1
}

# start NAME COMMAND...: runs it in the background and waits for its window.
start() {
  "${@:2}" >"$work/$1.log" 2>&1 &
  pids+=($!)
  printf -v "$1" '%s' $!
  timeout 30 xdotool search --sync --onlyvisible --pid $! >/dev/null || fail "$1 showed no window"
}
windows_of() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | wc -l; }
all_windows() { xdotool search --onlyvisible --name "Sports Tavlo" 2>/dev/null | wc -l; }

# launch NAME LINES ARG...: a later launch from the documents folder (relative
# paths); it must end with exit code 0 at once, with LINES lines on its output.
launch() {
  local name=$1 lines=$2 code=0 began
  shift 2
  began=$(date +%s%N)
  (cd "$work/documents" && timeout 10 "$program" "$@") >"$work/$name.log" 2>&1 || code=$?
  echo "$name ended with exit code $code after $((($(date +%s%N) - began) / 1000000)) ms"
  [ "$code" -eq 0 ] || fail "$name ended with exit code $code"
  [ "$(wc -l <"$work/$name.log")" -eq "$lines" ] || fail "$name did not write $lines lines"
}

# The window's pixels as raw RGB, one line of numbers per row (the window sits at 0,0).
grab() {
  ffmpeg -loglevel error -f x11grab -video_size "${width}x${height}" -i "$DISPLAY+0,0" -frames:v 1 \
    -f rawvideo -pix_fmt rgb24 -y "$work/$1.rgb"
}
rows() { tail -c +$(($2 * width * 3 + 1)) "$work/$1.rgb" | head -c $((($3 - $2) * width * 3)); }
# The longest horizontal run of the toast's near-black in the lower part of the window.
toast_run() {
  rows "$1" $((height * 70 / 100)) $((height * 95 / 100)) | od -An -v -tu1 -w$((width * 3)) |
    awk '{ run = 0; for (i = 1; i <= NF; i += 3) {
             if ($i < 70 && $(i + 1) < 70 && $(i + 2) < 80) { if (++run > best) best = run } else run = 0 } }
         END { print best + 0 }'
}
# The board between the tool pages and the toast.
board() { rows "$1" $((height * 25 / 100)) $((height * 65 / 100)) | cksum; }

start first "$program"
eval "$(xdotool getwindowgeometry --shell "$(xdotool search --onlyvisible --pid "$first" | head -n 1)")"
width=$WIDTH
height=$HEIGHT
sleep 1
grab before
[ "$(toast_run before)" -lt 40 ] || fail "a toast showed before anything was handed over"

launch second 0 play.txt
loaded=0
for _ in $(seq 20); do
  grab after
  if [ "$(toast_run after)" -ge 40 ] && [ "$(board after)" != "$(board before)" ]; then loaded=1; break; fi
  sleep 0.25
done
[ "$loaded" -eq 1 ] || fail "the running window did not load the handed play"
[ "$(all_windows)" -eq 1 ] || fail "a second window appeared"

# A file name that is not UTF-8 and holds a tab is opened as the system gives it.
odd=$'odd \xff\xfe\tname.txt'
cp "$play" "$work/documents/$odd"
for _ in $(seq 40); do grab quiet; [ "$(toast_run quiet)" -lt 40 ] && break; sleep 0.25; done
launch odd_name 0 "$odd"
loaded=0
for _ in $(seq 20); do
  grab odd
  if [ "$(toast_run odd)" -ge 40 ]; then loaded=1; break; fi
  sleep 0.25
done
[ "$loaded" -eq 1 ] || fail "the running window did not load a play whose name is not UTF-8"

launch third 0 backup.db
for _ in $(seq 50); do [ "$(windows_of "$first")" -ge 2 ] && break; sleep 0.2; done
[ "$(windows_of "$first")" -ge 2 ] || fail "the running window did not ask the import question"

# A program that dies leaves its socket behind; the next one takes it over.
kill -KILL "$first"
wait "$first" 2>/dev/null || true
ls "$work"/sports-tavlo-* >/dev/null 2>&1 || fail "the killed program left no socket to take over"
start successor "$program"
# Arguments that are neither files nor addresses get a line each and are ignored.
launch fourth 2 backup.db missing.txt --frobnicate
for _ in $(seq 50); do [ "$(windows_of "$successor")" -ge 2 ] && break; sleep 0.2; done
[ "$(windows_of "$successor")" -ge 2 ] || fail "the program after the killed one took no files"

# Each sport and each storage folder has its own window.
start other_sport "$other"
start other_folder env TAVLO_DATA_DIR="$work/data2" "$program"
kill -0 "$other_sport" 2>/dev/null && kill -0 "$other_folder" 2>/dev/null ||
  fail "another sport or storage folder did not keep its own window"
echo "second launches handed over; each sport and storage folder kept its own window"
