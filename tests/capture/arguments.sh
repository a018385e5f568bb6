#!/usr/bin/env bash
# Every unusable command line ends with one clear message on standard error and exit
# code 2, before any long work: also names that could only fail after it (a file name
# ending in /, two stills into one file) and a size that needs more memory than the
# process can have; a video without ffmpeg on the PATH fails with exit 1 and says how
# to install it.
# Usage: arguments.sh PATH/TO/lumenfalls-capture
source "$(dirname "$0")/lib.sh"

# The first symbol number past the last: glsl/symbols.txt lists one symbol a line.
symbolCount=$(grep -c '^[^#]' "$(dirname "$0")/../../glsl/symbols.txt")

# expected code | a text the message must hold | the arguments, separated by ';'
cases=(
  "2|unknown option --bogus|--out;$WORK/a.mkv;--bogus"
  "2|give one of --out|--size;160x90"
  "2|give one of --out|--out;$WORK/a.mkv;--png;$WORK/a.png;--frame;1"
  "2|--out needs a value|--out"
  "2|--size does not take \"0x90\"|--out;$WORK/a.mkv;--size;0x90"
  "2|--size does not take \"-160x90\"|--out;$WORK/a.mkv;--size;-160x90"
  "2|--size does not take \"160\"|--out;$WORK/a.mkv;--size;160"
  "2|larger than any OpenGL can render|--out;$WORK/f;--size;70000x90"
  "2|larger than this OpenGL renders: at most|--out;$WORK/f;--size;65536x64"
  "2|--fps does not take \"0\"|--out;$WORK/a.mkv;--fps;0"
  "2|--fps does not take \"-5\"|--out;$WORK/a.mkv;--fps;-5"
  "2|--fps does not take \"2.5\"|--out;$WORK/a.mkv;--fps;2.5"
  "2|--from must come before --to|--out;$WORK/a.mkv;--from;20;--to;20"
  "2|--from must come before --to|--out;$WORK/a.mkv;--from;Branch;--to;Forest Inside"
  "2|must lie within|--out;$WORK/a.mkv;--to;190"
  "2|must lie within|--out;$WORK/a.mkv;--from;-1"
  "2|--from does not take \"Forest mountains\": give seconds or a scene: \"Forest Mountains\"|--out;$WORK/a.mkv;--from;Forest mountains"
  "2|--to does not take \"Credits\"|--out;$WORK/a.mkv;--to;Credits"
  "2|--fsaa does not take \"8\"|--out;$WORK/a.mkv;--fsaa;8"
  "2|--sfx-size does not take \"300\"|--out;$WORK/a.mkv;--sfx-size;300"
  "2|--out takes a .mkv or .mp4 file, a folder or - for standard output|--out;$WORK/a.avi"
  "2|--out is given an empty name|--out;;--size;160x90"
  "2|--audio-only is given an empty name|--audio-only;;--to;1"
  "2|--png is given an empty name|--png;;--loading;0.5"
  "2|$WORK/a-folder is a folder|--audio-only;$WORK/a-folder"
  "2|$WORK/a-folder is a folder|--png;$WORK/a-folder;--loading;0.5"
  "2|cannot write $WORK/loop.wav: Too many levels of symbolic links|--audio-only;$WORK/loop.wav"
  "2|there is no standard output to write to|--audio-only;-;STDOUT-CLOSED"
  "2|standard output is a terminal; send it to a pipe|--png;-;--loading;0.5;STDOUT-TERMINAL"
  "2|--container does not take \"avi\": give mkv (Matroska) or mp4|--out;-;--container;avi"
  "2|--container mp4 contradicts the name $WORK/a.mkv|--out;$WORK/a.mkv;--container;mp4"
  "2|--container names the container of a video, and $WORK/frames is a folder|--out;$WORK/frames;--container;mkv"
  "2|--container names the container of a video (--out)|--audio-only;$WORK/a.wav;--container;mkv"
  "2|even width and height|--out;-;--size;161x90"
  "2|even width and height|--out;$WORK/a.mp4;--size;161x90"
  "2|cannot write $WORK/missing/a.mkv: No such file or directory|--out;$WORK/missing/a.mkv"
  "2|cannot write $WORK/missing/frames: No such file or directory|--out;$WORK/missing/frames"
  "2|is not a folder|--out;$WORK/plain-file"
  "2|cannot write $WORK/missing/a.wav|--audio-only;$WORK/missing/a.wav"
  "2|--png needs --frame T, --program emblem --time T, --loading PROGRESS or --shader FILE.frag|--png;$WORK/a.png"
  "2|--png draws one of --frame, --program, --loading and --shader|--png;$WORK/a.png;--frame;1;--loading;0.5"
  "2|give one --png for each --frame|--png;$WORK/a.png;--frame;1;--frame;2"
  "2|give one --png for each --time of --program emblem|--png;$WORK/a.png;--png;$WORK/b.png;--program;emblem;--time;1"
  "2|--loading and --shader draw one picture|--png;$WORK/a.png;--png;$WORK/b.png;--loading;0.5"
  "2|--loading does not take \"half\"|--png;$WORK/a.png;--loading;half"
  "2|--with does not take \"nosuch\": give a symbol's name|--png;$WORK/a.png;--shader;$WORK/a.frag;--with;nosuch"
  "2|--with does not take \"$symbolCount\"|--png;$WORK/a.png;--shader;$WORK/a.frag;--with;$symbolCount"
  "2|--with and --font belong to --shader|--png;$WORK/a.png;--loading;0.5;--font"
  "2|--draws belongs to --loading and --shader|--png;$WORK/a.png;--frame;1;--draws;2"
  "2|--draws does not take \"0\"|--png;$WORK/a.png;--loading;0.5;--draws;0"
  "2|--fsaa and --debug-display belong to the demo's frames|--png;$WORK/a.png;--program;emblem;--time;1;--debug-display"
  "2|--time belongs to --program and --shader|--png;$WORK/a.png;--frame;1;--time;1"
  "2|cannot read $WORK/missing.frag: No such file or directory|--png;$WORK/a.png;--shader;$WORK/missing.frag"
  "2|cannot write $WORK/missing/b.png|--png;$WORK/a.png;--frame;1;--png;$WORK/missing/b.png;--frame;2"
  "2|--program does not take \"branch\"|--png;$WORK/a.png;--program;branch;--time;1"
  "2|--program emblem and --time T go together|--png;$WORK/a.png;--program;emblem"
  "2|--frame does not take \"189\"|--png;$WORK/a.png;--frame;189"
  "2|do not apply to --png|--png;$WORK/a.png;--frame;1;--fps;30"
  "2|belong to --png|--out;$WORK/a.mkv;--frame;1"
  "2|belong to --png|--audio-only;$WORK/a.wav;--shader;$WORK/a.frag"
  "2|a picture is --png FILE.png|--out;$WORK/a.png"
  "2|do not apply to --audio-only|--audio-only;$WORK/a.wav;--size;160x90"
  "2|--size does not take \" 64x36\"|--out;$WORK/f;--size; 64x36"
  "2|--size does not take \"64x 36\"|--out;$WORK/f;--size;64x 36"
  "2|--size does not take \"+64x36\"|--out;$WORK/f;--size;+64x36"
  "2|--from does not take \"0x10\"|--out;$WORK/a.mkv;--from;0x10"
  "2|--to does not take \" 5\"|--out;$WORK/a.mkv;--to; 5"
  "2|--fps does not take \" 30\"|--out;$WORK/a.mkv;--fps; 30"
  "2|--from 200 s starts where the demo has ended: it ends at 188 s|--out;$WORK/a.mkv;--from;200"
  "2|--from 188 s starts where the demo has ended|--audio-only;$WORK/a.wav;--from;188"
  "2|--replace belongs to a folder of frames, and $WORK/a.mkv is a video|--out;$WORK/a.mkv;--replace"
  "2|--replace belongs to a folder of frames (--out FOLDER)|--png;$WORK/a.png;--loading;0.5;--replace"
  "2|cannot write $WORK/ts.wav/: the name of a file cannot end with /|--audio-only;$WORK/ts.wav/"
  "2|cannot write $WORK/ts.png/: the name of a file cannot end with /|--png;$WORK/ts.png/;--frame;1"
  "2|--png $WORK/a.png and --png $WORK/a.png are the same file|--png;$WORK/a.png;--frame;1;--png;$WORK/a.png;--frame;2"
  "2|--png $WORK/a.png and --png $WORK/../${WORK##*/}/a.png are the same file|--png;$WORK/a.png;--frame;1;--png;$WORK/../${WORK##*/}/a.png;--frame;2"
  "2|--png $WORK/plain-file and --png $WORK/plain-link are the same file|--png;$WORK/plain-file;--frame;1;--png;$WORK/plain-link;--frame;2"
  "2|--png $WORK/plain-file and --png $WORK/plain-hardlink are the same file|--png;$WORK/plain-file;--frame;1;--png;$WORK/plain-hardlink;--frame;2"
  "2|$WORK/plain-file is not a folder|--out;$WORK/plain-file/"
  "2|--size 16384x16384 needs about|--png;$WORK/a.png;--frame;1;--size;16384x16384;ADDRESS-SPACE-3GB"
  "1|sudo apt-get install ffmpeg|--out;$WORK/a.mkv;PATH-WITHOUT-FFMPEG"
)

