#!/usr/bin/env bash
# Takes the README's picture of the window from the real program: builds tessik-gui when it is
# missing, starts it on a private X server (Xvfb) with the bundled filter list and samples, in
# folders of its own (nothing of yours is read or changed), and writes the window as
# data/screenshots/window.png. Installs Xvfb, xdotool and ImageMagick when they are missing.
#   bash scripts/screenshot.sh [OUTPUT.png]
set -euo pipefail
cd "$(dirname "$0")/.."
output=${1:-data/screenshots/window.png}

fail() { echo "screenshot: $*" >&2; exit 1; }

missing=()
for tool in Xvfb:xvfb xdotool:xdotool import:imagemagick; do
  command -v "${tool%%:*}" >/dev/null || missing+=("${tool#*:}")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if [ ! -x build/bin/tessik-gui ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build -j"$(nproc)" --target tessik-gui
fi

scratch=$(mktemp -d)
server=""
program=""
cleanup() {
  [ -z "$program" ] || kill "$program" 2>/dev/null || true
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

. scripts/private-display.sh
start_private_display "$scratch/xvfb.log" 90 || true
[ -e "/tmp/.X11-unix/X$display" ] || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"

# The samples are copied, so the picture shows short names and the program touches no file here.
mkdir -p "$scratch/home/samples"
cp samples/*.txt samples/tidy.fll "$scratch/home/samples/"
(
  cd "$scratch/home/samples"
  export DISPLAY=":$display" HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" \
    XDG_DATA_HOME="$scratch/home/.local/share" XDG_STATE_HOME="$scratch/home/.local/state" \
    XDG_RUNTIME_DIR="$scratch/runtime" TESSIK_SETTINGS="$scratch/settings.ini" LANG=C.UTF-8
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  exec "$OLDPWD/build/bin/tessik-gui" --open tidy.fll ./*.txt
) >"$scratch/program.log" 2>&1 &
program=$!

window=$(DISPLAY=":$display" timeout 20 xdotool search --sync --onlyvisible --name '^Tessik' |
  head -n 1) || fail "the window did not appear: $(cat "$scratch/program.log")"
DISPLAY=":$display" xdotool windowsize "$window" 1000 640 windowmove "$window" 0 0
# The second entry shows its editor page, as a user sees it after one click.
DISPLAY=":$display" xdotool mousemove --window "$window" 120 120 click 1 || true
sleep 1.5
mkdir -p "$(dirname "$output")"
DISPLAY=":$display" import -window "$window" "$output"
echo "screenshot: wrote $output"
