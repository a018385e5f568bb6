#!/usr/bin/env bash
# Benchmark: the resident memory of a whole run of the demo on Linux, the loading and
# the 188 seconds, against the sample buffer plus 100 MB. It starts the demo on a
# private Xvfb as a user would (default settings, SDL's dummy audio driver, shader
# cache off), samples /proc twice a second until the demo ends by itself, and prints
# the peak (VmHWM), the peak of each phase, and what the largest sample held, by
# mapping: the sample buffer, the GL driver's libraries, the other libraries, the
# program, and the anonymous rest (heaps, stacks, the driver's compiled shader code).
# It renders the whole song: minutes of loading on a software renderer, then 188 s.
# Usage: bash bench/memory.sh [PATH/TO/lumenfalls] [WxH, default 480x360]
set -u
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
program=${1:-$top/build/linux/lumenfalls}
size=${2:-480x360}
E2E_SCREEN_WIDTH=${size%x*} E2E_SCREEN_HEIGHT=${size#*x}
source "$top/tests/e2e/lib.sh"
E2E_NAME=bench-memory
e2e_init "$program"
E2E_TIMEOUT=900
export SDL_AUDIODRIVER=dummy MESA_SHADER_CACHE_DISABLE=true

# The default SFX Buffer, 512 x 512: 32 blocks of 262144 sample frames, 4 bytes each.
buffer_bytes=$((32 * 512 * 512 * 4))

e2e_start_program
e2e_wait_window "$SETTINGS_TITLE"
e2e_rss settings_kb
e2e_focus "$E2E_WINDOW"
e2e_keys Return # "Offend!" with the default settings
pid=$E2E_APP_PID
samples="$E2E_WORK/samples"
snapshot="$E2E_WORK/smaps.peak"
largest=0
: >"$samples"
# The phase of the run, from the log: which step the loading has reached.
phase() {
  if grep -q '^Rendering SFX block 31/32' "$E2E_LOG"; then echo "last block, playing"
  elif grep -q '^Rendering SFX block' "$E2E_LOG"; then echo "song rendering"
  elif grep -q '^sequence texture width' "$E2E_LOG"; then echo "music set-up"
  elif grep -q '^font texture width' "$E2E_LOG"; then echo "font, warm-up draws"
  elif grep -q 'Loading bar created' "$E2E_LOG"; then echo "compiling, linking"
  else echo "window, GL context"; fi
}
start=$SECONDS
while [ ! -e "$E2E_RC" ]; do
  status=$(cat "/proc/$pid/status" 2>/dev/null) || break
  rss=$(awk '/^VmRSS:/ { print $2 }' <<<"$status")
  hwm=$(awk '/^VmHWM:/ { print $2 }' <<<"$status")
  [ -n "$rss" ] || break
  echo "$((SECONDS - start)) $rss $hwm $(phase)" >>"$samples"
  if [ "$rss" -gt "$largest" ]; then
    largest=$rss
    cp "/proc/$pid/smaps" "$snapshot.part" 2>/dev/null && mv "$snapshot.part" "$snapshot"
  fi
  sleep 0.5
done
e2e_wait_exit 0
seconds=$((SECONDS - start))

peak_kb=$(awk 'END { print $3 }' "$samples")
echo
echo "A whole run at $size, FSAA 36, SFX Buffer 512x512, from the start button to the end: $seconds s"
echo "settings window shown: $settings_kb kB resident"
echo
printf '%-24s %12s\n' "phase" "largest RSS"
awk '{ p = $4; for (i = 5; i <= NF; i++) p = p " " $i
       if (!(p in most)) order[n++] = p
       if ($2 > most[p]) most[p] = $2 }
     END { for (i = 0; i < n; i++) printf "%-24s %9.1f MB\n", order[i], most[order[i]] / 1024 }' "$samples"
echo
# Each mapping of the largest sample by what it holds (Rss in kB). The sample buffer
# is the one anonymous mapping of its size (calloc hands such a block its own mapping).
awk -v buffer_kb=$((buffer_bytes / 1024)) '
  /^[0-9a-f]+-[0-9a-f]+ / { path = (NF >= 6) ? $6 : ""; next }
  /^Size:/ { size = $2; next }
  /^Rss:/ {
    kind = "anonymous: heaps, stacks, buffers and code of the driver"
    if (path == "" && size >= buffer_kb && size <= buffer_kb + 8) kind = "sample buffer"
    else if (path ~ /(dri|gallium|LLVM|libglapi|libGLX|libEGL|libGL|libdrm|libgbm|libvulkan|libOpenGL)/) kind = "GL driver: libraries"
    else if (path ~ /lumenfalls/) kind = "the program"
    else if (path ~ /^\// ) kind = "other libraries and files (SDL, GTK, X11, C++)"
    total[kind] += $2; all += $2
  }
  END {
    printf "%-62s %9s\n", "the largest sample, by mapping", "RSS"
    for (kind in total) printf "%-62s %7.1f MB\n", kind, total[kind] / 1024
    printf "%-62s %7.1f MB\n", "total", all / 1024
  }' "$snapshot"
echo
awk -v peak="$peak_kb" -v buffer=$((buffer_bytes / 1024)) 'BEGIN {
  printf "peak resident memory (VmHWM): %.1f MB; sample buffer %.1f MB + 100 MB = %.1f MB: %s\n",
    peak / 1024, buffer / 1024, buffer / 1024 + 100, peak <= buffer + 102400 ? "within" : "over" }'
