#!/usr/bin/env bash
# The layer check passes on the tree and fails, naming the file and line, on a copy of it with
# one include that points upwards (a core routine reaching into the actions, a window builder
# reaching into the actions, a Qt header in the core), one that hides its target (in angle
# brackets, by a path going up), a Qt header by its other names, or one in a .hpp header.
set -euo pipefail
root=$1
check=$root/scripts/check_layers.sh

"$check" "$root"

copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
expect_refusal() {  # FILE LINE EXPECTED-MESSAGE (a FILE that does not exist is made)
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
lines=$(wc -l <"$root/src/core/formats/text_table.cpp")
expect_refusal src/core/formats/text_table.cpp '#include <actions/actions.h>' \
    "src/core/formats/text_table.cpp:$((lines + 1)): includes one of our own headers in angle brackets (#include <actions/actions.h>)"
lines=$(wc -l <"$root/src/windows/main_window.cpp")
expect_refusal src/windows/main_window.cpp '#include "../actions/actions.h"' \
    "src/windows/main_window.cpp:$((lines + 1)): includes a header by a path going up (#include \"../actions/actions.h\")"
lines=$(wc -l <"$root/src/core/text/decimal_text.h")
expect_refusal src/core/text/decimal_text.h '#include <qglobal.h>' \
    "src/core/text/decimal_text.h:$((lines + 1)): core/text is Qt-free but includes #include <qglobal.h>"
lines=$(wc -l <"$root/src/core/analysis/force_table.cpp")
expect_refusal src/core/analysis/force_table.cpp '#include <QtCore/QString>' \
    "src/core/analysis/force_table.cpp:$((lines + 1)): core/analysis is Qt-free but includes #include <QtCore/QString>"
expect_refusal src/core/display/cursor_text.hpp '#include "platform/axes.h"' \
    'src/core/display/cursor_text.hpp:1: core/display includes "platform/axes.h" from platform'
expect_refusal tools/make-workdir/sample_text.hpp '#include <QString>' \
    'tools/make-workdir/sample_text.hpp:1: tools is Qt-free but includes #include <QString>'
echo "layer check: the tree passes, eleven upward, hidden or Qt includes refused"
