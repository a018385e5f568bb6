#!/usr/bin/env bash
# Sets up, builds and starts the demo on this machine's display.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$top/tools/setup.sh" demo
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: Lumenfalls is built in build/linux, but it needs a graphical desktop to run (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "To record it into a video instead, headless: build/linux/lumenfalls-capture --out lumenfalls.mkv (README, \"Record the demo\")." >&2
  exit 1
fi
exec "$top/build/linux/lumenfalls"
