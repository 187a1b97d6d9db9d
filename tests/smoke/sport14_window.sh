# Sourced by the smoke scripts that click in the sport-14 program's first
# window, once the X server runs: starts "$program" ($app is its pid, $window
# its window), checks that the window has the size the places clicked are
# taken from (529 x 942 on the 1280 x 1024 screen), and gives fail, windows
# and windows_become.
fail() {
  echo "FAIL: $*"
  cat "$work/out.log"
  exit 1
}

"$program" >"$work/out.log" 2>&1 &
app=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --pid $app | head -n 1) || fail "no window appeared"
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" -eq 529 ] && [ "$HEIGHT" -eq 942 ] || fail "the window is ${WIDTH}x${HEIGHT}, not 529x942"
# How many windows the program shows: its own and its dialogs.
windows() { xdotool search --onlyvisible --pid $app 2>/dev/null | wc -l; }
# windows_become N: waits up to 10 s until it shows N.
windows_become() {
  for _ in $(seq 100); do
    [ "$(windows)" -eq "$1" ] && return 0
    sleep 0.1
  done
  return 1
}
sleep 0.5
