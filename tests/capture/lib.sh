# Shared helpers of the capture tests. A script sources this file with the capture
# tool as its first argument; it gets $CAPTURE, a temporary folder $WORK (removed on
# exit unless CAPTURE_KEEP=1) and:
#   fail MESSAGE...    print the message and end the script with exit 1
#   say MESSAGE...     print a progress line
#   need PROGRAM...    fail clearly when a program the test uses is missing
#   wav_frames FILE    the sample frames a 44-byte-header WAV file holds, from its size
set -u
set -o pipefail

CAPTURE_NAME=$(basename "$0" .sh)
CAPTURE=${1:?usage: $0 PATH/TO/lumenfalls-capture}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/capture-$CAPTURE_NAME.XXXXXX")
if [ "${CAPTURE_KEEP:-0}" = 1 ]; then
  trap 'echo "$CAPTURE_NAME: kept $WORK"' EXIT
else
  # A file system that a test mounted inside goes first.
  trap 'awk -v w="$WORK/" '\''index($2, w) == 1 { print $2 }'\'' /proc/mounts | xargs -r umount
        rm -rf "$WORK"' EXIT
fi

fail() { echo "$CAPTURE_NAME: FAIL: $*" >&2; exit 1; }
say() { echo "$CAPTURE_NAME: $*"; }

need() {
  local program
  for program in "$@"; do
    command -v "$program" > /dev/null ||
      fail "$program is missing; tools/setup.sh test installs it (Debian package: $(
        case $program in ffmpeg|ffprobe) echo ffmpeg;; compare|convert|identify) echo imagemagick;;
        *) echo "$program";; esac))"
  done
}

wav_frames() {
  local bytes
  bytes=$(stat -c %s "$1") || fail "$1 is missing"
  echo $(( (bytes - 44) / 4 ))
}
