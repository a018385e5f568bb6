# Shared helpers of the wine tests: lumenfalls.exe under Wine, on a private Xvfb,
# with a fresh Wine prefix in the test's temporary folder. Builds on the
# end-to-end helpers (tests/e2e/lib.sh) and replaces how the program is started
# and how its console is read:
#
#   wine_init PATH/TO/lumenfalls.exe       Xvfb, prefix, wineboot
#   wine_start_program                     run the .exe with $E2E_ARGS inside a detached
#                                          tmux session, in the .exe's folder
#   wine_capture                           copy the console's text into $E2E_LOG (also
#                                          e2e_read_log, which the shared steps call)
#   wine_pick_item W ARROW_X ARROW_Y INDEX COUNT
#                                          choose item INDEX of a combo box's list
#
# Reading the console: the program opens its own console (AllocConsole) and writes
# the log there, so nothing reaches a pipe or a file given to wine. Inside a terminal
# Wine draws that console with cursor movements, so the raw terminal stream is not
# the text either. What works is to run it in a detached tmux session and read the
# rendered screen with `tmux capture-pane -p`, which is exactly what a user sees.

source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"

E2E_TIMEOUT=${E2E_TIMEOUT:-60}
WINE_SESSION=""

wine_cleanup() {
  local code=$?
  [ -n "$WINE_SESSION" ] && tmux kill-session -t "$WINE_SESSION" 2>/dev/null
  [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ] && wineserver -k 2>/dev/null
  (exit "$code")
  e2e_cleanup
}

wine_init() {
  [ $# -ge 1 ] || {
    echo "usage: $0 PATH/TO/lumenfalls.exe" >&2
    exit 2
  }
  LUMENFALLS=$1
  [ -f "$LUMENFALLS" ] || e2e_fail "the program '$LUMENFALLS' does not exist"
  # Absolute, since the program runs in its own folder.
  LUMENFALLS="$(cd "$(dirname "$LUMENFALLS")" && pwd)/$(basename "$LUMENFALLS")"
  e2e_need_tool Xvfb xvfb
  e2e_need_tool xdotool xdotool
  e2e_need_tool xwininfo x11-utils
  e2e_need_tool wine wine
  e2e_need_tool tmux tmux
  e2e_need_tool import imagemagick
  E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/lumenfalls-wine.$E2E_NAME.XXXXXX") ||
    e2e_fail "cannot make a temporary folder"
  trap wine_cleanup EXIT
  trap 'exit 129' HUP
  trap 'exit 130' INT
  trap 'exit 143' TERM
  e2e_build_helper
  e2e_start_xvfb
  export WINEPREFIX="$E2E_WORK/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  wineboot -i >"$E2E_WORK/wineboot.log" 2>&1 ||
    e2e_fail "wineboot could not make the Wine prefix: $(tail -n 5 "$E2E_WORK/wineboot.log")"
  e2e_say "Wine prefix ready in $WINEPREFIX"
}

# The program's exit code goes to $E2E_RC; the tmux session stays until clean-up so
# that the console can still be read after the program ended. The program's arguments
# are E2E_ARGS, as in the end-to-end tests, quoted for the session's shell. It runs in
# its own folder, as a double click in the file manager starts it.
wine_start_program() {
  local arguments=""
  [ ${#E2E_ARGS[@]} -eq 0 ] || arguments=$(printf ' %q' "${E2E_ARGS[@]}")
  E2E_RUN=$((E2E_RUN + 1))
  E2E_LOG="$E2E_WORK/run$E2E_RUN.console.txt"
  E2E_ERR="$E2E_WORK/run$E2E_RUN.stderr.log"
  E2E_RC="$E2E_WORK/run$E2E_RUN.exitcode"
  : >"$E2E_LOG"
  [ -n "$WINE_SESSION" ] && tmux kill-session -t "$WINE_SESSION" 2>/dev/null
  WINE_SESSION="lumenfalls-wine-$$-$E2E_RUN"
  tmux new-session -d -s "$WINE_SESSION" -x 200 -y 50 -c "$(dirname "$LUMENFALLS")" \
    "env DISPLAY=$DISPLAY WINEPREFIX=$WINEPREFIX WINEDEBUG=-all wine '$LUMENFALLS'$arguments 2>'$E2E_ERR';
     echo \$? >'$E2E_RC.part'; mv '$E2E_RC.part' '$E2E_RC'; sleep 3600" ||
    e2e_fail "tmux could not start the program"
  e2e_say "run $E2E_RUN: started $LUMENFALLS under Wine"
}

# The console as the user sees it, without the empty rows below the last line.
wine_capture() {
  tmux capture-pane -p -S - -t "$WINE_SESSION" 2>/dev/null |
    awk '{ row[NR] = $0 } NF { last = NR } END { for (i = 1; i <= last; i++) print row[i] }' \
      >"$E2E_LOG.part" && mv "$E2E_LOG.part" "$E2E_LOG"
}

e2e_read_log() { wine_capture; }

e2e_expect_running() {
  [ ! -e "$E2E_RC" ] || e2e_fail "the program ended (exit code $(cat "$E2E_RC")) but should still run"
}

# Screenshot of a rectangle of a window's client area: wine_snapshot W X Y WIDTH HEIGHT FILE.
wine_snapshot() {
  import -window "$1" -crop "$4x$5+$2+$3" +repage "$6" 2>>"$E2E_WORK/import.log" ||
    e2e_fail "could not take a screenshot of window $1"
}

# The drop-down list of a combo box is a window of its own, created hidden with the
# combo box and shown when the list opens: the one viewable window of that width
# without a title.
wine_find_open_list() {
  local width=$1
  xwininfo -root -tree 2>/dev/null |
    awk -v size="${width}x" '$2 == "(has" && index($0, size) { print $1 }' |
    while read -r window; do
      xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$window"
    done | head -n 1
}

wine_list_open() {
  WINE_LIST=$(wine_find_open_list "$1")
  [ -n "$WINE_LIST" ]
}

wine_list_closed() { ! xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# Chooses item INDEX of the list of a combo box with COUNT items in the settings window W
# with the mouse: opens the list with the box's arrow at client pixel ARROW_X,ARROW_Y and
# clicks the item. The list's height is COUNT rows plus a one-pixel border at each edge.
wine_pick_item() {
  local settings=$1 arrow_x=$2 arrow_y=$3 index=$4 count=$5 list_height row
  e2e_click "$settings" "$arrow_x" "$arrow_y"
  e2e_wait_program "the drop-down list to open" wine_list_open 175
  list_height=$(xwininfo -id "$WINE_LIST" | awk '/^ *Height:/ { print $2 }')
  row=$(((list_height - 2) / count))
  e2e_click "$WINE_LIST" 50 $((1 + index * row + row / 2))
  e2e_wait_program "the drop-down list to close" wine_list_closed "$WINE_LIST"
}

# Chooses scene INDEX (0 to 9) in the settings window W: wine_pick_scene W INDEX.
wine_pick_scene() { wine_pick_item "$1" 266 131 "$2" 10; }
