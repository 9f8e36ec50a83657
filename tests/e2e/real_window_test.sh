#!/usr/bin/env bash
# The program in a real X window, driven by real mouse and keyboard events. Under its own Xvfb
# server it starts kavplm in a fresh sample working folder and, at the controls' positions in
# the main window:
#   Plot, Export # (curve 1 in US units), Metric, Plot, types 2 into the curve number beside
#   Export #, Export # (curve 2 in SI units), EXIT.
# The program must end with status 0, and data/export.txt must have gained exactly two
# blocks: the one kavplm-curve --export prints for the default set-up in US units, then the
# one it prints in SI units with curve number 2 in its first label line instead of 1.
#
#   tests/e2e/real_window_test.sh KAVPLM KAVPLM_CURVE MAKE_WORKDIR DEFAULT_SETUP_FILE OUT_DIR
#
# OUT_DIR is emptied and receives the working folder, the program's output and, when something
# goes wrong, a screenshot of the whole screen.
set -u

kavplm=$(realpath "$1") curve_program=$(realpath "$2") make_workdir=$(realpath "$3")
setup_file=$(realpath "$4") out=$(realpath -m "$5")

. "$(dirname "$0")/x_session.sh"

# --- The working folder and the blocks Export must write.
"$make_workdir" "$workdir" >/dev/null || fail "make-workdir could not write $workdir"
export_file=$workdir/data/export.txt
[ -f "$export_file" ] || fail "make-workdir wrote no $export_file"
cp "$export_file" "$out/export_before.txt"
"$curve_program" --workdir "$workdir" --export "$setup_file" >"$out/expected_us.txt" ||
    fail "kavplm-curve --export failed for $setup_file"
"$curve_program" --workdir "$workdir" --units si --export "$setup_file" >"$out/expected_si.txt" ||
    fail "kavplm-curve --units si --export failed for $setup_file"

# --- The program.
(cd "$workdir" && exec "$kavplm") >"$program_log" 2>&1 &
kavplm_pid=$!

main_window=
for _ in $(seq 300); do
    main_window=$(xdotool search --onlyvisible --name '^Varnell Racing$' 2>/dev/null | head -n 1)
    [ -n "$main_window" ] && break
    kill -0 "$kavplm_pid" 2>/dev/null || fail "the program ended before its main window showed"
    sleep 0.1
done
[ -n "$main_window" ] || fail "no visible window titled 'Varnell Racing' within 30 s"
# Start-up has ended when the four windows of the run show: the main window, the curve
# comparison window and the two turn windows. Any other window later is a message.
for _ in $(seq 300); do
    [ "$(list_windows | wc -l)" -ge 4 ] && break
    sleep 0.1
done
windows_at_start=$(list_windows | sort)
count=$(printf '%s\n' "$windows_at_start" | wc -l)
[ "$count" -eq 4 ] || fail "start-up showed $count windows, not the four of the run"
eval "$(xdotool getwindowgeometry --shell "$main_window")"  # X, Y, WIDTH, HEIGHT
echo "main window $main_window at ($X,$Y), ${WIDTH}x${HEIGHT}, display $display"

# Positions from the main window's table of controls.
click "Plot" 136 245 53 17
click "Export #" 199 210 96 17
wait_for_export 24
click "Metric" 69 137 14 13
click "Plot" 136 245 53 17
click "curve number of Export #" 272 210 23 17
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 50 2
click "Export #" 199 210 96 17
wait_for_export 48
[ "$(list_windows | sort)" = "$windows_at_start" ] || fail "a window opened during the session"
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

# --- What Export wrote: the file as before, then the two blocks.
before_bytes=$(wc -c <"$out/export_before.txt")
cmp -s -n "$before_bytes" "$out/export_before.txt" "$export_file" ||
    fail "export.txt no longer starts with what it held before"
tail -c +$((before_bytes + 1)) "$export_file" >"$out/exported.txt"
head -n 24 "$out/exported.txt" >"$out/block1.txt"
tail -n +25 "$out/exported.txt" >"$out/block2.txt"

diff "$out/expected_us.txt" "$out/block1.txt" >&2 ||
    fail "the first block (curve 1, US units) differs from kavplm-curve --export (diff above)"

# kavplm-curve numbers its curve 1; the second plotted curve is curve 2. The numbers are
# checked, then the blocks are compared whole with the number swapped.
[ "$(sed -n 2p "$out/expected_si.txt" | cut -c1-6)" = "   1  " ] ||
    fail "kavplm-curve's block does not name curve 1: $(sed -n 2p "$out/expected_si.txt")"
[ "$(sed -n 2p "$out/block2.txt" | cut -c1-6)" = "   2  " ] ||
    fail "the second block does not name curve 2: $(sed -n 2p "$out/block2.txt")"
sed '2s/^   1  /   2  /' "$out/expected_si.txt" >"$out/expected_si_curve2.txt"
diff "$out/expected_si_curve2.txt" "$out/block2.txt" >&2 ||
    fail "the second block (curve 2, SI units) differs from kavplm-curve --units si --export" \
        "(diff above)"

echo "export.txt gained the two blocks of kavplm-curve --export (US, then SI as curve 2)"
