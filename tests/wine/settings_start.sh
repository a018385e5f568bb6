#!/usr/bin/env bash
# Wine: the settings window of lumenfalls.exe, chosen with the mouse as on Windows
# (the window has no dialog manager: Tab and Enter do nothing there) and by text typed
# into a combo box, "Offend!", the demo full screen, Escape.
# Usage: settings_start.sh PATH/TO/lumenfalls.exe
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
wine_init "$@"

wine_start_program
e2e_wait_window "$SETTINGS_TITLE"
settings=$E2E_WINDOW

# Scene: "Branch", the third of the ten items, chosen in the drop-down list.
SCENE_EDIT="101 121 160 18"   # the Scene box's text field: x y width height
wine_snapshot "$settings" $SCENE_EDIT "$E2E_WORK/scene-before.png"
wine_pick_scene "$settings" 2
wine_snapshot "$settings" $SCENE_EDIT "$E2E_WORK/scene-after.png"
if cmp -s "$E2E_WORK/scene-before.png" "$E2E_WORK/scene-after.png"; then
  e2e_fail "the Scene box still shows its first item after \"Branch\" was clicked"
fi

# FSAA: "4 X" typed over the text "36x" of the box's edit field names the item "4x".
e2e_focus "$settings"
e2e_click "$settings" "$FSAA_TEXT_X" "$FSAA_TEXT_Y"
e2e_keys Home shift+End 4 space X

e2e_click "$settings" "$MUTE_X" "$MUTE_Y"
e2e_click "$settings" "$OFFEND_X" "$OFFEND_Y"

# Under Xvfb the one display mode is the screen's own size, so the switch succeeds
# and the demo window must cover the screen.
e2e_wait_window "$DEMO_TITLE"
demo=$E2E_WINDOW
e2e_expect_geometry "$demo" 0 0 "$SCREEN_WIDTH" "$SCREEN_HEIGHT"
e2e_wait_log "GLSL version   "
wine_capture
e2e_expect_summary muted 4

e2e_focus "$demo"
e2e_keys Escape
e2e_wait_exit 0
e2e_say "passed"
