#!/bin/sh
# QCustomPlot is kept inside the axes: its header may be included by the platform layer's
# source files only, never by a header or by any other folder, so that its 300 KB header is
# compiled only where the axes are drawn and no other code speaks its types.
# Usage: qcustomplot_includes.sh SOURCE_TOP
top=$1
including=$(grep -rlE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]qcustomplot' \
    "$top/src" "$top/tools" "$top/tests" "$top/bench" "$top/fuzz") || {
    echo "No file includes qcustomplot.h: the axes cannot draw without it." >&2
    exit 1
}
outside=$(printf '%s\n' "$including" | grep -vE "^$top/src/platform/[^/]+\.cpp$")
if [ -n "$outside" ]; then
    echo "qcustomplot.h is included outside src/platform/*.cpp:" >&2
    printf '%s\n' "$outside" >&2
    exit 1
fi
