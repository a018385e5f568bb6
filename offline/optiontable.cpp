// The options of lumenfalls-capture, one row each: the value it takes, the captures it
// belongs to, what a refusal says of it, its help, and the handler that reads its value.
// offline/options.cpp makes the parser, the checks and the usage text from these rows.
#include "offline/optiontable.h"

#include <strings.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/constants.h"
#include "shaders/shadertables.h"
#include "timeline/scenes.h"

// The length of the run of decimal digits at text.
static size_t digitsAt(const char *text) {
    // The loop stops at the first non-digit, and the terminating '\0' is one, so it never reads
    // past the end of the string; an empty text gives 0.
    size_t count = 0;
    while (text[count] >= '0' && text[count] <= '9') count++;
    return count;
}

// A plain decimal number: digits with an optional sign, point and exponent, nothing
// else. The C library would also take blanks before it, hexadecimal and "inf".
static bool isDecimal(const char *text) {
    // An optional sign, then digits, an optional point with digits, and an optional exponent. For
    // example, "-.5e3" skips the sign, finds 0 whole digits and 1 fraction digit, then an exponent
    // of 1 digit, and is accepted.
    if (*text == '+' || *text == '-') text++;
    size_t whole = digitsAt(text);
    text += whole;
    size_t fraction = 0;
    if (*text == '.') {
        fraction = digitsAt(text + 1);
        text += 1 + fraction;
    }
    // At least one digit must stand on one side of the point: ".", "-" and "" are refused, while
    // "5." and ".5" pass.
    if (whole + fraction == 0) return false;
    if (*text == 'e' || *text == 'E') {
        text++;
        if (*text == '+' || *text == '-') text++;
        size_t exponent = digitsAt(text);
        // An 'e' must carry digits after its optional sign, so "1e" and "1e+" are refused.
        if (exponent == 0) return false;
        text += exponent;
    }
    // Any character left over, such as a blank or a unit like "s", refuses the whole text.
    return *text == '\0';
}

static bool parseSeconds(const char *text, double &value) {
    if (!isDecimal(text)) return false;
    // strtod runs only on text that isDecimal accepted whole, so its end pointer needs no check.
    value = strtod(text, nullptr);
    // A text too large for a double, such as "1e999", reads as infinity and is refused here.
    return std::isfinite(value);
}

// Digits only: no sign, no blanks.
static bool parseWholeNumber(const char *text, long low, long high, int &value) {
    // Nine digits at most, so strtol's result fits an int before the range test. Leading zeros
    // count: "0000000001" has ten digits and is refused, though its value is 1.
    size_t digits = digitsAt(text);
    if (digits == 0 || digits > 9 || text[digits] != '\0') return false;
    long parsed = strtol(text, nullptr, 10);
    // Both bounds are inclusive. On any refusal, value keeps what it held, so a caller's default
    // survives.
    if (parsed < low || parsed > high) return false;
    value = (int)parsed;
    return true;
}

// A time in seconds or the name of a scene, which stands for the scene's start time.
static bool parseMoment(const char *text, double &seconds) {
    // The number reading is tried first, so a text that is both a number and a scene name gives
    // the number.
    if (parseSeconds(text, seconds)) return true;
    int scene = findScene(text);
    // A negative index from findScene means no scene has that name.
    if (scene < 0) return false;
    seconds = sceneTable[scene].startTime;
    return true;
}

static std::string sceneList() {
    // Quoted names joined by ", " with no conjunction, such as "\"A\", \"B\"", for the refusal of
    // --from and --to.
    std::string list;
    for (int k = 0; k < SceneCount; k++)
        list += std::string(k ? ", \"" : "\"") + sceneTable[k].name + "\"";
    return list;
}

// Stores the reason and returns false, so a handler can refuse with a single return statement.
static bool refuse(std::string &reason, const std::string &text) {
    reason = text;
    return false;
}

std::string listWords(const std::vector<std::string> &words, const char *conjunction) {
    std::string list;
    for (size_t k = 0; k < words.size(); k++) {
        // The conjunction goes only before the last word. With {"a","b","c"} and "or", k=1 adds ",
        // " and k=2 adds " or ", giving "a, b or c". Two words give "a or b", one word gives
        // itself, and none gives "".
        if (k) list += k + 1 == words.size() ? std::string(" ") + conjunction + " " : ", ";
        list += words[k];
    }
    return list;
}

