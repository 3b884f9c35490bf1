#!/usr/bin/env bash
# Installs what the build needs (only what is missing), then configures and builds into build/.
# Idempotent: a second run with everything present installs nothing and rebuilds only changes.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake g++ clang make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev libicu-dev
  qt6-base-dev libgl-dev libre2-dev nettle-dev libeditorconfig-dev
  sharutils qprint xxd dos2unix
  xvfb xauth xdotool poppler-utils desktop-file-utils xdg-utils shared-mime-info trayer
  libfile-mimeinfo-perl xdg-user-dirs dbus at-spi2-core python3-pyatspi
  fonts-dejavu-core dpkg-dev file xclip patch acl attr parallel
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$jobs"
