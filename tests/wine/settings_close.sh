#!/usr/bin/env bash
# Wine: closing the settings window (what the close button and Alt+F4 send) ends
# lumenfalls.exe with code 0, and the console stays empty.
# Usage: settings_close.sh PATH/TO/lumenfalls.exe
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
wine_init "$@"

wine_start_program
e2e_wait_window "$SETTINGS_TITLE"
e2e_close_window "$E2E_WINDOW"
e2e_wait_exit 0
wine_capture
e2e_expect_log_empty
e2e_say "passed"