std::string choiceList(const SettingChoices &choices) {
    std::vector<std::string> values;
    for (int k = 0; k < choices.count; k++)
        values.push_back(std::to_string(choices.items[k].value));
    return listWords(values, "or");
}

// A value of a settings box, as its number.
static bool takeChoice(const SettingChoices &choices, const char *value, int &chosen) {
    int number = 0;
    // The text must be plain digits, then equal one of the box's values exactly. On refusal,
    // chosen is not touched.
    if (!parseWholeNumber(value, 1, 999999999, number)) return false;
    for (int k = 0; k < choices.count; k++)
        if (choices.items[k].value == number) {
            chosen = number;
            return true;
        }
    return false;
}

// ---- The handlers, one for each option ----------------------------------------------

static bool takeOut(const char *value, GivenOptions &given, std::string &) {
    // Keeps the argv pointer itself; the text is not copied.
    given.out = value;
    return true;
}

static bool takeContainer(const char *value, GivenOptions &given, std::string &reason) {
    // strcasecmp is nonzero on a mismatch, so the value is refused only when it matches neither.
    // "MKV" and "Mp4" pass and are kept with their case as given.
    if (strcasecmp(value, "mkv") && strcasecmp(value, "mp4"))
        return refuse(reason, "give mkv (Matroska) or mp4");
    given.container = value;
    return true;
}

static bool takeReplace(const char *, GivenOptions &given, std::string &) {
    // A flag: its value is null and not read.
    given.options.replace = true;
    return true;
}

static bool takePart(const char *value, GivenOptions &given, std::string &reason) {
    // Example "2/4": the slash is at index 1, so partText is "2", part is 2 and parts is 4.
    // Without a slash, partText is empty and is refused. "3/2" fails part > parts. "2/4/1" fails
    // because "4/1" is not all digits.
    const char *slash = strchr(value, '/');
    const std::string partText(value, slash ? (size_t)(slash - value) : 0);
    int part = 0, parts = 0;
    if (!slash || !parseWholeNumber(partText.c_str(), 1, 100000, part) ||
        !parseWholeNumber(slash + 1, 1, 100000, parts) || part > parts)
        return refuse(reason, "give K/N, part K of N parts with 1 <= K <= N <= 100000, e.g. 2/4");
    given.options.part = part;
    given.options.parts = parts;
    return true;
}

static bool takeJoin(const char *value, GivenOptions &given, std::string &) {
    given.options.joinPath = value;
    return true;
}

static bool takeAudioOnly(const char *value, GivenOptions &given, std::string &) {
    given.audioOnly = value;
    return true;
}

static bool takePng(const char *value, GivenOptions &given, std::string &) {
    // Each --png appends, so the paths keep the order given; the n-th one pairs with the n-th
    // --frame or --time.
    given.options.pngPaths.push_back(value);
    return true;
}

static bool takeFrame(const char *value, GivenOptions &given, std::string &reason) {
    double time = 0.0;
    // Times outside 0 to DemoLength are refused; both ends are allowed.
    if (!parseSeconds(value, time) || time < 0.0 || time > DemoLength)
        return refuse(reason, "give a demo time in seconds, 0 to 188");
    // The order is kept so that each time can be paired with the --png of the same position.
    given.frames.push_back(time);
    return true;
}

static bool takeProgram(const char *value, GivenOptions &given, std::string &reason) {
    // An exact, case-sensitive match, unlike the container's strcasecmp: "Emblem" is refused.
    if (strcmp(value, "emblem") != 0)
        return refuse(reason, "the one program the timeline never shows is \"emblem\"");
    given.options.emblem = true;
    return true;
}

static bool takeTime(const char *value, GivenOptions &given, std::string &reason) {
    double time = 0.0;
    // Any finite decimal is taken, negatives included, because the same value serves as the emblem
    // scene's time and as the shader's iTime.
    if (!parseSeconds(value, time)) return refuse(reason, "give the scene's time in seconds");
    given.times.push_back(time);
    return true;
}

