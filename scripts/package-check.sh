#!/usr/bin/env bash
# Makes the Debian package from a build folder (default build/) and checks it as a user's
# machine takes it: apt can resolve its dependencies, the unpacked programs answer
# --version with the package's version, and the desktop entry, the file type, the
# metainfo, the man pages, the completions and the icons are in it and valid; and lintian,
# Debian's package checker, finds no error and no warning in it. Its notes (info) may stay
# where they do not apply, each overridden with the reason in packaging/lintian-overrides;
# they are listed at the end.
#
#     scripts/package-check.sh [BUILD-FOLDER]
#
# Leaves the package in BUILD-FOLDER/package/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
out="$build/package"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "package-check: $*" >&2; exit 1; }

rm -rf "$out"
(cd "$build" && cpack -G DEB -B "$out" >"$work/cpack.log") || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
shopt -s nullglob
debs=("$out"/kesta_*.deb)
[[ ${#debs[@]} -eq 1 ]] || fail "expected one kesta_*.deb in $out, found ${#debs[@]}"
deb="${debs[0]}"
version="$(dpkg-deb -f "$deb" Version)"
depends="$(dpkg-deb -f "$deb" Depends)"
echo "package-check: $(basename "$deb"), version $version"
echo "package-check: Depends: $depends"
[[ "$depends" == *libqt6widgets6* ]] || fail "Depends does not name Qt's widgets library"

# apt resolves the package and its dependencies from the machine's sources.
apt-get install --simulate "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt cannot install it"; }

dpkg-deb -x "$deb" "$work/root"
usr="$work/root/usr"
for file in \
    bin/kesta bin/tablink bin/kesta-cli bin/t20-peer \
    share/applications/org.kesta.kesta.desktop \
    share/metainfo/org.kesta.kesta.metainfo.xml \
    share/mime/packages/kesta.xml \
    share/bash-completion/completions/kesta-cli \
    share/bash-completion/completions/tablink \
    share/bash-completion/completions/t20-peer \
    share/man/man1/kesta.1.gz share/man/man1/tablink.1.gz \
    share/man/man1/kesta-cli.1.gz share/man/man1/t20-peer.1.gz \
    share/icons/hicolor/scalable/apps/kesta.svg \
    share/doc/kesta/copyright share/doc/kesta/changelog.gz; do
    [[ -s "$usr/$file" ]] || fail "the package lacks /usr/$file"
done
for size in 16 22 24 32 48 64 128 256; do
    icon="$usr/share/icons/hicolor/${size}x${size}/apps/kesta.png"
    [[ -s "$icon" ]] || fail "the package lacks the ${size}x${size} icon"
done

# The programs are built with the hardening flags and stripped as Debian's own (lintian
# only notes a missing flag): no symbols and no compiler notes, relocations read-only and
# bound at start-up, the stack protector and fortified calls in use.
for program in "$usr"/bin/*; do
    name="$(basename "$program")"
    sections="$(readelf -S -W "$program")"
    ! grep -q ' \.symtab ' <<<"$sections" || fail "$name is not stripped"
    ! grep -q ' \.comment ' <<<"$sections" || fail "$name keeps its .comment section"
    readelf -d "$program" | grep -q 'BIND_NOW' || fail "$name is not linked with -z now"
    readelf -l -W "$program" | grep -q 'GNU_RELRO' || fail "$name is not linked with -z relro"
    symbols="$(readelf --dyn-syms -W "$program")"
    grep -q ' __stack_chk_fail' <<<"$symbols" || fail "$name has no stack protector"
    grep -qE ' __[a-z0-9_]+_chk@' <<<"$symbols" || fail "$name calls no fortified function"
done

# The unpacked programs run and give the package's version.
expect_version() {
    local got
    got="$("$@" 2>/dev/null)" || fail "$* failed"
    [[ "$got" == "$(basename "$1") $version" ]] || fail "$* said '$got'"
}
expect_version "$usr/bin/kesta-cli" --version
expect_version "$usr/bin/t20-peer" --version
expect_version "$usr/bin/tablink" --version
QT_QPA_PLATFORM=offscreen expect_version "$usr/bin/kesta" --version

desktop-file-validate "$usr/share/applications/org.kesta.kesta.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$usr/share/metainfo/org.kesta.kesta.metainfo.xml" >/dev/null ||
    fail "metainfo"
for page in "$usr"/share/man/man1/*.1.gz; do
    zcat "$page" | grep -q '^\.SH DESCRIPTION' || fail "$(basename "$page") has no description"
done

# lintian as Debian's archive runs it, with the notes shown and the overridden ones marked.
lintian --fail-on error,warning --display-info --show-overrides "$deb" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log" >&2; fail "lintian finds errors or warnings in $(basename "$deb")"; }
grep -E '^[IO]: ' "$work/lintian.log" | sed 's/^/package-check: lintian: /' || true
echo "package-check: $(basename "$deb") is complete"
