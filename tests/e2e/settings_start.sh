#!/usr/bin/env bash
# End-to-end: the settings window, chosen settings, "Offend!", the demo, Escape.
# A user picks the scene Branch with the mouse wheel, ticks Mute, clicks "Offend!",
# sees the demo full screen and leaves it with Escape.
# Usage: settings_start.sh PATH/TO/lumenfalls
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init "$@"

e2e_start_program
e2e_wait_window "$SETTINGS_TITLE"
settings=$E2E_WINDOW

# Scene: two notches of the wheel down over the combo box's arrow button go from
# "Forest Mountains" (0) to "Branch" (2). (Over the text entry GTK ignores the wheel.)
# The log does not show the scene; the ping shows that the program has read the
# wheel and still runs.
e2e_scroll "$settings" "$SCENE_ARROW_X" "$SCENE_ARROW_Y" down 2
e2e_ping "$settings" 1
e2e_expect_running

e2e_click "$settings" "$MUTE_X" "$MUTE_Y"
e2e_click "$settings" "$OFFEND_X" "$OFFEND_Y"

e2e_wait_demo
demo=$E2E_WINDOW
e2e_expect_summary muted

# The loading screen: the shaders are built behind the butterfly, which is drawn
# after every step, so the window shows a picture while the log advances.
e2e_wait_log "++++ Loading bar created."
e2e_wait_until "the loading screen to be drawn" e2e_screen_has_picture
E2E_TIMEOUT=240 e2e_wait_log "font texture width is: 26"
sed -n 5p "$E2E_LOG" | grep -qx 'OpenGL version .*GLSL version   .*++++ Creating Loading bar\.' ||
  e2e_fail "line 5 of the log should run the GL version texts into \"++++ Creating Loading bar.\""
e2e_expect_log_line 6 "++++ Loading bar created."

e2e_focus "$demo"
e2e_keys Escape
e2e_wait_exit 0
e2e_say "passed"
