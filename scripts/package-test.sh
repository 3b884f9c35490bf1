#!/usr/bin/env bash
# Builds the Debian package and checks it the way a user meets it: `cmake --install` into a
# scratch prefix, then `lintian` on the package (no error or warning may remain), `dpkg -i` of
# the package, the installed `tessik --version` (and `tessik-gui --version`), the manual pages as
# `man` shows them, the bash completion, the installed desktop files and file type (the system's
# triggers update the type database), and `dpkg -r`. Needs root (or sudo) for dpkg and to install
# lintian when it is missing; refuses to touch a Tessik that is already installed.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${TESSIK_PACKAGE_BUILD:-build-package}
jobs=$(nproc)
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

fail() { echo "package-test: $*" >&2; exit 1; }

# lintian judges the package as Debian's archive would; it is needed here only.
if ! command -v lintian >/dev/null; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends lintian
fi

if dpkg-query -W -f='${Status}' tessik 2>/dev/null | grep -q 'install ok installed'; then
  fail "a tessik package is installed already; remove it first (dpkg -r tessik)"
fi

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTESSIK_BUILD_TESTS=OFF \
  -DTESSIK_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$jobs"
version=$(sed -n 's/^project(Tessik VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || fail "no version in CMakeLists.txt"

scratch=$(mktemp -d)
installed=0
cleanup() {
  if [ "$installed" -eq 1 ]; then $SUDO dpkg -r tessik >/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

echo "== cmake --install into $scratch/prefix"
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
for f in bin/tessik share/applications/tessik.desktop share/applications/tessik-run.desktop \
  share/mime/packages/tessik.xml share/icons/hicolor/scalable/apps/tessik.svg \
  share/icons/hicolor/48x48/apps/tessik.png share/tessik/doc/manual.html \
  share/tessik/doc/changelog.txt share/tessik/doc/licence.txt share/tessik/samples/tidy.fll \
  share/man/man1/tessik.1.gz share/bash-completion/completions/tessik share/doc/tessik/changelog.gz; do
  [ -e "$scratch/prefix/$f" ] || fail "cmake --install left out $f"
done
[ "$("$scratch/prefix/bin/tessik" --version)" = "tessik $version" ] ||
  fail "the installed tessik does not say its version"
if [ -x "$build/bin/tessik-gui" ]; then
  [ "$("$scratch/prefix/bin/tessik-gui" --version)" = "tessik-gui $version" ] ||
    fail "cmake --install left out bin/tessik-gui, or it does not say its version"
fi
desktop-file-validate "$scratch"/prefix/share/applications/*.desktop

echo "== cpack -G DEB"
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/tessik_"$version"_*.deb)
echo "$deb"
dpkg-deb --field "$deb" Package Version Depends
contents=$(dpkg-deb --contents "$deb")
for f in ./usr/bin/tessik ./usr/share/applications/tessik.desktop ./usr/share/mime/packages/tessik.xml \
  ./usr/share/tessik/doc/manual.html ./usr/share/doc/tessik/copyright \
  ./usr/share/doc/tessik/changelog.gz ./usr/share/man/man1/tessik.1.gz \
  ./usr/share/bash-completion/completions/tessik; do
  grep -q " $f\$" <<<"$contents" || fail "the package lacks $f"
done

echo "== lintian"
lintian --fail-on error,warning "$deb" || fail "lintian found errors or warnings in the package"

echo "== dpkg -i"
$SUDO dpkg -i "$deb" >/dev/null
installed=1
out=$(/usr/bin/tessik --version)
echo "$out"
[ "$out" = "tessik $version" ] || fail "tessik --version said \"$out\""
if [ -x "$build/bin/tessik-gui" ]; then
  [ "$(/usr/bin/tessik-gui --version)" = "tessik-gui $version" ] ||
    fail "the package lacks /usr/bin/tessik-gui, or it does not say its version"
fi
desktop-file-validate /usr/share/applications/tessik.desktop /usr/share/applications/tessik-run.desktop
for page in /usr/share/man/man1/tessik*.1.gz; do
  warnings=$(man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man shows $page with warnings: $warnings"
  lexgrog "$page" >/dev/null || fail "$page has no NAME line that whatis can read"
done
got=$(bash -c 'source /usr/share/bash-completion/completions/tessik
  COMP_LINE="tessik --add=upper"; COMP_POINT=${#COMP_LINE}; COMP_WORDS=(tessik --add = upper)
  COMP_CWORD=3; _tessik; printf "%s\n" "${COMPREPLY[@]}"')
[ "$got" = "upper-case" ] || fail "the installed bash completion of --add=upper gave \"$got\""
if command -v xdg-mime >/dev/null && command -v update-mime-database >/dev/null; then
  printf 'TPF0\x0bTFilterList' >"$scratch/x.fll"
  type=$(HOME="$scratch" XDG_DATA_HOME="$scratch/none" xdg-mime query filetype "$scratch/x.fll")
  [ "$type" = "application/x-tessik-filter" ] || fail "the installed file type is not known: $type"
fi

echo "== dpkg -r"
$SUDO dpkg -r tessik >/dev/null
installed=0
[ ! -e /usr/bin/tessik ] || fail "dpkg -r left /usr/bin/tessik"
[ ! -e /usr/share/mime/packages/tessik.xml ] || fail "dpkg -r left the file type"
echo "package-test: passed"
