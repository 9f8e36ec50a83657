#!/usr/bin/env bash
# Checks that every source file includes only from its own folder or from the folders below it:
#
#   app  >  actions  >  windows  >  platform  >  core/formats  >  core/matfile
#       >  core/analysis, core/display  >  core/synthesis  >  core/text  >  core
#
# core/analysis and core/display stand side by side: neither includes the other.
# tools/ are Qt-free programs over the core: they may include core, core/matfile and
# core/formats and their own files. The core folders include no Qt header, by any of its names
# (<QString>, <QtCore/QString>, <qglobal.h>).
#
# Our own headers are named by their path from src/ in quotes: an include in angle brackets
# (<actions/actions.h>) or by a path going up ("../actions/actions.h") would slip past the
# ranks above, so both are refused. Every C++ source and header is read (.h, .hpp, .hh, .cpp,
# .cc, .cxx, .inl).
#
#   scripts/check_layers.sh [SOURCE_ROOT]     (default: the repository this script is in)
#
# Prints each include that points upwards and exits with 1 when there is one.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

find src tools -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.hh' -o -name '*.cpp' \
    -o -name '*.cc' -o -name '*.cxx' -o -name '*.inl' \) -print0 | sort -z |
    xargs -0 awk '
    function layer(path) {
        if (path ~ /^core\/(formats|matfile|analysis|display|synthesis|text)\//) {
            split(path, p, "/"); return "core/" p[2]
        }
        if (path ~ /^core\//) return "core"
        if (path ~ /^(platform|windows|actions|app)\//) { split(path, p, "/"); return p[1] }
        return ""
    }
    BEGIN {
        rank["core"] = 0; rank["core/text"] = 0.2; rank["core/synthesis"] = 0.4
        rank["core/analysis"] = 0.6; rank["core/display"] = 0.6
        rank["core/matfile"] = 1; rank["core/formats"] = 2
        rank["platform"] = 3; rank["windows"] = 4; rank["actions"] = 5; rank["app"] = 6
        rank["tools"] = 2.5  # above the core folders, below everything that uses Qt
        bad = 0
    }
    FNR == 1 {
        file = FILENAME
        own = file ~ /^tools\// ? "tools" : layer(substr(file, 5))
    }
    /^[ \t]*#[ \t]*include[ \t]*"[^"]*\.\.\// {
        printf "%s:%d: includes a header by a path going up (%s); name it from src/ in quotes\n", file, FNR, $0
        bad = 1
        next
    }
    /^[ \t]*#[ \t]*include[ \t]*<(core|platform|windows|actions|app|make-workdir|kavplm-curve|make-icon)\// {
        printf "%s:%d: includes one of our own headers in angle brackets (%s); name it in quotes\n", file, FNR, $0
        bad = 1
        next
    }
    /^[ \t]*#[ \t]*include[ \t]*"/ {
        target = $0
        sub(/^[^"]*"/, "", target); sub(/".*$/, "", target)
        to = layer(target)
        if (to != "" && to != own && rank[to] >= rank[own]) {
            printf "%s:%d: %s includes \"%s\" from %s, a layer above it\n", file, FNR, own, target, to
            bad = 1
        }
    }
    /^[ \t]*#[ \t]*include[ \t]*<(Q|q[A-Za-z0-9_]*\.h>|qcustomplot)/ {
        if (own ~ /^core/ || own == "tools") {
            printf "%s:%d: %s is Qt-free but includes %s\n", file, FNR, own, $0
            bad = 1
        }
    }
    END { exit bad }
    ' || { echo "Includes must point to the same folder or to a folder below it."; exit 1; }
