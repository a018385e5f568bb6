// Reads the offline program's options and checks them against each other before any GL
// work starts, so a mistake costs no loading time. The GL size limit is checked later,
// once there is a context to ask.
#include "offline/options.h"

#include <sys/stat.h>

#include <strings.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/constants.h"
#include "shaders/shadertables.h"
#include "timeline/scenes.h"

static bool hasSuffix(const char *text, const char *suffix) {
    size_t length = strlen(text), suffixLength = strlen(suffix);
    return length >= suffixLength && !strcasecmp(text + length - suffixLength, suffix);
}

// The length of the run of decimal digits at text.
static size_t digitsAt(const char *text) {
    size_t count = 0;
    while (text[count] >= '0' && text[count] <= '9') count++;
    return count;
}

// A plain decimal number: digits with an optional sign, point and exponent, nothing
// else. The C library would also take blanks before it, hexadecimal and "inf".
static bool isDecimal(const char *text) {
    if (*text == '+' || *text == '-') text++;
    size_t whole = digitsAt(text);
    text += whole;
    size_t fraction = 0;
    if (*text == '.') {
        fraction = digitsAt(text + 1);
        text += 1 + fraction;
    }
    if (whole + fraction == 0) return false;
    if (*text == 'e' || *text == 'E') {
        text++;
        if (*text == '+' || *text == '-') text++;
        size_t exponent = digitsAt(text);
        if (exponent == 0) return false;
        text += exponent;
    }
    return *text == '\0';
}

static bool parseSeconds(const char *text, double &value) {
    if (!isDecimal(text)) return false;
    value = strtod(text, nullptr);
    return std::isfinite(value);
}

// Digits only: no sign, no blanks.
static bool parseWholeNumber(const char *text, long low, long high, int &value) {
    size_t digits = digitsAt(text);
    if (digits == 0 || digits > 9 || text[digits] != '\0') return false;
    long parsed = strtol(text, nullptr, 10);
    if (parsed < low || parsed > high) return false;
    value = (int)parsed;
    return true;
}

// A time in seconds or the name of a scene, which stands for the scene's start time.
static bool parseMoment(const char *text, double &seconds) {
    if (parseSeconds(text, seconds)) return true;
    int scene = findScene(text);
    if (scene < 0) return false;
    seconds = sceneTable[scene].startTime;
    return true;
}

static std::string formatSeconds(double seconds) {
    char text[32];
    snprintf(text, sizeof text, "%g", seconds);
    return text;
}

static std::string sceneList() {
    std::string list;
    for (int k = 0; k < SceneCount; k++)
        list += std::string(k ? ", \"" : "\"") + sceneTable[k].name + "\"";
    return list;
}

// A path names a folder when it ends with a slash or is an existing folder; a video when
// it ends in .mkv or .mp4, is "-" (standard output) or is an existing node that is no
// regular file (a named pipe, a device, a socket); a folder again when its last part has
// no extension; anything else is a mistake. extension tells whether the name gave the
// video's container.
static bool classifyOutput(const char *path, CaptureMode &mode, VideoContainer &container,
                           bool &extension) {
    struct stat info;
    const char *base = strrchr(path, '/');
    base = base ? base + 1 : path;
    const bool exists = stat(path, &info) == 0;
    extension = false;
    mode = CaptureFolder;
    if (*base == '\0' || (exists && S_ISDIR(info.st_mode))) return true;
    if (hasSuffix(base, ".mkv") || hasSuffix(base, ".mp4")) {
        extension = true;
        container = hasSuffix(base, ".mp4") ? ContainerMp4 : ContainerMatroska;
        mode = CaptureVideo;
        return true;
    }
    if (!strcmp(path, "-") || (exists && !S_ISREG(info.st_mode))) mode = CaptureVideo;
    return strchr(base, '.') == nullptr || !strcmp(path, "-");
}

static bool fail(std::string &error, const std::string &message) {
    error = message;
    return false;
}

