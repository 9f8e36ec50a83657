#!/usr/bin/env bash
# The Debian package as a user gets it: CPack builds it from the build folder, then its file
# list, its declared dependencies, its desktop entry and icons are checked, and the programs
# unpacked from it start: in the current folder, with --workdir DIR, and with --user-workdir
# in a fresh per-user folder made from the packaged sample, keeping a user's own files.
#
#   deb_package_test.sh BUILD_DIR SCRATCH_DIR
set -euo pipefail
build=$(realpath "$1")
scratch=$(realpath -m "$2")
rm -rf "$scratch"
mkdir -p "$scratch"
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; fail "cpack did not build the package"; }
deb=$(ls "$scratch"/out/kavplm_*.deb)
echo "package: $deb"

# The files a user expects, where a Linux user expects them.
files=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for f in ./usr/bin/kavplm ./usr/bin/kavplm-curve ./usr/bin/kavplm-make-workdir \
    ./usr/share/doc/kavplm/copyright ./usr/share/doc/kavplm/changelog.gz \
    ./usr/share/man/man1/kavplm.1.gz ./usr/share/man/man1/kavplm-curve.1.gz \
    ./usr/share/man/man1/kavplm-make-workdir.1.gz \
    ./usr/share/applications/kavplm.desktop \
    ./usr/share/kavplm/workdir/kav_matrix_2011_4.mat \
    ./usr/share/kavplm/workdir/kavplm_bleed_2011_v1.mat \
    ./usr/share/kavplm/workdir/kavplm_interface_v20CT.mat \
    ./usr/share/kavplm/workdir/plotfigure.mat ./usr/share/kavplm/workdir/lht.mat \
    ./usr/share/kavplm/workdir/rht.mat ./usr/share/kavplm/workdir/warningCT.mat \
    ./usr/share/kavplm/workdir/stacks.mat ./usr/share/kavplm/workdir/logo_small.bmp \
    ./usr/share/kavplm/workdir/logo_plot.bmp ./usr/share/kavplm/workdir/data/export.txt; do
    grep -qxF "$f" <<<"$files" || fail "the package lacks $f"
done
for size in 32 48 64 128 256; do
    grep -qxF "./usr/share/icons/hicolor/${size}x${size}/apps/kavplm.png" <<<"$files" ||
        fail "the package lacks the ${size}x${size} icon"
done
if grep -v -e '^\./usr/' -e '^\./$' <<<"$files"; then fail "files outside /usr"; fi
# No generically named command: the sample folder's maker is kavplm-make-workdir.
if grep -qxF ./usr/bin/make-workdir <<<"$files"; then fail "/usr/bin/make-workdir installed"; fi

# The control fields, the dependencies read from the programs' libraries included.
[ "$(dpkg-deb -f "$deb" Package)" = kavplm ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = 2.0 ] || fail "version $(dpkg-deb -f "$deb" Version)"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture"
grep -q '@' <<<"$(dpkg-deb -f "$deb" Maintainer)" || fail "maintainer"
grep -q 'force-velocity curves' <<<"$(dpkg-deb -f "$deb" Description)" || fail "description"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for dep in libc6 libstdc++6 libqt6widgets6 libqt6gui6 libqt6printsupport6 libqt6svg6 libqt6core6 \
    libqcustomplot libmatio zlib1g fonts-liberation fonts-dejavu-core; do
    grep -q "\\b$dep" <<<"$depends" || fail "Depends lacks $dep"
done

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
# The manual pages read as pages of section 1, the changelog as a Debian changelog.
for page in kavplm kavplm-curve kavplm-make-workdir; do
    man=$root/usr/share/man/man1/$page.1.gz
    zcat "$man" | grep -q "^\.TH $(tr a-z A-Z <<<"$page") 1 " || fail "$page.1.gz is no page of section 1"
    if command -v groff >/dev/null; then
        text=$(zcat "$man" | groff -man -Tutf8 -ww -P-cbou 2>"$scratch/groff.txt")
        [ ! -s "$scratch/groff.txt" ] || { cat "$scratch/groff.txt"; fail "groff warns on $page.1"; }
        grep -q "SYNOPSIS" <<<"$text" || fail "$page.1 has no synopsis"
    fi
done
zcat "$root/usr/share/doc/kavplm/changelog.gz" | head -1 | grep -q '^kavplm (2\.0) ' ||
    fail "the changelog does not begin with version 2.0"