static bool takeLoading(const char *value, GivenOptions &given, std::string &reason) {
    char *end = nullptr;
    float &progress = given.options.progress;
    // strtof is used directly, not isDecimal. The end checks refuse empty or trailing text, and
    // isfinite refuses inf and nan, but forms strtof accepts, such as leading blanks or
    // hexadecimal, pass. No range is checked.
    progress = strtof(value, &end);
    if (end == value || *end != '\0' || !std::isfinite(progress))
        return refuse(reason, "give the loading progress, 0 to 0.75 in the demo");
    return true;
}

static bool takeShader(const char *value, GivenOptions &given, std::string &) {
    given.options.shaderPath = value;
    return true;
}

static bool takeWith(const char *value, GivenOptions &given, std::string &reason) {
    std::vector<int> &symbols = given.options.symbols;
    // A symbol's name is looked up first; a text that names no symbol may instead be its index, 0
    // to SymbolCount - 1. For example, "3" gives index 3 when no symbol is named "3".
    int symbol = findSymbol(value);
    if (symbol < 0 && !parseWholeNumber(value, 0, SymbolCount - 1, symbol))
        return refuse(reason,
                      "give a symbol's name, its file under glsl/ without folder and .frag, such "
                      "as rshort");
    // A symbol named twice is linked once.
    if (std::find(symbols.begin(), symbols.end(), symbol) == symbols.end())
        symbols.push_back(symbol);
    // Repeated --with options are all accepted; only distinct symbols are kept, in the order they
    // first appeared.
    return true;
}

static bool takeFont(const char *, GivenOptions &given, std::string &) {
    given.options.font = true;
    return true;
}

static bool takeDraws(const char *value, GivenOptions &given, std::string &reason) {
    // The value is parsed straight into options.draws, which keeps its default of 1 on refusal.
    if (!parseWholeNumber(value, 1, 1000, given.options.draws))
        return refuse(reason, "give a whole number of draws, 1 to 1000");
    return true;
}

static bool takeSize(const char *value, GivenOptions &given, std::string &reason) {
    // The first lowercase 'x' splits the text. For "1280x720", x is at index 4, so width is 1280
    // and height is 720. "1280X720" has no 'x' and is refused, and "1280x720x2" fails because
    // "720x2" is not all digits.
    const char *x = strchr(value, 'x');
    const std::string widthText(value, x ? (size_t)(x - value) : 0);
    int width = 0, height = 0;
    if (!x || !parseWholeNumber(widthText.c_str(), 1, 999999999, width) ||
        !parseWholeNumber(x + 1, 1, 999999999, height))
        return refuse(reason, "give the width and height in pixels, e.g. 1280x720");
    // Checked after parsing, so a well-formed but oversized size gets its own reason.
    if (width > 65536 || height > 65536) return refuse(reason, "larger than any OpenGL can render");
    given.options.width = width;
    given.options.height = height;
    return true;
}

// Shared by --from and --to: it writes into the field it is given, and either option marks the
// span as given. Nothing here compares from with to.
static bool takeMoment(const char *value, double &moment, GivenOptions &given,
                       std::string &reason) {
    if (!parseMoment(value, moment))
        return refuse(reason, "give seconds or a scene: " + sceneList());
    given.options.spanGiven = true;
    return true;
}

static bool takeFrom(const char *value, GivenOptions &given, std::string &reason) {
    // The start of the span: seconds or a scene's start time.
    return takeMoment(value, given.options.from, given, reason);
}

static bool takeTo(const char *value, GivenOptions &given, std::string &reason) {
    // The end of the span, in the same form as --from.
    return takeMoment(value, given.options.to, given, reason);
}

static bool takeFps(const char *value, GivenOptions &given, std::string &reason) {
    // Parsed straight into options.fps; 1 to 1000 inclusive, and the default of 60 stays on
    // refusal.
    if (!parseWholeNumber(value, 1, 1000, given.options.fps))
        return refuse(reason, "give a whole number of frames per second, 1 to 1000");
    return true;
}

static bool takeFsaa(const char *value, GivenOptions &given, std::string &reason) {
    // The refusal lists the same table the check uses, so the message always names exactly the
    // accepted values.
    if (!takeChoice(fsaaChoices, value, given.options.fsaa))
        return refuse(reason, "give " + choiceList(fsaaChoices) + " samples");
    return true;
}

