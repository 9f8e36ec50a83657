# Sourced by the real-window tests: an emptied OUT_DIR ($out), their own Xvfb server (1366x768)
# as $DISPLAY, the program's state folder and saved window places in OUT_DIR, and the helpers
# they share: list_windows (the program's visible windows, one "id title" a line),
# take_screenshot, fail (reports the program's windows, a screenshot and its output, then
# exits 1), click and point_at (a control of the main window) and wait_for_export. Expects $out; sets workdir, screenshot, program_log,
# xvfb_pid, kavplm_pid and display, and kills the program and the server on exit.

rm -rf "$out"
mkdir -p "$out"
workdir=$out/workdir
screenshot=$out/screenshot.xwd
program_log=$out/kavplm.log
xvfb_pid='' kavplm_pid='' display=''

# The program's own folders, away from the user's: a comparison left by a program that did
# not end (the user's own, killed) would be offered back at start-up, and saved window places
# would move the controls the tests click.
export XDG_STATE_HOME=$out/state XDG_CONFIG_HOME=$out/config

cleanup() {
    [ -n "$kavplm_pid" ] && kill "$kavplm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT

take_screenshot() {
    [ -n "$display" ] || return
    sleep 0.5  # a window that has just opened is painted
    if xwd -root -silent -display "$display" >"$screenshot" 2>/dev/null; then
        echo "screenshot of the screen: $screenshot" >&2
        if command -v convert >/dev/null && convert "$screenshot" "${screenshot%.xwd}.png" 2>/dev/null; then
            echo "  (also as ${screenshot%.xwd}.png)" >&2
        fi
    fi
}

# The program's visible windows, one "id title" a line.
list_windows() {
    [ -n "$kavplm_pid" ] || return
    local id
    for id in $(xdotool search --onlyvisible --pid "$kavplm_pid" 2>/dev/null); do
        echo "$id $(xdotool getwindowname "$id" 2>/dev/null)"
    done
}

fail() {
    echo "FAILED: $*" >&2
    if [ -n "$kavplm_pid" ]; then
        echo "the program's visible windows:" >&2
        list_windows | sed 's/^/  /' >&2
        take_screenshot
    else
        echo "the test's files are in $out" >&2
    fi
    if [ -s "$program_log" ]; then
        echo "the program's output ($program_log):" >&2
        sed 's/^/  /' "$program_log" >&2
    fi
    exit 1
}

for tool in Xvfb xdotool xwd; do
    command -v "$tool" >/dev/null || fail "'$tool' is not installed (scripts/setup.sh installs it)"
done

# --- The X server: Xvfb picks a free display itself and writes its number once it is ready.
# -noreset: by default the server resets when its last client goes, and a program started
# again at that moment (after the crash test's kill) is refused the display.
display_file=$out/display
Xvfb -displayfd 3 -screen 0 1366x768x24 -noreset -nolisten tcp 3>"$display_file" 2>"$out/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$out/xvfb.log")"
    sleep 0.1
done
[ -s "$display_file" ] || fail "Xvfb did not report a display within 10 s"
display=:$(head -n 1 "$display_file")
export DISPLAY=$display
# ctest may run with the offscreen platform in the environment: this test needs the window.
export QT_QPA_PLATFORM=xcb

# --- Clicks on the main window: they need $main_window and its geometry (X, Y, HEIGHT, as
# `xdotool getwindowgeometry --shell` sets them).

# A control's centre on the screen from its position [left bottom width height] in pixels from
# the lower left corner of the main window (src/windows/main_window.cpp).
centre_of() {
    local left=$1 bottom=$2 width=$3 height=$4
    cx=$((X + left + width / 2))
    cy=$((Y + HEIGHT - bottom - height + height / 2))
}

# Moves the pointer to a control and waits until the main window is the window under it
# (start-up raises the main window last; until then another window may cover it).
point_at() {
    local name=$1
    shift
    local under
    centre_of "$@"
    for _ in $(seq 100); do
        xdotool mousemove --sync "$cx" "$cy"
        under=$(xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p')
        [ "$under" = "$main_window" ] && return
        sleep 0.1
    done
    fail "the main window is not under the pointer at '$name' ($cx,$cy) after 10 s"
}

click() {
    local name=$1
    point_at "$@"
    kill -0 "$kavplm_pid" 2>/dev/null || fail "the program ended before the click on '$name'"
    echo "click '$name' at ($cx,$cy)"
    xdotool click 1
}

# Waits until $export_file holds `lines` lines more than $out/export_before.txt; with
# $windows_at_start set, checks that no other window (an error message) opened meanwhile.
wait_for_export() {
    local lines=$1 before now
    before=$(wc -l <"$out/export_before.txt")
    for _ in $(seq 150); do
        now=$(wc -l <"$export_file")
        [ "$now" -ge $((before + lines)) ] && return
        [ -z "${windows_at_start:-}" ] || [ "$(list_windows | sort)" = "$windows_at_start" ] ||
            fail "a window opened while waiting for export.txt to grow by $lines lines"
        sleep 0.1
    done
    fail "export.txt grew by $((now - before)) lines in 15 s, not by $lines"
}
