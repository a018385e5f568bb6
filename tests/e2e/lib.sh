# Shared helpers of the end-to-end tests. A test script sources this file, calls
# e2e_init "$@" (its first argument is the lumenfalls binary), then drives the
# program as a user would:
#
#   e2e_start_program                       run lumenfalls, stdout to $E2E_LOG
#   e2e_wait_window "$SETTINGS_TITLE"       wait until a window with that exact title
#                                           is viewable; its id goes to $E2E_WINDOW
#   e2e_click W X Y [BUTTON]                click at client pixel X,Y of window W
#   e2e_focus W; e2e_keys KEY...            give W the keyboard focus, type keys
#   e2e_wait_exit CODE                      wait for the program to end with CODE
#   e2e_hold_key W KEY SECONDS              hold KEY down with the X server's auto-repeat;
#                                           the key-downs W received go to $E2E_PRESSES
#   e2e_rss VAR                             the program's resident memory in kB into VAR
#
# Each script gets its own Xvfb (on a free display, picked by Xvfb itself) and its
# own temporary folder; both, and the program, are removed by an EXIT trap however
# the script ends. The first failed check ends the script with a message and exit 1.
# There is no window manager, so xdotool's windowactivate does nothing and GTK ignores
# keys sent to a window: e2e_focus gives the window the focus (windowfocus --sync),
# then e2e_keys types into it with real XTEST input. xdotool's search --name misses
# SDL's windows (a UTF8_STRING title), so windows are found by exact title in
# xwininfo's tree.
#
# Environment: E2E_TIMEOUT (seconds for any single wait, default 30),
# E2E_KEEP=1 keeps the temporary folder (logs) and prints where it is; a test may set
# E2E_SCREEN_WIDTH, E2E_SCREEN_HEIGHT and E2E_AUTOREPEAT before sourcing this file.

set -u
set -o pipefail

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_NAME=$(basename "$0" .sh)
E2E_TIMEOUT=${E2E_TIMEOUT:-30}

SETTINGS_TITLE="Lumenfalls/Velomir"
DEMO_TITLE=":: Velomir :: GO - MAKE A DEMO ::"
# The screen's size, which is also the demo's only display mode; a test may set its own
# (the settings window at 200,200 needs 500x560 to be clicked everywhere).
SCREEN_WIDTH=${E2E_SCREEN_WIDTH:-800}
SCREEN_HEIGHT=${E2E_SCREEN_HEIGHT:-600}
# The keyboard's auto-repeat, "DELAY INTERVAL" in milliseconds; empty keeps the X
# server's (660 and 40). A test that holds keys may set a faster one.
E2E_AUTOREPEAT=${E2E_AUTOREPEAT:-}

# The program's arguments; a test may set them before e2e_start_program.
E2E_ARGS=()
E2E_WORK=""
E2E_XVFB_PID=""
E2E_APP_PID=""
E2E_WRAPPER_PID=""
E2E_RUN=0
E2E_LOG=""
E2E_ERR=""
E2E_RC=""
E2E_WINDOW=""

e2e_say() { printf '[%s] %s\n' "$E2E_NAME" "$*"; }

# Prints what helps to understand a failure: the program's output and the windows.
e2e_dump() {
  if [ -n "$E2E_LOG" ] && [ -f "$E2E_LOG" ]; then
    echo "---- console log of the program (run $E2E_RUN, standard output) ----"
    cat "$E2E_LOG"
    echo
  fi
  if [ -n "$E2E_ERR" ] && [ -s "$E2E_ERR" ]; then
    echo "---- standard error of the program (last 40 lines) ----"
    tail -n 40 "$E2E_ERR"
  fi
  if [ -n "$E2E_XVFB_PID" ] && kill -0 "$E2E_XVFB_PID" 2>/dev/null && [ -n "${DISPLAY:-}" ]; then
    echo "---- windows on $DISPLAY ----"
    xwininfo -root -tree 2>&1 | sed -n '1,40p'
  fi
  if [ -n "$E2E_WORK" ] && [ -s "$E2E_WORK/xvfb.log" ]; then
    echo "---- Xvfb log (last 20 lines) ----"
    tail -n 20 "$E2E_WORK/xvfb.log"
  fi
  echo "----"
}