static bool takeSfxSize(const char *value, GivenOptions &given, std::string &reason) {
    // As with --fsaa, the values in the refusal come from the box being checked.
    if (!takeChoice(sfxSizeChoices, value, given.options.sfxSize))
        return refuse(reason, "give " + choiceList(sfxSizeChoices));
    return true;
}

static bool takeMute(const char *, GivenOptions &given, std::string &) {
    // The field is an int, and 1 stands for muted.
    given.options.muted = 1;
    return true;
}

static bool takeDebugDisplay(const char *, GivenOptions &given, std::string &) {
    // Like --mute, an int set to 1.
    given.options.debugDisplay = 1;
    return true;
}

static bool takeNoOverlap(const char *, GivenOptions &given, std::string &) {
    // Clears the default of true.
    given.options.overlap = false;
    return true;
}

static bool takeListScenes(const char *, GivenOptions &given, std::string &) {
    // Only sets the flag; the row's forms are 0, and its role, RoleCommand, is given alone.
    given.options.listScenes = true;
    return true;
}

// ---- The table ----------------------------------------------------------------------

// What refusals say of options given where they do not belong; the options that share a
// text are named together.
static const char BelongToPng[] = "belong to --png";
// The inside refusal of both --fsaa and --debug-display. BelongToPng is the outside refusal of
// --frame, --program, --time, --loading, --shader, --with, --font and --draws.
static const char BelongToFrames[] = "belong to the demo's frames (--frame)";

