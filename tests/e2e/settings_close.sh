#!/usr/bin/env bash
# End-to-end: the two other ways out of the settings window.
# 1. Closing the settings window (the window manager's close: WM_DELETE_WINDOW) ends
#    the program with code 0 and prints nothing.
# 2. Enter in the settings window presses "Offend!" (the default button): the demo
#    starts with the default settings, and Escape ends it with code 0.
# 3. Enter in a combo box's text field after typing into it: the typed text "16 X"
#    names the FSAA item "16x", which the demo then starts with.
# Usage: settings_close.sh PATH/TO/lumenfalls
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init "$@"

# 1. Close. There is no window manager under Xvfb, so the test sends the message a
# window manager sends when the user clicks the close button or presses Alt+F4
# (x11msg close; xdotool's windowclose would destroy the window and windowkill would
# cut the program's connection, which no user action does).
e2e_start_program
e2e_wait_window "$SETTINGS_TITLE"
e2e_close_window "$E2E_WINDOW"
e2e_wait_exit 0
e2e_expect_log_empty

# 2. Enter. The keyboard focus starts in the first control (the Resolution box, whose
# entry activates the default button).
e2e_start_program
e2e_wait_window "$SETTINGS_TITLE"
e2e_focus "$E2E_WINDOW"
e2e_keys Return

e2e_wait_demo
demo=$E2E_WINDOW
e2e_expect_summary playing

e2e_focus "$demo"
e2e_keys Escape
e2e_wait_exit 0

# 3. Typed text. A click puts the text cursor into the FSAA box's field; its text
# "36x" is selected and replaced key by key.
e2e_start_program
e2e_wait_window "$SETTINGS_TITLE"
e2e_focus "$E2E_WINDOW"
e2e_click "$E2E_WINDOW" "$FSAA_TEXT_X" "$FSAA_TEXT_Y"
e2e_keys ctrl+a 1 6 space X Return

e2e_wait_demo
demo=$E2E_WINDOW
e2e_expect_summary playing 16

e2e_focus "$demo"
e2e_keys Escape
e2e_wait_exit 0
e2e_say "passed"