e2e_fail() {
  printf '[%s] FAIL: %s\n' "$E2E_NAME" "$*" >&2
  e2e_dump >&2
  exit 1
}

# Ends the process $1 (if it still runs) and waits up to 5 s for it to go, then KILLs.
e2e_stop_process() {
  local pid=$1 signal=$2 i
  kill -0 "$pid" 2>/dev/null || return 0
  kill "-$signal" "$pid" 2>/dev/null
  for i in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null
}

e2e_cleanup() {
  local code=$?
  trap - EXIT
  # Everything below runs whatever fails on the way: a script under set -e (the
  # benchmarks) would otherwise end here at the first wait for a killed process and
  # leave its Xvfb and its folder behind.
  set +e
  # KILL, not TERM: SDL catches SIGTERM and turns it into a quit event, which nobody
  # reads while the settings window is open, so TERM would leave the program running.
  if [ -n "$E2E_APP_PID" ] && [ ! -e "$E2E_RC" ]; then e2e_stop_process "$E2E_APP_PID" KILL; fi
  if [ -n "$E2E_XEV_PID" ]; then e2e_stop_process "$E2E_XEV_PID" TERM; fi
  # The wrapper notes the exit code; let it finish before its folder goes.
  if [ -n "$E2E_WRAPPER_PID" ]; then wait "$E2E_WRAPPER_PID" 2>/dev/null; fi
  if [ -n "$E2E_XVFB_PID" ]; then
    e2e_stop_process "$E2E_XVFB_PID" TERM
    wait "$E2E_XVFB_PID" 2>/dev/null
  fi
  if [ -n "$E2E_WORK" ]; then
    if [ "${E2E_KEEP:-0}" = 1 ]; then
      e2e_say "kept the logs in $E2E_WORK"
    else
      rm -rf "$E2E_WORK"
    fi
  fi
  exit "$code"
}

# Waits until "$@" succeeds, polling every 0.1 s; fails after E2E_TIMEOUT seconds.
e2e_wait_until() {
  local what=$1
  shift
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until "$@"; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      e2e_fail "timed out after $E2E_TIMEOUT s waiting for $what"
    fi
    sleep 0.1
  done
}

# Like e2e_wait_until, but fails at once if the program ends meanwhile.
e2e_wait_program() {
  local what=$1
  shift
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until "$@"; do
    if [ -e "$E2E_RC" ]; then
      e2e_fail "the program ended with exit code $(cat "$E2E_RC") while the test waited for $what"
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      e2e_fail "timed out after $E2E_TIMEOUT s waiting for $what"
    fi
    sleep 0.1
  done
}

e2e_need_tool() {
  command -v "$1" >/dev/null 2>&1 || e2e_fail "the test needs '$1' (Debian package $2)"
}

# Compiles x11msg.c (WM_DELETE_WINDOW and _NET_WM_PING, which xdotool cannot send).
e2e_build_helper() {
  local compiler
  for compiler in "${CC:-}" cc gcc clang; do
    [ -n "$compiler" ] && command -v "$compiler" >/dev/null 2>&1 && break
    compiler=""
  done
  [ -n "$compiler" ] || e2e_fail "no C compiler (cc) to build the test helper x11msg.c"
  E2E_X11MSG="$E2E_WORK/x11msg"
  "$compiler" -O1 -o "$E2E_X11MSG" "$E2E_DIR/x11msg.c" -lX11 >"$E2E_WORK/x11msg.build.log" 2>&1 ||
    e2e_fail "cannot build the test helper x11msg.c (it needs libX11's headers, Debian package libx11-dev): $(cat "$E2E_WORK/x11msg.build.log")"
}

