#!/bin/sh
# kavplm-curve refuses the hostile set-up files within a memory bound: under a limit of
# 768 MB of address space it must end with status 1 and a message naming the variable whose
# values are too large (and not run out of memory first).
#
#   tests/memory_bound_test.sh KAVPLM_CURVE WORKDIR HOSTILE_FOLDER
set -u
program=$1 workdir=$2 folder=$3
ulimit -v 786432 || exit 1
failed=0
for case in cell_of_empties.mat:pistonstr doubles_as_int8.mat:cvalvevalue; do
    file=${case%%:*} variable=${case#*:}
    message=$("$program" --workdir "$workdir" "$folder/$file" 2>&1 >/dev/null)
    status=$?
    expected="is too large to read: variable 1 (\"$variable\")"
    if [ "$status" -ne 1 ] || ! printf '%s' "$message" | grep -qF "$expected"; then
        echo "$file: status $status, message: $message" >&2
        echo "expected status 1 and a message with: $expected" >&2
        failed=1
    fi
done
exit $failed