// The order of the rows is the order of the usage text, of the names in a refusal, and of
// the refusals when several options are misplaced.
// clang-format off
const std::vector<CaptureOption> captureOptions = {
    // name, value kind, value, role, belongs to, required in, choices, handler,
    //  refusal outside its target, refusal inside it,
    //  help
    {"--out", ValueOutput, "FILE.mkv|FILE.mp4|FOLDER|-", RoleTarget, InOut, 0, nullptr, takeOut,
     nullptr, nullptr,
     "FILE.mkv, FILE.mp4: a video, H.264 with the soundtrack in FLAC (.mkv) or AAC (.mp4), "
     "made by ffmpeg; -: the video on standard output, as Matroska unless --container mp4 "
     "(fragmented), e.g. | ffplay -, and so too a named pipe or a device; FOLDER: numbered "
     "frames frame000000.png, ... and soundtrack.wav, moved in once all are complete; a folder "
     "that holds frames or a soundtrack is refused"},
    {"--container", ValueText, "mkv|mp4", RoleSetting, InVideo, 0, nullptr, takeContainer,
     "names the container of a video (--out)",
     "names the container of a video, and %s is a folder of frames",
     "the video's container where the name has no extension"},
    {"--replace", ValueNone, nullptr, RoleSetting, InFolder, 0, nullptr, takeReplace,
     "belongs to a folder of frames (--out FOLDER)",
     "belongs to a folder of frames, and %s is a video, which replaces any file of its name "
     "anyway",
     "the frames and soundtrack already in the folder are replaced, once the new ones are "
     "complete"},
    {"--part", ValueText, "K/N", RoleSetting, InFolder, 0, nullptr, takePart,
     "belongs to a capture in parts (--out FOLDER)",
     "renders a part into a folder, and %s is a video",
     "render only the K-th of N even runs of the span's frames, into FOLDER/part-K-of-N/ with "
     "a manifest of the settings and the build; run again, a part renders only its missing "
     "frames, and a complete one nothing"},
    {"--join", ValueAny, "FOLDER", RoleSetting, InVideo, 0, nullptr, takeJoin,
     "makes a video (--out FILE.mkv|FILE.mp4|-)",
     "makes a video, and %s is a folder",
     "the video of the parts in FOLDER, every one present, complete and made with the same "
     "settings and build; the settings come from their manifests, and the soundtrack is "
     "rendered once"},
    {"--audio-only", ValueOutput, "FILE.wav|-", RoleTarget, InAudio, 0, nullptr, takeAudioOnly,
     nullptr, nullptr,
     "the soundtrack as a 44.1 kHz 16-bit stereo WAV file: the whole rendered song, or the span "
     "of --from and --to; - writes it to standard output, e.g. | sox -t wav - -d"},
    {"--png", ValueOutput, "FILE.png", RoleTarget, InPng, 0, nullptr, takePng,
     nullptr, nullptr,
     "a picture of what --frame, --program, --loading or --shader draws: one for each --frame, "
     "one for each --time of --program emblem"},
    {"--frame", ValueText, "T", RoleSubject, InFrame, 0, nullptr, takeFrame,
     BelongToPng, nullptr,
     "the demo at time T seconds; the n-th --frame goes to the n-th --png, and the passes are "
     "built once for all"},
    {"--program", ValueText, "emblem", RoleSubject, InEmblem, 0, nullptr, takeProgram,
     BelongToPng, nullptr,
     "the emblem scene, which the demo never shows, at its time --time T (one --png for each "
     "--time)"},
    {"--time", ValueText, "T", RoleSetting, InEmblem | InShader, InEmblem, nullptr, takeTime,
     BelongToPng, "belongs to --program and --shader",
     "seconds: the time of the emblem scene, or the shader's iTime (default 0)"},
    {"--loading", ValueText, "PROGRESS", RoleSubject, InLoading, 0, nullptr, takeLoading,
     BelongToPng, nullptr,
     "the loading screen with iProgress = PROGRESS (0 to 0.75 in the demo)"},
    {"--shader", ValueAny, "FILE.frag", RoleSubject, InShader, 0, nullptr, takeShader,
     BelongToPng, nullptr,
     "a fragment shader; iResolution, iTime (--time T, default 0), and with --font iFont and "
     "iFontWidth are set if it has them"},
    {"--with", ValueText, "SYMBOL", RoleSetting, InShader, 0, nullptr, takeWith,
     BelongToPng, "belong to --shader",
     "also link the library symbol of that name (its file under glsl/ without folder and "
     ".frag, e.g. rshort), as often as needed"},
    {"--font", ValueNone, nullptr, RoleSetting, InShader, 0, nullptr, takeFont,
     BelongToPng, "belong to --shader",
     "the font texture on unit 1 as iFont, with iFontWidth = 26"},
    {"--draws", ValueText, "N", RoleSetting, InLoading | InShader, 0, nullptr, takeDraws,
     BelongToPng, "belongs to --loading and --shader",
     "draw a --loading or --shader picture N times and print the time of each draw (default "
     "1)"},
    {"--size", ValueText, "WxH", RoleSetting, InOut | InPng, 0, nullptr, takeSize,
     nullptr, nullptr,
     "picture size in pixels (default 1280x720)"},
    {"--from", ValueText, "T|SCENE", RoleSetting, InOut | InAudio, 0, nullptr, takeFrom,
     nullptr, nullptr,
     "first frame's time in seconds, or a scene of the settings window's Scene box, e.g. "
     "\"Forest Mountains II\" (default 0)"},
    {"--to", ValueText, "T|SCENE", RoleSetting, InOut | InAudio, 0, nullptr, takeTo,
     nullptr, nullptr,
     "the capture ends before this time (default 188, the demo's end)"},
    {"--fps", ValueText, "N", RoleSetting, InOut, 0, nullptr, takeFps,
     nullptr, nullptr,
     "frames per second (default 60); frame i shows time from + i / N"},
    {"--fsaa", ValueText, "N", RoleSetting, InOut | InFrame, 0, &fsaaChoices, takeFsaa,
     nullptr, BelongToFrames,
     "anti-aliasing samples"},
    {"--sfx-size", ValueText, "N", RoleSetting, InOut | InAudio, 0, &sfxSizeChoices, takeSfxSize,
     nullptr, nullptr,
     "edge of the music render texture"},
    {"--mute", ValueNone, nullptr, RoleSetting, InOut | InAudio, 0, nullptr, takeMute,
     nullptr, nullptr,
     "the soundtrack is silence, as in the muted demo"},
    {"--debug-display", ValueNone, nullptr, RoleSetting, InOut | InFrame, 0, nullptr,
     takeDebugDisplay, nullptr, BelongToFrames,
     "the frames show the debug display, as after the Enter key"},
    {"--no-overlap", ValueNone, nullptr, RoleSetting, InAll, 0, nullptr, takeNoOverlap,
     nullptr, nullptr,
     "read each frame back before rendering the next (for measuring)"},
    {"--list-scenes", ValueNone, nullptr, RoleCommand, 0, 0, nullptr, takeListScenes,
     nullptr, nullptr,
     "print the scene table: index, start (s), scene file, Scene box name"},
};
// clang-format on
