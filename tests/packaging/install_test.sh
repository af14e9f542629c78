#!/usr/bin/env bash
# install_test.sh BUILD_DIR GUI(ON|OFF)
# Installs the build into a scratch prefix and checks the tree; checks the
# desktop entries and the manual pages; makes the Debian package, unpacks it
# into a scratch root and runs the console program from there.
set -euo pipefail
build=$1
gui=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "install_test: $1" >&2
    failures=$((failures + 1))
}

prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

expected=(
    bin/sieveworks-cli
    share/sieveworks/ReadMe.Txt
    share/sieveworks/WhatsNew.Txt
    share/sieveworks/Licence.Txt
    share/sieveworks/Products.Txt
    share/sieveworks/Corporat.Txt
    share/sieveworks/Rot13.udt
    "share/sieveworks/Accents to ASCII.udt"
    share/icons/hicolor/scalable/apps/sieveworks.svg
    share/man/man1/sieveworks-cli.1
    share/doc/sieveworks/copyright
)
if [ "$gui" = ON ]; then
    expected+=(bin/sieveworks share/applications/sieveworks.desktop share/man/man1/sieveworks.1)
fi
for file in "${expected[@]}"; do
    [ -f "$prefix/$file" ] || fail "cmake --install did not install $file"
done
for program in sieveworks sieveworks-cli; do
    [ -f "$prefix/bin/$program" ] && { [ -x "$prefix/bin/$program" ] || fail "bin/$program is not executable"; }
done

if [ "$gui" = ON ]; then
    installed=$prefix/share/applications/sieveworks.desktop
    desktop-file-validate "$installed" || fail "desktop-file-validate rejects $installed"
    # The entry the program writes at every start stands in the menu in place
    # of the installed one: it must say the same.
    mkdir -p "$scratch"/{home,config,data,work}
    mkdir -m 700 "$scratch/runtime"
    written=$scratch/data/applications/sieveworks.desktop
    (cd "$scratch/work" && HOME=$scratch/home XDG_CONFIG_HOME=$scratch/config \
        XDG_DATA_HOME=$scratch/data XDG_RUNTIME_DIR=$scratch/runtime \
        exec "$prefix/bin/sieveworks" -platform offscreen >/dev/null 2>&1) &
    started=$!
    for _ in $(seq 300); do
        [ -f "$written" ] && break
        sleep 0.05
    done
    kill -TERM "$started" 2>/dev/null || true
    wait "$started" || true
    if [ ! -f "$written" ]; then
        fail "the installed sieveworks wrote no menu entry"
    else
        desktop-file-validate "$written" || fail "desktop-file-validate rejects the entry it writes"
        main_group() { sed -n '/^\[Desktop Entry\]$/,/^\[/p' "$1"; }
        for key in Name Comment Icon Categories Terminal; do
            [ "$(main_group "$installed" | grep "^$key=")" = "$(main_group "$written" | grep "^$key=")" ] ||
                fail "the written entry's $key differs from the installed entry's"
        done
    fi
fi

# Every switch of --help is in each manual page, and the pages format
# without a warning.
switches=$("$prefix/bin/sieveworks-cli" --help | grep -E '^  /' | grep -oE '/[A-Z]+' | sort -u)
[ -n "$switches" ] || fail "--help lists no switches"
for page in "$prefix"/share/man/man1/*.1; do
    warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1) || true
    [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
    text=$(groff -man -Tutf8 -P-cbou -rLL=200n "$page" 2>/dev/null)
    for switch in $switches; do
        grep -qE "(^|[ ,])$switch([^A-Z]|$)" <<<"$text" || fail "$(basename "$page") does not describe $switch"
    done
    for status in "EXIT STATUS"; do
        grep -q "$status" <<<"$text" || fail "$(basename "$page") has no $status"
    done
done

# The Debian package: made from the same build, unpacked, and run.
(cd "$scratch" && cpack -G DEB -B "$scratch/package" --config "$build/CPackConfig.cmake" >"$scratch/cpack.log" 2>&1) ||
    { cat "$scratch/cpack.log" >&2; fail "cpack -G DEB failed"; }
deb=$(find "$scratch/package" -maxdepth 1 -name 'sieveworks_*.deb' | head -n 1)
if [ -z "$deb" ]; then
    fail "cpack made no .deb"
else
    depends=$(dpkg-deb -f "$deb" Depends)
    for library in libc6 libstdc++6; do
        grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
    done
    if [ "$gui" = ON ]; then
        for library in libqt6widgets6 libqt6network6; do
            grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
        done
    fi
    root=$scratch/root
    dpkg -x "$deb" "$root"
    version=$("$root/usr/bin/sieveworks-cli" --version) || fail "the packaged sieveworks-cli did not run"
    [ "$version" = "Sieveworks v3.2" ] || fail "the packaged sieveworks-cli says '$version'"
    [ -f "$root/usr/share/sieveworks/ReadMe.Txt" ] || fail "the package has no usr/share/sieveworks/ReadMe.Txt"
fi

if [ "$failures" -gt 0 ]; then
    echo "install_test: $failures failure(s)" >&2
    exit 1
fi
echo "install_test: the installed tree and the package hold what they should"