touch "$WORK/plain-file"
ln -s plain-file "$WORK/plain-link"
ln "$WORK/plain-file" "$WORK/plain-hardlink"
mkdir "$WORK/no-ffmpeg" "$WORK/a-folder"
ln -s loop.wav "$WORK/loop.wav"
failures=0
for entry in "${cases[@]}"; do
  IFS='|' read -r code text joined <<< "$entry"
  IFS=';' read -r -a arguments <<< "$joined"
  path=$PATH
  stdout=$WORK/out
  limit=unlimited
  if [ "${arguments[-1]}" = PATH-WITHOUT-FFMPEG ]; then
    unset 'arguments[-1]'
    path=$WORK/no-ffmpeg
  elif [ "${arguments[-1]}" = ADDRESS-SPACE-3GB ]; then
    # A process limited to 3 GB of address space has less memory than a huge still needs.
    unset 'arguments[-1]'
    limit=3000000
  elif [ "${arguments[-1]}" = STDOUT-CLOSED ] || [ "${arguments[-1]}" = STDOUT-TERMINAL ]; then
    stdout=${arguments[-1]}
    unset 'arguments[-1]'
  fi
  case $stdout in
  STDOUT-CLOSED) "$CAPTURE" "${arguments[@]}" >&- 2> "$WORK/err";;
  # script gives the command a terminal of its own as standard output.
  STDOUT-TERMINAL) script -qec "$(printf '%q ' "$CAPTURE" "${arguments[@]}") 2> $(printf %q "$WORK/err")" \
                     /dev/null > "$WORK/out";;
  *) (ulimit -v $limit && PATH=$path exec "$CAPTURE" "${arguments[@]}") > "$stdout" 2> "$WORK/err";;
  esac
  got=$?
  lines=$(grep -c '^lumenfalls-capture: ' "$WORK/err")
  if [ "$got" != "$code" ] || ! grep -qF -- "$text" "$WORK/err" || [ "$lines" != 1 ]; then
    echo "$CAPTURE_NAME: FAIL: ${arguments[*]}: exit $got (want $code), message:" >&2
    sed 's/^/    /' "$WORK/err" >&2
    echo "    want one line holding: $text" >&2
    failures=$((failures + 1))
  fi
done
# Nothing may be left behind by a refused capture.
leftovers=$(find "$WORK" -mindepth 1 -not -name out -not -name err -not -name 'plain-*' \
                  -not -name no-ffmpeg -not -name a-folder -not -name loop.wav)
[ -z "$leftovers" ] || fail "refused captures left files behind: $leftovers"
[ "$failures" = 0 ] || fail "$failures of ${#cases[@]} command lines were not refused as expected"
say "all ${#cases[@]} unusable command lines refused with their message"
