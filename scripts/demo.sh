#!/usr/bin/env bash
# Sets up, builds and runs the main job on the bundled sample files.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
for f in samples/*.txt; do
  echo "== $f"
  build/bin/tessik-example "$f"
done