e2e_xvfb_ready() {
  kill -0 "$E2E_XVFB_PID" 2>/dev/null ||
    e2e_fail "Xvfb ended at start-up: $(cat "$E2E_WORK/xvfb.log")"
  local number=""
  read -r number 2>/dev/null <"$E2E_WORK/xvfb.display"
  [[ $number =~ ^[0-9]+$ ]] || return 1
  export DISPLAY=":$number"
}

# Starts a private Xvfb. With -displayfd it picks a free display number itself and
# writes it to descriptor 3 once it accepts connections.
e2e_start_xvfb() {
  local repeat=()
  # shellcheck disable=SC2206 # two numbers: the delay and the interval
  [ -z "$E2E_AUTOREPEAT" ] || repeat=(-ardelay ${E2E_AUTOREPEAT% *} -arinterval ${E2E_AUTOREPEAT#* })
  Xvfb -displayfd 3 -screen 0 "${SCREEN_WIDTH}x${SCREEN_HEIGHT}x24" -nolisten tcp -noreset "${repeat[@]}" \
    3>"$E2E_WORK/xvfb.display" >"$E2E_WORK/xvfb.log" 2>&1 </dev/null &
  E2E_XVFB_PID=$!
  e2e_wait_until "Xvfb to start" e2e_xvfb_ready
  e2e_say "Xvfb runs on display $DISPLAY"
}

e2e_init() {
  [ $# -ge 1 ] || {
    echo "usage: $0 PATH/TO/lumenfalls" >&2
    exit 2
  }
  LUMENFALLS=$1
  [ -f "$LUMENFALLS" ] && [ -x "$LUMENFALLS" ] ||
    e2e_fail "the program '$LUMENFALLS' does not exist or is not executable"
  e2e_need_tool Xvfb xvfb
  e2e_need_tool xdotool xdotool
  e2e_need_tool xwininfo x11-utils
  E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/lumenfalls-e2e.$E2E_NAME.XXXXXX") ||
    e2e_fail "cannot make a temporary folder"
  trap e2e_cleanup EXIT
  trap 'exit 129' HUP
  trap 'exit 130' INT
  trap 'exit 143' TERM
  e2e_build_helper
  e2e_start_xvfb
}

e2e_app_started() {
  local pid=""
  read -r pid 2>/dev/null <"$E2E_WORK/run$E2E_RUN.pid"
  [[ $pid =~ ^[0-9]+$ ]] || return 1
  E2E_APP_PID=$pid
}

# Runs the program in the background, its standard output to $E2E_LOG. A wrapper
# subshell waits for it and writes its exit code to $E2E_RC.
e2e_start_program() {
  if [ -n "$E2E_APP_PID" ] && [ ! -e "$E2E_RC" ]; then e2e_fail "the program of run $E2E_RUN still runs"; fi
  E2E_RUN=$((E2E_RUN + 1))
  E2E_LOG="$E2E_WORK/run$E2E_RUN.stdout.log"
  E2E_ERR="$E2E_WORK/run$E2E_RUN.stderr.log"
  E2E_RC="$E2E_WORK/run$E2E_RUN.exitcode"
  E2E_APP_PID=""
  E2E_WINDOW=""
  (
    # X11 for both GTK and SDL whatever the caller's session; no accessibility bus.
    env -u WAYLAND_DISPLAY GDK_BACKEND=x11 SDL_VIDEODRIVER=x11 NO_AT_BRIDGE=1 \
      "$LUMENFALLS" "${E2E_ARGS[@]}" >"$E2E_LOG" 2>"$E2E_ERR" </dev/null &
    echo $! >"$E2E_WORK/run$E2E_RUN.pid"
    exec 2>/dev/null # no "Killed" notice from this shell when the clean-up kills it
    wait $!
    echo $? >"$E2E_RC.part"
    mv "$E2E_RC.part" "$E2E_RC"
  ) &
  E2E_WRAPPER_PID=$!
  e2e_wait_until "the program to start" e2e_app_started
  e2e_say "run $E2E_RUN: started $LUMENFALLS (pid $E2E_APP_PID)"
}

# Prints the id of the first window whose title is exactly $1 (xdotool search --name
# does not find SDL's windows; xwininfo shows every title as "TITLE":).
e2e_find_window() {
  xwininfo -root -tree 2>/dev/null | awk -v want="\"$1\":" '
    $1 ~ /^0x[0-9a-f]+$/ {
      start = index($0, $1) + length($1) + 1
      if (substr($0, start, length(want)) == want) { print $1; exit }
    }'
}

e2e_window_viewable() {
  local window
  window=$(e2e_find_window "$1")
  [ -n "$window" ] || return 1
  xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable' || return 1
  E2E_WINDOW=$window
}

# Waits until a window titled exactly $1 is mapped and viewable; its id in E2E_WINDOW.
e2e_wait_window() {
  E2E_WINDOW=""
  e2e_wait_program "the window \"$1\" to be shown" e2e_window_viewable "$1"
  e2e_say "window \"$1\" is shown: $E2E_WINDOW"
}

e2e_window_gone() { [ -z "$(e2e_find_window "$1")" ]; }

# Checks the window's place and size on the screen: e2e_expect_geometry W X Y WIDTH HEIGHT.
e2e_expect_geometry() {
  local info x y width height
  info=$(xwininfo -id "$1" 2>&1) || e2e_fail "xwininfo cannot read window $1: $info"
  x=$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$info")
  y=$(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$info")
  width=$(awk '/^ *Width:/ { print $2 }' <<<"$info")
  height=$(awk '/^ *Height:/ { print $2 }' <<<"$info")
  if [ "$x,$y,$width,$height" != "$2,$3,$4,$5" ]; then
    e2e_fail "window $1 is ${width}x${height} at +$x+$y, expected $4x$5 at +$2+$3"
  fi
}

# Real (XTEST) input: the pointer moves to client pixel X,Y of the window, then clicks.
e2e_click() {
  xdotool mousemove --window "$1" "$2" "$3" click "${4:-1}" ||
    e2e_fail "xdotool could not click button ${4:-1} at $2,$3 of window $1"
}

# Turns the mouse wheel COUNT notches down (button 5) or up (button 4) at X,Y of W.
e2e_scroll() {
  local button=5
  [ "$4" = up ] && button=4
  xdotool mousemove --window "$1" "$2" "$3" click --repeat "$5" "$button" ||
    e2e_fail "xdotool could not scroll $4 at $2,$3 of window $1"
}

# Gives W the keyboard focus (what a click on a window does under a window manager;
# windowactivate needs one) and waits until the X server has moved it.
e2e_focus() {
  xdotool windowfocus --sync "$1" || e2e_fail "xdotool could not focus window $1"
}

# Types keys (real XTEST input) into the window that has the keyboard focus.
e2e_keys() {
  xdotool key "$@" || e2e_fail "xdotool could not type $*"
}

# The keyboard events that reach window W as the program sees them, logged by xev
# from the moment e2e_watch_keys returns; e2e_unwatch_keys stops it.
E2E_XEV_PID=""
E2E_XEV_LOG=""
e2e_xev_probes() {
  local count
  count=$(grep -c "keysym 0xffe1, Shift_L" "$E2E_XEV_LOG" 2>/dev/null)
  echo "${count:-0}"
}

# Types Shift (which the program ignores) until xev has logged more than $1 Shift
# events: xev then has logged every event sent to the window before the Shift too,
# since a client receives its events in order.
e2e_xev_probe() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until xdotool key shift && sleep 0.2 && [ "$(e2e_xev_probes)" -gt "$1" ]; do
    if [ -e "$E2E_RC" ]; then
      e2e_fail "the program ended with exit code $(cat "$E2E_RC") while keys were typed into it"
    fi
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "xev does not see the keys typed into the window"
  done
}

e2e_watch_keys() {
  E2E_XEV_LOG="$E2E_WORK/xev.$E2E_RUN.$SECONDS.log"
  xev -id "$1" -event keyboard >"$E2E_XEV_LOG" 2>&1 &
  E2E_XEV_PID=$!
  e2e_xev_probe 0
}

e2e_unwatch_keys() {
  e2e_xev_probe "$(e2e_xev_probes)"
  kill "$E2E_XEV_PID" 2>/dev/null
  wait "$E2E_XEV_PID" 2>/dev/null
  E2E_XEV_PID=""
}

# Holds KEY (space or Return) down for SECONDS in window W, which must have the focus,
# as a user holds a key: the X server repeats it (E2E_AUTOREPEAT). The key-downs that
# reached the window, the press and every repeat, are counted into E2E_PRESSES.
e2e_hold_key() {
  local window=$1 key=$2 seconds=$3 keysym
  case $key in
  space) keysym="0x20, space" ;;
  Return) keysym="0xff0d, Return" ;;
  *) e2e_fail "e2e_hold_key knows space and Return, not $key" ;;
  esac
  e2e_watch_keys "$window"
  xdotool keydown "$key" || e2e_fail "xdotool could not press $key"
  sleep "$seconds"
  xdotool keyup "$key" || e2e_fail "xdotool could not release $key"
  e2e_unwatch_keys
  E2E_PRESSES=$(awk -v want="(keysym $keysym)" '
    /^KeyPress event/ { press = 1 }
    /^KeyRelease event/ { press = 0 }
    press && index($0, want) { count++; press = 0 }
    END { print count + 0 }' "$E2E_XEV_LOG")
  e2e_say "held $key for $seconds s: $E2E_PRESSES key-downs reached the window"
}

