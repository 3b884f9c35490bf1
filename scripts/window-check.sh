#!/usr/bin/env bash
# Tries the real window under its own X server (Xvfb) and D-Bus session through the
# accessibility tree (scripts/window_check.py): no unnamed control on any tab or entry page, the
# status window a dialog with its title, the keyboard back in the window after each dialog, and
# every menu item pressed without a word on standard error. In folders of its own: nothing of
# yours is read or changed.
#   bash scripts/window-check.sh [PATH/TO/tessik-gui]
# Needs Xvfb, dbus-run-session, at-spi2-core and python3-pyatspi (scripts/setup.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/bin/tessik-gui}")

scratch=$(mktemp -d)
server=""
cleanup() {
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

. scripts/private-display.sh
start_private_display "$scratch/xvfb.log" 70 || {
  echo "window-check: Xvfb did not start: $(cat "$scratch/xvfb.log")"
  exit 1
}

mkdir -p "$scratch/home/work" "$scratch/runtime"
chmod 700 "$scratch/runtime"
printf 'one\r\ntwo\r\n' >"$scratch/home/work/a.txt"
export DISPLAY=":$display" HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" \
  XDG_DATA_HOME="$scratch/home/.local/share" XDG_STATE_HOME="$scratch/home/.local/state" \
  XDG_CACHE_HOME="$scratch/home/.cache" XDG_RUNTIME_DIR="$scratch/runtime" \
  TESSIK_SETTINGS="$scratch/settings.ini" LANG=C.UTF-8 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
  NO_AT_BRIDGE=0
unset XDG_CURRENT_DESKTOP SESSION_MANAGER
cd "$scratch/home/work"
status=0
dbus-run-session -- bash -c '
  # The accessibility bus first, so the window finds it when it starts.
  /usr/bin/python3 -c "import pyatspi; pyatspi.Registry.getDesktop(0).childCount" || exit 1
  "$1" a.txt 2>"$2/stderr.txt" >/dev/null &
  window=$!
  /usr/bin/python3 "$3" "$1" "$2"
  result=$?
  kill "$window" 2>/dev/null
  wait "$window" 2>/dev/null
  exit $result
' window-check "$program" "$scratch" "$OLDPWD/scripts/window_check.py" 2>"$scratch/session.txt" ||
  { status=1; grep -v -e "^dbus-daemon" -e "SpiRegistry daemon" "$scratch/session.txt" || true; }
if [ -s "$scratch/stderr.txt" ]; then
  echo "window-check: the window wrote on standard error:"
  cat "$scratch/stderr.txt"
  status=1
fi
[ "$status" -eq 0 ] && echo "window-check: passed" || echo "window-check: FAILED"
exit "$status"
