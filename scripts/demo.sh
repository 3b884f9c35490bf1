#!/usr/bin/env bash
# Sets up and builds, then runs the main job: the bundled filter list samples/tidy.fll (line ends
# to Unix, trailing blanks removed, tabs to 4 spaces) over copies of the bundled sample files. The
# list is in test mode, so each result lands beside its file as NAME.tSk.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

demo=build/demo
rm -rf "$demo"
mkdir -p "$demo"
cp samples/*.txt "$demo/"
# The demo keeps its settings to itself, away from the user's own.
export TESSIK_SETTINGS="$PWD/build/demo-settings.ini"

build/bin/tessik /F=samples/tidy.fll "$demo"/*.txt /G
for f in "$demo"/*.txt; do
  echo "== $f -> $f.tSk (cat -A: \$ ends a line, ^M is a CR, ^I a tab)"
  cat -A "$f"
  echo "--"
  cat -A "$f.tSk"
done
