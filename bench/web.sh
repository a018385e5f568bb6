#!/usr/bin/env bash
# Benchmark: the web page in headless Chromium against the native program on this machine,
# both drawing with Mesa's llvmpipe, cold (no shader cache). Prints the loading's two long
# parts as the demo runs them with the settings window's defaults at 640 x 360 (compiling
# and linking the shaders with a loading-screen frame after each step; rendering the first
# 8 of the song's 32 blocks of 512 x 512, 47.5 s of music), and the milliseconds of a frame
# at the moments of bench-frame, each with its ratio web / native.
# Usage: bench/web.sh   (after tools/setup.sh test; about a quarter of an hour on 2 cores)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
native=$top/build/linux
moments=(20 45 80 105 135 147.5 153 159 165 178)
export MESA_SHADER_CACHE_DISABLE=true

# The native program under Xvfb at 640 x 360, started with Enter in its settings window;
# the log's lines are timed as they arrive, polled every 50 ms.
E2E_SCREEN_WIDTH=640
E2E_SCREEN_HEIGHT=360
E2E_TIMEOUT=60
# shellcheck source=../tests/e2e/lib.sh
source "$top/tests/e2e/lib.sh"
e2e_init "$native/lumenfalls"
e2e_start_program
e2e_wait_window "$SETTINGS_TITLE"
e2e_focus "$E2E_WINDOW"
e2e_keys Return
declare -A seen
markers=("Creating Loading bar" "++++ SFX shader created." "Rendering SFX block 8/32")
deadline=$((SECONDS + 1800))
while [ -z "${seen[${markers[2]}]:-}" ]; do
  [ $SECONDS -lt $deadline ] || e2e_fail "the native loading did not end within 30 minutes"
  now=$(date +%s.%N)
  for marker in "${markers[@]}"; do
    [ -n "${seen[$marker]:-}" ] || ! grep -qF "$marker" "$E2E_LOG" || seen[$marker]=$now
  done
  sleep 0.05
done
e2e_stop_process "$E2E_APP_PID" TERM
calc() { awk "BEGIN { print $1 }"; }
nativeShaders=$(calc "${seen[${markers[1]}]} - ${seen[${markers[0]}]}")
nativeMusic=$(calc "${seen[${markers[2]}]} - ${seen[${markers[1]}]}")

# Native frames: bench-frame's mean of 3 frames at each moment (the "frame" column).
"$native/bench-frame" 640x360 3 > "$E2E_WORK/frames.txt"
mapfile -t nativeFrames < <(awk '/^ *[0-9.]+ s, program/ { print $(NF) }' "$E2E_WORK/frames.txt")
[ ${#nativeFrames[@]} -eq ${#moments[@]} ] || e2e_fail "cannot read bench-frame's figures"

# The page.
web=$(node "$top/bench/web.js" "$top/build/web" "${moments[@]}")
ratio() { awk -v w="$1" -v n="$2" 'BEGIN { printf "%.2f", w / n }'; }
field() { node -e "const r = JSON.parse(process.argv[1]); console.log($1)" "$web"; }
webShaders=$(field 'r.shaders')
webMusic=$(field 'r.music')

printf '\n%-40s %10s %10s %8s\n' "640 x 360, FSAA 36, SFX 512, cold" "native" "web" "web/nat"
printf '%-40s %9.1fs %9.1fs %8s\n' "loading: shaders (47 steps, 48 frames)" "$nativeShaders" "$webShaders" \
  "$(ratio "$webShaders" "$nativeShaders")"
printf '%-40s %9.1fs %9.1fs %8s\n' "loading: song (8 of 32 blocks)" "$nativeMusic" "$webMusic" \
  "$(ratio "$webMusic" "$nativeMusic")"
webSum=0
nativeSum=0
for i in "${!moments[@]}"; do
  moment=${moments[$i]}
  webFrame=$(field "r.frames['$moment']")
  printf '%-40s %8.0fms %8.0fms %8s\n' "frame at $moment s" "${nativeFrames[$i]}" "$webFrame" \
    "$(ratio "$webFrame" "${nativeFrames[$i]}")"
  webSum=$(calc "$webSum + $webFrame")
  nativeSum=$(calc "$nativeSum + ${nativeFrames[$i]}")
done
printf '%-40s %8.0fms %8.0fms %8s\n' "frame, mean of the moments" "$(calc "$nativeSum / 10")" \
  "$(calc "$webSum / 10")" "$(ratio "$webSum" "$nativeSum")"
