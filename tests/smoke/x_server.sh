# Sourced by the smoke scripts once "$work" exists: a private X server on a free
# display ($xvfb is its pid), and the program's folders inside "$work".
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"
export TAVLO_DOCUMENTS_DIR="$work/documents" TAVLO_DATA_DIR="$work/data" XDG_RUNTIME_DIR="$work"
unset QT_QPA_PLATFORM
