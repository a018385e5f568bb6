#!/usr/bin/env bash
# End-to-end: the keys of the running demo. Enter (debug display) and Space (pause)
# leave it running; a right click ends it with code 0.
# Usage: demo_keys.sh PATH/TO/lumenfalls
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init "$@"

e2e_start_program
e2e_wait_window "$SETTINGS_TITLE"
# Scene "Branch", the quickest to draw on a software renderer: every ping below waits
# for a turn of the main loop, which waits for a frame.
e2e_scroll "$E2E_WINDOW" "$SCENE_ARROW_X" "$SCENE_ARROW_Y" down 2
e2e_ping "$E2E_WINDOW" 1
e2e_click "$E2E_WINDOW" "$OFFEND_X" "$OFFEND_Y"

e2e_wait_demo
demo=$E2E_WINDOW
e2e_expect_summary playing

e2e_focus "$demo"
keys=(Return Return Return space space Return)
e2e_keys "${keys[@]}"
# The program must still run after it has handled these keys. Each answered ping
# shows it alive; the first one also shows that it has read the keys (they came
# before it), and each further one was answered in a later turn of the event loop,
# each of which takes at least one queued event. Four events per key (down, up, text
# and a spare) plus two pings cover every key's handling.
e2e_ping "$demo" $((4 * ${#keys[@]} + 2))
e2e_expect_running

e2e_click "$demo" $((SCREEN_WIDTH / 2)) $((SCREEN_HEIGHT / 2)) 3
e2e_wait_exit 0
e2e_say "passed"
