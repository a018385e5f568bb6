#!/usr/bin/env bash
# End-to-end: what a user can do to the demo while it loads. Holding Space and Enter
# for seconds (hundreds of auto-repeated key-downs) leaves it loading, and its resident
# memory does not grow with them; Escape, the right button and closing the window
# each end it at once with code 0, long before the song is rendered.
# The loading reads its events after each of its steps, so "at once" is counted in
# steps: Escape, sent while the song renders in its smallest blocks (SFX Buffer
# 128x128, 507 blocks), ends it before it has begun more than two blocks more; the
# right button and the close, sent while the shaders are built, end it before the
# font, the step after the shaders.
# Usage: loading_faults.sh PATH/TO/lumenfalls
# A key held down repeats 50 times a second after half a second.
E2E_SCREEN_WIDTH=480 E2E_SCREEN_HEIGHT=360 E2E_AUTOREPEAT="500 20"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init "$@"

BLOCKS=507
BLOCK_KB=$((128 * 128 * 4 / 1024)) # one block of the sample buffer
# Resident memory may differ by this much from what the blocks explain (kB): loading
# itself touches a page here and there; a leak of 1.5 kB per key-down would show.
RSS_TOLERANCE_KB=512

blocks_begun() { grep -c '^Rendering SFX block ' "$E2E_LOG"; }

# Starts the demo, with 128x128 music blocks if $1 is "small blocks", and waits for
# the log line $2.
start_loading() {
  e2e_start_program
  e2e_wait_window "$SETTINGS_TITLE"
  if [ "$1" = "small blocks" ]; then
    e2e_scroll "$E2E_WINDOW" "$SFX_ARROW_X" "$SFX_ARROW_Y" up 2 # 512x512 -> 128x128
    e2e_ping "$E2E_WINDOW" 1
  fi
  # "Offend!" lies below the small screen; Enter presses it.
  e2e_focus "$E2E_WINDOW"
  e2e_keys Return
  e2e_wait_window "$DEMO_TITLE"
  demo=$E2E_WINDOW
  E2E_TIMEOUT=180 e2e_wait_log "$2"
}

# The program ended with code 0 within two blocks after the action (sent when $1
# blocks had begun), so well before the song was rendered.
expect_ended_during_blocks() {
  e2e_wait_exit 0
  local begun
  begun=$(blocks_begun)
  [ "$begun" -le $(($1 + 2)) ] ||
    e2e_fail "the program went on for $((begun - $1)) blocks after $2 (block $1 of $BLOCKS)"
  e2e_say "$2 during loading ended the demo after block $((begun - 1)) of $BLOCKS"
}

# The program ended with code 0 before it uploaded the font.
expect_ended_during_shaders() {
  e2e_wait_exit 0
  ! e2e_log_has "font texture width is" ||
    e2e_fail "the program went on to the font after $1 while the shaders were built"
  e2e_say "$1 while the shaders were built ended the demo"
}

# 1. Space and Enter held, then Escape.
start_loading "small blocks" "Rendering SFX block 1/$BLOCKS "
e2e_focus "$demo"
e2e_rss rss_before
blocks_before=$(blocks_begun)
e2e_hold_key "$demo" space 5
space_presses=$E2E_PRESSES
e2e_hold_key "$demo" Return 5
return_presses=$E2E_PRESSES
[ $((space_presses + return_presses)) -ge 200 ] ||
  e2e_fail "only $space_presses + $return_presses key-downs reached the window"
# Answered from the event loop after every key-down before it: still loading.
e2e_ping "$demo" 1
e2e_expect_running
e2e_rss rss_after
blocks_after=$(blocks_begun)
growth=$((rss_after - rss_before - (blocks_after - blocks_before) * BLOCK_KB))
e2e_say "resident memory $rss_before kB -> $rss_after kB over $((blocks_after - blocks_before)) blocks of $BLOCK_KB kB: $growth kB besides the blocks"
[ "$growth" -le "$RSS_TOLERANCE_KB" ] ||
  e2e_fail "the resident memory grew by $growth kB besides the blocks while the keys were held (tolerance $RSS_TOLERANCE_KB kB)"
begun=$(blocks_begun)
e2e_keys Escape
expect_ended_during_blocks "$begun" Escape

# 2. The right button.
start_loading "default" "++++ Loading bar created."
e2e_click "$demo" $((SCREEN_WIDTH / 2)) $((SCREEN_HEIGHT / 2)) 3
expect_ended_during_shaders "the right button"

# 3. Closing the window (what the window manager sends on its close button or Alt+F4).
start_loading "default" "++++ Loading bar created."
e2e_close_window "$demo"
expect_ended_during_shaders "closing the window"
e2e_say "passed"