# Sets the variable named $1 to the program's resident memory in kB (VmRSS).
e2e_rss() {
  local kb
  kb=$(awk '/^VmRSS:/ { print $2 }' "/proc/$E2E_APP_PID/status" 2>/dev/null)
  [[ $kb =~ ^[0-9]+$ ]] || e2e_fail "cannot read the resident memory of the program (pid $E2E_APP_PID)"
  printf -v "$1" '%s' "$kb"
}

# Sends WM_DELETE_WINDOW to W, as a window manager does when the user closes W.
e2e_close_window() {
  "$E2E_X11MSG" close "$1" || e2e_fail "could not send WM_DELETE_WINDOW to window $1"
}

# Proves that the program still runs its event loop and has read the input sent
# before: COUNT _NET_WM_PING round trips, each answered from the program's event loop.
e2e_ping() {
  "$E2E_X11MSG" ping "$1" "$2" "$E2E_TIMEOUT" 2>>"$E2E_WORK/x11msg.log" && return 0
  local why
  why=$(tail -n 1 "$E2E_WORK/x11msg.log")
  if [[ $why == *destroyed* ]]; then
    # The window goes a moment before the wrapper notes the exit code.
    e2e_wait_until "the exit code of the program, whose window went" test -e "$E2E_RC"
    e2e_fail "the program ended with exit code $(cat "$E2E_RC") but should still run ($why)"
  fi
  e2e_fail "the program does not answer on window $1 ($why)"
}

