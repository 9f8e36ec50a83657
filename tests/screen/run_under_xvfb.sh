#!/usr/bin/env bash
# Runs a program on its own X display: Xvfb with a 1366 x 768 screen at 96 dpi, the display
# scale QT_SCALE_FACTOR=SCALE, and, when asked, the openbox window manager.
#
#   run_under_xvfb.sh SCALE none|openbox PROGRAM [ARGUMENTS...]
set -euo pipefail

scale=$1
manager=$2
shift 2

for tool in Xvfb xdotool import; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is missing: scripts/setup.sh installs it." >&2
        exit 1
    fi
done

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number and writes it to the file; -noreset keeps it serving when
# its last client goes, instead of resetting while the next one connects.
Xvfb -displayfd 3 -screen 0 1366x768x24 -dpi 96 -noreset -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
if [ ! -s "$work/display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"

if [ "$manager" = openbox ]; then
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    pids+=($!)
    # Openbox has taken over the screen once it names itself on the root window.
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.1
    done
fi

QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" "$@"
