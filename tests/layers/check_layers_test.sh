#!/usr/bin/env bash
# The layer check passes on the tree and fails, naming the file and line, on a copy of it with
# one include that points upwards (a core routine reaching into the actions, a window builder
# reaching into the actions, a Qt header in the core).
set -euo pipefail
root=$1
check=$root/scripts/check_layers.sh

"$check" "$root"

copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
expect_refusal() {  # FILE LINE EXPECTED-MESSAGE
    rm -rf "$copy/src" "$copy/tools"
    cp -r "$root/src" "$root/tools" "$copy/"
    printf '%s\n' "$2" >>"$copy/$1"
    if out=$("$check" "$copy" 2>&1); then
        echo "not refused: $2 in $1"; exit 1
    fi
    grep -qF "$3" <<<"$out" || { echo "unexpected message for $1: $out"; exit 1; }
}
lines=$(wc -l <"$root/src/core/synthesis/spline.cpp")
expect_refusal src/core/synthesis/spline.cpp '#include "actions/actions.h"' \
    "src/core/synthesis/spline.cpp:$((lines + 1)): core/synthesis includes \"actions/actions.h\" from actions"
expect_refusal src/windows/main_window.cpp '#include "actions/processor.h"' \
    'windows includes "actions/processor.h" from actions, a layer above it'
expect_refusal src/core/matfile/matfile.cpp '#include "core/formats/setup_file.h"' \
    'core/matfile includes "core/formats/setup_file.h" from core/formats'
expect_refusal src/core/numeric.h '#include <QVector>' 'core is Qt-free but includes #include <QVector>'
expect_refusal tools/kavplm-curve/main.cpp '#include "platform/axes.h"' \
    'tools includes "platform/axes.h" from platform'
echo "layer check: the tree passes, five upward includes refused"
