# Sourced by the real-window tests: an emptied OUT_DIR ($out), their own Xvfb server (1366x768)
# as $DISPLAY, the program's state folder and saved window places in OUT_DIR, and the helpers they share: list_windows (the program's visible windows, one
# "id title" a line), take_screenshot, and fail (reports the program's windows, a screenshot
# and its output, then exits 1). Expects $out; sets workdir, screenshot, program_log,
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
