#!/usr/bin/env bash
# End-to-end: what the program says when the machine cannot run it. Without a
# display, and with an OpenGL older than 3.0, it prints one line naming what is
# missing and ends with exit code 1 instead of crashing. The line is in the log and
# on standard error, once where both streams go to the same place.
# Usage: missing_features.sh PATH/TO/lumenfalls
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init "$@"

# No display at all.
output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$LUMENFALLS" 2>&1 </dev/null)
code=$?
[ "$code" = 1 ] || e2e_fail "without a display the program ended with code $code, expected 1"
no_display="Lumenfalls cannot start: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)"
[ "$output" = "$no_display" ] || e2e_fail "without a display the program printed \"$output\""
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$LUMENFALLS" \
  >"$E2E_WORK/nodisplay.out" 2>"$E2E_WORK/nodisplay.err" </dev/null
for stream in out err; do
  [ "$(cat "$E2E_WORK/nodisplay.$stream")" = "$no_display" ] ||
    e2e_fail "without a display, std$stream held \"$(cat "$E2E_WORK/nodisplay.$stream")\""
done
e2e_say "no display: one line, in the log and on standard error, and exit code 1"

# An OpenGL 2.1 context: the settings window still works, the demo window does not.
export MESA_GL_VERSION_OVERRIDE=2.1
e2e_start_program
e2e_wait_window "$SETTINGS_TITLE"
e2e_click "$E2E_WINDOW" "$OFFEND_X" "$OFFEND_Y"
e2e_wait_exit 1
e2e_expect_log_line 1 "Rendering Demo with:"
grep -qx "Lumenfalls cannot start: it needs OpenGL 3.0 with framebuffer objects and GLSL 1.30; this system offers OpenGL 2.1 .*" "$E2E_LOG" ||
  e2e_fail "with OpenGL 2.1 the log does not name the missing OpenGL 3.0 on a line of its own"
grep -qx "Lumenfalls cannot start: it needs OpenGL 3.0 .*" "$E2E_ERR" ||
  e2e_fail "with OpenGL 2.1 standard error does not name the missing OpenGL 3.0"
e2e_say "passed"