e2e_expect_running() {
  if [ -e "$E2E_RC" ]; then
    e2e_fail "the program ended (exit code $(cat "$E2E_RC")) but should still run"
  fi
  kill -0 "$E2E_APP_PID" 2>/dev/null || e2e_fail "the program (pid $E2E_APP_PID) is gone"
}

# Waits for the program to end and checks its exit code.
e2e_wait_exit() {
  e2e_wait_until "the program to end with exit code $1" test -e "$E2E_RC"
  local code
  code=$(cat "$E2E_RC")
  [ "$code" = "$1" ] || e2e_fail "the program ended with exit code $code, expected $1"
  e2e_say "run $E2E_RUN: the program ended with exit code $code"
}

# Brings $E2E_LOG up to date with the program's console; here the program writes the
# file itself, so it always is.
e2e_read_log() { :; }

e2e_log_has() {
  e2e_read_log
  grep -qF -- "$1" "$E2E_LOG" 2>/dev/null
}

# Waits until the console log contains the text $1.
e2e_wait_log() {
  e2e_wait_program "the console log to show \"$1\"" e2e_log_has "$1"
}

# Checks that line $1 of the console log is exactly $2.
e2e_expect_log_line() {
  local line
  line=$(sed -n "$1p" "$E2E_LOG")
  [ "$line" = "$2" ] || e2e_fail "line $1 of the console log is \"$line\", expected \"$2\""
}