grep -q '^Files: \*' "$root/usr/share/doc/kavplm/copyright" || fail "the copyright file"
if command -v lintian >/dev/null; then lintian --no-tag-display-limit "$deb" || true; fi
desktop=$root/usr/share/applications/kavplm.desktop
grep -qx 'Exec=kavplm --user-workdir' "$desktop" || fail "the desktop entry's command"
grep -qx 'Icon=kavplm' "$desktop" || fail "the desktop entry's icon"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$desktop"; fi
# Each icon is a PNG of its size (the width and height of the PNG header).
for size in 32 48 64 128 256; do
    icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/kavplm.png
    header=$(od -An -tx1 -j0 -N24 "$icon" | tr -d ' \n')
    [ "${header:0:16}" = 89504e470d0a1a0a ] || fail "$icon is not a PNG"
    [ $((16#${header:32:8})) = "$size" ] && [ $((16#${header:40:8})) = "$size" ] ||
        fail "$icon is not ${size}x${size}"
done

# Runs the unpacked program offscreen for a few seconds: status 124 when it was still
# running (started and waiting for the user), else its own status. Standard error is kept.
run() {
    local status=0
    env QT_QPA_PLATFORM=offscreen timeout "${KAV_RUN_SECONDS:-6}" "$root/usr/bin/kavplm" "$@" \
        >"$scratch/out.txt" 2>"$scratch/err.txt" </dev/null || status=$?
    echo "$status"
}
# Started: still running, and no start-up failure reported (its message box would wait too).
started() {
    if [ "$1" != 124 ] || grep -q 'cannot start' "$scratch/err.txt"; then
        cat "$scratch/err.txt"
        fail "$2 did not start (status $1)"
    fi
}

export HOME=$scratch/home XDG_DATA_HOME=$scratch/xdg
mkdir -p "$HOME"
"$root/usr/bin/kavplm-make-workdir" "$scratch/wd" >/dev/null
"$root/usr/bin/kavplm-make-workdir" --help >"$scratch/out.txt" ||
    fail "kavplm-make-workdir --help failed"
grep -q 'Usage: kavplm-make-workdir' "$scratch/out.txt" || fail "kavplm-make-workdir --help"
[ ! -e ./--help ] && [ ! -e "$scratch/--help" ] || fail "kavplm-make-workdir --help made a folder"

# Without options: the current folder, as always.
started "$(cd "$scratch/wd" && run)" "kavplm in its working folder"
# Started elsewhere without an option: one message that says how to start it.
(cd "$scratch/home" && KAV_RUN_SECONDS=3 run >/dev/null)
for words in 'kavplm runs in a working folder' '--workdir DIR' '--user-workdir' \
    "desktop's application menu"; do
    grep -qF -- "$words" "$scratch/err.txt" || { cat "$scratch/err.txt"; fail "no \"$words\""; }
done
# --workdir DIR from elsewhere.
started "$(cd "$scratch" && run --workdir "$scratch/wd")" "kavplm --workdir"
# A folder that is not there, or not a working folder: the reason on standard error.
KAV_RUN_SECONDS=3 run --workdir "$scratch/nowhere" >/dev/null
grep -q "working folder $scratch/nowhere does not exist" "$scratch/err.txt" ||
    { cat "$scratch/err.txt"; fail "no message for a missing folder"; }
KAV_RUN_SECONDS=3 run --workdir "$scratch/home" >/dev/null
grep -q "$scratch/home is not a kavplm working folder: it lacks kav_matrix_2011_4.mat" \
    "$scratch/err.txt" || { cat "$scratch/err.txt"; fail "no message for a folder without data"; }
[ "$(run --workdir)" = 2 ] && grep -q 'Usage: kavplm' "$scratch/err.txt" ||
    fail "--workdir without a folder is not a usage error"

# The per-user folder: a user's exported curves are there already and must stay.
user=$XDG_DATA_HOME/kavplm
mkdir -p "$user/data"
printf '   1  Comp: the user'"'"'s curve\n' >"$user/data/export.txt"
started "$(cd / && run --user-workdir)" "kavplm --user-workdir"
for f in kav_matrix_2011_4.mat kavplm_interface_v20CT.mat stacks.mat logo_plot.bmp; do
    cmp -s "$root/usr/share/kavplm/workdir/$f" "$user/$f" || fail "$f was not copied"
done
[ "$(cat "$user/data/export.txt")" = "   1  Comp: the user's curve" ] ||
    fail "the user's export.txt was overwritten"
# The usage needs no display, even where Qt would look for one.
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$root/usr/bin/kavplm" --help \
    >"$scratch/out.txt" 2>"$scratch/err.txt" || { cat "$scratch/err.txt"; fail "--help failed"; }
grep -q 'Usage: kavplm' "$scratch/out.txt" || fail "--help printed no usage"
echo "The package builds, holds what it should and starts."
