#!/usr/bin/env bash
# Wine: the settings window of lumenfalls.exe paints its client area in the system's
# dialog colour (the button face) behind its controls, and the controls draw their text.
# Usage: settings_background.sh PATH/TO/lumenfalls.exe
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
wine_init "$@"

# The dialog colour as the fresh prefix sets it ("R G B"); black would hide a window
# that paints nothing.
face=$(wine reg query 'HKCU\Control Panel\Colors' /v ButtonFace 2>/dev/null | tr -d '\r' |
  awk '$1 == "ButtonFace" { print $3, $4, $5 }')
[[ $face =~ ^[0-9]+\ [0-9]+\ [0-9]+$ ]] || e2e_fail "no ButtonFace colour in the Wine prefix"
[ "$face" != "0 0 0" ] || e2e_fail "the prefix's ButtonFace colour is black"
e2e_say "the dialog colour is $face"

wine_start_program
e2e_wait_window "$SETTINGS_TITLE"
settings=$E2E_WINDOW

# Run inside tmux, the program's console is that terminal. Without a terminal Wine
# shows the console as a window of its own, stacked over the settings window (no
# window manager moves it): any such window goes below the screen before the shots.
for console in $(xdotool search --onlyvisible --class '^conhost\.exe$'); do
  xdotool windowmove --sync "$console" 0 "$SCREEN_HEIGHT"
done

# "R G B" of pixel X,Y of an image: pixel FILE X Y.
pixel() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)] %[fx:int(255*p{$2,$3}.g+0.5)] %[fx:int(255*p{$2,$3}.b+0.5)]" info:
}

# True when a rectangle of the window holds more than one colour: drawn X Y WIDTH HEIGHT.
drawn() {
  wine_snapshot "$settings" "$@" "$E2E_WORK/control.png"
  [ "$(identify -format '%k' "$E2E_WORK/control.png")" -gt 1 ]
}

# Each control's text, in client pixels (x y width height), inside its frame; the
# labels' text is on their first line.
CONTROLS=(
  "10 15 90 16"     # "Resolution: "
  "103 13 140 17"   # Resolution box
  "10 40 100 20"    # "Mute"
  "10 65 90 16"     # "FSAA: "
  "103 63 140 17"   # FSAA box
  "10 95 90 16"     # "SFX Buffer: "
  "103 93 140 17"   # SFX Buffer box
  "10 125 90 16"    # "Scene: "
  "103 123 140 17"  # Scene box
  "190 260 80 20"   # "Offend!"
)
for control in "${CONTROLS[@]}"; do
  # shellcheck disable=SC2086 # x y width height
  e2e_wait_program "text in the control at $control" drawn $control
done

# Points of the client area away from every control: the margins, the gap between the
# Scene box and "Offend!", below the labels and below the button.
POINTS=("4 4" "284 40" "200 180" "5 200" "60 280" "150 325")
size=$(xwininfo -id "$settings" | awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print w, h }')
# shellcheck disable=SC2086 # width height
wine_snapshot "$settings" 0 0 $size "$E2E_WORK/settings.png"
for point in "${POINTS[@]}"; do
  # shellcheck disable=SC2086 # x y
  colour=$(pixel "$E2E_WORK/settings.png" $point)
  [ "$colour" = "$face" ] ||
    e2e_fail "the client area at $point is $colour, expected the dialog colour $face"
done
e2e_say "passed"