e2e_expect_log_empty() {
  [ ! -s "$E2E_LOG" ] || e2e_fail "the console log should be empty but holds $(wc -c <"$E2E_LOG") bytes"
}

# The summary printed on start ($1: muted or playing; $2: the FSAA factor, 36 if not
# given) must be the first four lines, exactly; the GL version texts follow (the
# program prints them without line breaks, so only their order is checked).
e2e_expect_summary() {
  e2e_expect_log_line 1 "Rendering Demo with:"
  e2e_expect_log_line 2 "Sound $1"
  e2e_expect_log_line 3 "Resolution: $SCREEN_WIDTH * $SCREEN_HEIGHT"
  e2e_expect_log_line 4 "FSAA: ${2:-36}*"
  local rest
  rest=$(sed -n '5,$p' "$E2E_LOG")
  [[ $rest == *"OpenGL version "*"GLSL version   "* ]] ||
    e2e_fail "after the summary the console log should show \"OpenGL version \" and then \"GLSL version   \""
  e2e_say "run $E2E_RUN: the console log shows the summary (sound $1, FSAA ${2:-36}) and the GL versions"
}

# Waits for the running demo after the start: its window is shown and covers the
# screen, its GL context is made (the log shows the GLSL version), its event loop
# answers and the settings window is gone. The demo window's id goes to E2E_WINDOW.
e2e_wait_demo() {
  e2e_wait_window "$DEMO_TITLE"
  local demo=$E2E_WINDOW
  e2e_expect_geometry "$demo" 0 0 "$SCREEN_WIDTH" "$SCREEN_HEIGHT"
  e2e_wait_log "GLSL version   "
  e2e_ping "$demo" 1
  e2e_window_gone "$SETTINGS_TITLE" || e2e_fail "the settings window is still there next to the demo"
  E2E_WINDOW=$demo
}

# Places of the settings window's controls, in client pixels, from the control table
# in launcher/settings.cpp (x, y, width of each control). Clicks go a little inside.
MUTE_X=30 MUTE_Y=50                 # check box "Mute" at 10,40: on its label
FSAA_TEXT_X=150 FSAA_TEXT_Y=70      # combo box FSAA at 100,60, width 175: its text field
SFX_ARROW_X=263 SFX_ARROW_Y=105     # combo box SFX Buffer at 100,90, width 175: its arrow
SCENE_ARROW_X=263 SCENE_ARROW_Y=135 # combo box Scene at 100,120, width 175: its arrow
OFFEND_X=230 OFFEND_Y=270           # button "Offend!" at 185,225, 90x90: its middle

# True when the screen is not (nearly) black: its mean brightness is above 5 %.
e2e_screen_has_picture() {
  local mean
  mean=$(import -window root -colorspace gray -format '%[fx:mean]' info: 2>/dev/null) || return 1
  awk -v mean="$mean" 'BEGIN { exit !(mean > 0.05) }'
}
