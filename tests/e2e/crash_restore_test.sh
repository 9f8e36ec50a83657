#!/usr/bin/env bash
# Nothing lost on a crash, in a real X window. Under its own Xvfb server, with its own per-user
# state folder ($XDG_STATE_HOME), it starts kavplm in a fresh sample working folder and:
#   Plot (curve 1, US units), Metric, Plot (curve 2, SI units); waits until the autosave in the
#   state folder holds both curves; kills the program with SIGKILL;
#   starts it again, which asks "Restore the curves from the last run?", and presses Return
#   (Yes is the default button); Export # of curve 1 and of curve 2; EXIT.
# data/export.txt must have gained the blocks that kavplm-curve --units si --export prints for
# the default set-up (numbered 1 and 2), and after EXIT the state folder must hold neither the
# autosave nor the run marker.
#
#   tests/e2e/crash_restore_test.sh KAVPLM KAVPLM_CURVE MAKE_WORKDIR DEFAULT_SETUP_FILE OUT_DIR
#
# OUT_DIR is emptied and receives the working folder, the state folder, the program's output
# and, when something goes wrong, a screenshot of the whole screen.
set -u

kavplm=$(realpath "$1") curve_program=$(realpath "$2") make_workdir=$(realpath "$3")
setup_file=$(realpath "$4") out=$(realpath -m "$5")

. "$(dirname "$0")/x_session.sh"

state_folder=$XDG_STATE_HOME/kavplm
autosave=$state_folder/comparison.json

"$make_workdir" "$workdir" >/dev/null || fail "make-workdir could not write $workdir"
export_file=$workdir/data/export.txt
[ -f "$export_file" ] || fail "make-workdir wrote no $export_file"
cp "$export_file" "$out/export_before.txt"
"$curve_program" --workdir "$workdir" --units si --export "$setup_file" >"$out/expected_1.txt" ||
    fail "kavplm-curve --units si --export failed for $setup_file"
sed '2s/^   1  /   2  /' "$out/expected_1.txt" >"$out/expected_2.txt"
cat "$out/expected_1.txt" "$out/expected_2.txt" >"$out/expected.txt"

# Starts the program and waits for its four windows (and, with `expected` 5, the question
# over them); sets main_window and the main window's X, Y, WIDTH, HEIGHT.
start_program() {
    local expected=$1
    (cd "$workdir" && exec "$kavplm") >>"$program_log" 2>&1 &
    kavplm_pid=$!
    for _ in $(seq 300); do
        [ "$(list_windows | wc -l)" -ge "$expected" ] && break
        kill -0 "$kavplm_pid" 2>/dev/null || fail "the program ended before its windows showed"
        sleep 0.1
    done
    [ "$(list_windows | wc -l)" -eq "$expected" ] ||
        fail "the program did not show $expected windows within 30 s"
    # The main window and the question share the title: the main window is the taller one.
    main_window=$(largest_window '^Varnell Racing$')
    eval "$(xdotool getwindowgeometry --shell "$main_window")"  # X, Y, WIDTH, HEIGHT
}

# Of the program's visible windows titled to match `pattern`, the one of largest or smallest
# area.
window_by_area() {
    local order=$1 pattern=$2 id
    for id in $(xdotool search --all --onlyvisible --pid "$kavplm_pid" --name "$pattern" 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$id")"
        echo "$((WIDTH * HEIGHT)) $id"
    done | sort -n $order | head -n 1 | cut -d' ' -f2
}
largest_window() { window_by_area -r "$1"; }
smallest_window() { window_by_area '' "$1"; }

# --- The first run: two curves, then the crash.
start_program 4
click "Plot" 136 245 53 17
click "Metric" 69 137 14 13
click "Plot" 136 245 53 17
for _ in $(seq 150); do
    grep -q '"counter": 3' "$autosave" 2>/dev/null && break
    sleep 0.1
done
grep -q '"counter": 3' "$autosave" 2>/dev/null ||
    fail "the state folder holds no autosave of two curves 15 s after the second Plot"
[ -f "$state_folder/running" ] || fail "the state folder holds no run marker while the program runs"
kill -KILL "$kavplm_pid"
wait "$kavplm_pid" 2>/dev/null
kavplm_pid=
cp "$autosave" "$out/autosave_at_crash.json"

# --- The second run: the question, answered with Return (Yes is the default button).
start_program 5
question=$(smallest_window '^Varnell Racing$')
[ "$question" != "$main_window" ] || fail "no question besides the main window"
eval "$(xdotool getwindowgeometry --shell "$question")"
xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
xdotool windowfocus --sync "$question" 2>/dev/null
echo "question window $question: pressing Return"
xdotool key --clearmodifiers Return
for _ in $(seq 100); do
    [ "$(list_windows | wc -l)" -eq 4 ] && break
    sleep 0.1
done
[ "$(list_windows | wc -l)" -eq 4 ] || fail "the question did not close on Return"
eval "$(xdotool getwindowgeometry --shell "$main_window")"

click "curve number of Export #" 272 210 23 17
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 50 1
click "Export #" 199 210 96 17
wait_for_export 24
click "curve number of Export #" 272 210 23 17
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 50 2
click "Export #" 199 210 96 17
wait_for_export 48
click "EXIT" 336 1 53 19

for _ in $(seq 200); do
    kill -0 "$kavplm_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$kavplm_pid" 2>/dev/null && fail "the program is still running 20 s after EXIT"
wait "$kavplm_pid"
status=$?
kavplm_pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status after EXIT, not 0"

before_bytes=$(wc -c <"$out/export_before.txt")
tail -c +$((before_bytes + 1)) "$export_file" >"$out/exported.txt"
diff "$out/expected.txt" "$out/exported.txt" >&2 ||
    fail "the restored curves 1 and 2 export otherwise than kavplm-curve --units si --export (diff above)"
[ -e "$autosave" ] && fail "the autosave is still there after EXIT"
[ -e "$state_folder/running" ] && fail "the run marker is still there after EXIT"

echo "after SIGKILL and Yes, curves 1 and 2 came back and exported as kavplm-curve --export"
