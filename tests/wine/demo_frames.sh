#!/usr/bin/env bash
# Wine: lumenfalls.exe from "Offend!" through its whole loading to running frames.
# The loading renders the song (minutes on llvmpipe), then takes the silent wall clock
# (Wine has no sound device here) and finds no MIDI device; the demo then draws
# "Branch" through the whole pass chain, and its picture moves. Escape ends it with 0.
# Usage: demo_frames.sh PATH/TO/lumenfalls.exe
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
wine_init "$@"

wine_start_program
e2e_wait_window "$SETTINGS_TITLE"
settings=$E2E_WINDOW
wine_pick_scene "$settings" 2
e2e_click "$settings" "$OFFEND_X" "$OFFEND_Y"
e2e_wait_window "$DEMO_TITLE"
demo=$E2E_WINDOW

E2E_TIMEOUT=${E2E_TIMEOUT_LONG:-900}
e2e_wait_program "the song to be rendered" e2e_log_has "Rendering SFX block 31/32"
shot() { import -window root "$E2E_WORK/$1.png" 2>>"$E2E_WORK/import.log" || e2e_fail "cannot take a screenshot"; }
differs() { [ "$(compare -metric AE "$E2E_WORK/$1.png" "$E2E_WORK/$2.png" null: 2>&1)" != 0 ]; }
# The last loading-screen frame, then the first demo frame that replaces it, then a
# later frame that differs from that one: the main loop runs.
shot loading
E2E_TIMEOUT=120
first_frame() { sleep 1; shot first; differs loading first; }
e2e_wait_program "the first frame of the demo" first_frame
moving() { sleep 1; shot later; differs first later; }
e2e_wait_program "the picture to move" moving
e2e_screen_has_picture || e2e_fail "the demo's picture is (nearly) black"

wine_capture
e2e_log_has "playing silently on the wall clock" ||
  e2e_fail "the log does not say that the demo plays silently without a sound device"
! grep -q 'MIM_DATA' "$E2E_LOG" || e2e_fail "the log has a MIDI line, but there is no MIDI device"

e2e_focus "$demo"
e2e_keys Escape
e2e_wait_exit 0
e2e_say "passed"
