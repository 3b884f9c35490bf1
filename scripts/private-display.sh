# Sourced by the scripts that show the real window: starts Xvfb on the first display number that
# no X server holds, and sets `display` (the number) and `server` (Xvfb's process id; the caller
# stops it). Writes Xvfb's messages to the file $1; returns 1 when it did not start.
start_private_display() {
  display=${2:-90}
  while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
  done
  Xvfb ":$display" -screen 0 1280x900x24 -nolisten tcp >"$1" 2>&1 &
  server=$!
  for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$display" ] && return 0
    sleep 0.1
  done
  return 1
}
