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

e2e_focus "$demo"
e2e_keys Escape
e2e_wait_exit 0
e2e_say "passed"