bool parseCaptureOptions(int argc, char **argv, CaptureOptions &options, std::string &error) {
    const char *out = nullptr, *audioOnly = nullptr, *program = nullptr, *container = nullptr;
    std::vector<double> frames, times;  // seconds, in the order given
    bool fpsGiven = false, sizeGiven = false, fsaaGiven = false, drawsGiven = false;
    bool fromGiven = false, toGiven = false, soundGiven = false, loadingGiven = false;
    for (int i = 1; i < argc; i++) {
        const std::string option = argv[i];
        if (option == "--mute") {
            options.muted = 1;
            soundGiven = true;
            continue;
        }
        if (option == "--debug-display") {
            options.debugDisplay = 1;
            continue;
        }
        if (option == "--no-overlap") {
            options.overlap = false;
            continue;
        }
        if (option == "--font") {
            options.font = true;
            continue;
        }
        if (option == "--replace") {
            options.replace = true;
            continue;
        }
        static const char *const valued[] = {
            "--out",     "--audio-only", "--png",      "--size",  "--fps",      "--from",
            "--to",      "--fsaa",       "--sfx-size", "--frame", "--program",  "--time",
            "--loading", "--shader",     "--with",     "--draws", "--container"};
        bool known = false;
        for (const char *name : valued) known = known || option == name;
        if (!known) return fail(error, "unknown option " + option);
        if (i + 1 >= argc) return fail(error, option + " needs a value");
        const char *value = argv[++i];
        const std::string bad = option + " does not take \"" + value + "\": ";
        const bool output = option == "--out" || option == "--audio-only" || option == "--png";
        if (output && !*value)
            return fail(error, option +
                                   " is given an empty name: give a name, or - for standard "
                                   "output");
        if (option == "--out") {
            out = value;
        } else if (option == "--audio-only") {
            audioOnly = value;
        } else if (option == "--png") {
            options.pngPaths.push_back(value);
        } else if (option == "--container") {
            if (strcasecmp(value, "mkv") && strcasecmp(value, "mp4"))
                return fail(error, bad + "give mkv (Matroska) or mp4");
            container = value;
        } else if (option == "--size") {
            const char *x = strchr(value, 'x');
            const std::string widthText(value, x ? (size_t)(x - value) : 0);
            int width = 0, height = 0;
            if (!x || !parseWholeNumber(widthText.c_str(), 1, 999999999, width) ||
                !parseWholeNumber(x + 1, 1, 999999999, height))
                return fail(error, bad + "give the width and height in pixels, e.g. 1280x720");
            if (width > 65536 || height > 65536)
                return fail(error, bad + "larger than any OpenGL can render");
            options.width = width;
            options.height = height;
            sizeGiven = true;
        } else if (option == "--fps") {
            if (!parseWholeNumber(value, 1, 1000, options.fps))
                return fail(error, bad + "give a whole number of frames per second, 1 to 1000");
            fpsGiven = true;
        } else if (option == "--from" || option == "--to") {
            double &moment = option == "--from" ? options.from : options.to;
            if (!parseMoment(value, moment))
                return fail(error, bad + "give seconds or a scene: " + sceneList());
            (option == "--from" ? fromGiven : toGiven) = true;
        } else if (option == "--fsaa") {
            int root = 0;
            if (parseWholeNumber(value, 1, 36, options.fsaa))
                while ((root + 1) * (root + 1) <= options.fsaa) root++;
            if (root * root != options.fsaa || root == 0)
                return fail(error, bad + "give 1, 4, 9, 16, 25 or 36 samples");
            fsaaGiven = true;
        } else if (option == "--sfx-size") {
            if (!parseWholeNumber(value, 128, 1024, options.sfxSize) ||
                (options.sfxSize & (options.sfxSize - 1)))
                return fail(error, bad + "give 128, 256, 512 or 1024");
            soundGiven = true;
        } else if (option == "--frame") {
            double time = 0.0;
            if (!parseSeconds(value, time) || time < 0.0 || time > DemoLength)
                return fail(error, bad + "give a demo time in seconds, 0 to 188");
            frames.push_back(time);
        } else if (option == "--program") {
            if (strcmp(value, "emblem") != 0)
                return fail(error, bad + "the one program the timeline never shows is \"emblem\"");
            program = value;
        } else if (option == "--time") {
            double time = 0.0;
            if (!parseSeconds(value, time))
                return fail(error, bad + "give the scene's time in seconds");
            times.push_back(time);
        } else if (option == "--loading") {
            char *end = nullptr;
            options.progress = strtof(value, &end);
            if (end == value || *end != '\0' || !std::isfinite(options.progress))
                return fail(error, bad + "give the loading progress, 0 to 0.75 in the demo");
            loadingGiven = true;
        } else if (option == "--shader") {
            options.shaderPath = value;
        } else if (option == "--with") {
            int symbol = findSymbol(value);
            if (symbol < 0 && !parseWholeNumber(value, 0, SymbolCount - 1, symbol))
                return fail(error, bad +
                                       "give a symbol's name, its file under glsl/ without "
                                       "folder and .frag, such as rshort");
            // A symbol named twice is linked once.
            if (std::find(options.symbols.begin(), options.symbols.end(), symbol) ==
                options.symbols.end())
                options.symbols.push_back(symbol);
        } else {  // --draws
            if (!parseWholeNumber(value, 1, 1000, options.draws))
                return fail(error, bad + "give a whole number of draws, 1 to 1000");
            drawsGiven = true;
        }
    }

    if ((out != nullptr) + (audioOnly != nullptr) + !options.pngPaths.empty() != 1)
        return fail(error,
                    "give one of --out FILE.mkv|FILE.mp4|FOLDER, --audio-only FILE.wav "
                    "and --png FILE.png");
    if (container && !out) return fail(error, "--container names the container of a video (--out)");
    options.spanGiven = fromGiven || toGiven;
    const bool shader = options.shaderPath != nullptr;
    if (options.replace && !out)
        return fail(error, "--replace belongs to a folder of frames (--out FOLDER)");
    if (!options.pngPaths.empty()) {
        options.outPath = options.pngPaths[0];
        const int subjects = !frames.empty() + (program != nullptr) + loadingGiven + shader;
        if (subjects == 0)
            return fail(error,
                        "--png needs --frame T, --program emblem --time T, --loading PROGRESS "
                        "or --shader FILE.frag");
        if (subjects > 1)
            return fail(error, "--png draws one of --frame, --program, --loading and --shader");
        if (options.spanGiven || fpsGiven || soundGiven)
            return fail(error, "--from, --to, --fps, --sfx-size and --mute do not apply to --png");
        if (!shader && (!options.symbols.empty() || options.font))
            return fail(error, "--with and --font belong to --shader");
        if (drawsGiven && (!frames.empty() || program))
            return fail(error, "--draws belongs to --loading and --shader");
        if (frames.empty() && (fsaaGiven || options.debugDisplay))
            return fail(error, "--fsaa and --debug-display belong to the demo's frames (--frame)");
        if (!frames.empty()) {
            options.mode = CaptureStill;
            options.stillTimes = frames;
            if (!times.empty()) return fail(error, "--time belongs to --program and --shader");
            if (options.pngPaths.size() != frames.size())
                return fail(error, "give one --png for each --frame");
        } else if (program) {
            options.mode = CaptureStill;
            options.emblem = true;
            options.stillTimes = times;
            if (times.empty()) return fail(error, "--program emblem and --time T go together");
            if (options.pngPaths.size() != times.size())
                return fail(error, "give one --png for each --time of --program emblem");
        } else {
            options.mode = loadingGiven ? CaptureLoading : CaptureShader;
            if (loadingGiven && !times.empty())
                return fail(error, "--time belongs to --program and --shader");
            if (times.size() > 1) return fail(error, "--shader takes one --time");
            if (!times.empty()) options.shaderTime = (float)times[0];
            if (options.pngPaths.size() != 1)
                return fail(error, "--loading and --shader draw one picture: give one --png");
        }
        return true;
    }
    if (!frames.empty() || program || !times.empty() || loadingGiven || shader ||
        !options.symbols.empty() || options.font || drawsGiven)
        return fail(error,
                    "--frame, --program, --time, --loading, --shader, --with, --font and "
                    "--draws belong to --png");
    if (audioOnly) {
        options.mode = CaptureAudioOnly;
        options.outPath = audioOnly;
        if (fpsGiven || sizeGiven || fsaaGiven || options.debugDisplay)
            return fail(error,
                        "--size, --fps, --fsaa and --debug-display do not apply to "
                        "--audio-only");
    } else {
        options.outPath = out;
        bool extension = false;
        if (!classifyOutput(out, options.mode, options.container, extension))
            return fail(error,
                        std::string("--out takes a .mkv or .mp4 file, a folder or - for standard "
                                    "output, not \"") +
                            out +
                            (hasSuffix(out, ".png") ? "\"; a picture is --png FILE.png" : "\""));
        if (options.replace && options.mode != CaptureFolder)
            return fail(error, std::string("--replace belongs to a folder of frames, and ") + out +
                                   " is a video, which replaces any file of its name anyway");
        if (container && options.mode != CaptureVideo)
            return fail(error, std::string("--container names the container of a video, and ") +
                                   out + " is a folder of frames");
        if (container) {
            VideoContainer named = strcasecmp(container, "mp4") ? ContainerMatroska : ContainerMp4;
            if (extension && named != options.container)
                return fail(error, std::string("--container ") + container +
                                       " contradicts the name " + out);
            options.container = named;
        }
        if (options.mode == CaptureVideo && (options.width % 2 || options.height % 2))
            return fail(error,
                        "a video needs an even width and height (its colours are stored "
                        "for 2x2 pixels); write a folder for odd sizes");
    }
    if (options.from < 0.0 || options.to > DemoLength)
        return fail(error, "the demo runs from 0 to 188 s; --from and --to must lie within");
    if (options.from >= DemoLength)
        return fail(error, "--from " + formatSeconds(options.from) +
                               " s starts where the demo has ended: it ends at 188 s");
    if (!(options.from < options.to)) return fail(error, "--from must come before --to");
    if (options.mode != CaptureAudioOnly &&
        capturedFrameCount(options.from, options.to, options.fps) < 1)
        return fail(error, "the span holds no frame");
    return true;
}

int capturedFrameCount(double from, double to, int fps) {
    if (!(from < to)) return 0;
    double estimate = std::ceil((to - from) * fps);
    long count = estimate > 1e9 ? 1000000000L : (long)estimate;
    while (count > 0 && from + (double)(count - 1) / fps >= to) count--;
    while (from + (double)count / fps < to) count++;
    return (int)count;
}

SoundtrackSpan soundtrackSpan(double from, int frameCount, int fps) {
    SoundtrackSpan span;
    span.firstFrame = std::llround(from * SampleRate);
    span.frameCount = std::llround((double)frameCount * SampleRate / fps);
    return span;
}
