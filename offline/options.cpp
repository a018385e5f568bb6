// Reads the offline program's options and checks them against each other before any GL
// work starts, so a mistake costs no loading time. The GL size limit is checked later,
// once there is a context to ask. One table holds every option: its value, the captures
// it belongs to, its handler and its help; the parser, the refusals and the usage text
// are made from it.
#include "offline/options.h"

#include <sys/stat.h>

#include <strings.h>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/constants.h"
#include "offline/optiontable.h"

static bool hasSuffix(const char *text, const char *suffix) {
    size_t length = strlen(text), suffixLength = strlen(suffix);
    return length >= suffixLength && !strcasecmp(text + length - suffixLength, suffix);
}

static std::string formatSeconds(double seconds) {
    char text[32];
    snprintf(text, sizeof text, "%g", seconds);
    return text;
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

// ---- Reading the command line -------------------------------------------------------

static const CaptureOption *findOption(const char *name) {
    for (const CaptureOption &option : captureOptions)
        if (!strcmp(option.name, name)) return &option;
    return nullptr;
}

static int rowOf(const CaptureOption &option) { return (int)(&option - captureOptions.data()); }

static bool readOptions(int argc, char **argv, GivenOptions &given, std::string &error) {
    for (int i = 1; i < argc; i++) {
        const CaptureOption *option = findOption(argv[i]);
        if (!option) return fail(error, std::string("unknown option ") + argv[i]);
        const std::string name = option->name;
        if (option->role == RoleCommand && argc != 2)
            return fail(error, name + " stands alone: give no other option with it");
        const char *value = nullptr;
        if (option->kind != ValueNone) {
            if (i + 1 >= argc) return fail(error, name + " needs a value");
            value = argv[++i];
            if (option->kind == ValueOutput && !*value)
                return fail(error, name +
                                       " is given an empty name: give a name, or - for standard "
                                       "output");
        }
        std::string reason;
        if (!option->handle(value, given, reason))
            return fail(error, name + " does not take \"" + (value ? value : "") + "\": " + reason);
        given.uses[rowOf(*option)]++;
    }
    return true;
}

// ---- Which options go together ------------------------------------------------------

static bool isGiven(const GivenOptions &given, const CaptureOption &option) {
    return given.uses[rowOf(option)] > 0;
}

// The names of the rows that pass the test, in the table's order.
template <typename Test>
static std::vector<std::string> namesOf(Test test) {
    std::vector<std::string> names;
    for (const CaptureOption &option : captureOptions)
        if (test(option)) names.push_back(option.name);
    return names;
}

static bool sameText(const char *a, const char *b) { return a && b && !strcmp(a, b); }

// An option given with a target none of whose captures it belongs to. It is named with the
// options that share its refusal: those of the same text, or else every option without a
// text that does not apply to that target.
static std::string outsideRefusal(const CaptureOption &option, const CaptureOption &target) {
    if (option.outside)
        return listWords(namesOf([&](const CaptureOption &other) {
                             return sameText(other.outside, option.outside);
                         }),
                         "and") +
               " " + option.outside;
    std::vector<std::string> names = namesOf([&](const CaptureOption &other) {
        return !other.outside && other.role != RoleTarget && other.role != RoleCommand &&
               !(other.forms & target.forms);
    });
    return listWords(names, "and") +
           (names.size() > 1 ? " do not apply to " : " does not apply to ") + target.name;
}

// An option given with its target but in a capture it does not belong to; decider is the
// option that chose the capture, out the --out name (which chose it when decider is --out).
static std::string insideRefusal(const CaptureOption &option, const CaptureOption &decider,
                                 const char *out) {
    if (!option.inside)
        return std::string(option.name) + " does not apply to " + decider.name +
               (decider.role == RoleTarget && out ? std::string(" ") + out : "");
    std::string text = option.inside;
    size_t slot = text.find("%s");
    if (slot != std::string::npos) text.replace(slot, 2, out ? out : "");
    return listWords(namesOf([&](const CaptureOption &other) {
                         return sameText(other.inside, option.inside);
                     }),
                     "and") +
           " " + text;
}

// The one target given, or nullptr when there is none or more than one.
static const CaptureOption *givenTarget(const GivenOptions &given) {
    const CaptureOption *target = nullptr;
    for (const CaptureOption &option : captureOptions)
        if (option.role == RoleTarget && isGiven(given, option)) {
            if (target) return nullptr;
            target = &option;
        }
    return target;
}

// The subjects of a target, in the table's order.
template <typename Visit>
static void forEachSubject(const CaptureOption &target, Visit visit) {
    for (const CaptureOption &option : captureOptions)
        if (option.role == RoleSubject && (option.forms & ~target.forms) == 0) visit(option);
}

// A subject as a command line gives it, with the options its capture requires:
// "--program emblem --time T".
static std::string subjectWords(const CaptureOption &subject) {
    std::string words = std::string(subject.name) + " " + subject.value;
    for (const CaptureOption &option : captureOptions)
        if (option.required & subject.forms)
            words += std::string(" ") + option.name + " " + option.value;
    return words;
}

static int formOf(unsigned forms) {
    int form = 0;
    while (form < FormCount && !(forms & (1u << form))) form++;
    return form;
}

// The capture that the target's subject decides: decider is the subject.
static bool findSubject(const GivenOptions &given, const CaptureOption &target,
                        const CaptureOption *&decider, std::string &error) {
    std::vector<std::string> all, each;
    decider = nullptr;
    int count = 0;
    forEachSubject(target, [&](const CaptureOption &subject) {
        all.push_back(subject.name);
        each.push_back(subjectWords(subject));
        if (isGiven(given, subject)) {
            count++;
            decider = &subject;
        }
    });
    if (count == 0)
        return fail(error, std::string(target.name) + " needs " + listWords(each, "or"));
    if (count > 1)
        return fail(error, std::string(target.name) + " draws one of " + listWords(all, "and"));
    return true;
}

// The capture that the command line asks for, once its target is known: the subject of a
// target that has subjects, the kind of name that --out gives, or the target's one capture.
// decider is the option that decided it.
static bool findForm(GivenOptions &given, const CaptureOption &target,
                     const CaptureOption *&decider, int &form, std::string &error) {
    bool subjects = false;
    forEachSubject(target, [&](const CaptureOption &) { subjects = true; });
    decider = &target;
    if (subjects) {
        if (!findSubject(given, target, decider, error)) return false;
        form = formOf(decider->forms);
        return true;
    }
    if ((target.forms & (target.forms - 1)) == 0) {
        form = formOf(target.forms);
        return true;
    }
    const char *out = given.out;
    CaptureOptions &options = given.options;
    // A part is always written into a folder, whatever its name looks like (render.parts).
    const bool named = classifyOutput(out, options.mode, options.container, given.extension);
    if (!named && options.parts && strcmp(out, "-") != 0) {
        options.mode = CaptureFolder;
        form = FormFolder;
        return true;
    }
    if (!named)
        return fail(error,
                    std::string("--out takes a .mkv or .mp4 file, a folder or - for standard "
                                "output, not \"") +
                        out + (hasSuffix(out, ".png") ? "\"; a picture is --png FILE.png" : "\""));
    form = options.mode == CaptureFolder ? FormFolder : FormVideo;
    return true;
}

// Every option given belongs to one of the target's captures: of those whose refusal has a
// text of its own (withText) or of the others.
static bool checkOutside(const GivenOptions &given, const CaptureOption &target, bool withText,
                         std::string &error) {
    for (const CaptureOption &option : captureOptions)
        if (isGiven(given, option) && !(option.forms & target.forms) &&
            (option.outside != nullptr) == withText)
            return fail(error, outsideRefusal(option, target));
    return true;
}

// Every option given belongs to the capture, and the options it requires are given.
static bool checkInside(const GivenOptions &given, const CaptureOption &decider, int form,
                        std::string &error) {
    for (const CaptureOption &option : captureOptions)
        if (isGiven(given, option) && !(option.forms & (1u << form)))
            return fail(error, insideRefusal(option, decider, given.out));
    for (const CaptureOption &option : captureOptions)
        if ((option.required & (1u << form)) && !isGiven(given, option))
            return fail(error, std::string(decider.name) + " " + decider.value + " and " +
                                   option.name + " " + option.value + " go together");
    return true;
}

// The pictures of --png: one for each still, or one drawing.
static bool finishPictures(GivenOptions &given, int form, std::string &error) {
    CaptureOptions &options = given.options;
    const size_t pictures = options.pngPaths.size();
    options.outPath = options.pngPaths[0];
    switch (form) {
    case FormFrame:
        options.mode = CaptureStill;
        options.stillTimes = given.frames;
        if (pictures != given.frames.size()) return fail(error, "give one --png for each --frame");
        return true;
    case FormEmblem:
        options.mode = CaptureStill;
        options.stillTimes = given.times;
        if (pictures != given.times.size())
            return fail(error, "give one --png for each --time of --program emblem");
        return true;
    default:
        options.mode = form == FormLoading ? CaptureLoading : CaptureShader;
        if (given.times.size() > 1) return fail(error, "--shader takes one --time");
        if (!given.times.empty()) options.shaderTime = (float)given.times[0];
        if (pictures != 1)
            return fail(error, "--loading and --shader draw one picture: give one --png");
        return true;
    }
}

// A video's container and size.
static bool finishVideo(GivenOptions &given, std::string &error) {
    CaptureOptions &options = given.options;
    options.outPath = given.out;
    if (const char *container = given.container) {
        VideoContainer named = strcasecmp(container, "mp4") ? ContainerMatroska : ContainerMp4;
        if (given.extension && named != options.container)
            return fail(error, std::string("--container ") + container + " contradicts the name " +
                                   given.out);
        options.container = named;
    }
    if (options.parts && options.replace)
        return fail(error,
                    "--part and --replace do not go together: a part's folder follows its "
                    "manifest");
    if (options.mode == CaptureVideo && (options.width % 2 || options.height % 2))
        return fail(error,
                    "a video needs an even width and height (its colours are stored "
                    "for 2x2 pixels); write a folder for odd sizes");
    return true;
}

// The span of a video, a folder of frames or a soundtrack.
static bool checkSpan(const CaptureOptions &options, std::string &error) {
    if (options.from < 0.0 || options.to > DemoLength)
        return fail(error, "the demo runs from 0 to 188 s; --from and --to must lie within");
    if (options.from >= DemoLength)
        return fail(error, "--from " + formatSeconds(options.from) +
                               " s starts where the demo has ended: it ends at 188 s");
    if (!(options.from < options.to)) return fail(error, "--from must come before --to");
    if (options.mode != CaptureAudioOnly &&
        capturedFrameCount(options.from, options.to, options.fps) < 1)
        return fail(error, "the span holds no frame");
    if (options.parts > capturedFrameCount(options.from, options.to, options.fps))
        return fail(error,
                    "--part: the span holds " +
                        std::to_string(capturedFrameCount(options.from, options.to, options.fps)) +
                        " frames, fewer than the " + std::to_string(options.parts) + " parts");
    return true;
}

// A join takes its settings from the parts' manifests: none is given beside it but the
// container and how frames are read back.
static bool checkJoin(const GivenOptions &given, std::string &error) {
    for (const CaptureOption &option : captureOptions)
        if (isGiven(given, option) && option.role == RoleSetting && strcmp(option.name, "--join") &&
            strcmp(option.name, "--container") && strcmp(option.name, "--no-overlap"))
            return fail(error, std::string(option.name) +
                                   " comes from the parts' manifests with --join: give --join "
                                   "FOLDER and --out alone");
    return true;
}

static bool checkCaptureOptions(GivenOptions &given, std::string &error) {
    CaptureOptions &options = given.options;
    if (options.listScenes) return true;
    const CaptureOption *target = givenTarget(given);
    if (!target)
        return fail(error,
                    "give one of --out FILE.mkv|FILE.mp4|FOLDER, --audio-only FILE.wav "
                    "and --png FILE.png");
    // Options that belong to another target are named first, then a missing subject, then
    // the options that do not apply to this target.
    if (!checkOutside(given, *target, true, error)) return false;
    const CaptureOption *decider = target;
    int form = 0;
    if (!findForm(given, *target, decider, form, error) ||
        !checkOutside(given, *target, false, error) || !checkInside(given, *decider, form, error))
        return false;
    switch (form) {
    case FormVideo:
    case FormFolder:
        if (options.joinPath) return checkJoin(given, error) && finishVideo(given, error);
        if (!finishVideo(given, error)) return false;
        break;
    case FormAudio:
        options.mode = CaptureAudioOnly;
        options.outPath = given.audioOnly;
        break;
    default: return finishPictures(given, form, error);
    }
    return checkSpan(options, error);
}

bool parseCaptureOptions(int argc, char **argv, CaptureOptions &options, std::string &error) {
    GivenOptions given;
    given.options = options;
    given.uses.assign(captureOptions.size(), 0);
    const bool usable = readOptions(argc, argv, given, error) && checkCaptureOptions(given, error);
    options = given.options;
    return usable;
}

// ---- The usage text -----------------------------------------------------------------

static const size_t UsageWidth = 90;  // columns
static const size_t HelpColumn = 23;  // where each option's help starts

// line followed by the words, broken into lines of at most UsageWidth columns (a longer
// word stands alone); further lines start at column indent.
static std::string wrapped(std::string line, const std::vector<std::string> &words, size_t indent) {
    std::string text;
    bool empty = true;  // no word on the line yet
    for (const std::string &word : words) {
        if (!empty && line.size() + 1 + word.size() > UsageWidth) {
            text += line + "\n";
            line.assign(indent, ' ');
            empty = true;
        }
        if (!line.empty() && line.back() != ' ') line += ' ';
        line += word;
        empty = false;
    }
    return text + line + "\n";
}

static std::vector<std::string> wordsOf(const std::string &text) {
    std::vector<std::string> words;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

static std::string optionWords(const CaptureOption &option) {
    return option.value ? std::string(option.name) + " " + option.value : option.name;
}

// One form of the command line: the target, its subject if it has one, the options they
// require, then the options of its captures in brackets. Options of every capture are left
// to the list below.
static std::vector<std::string> synopsis(const CaptureOption &target,
                                         const CaptureOption *subject) {
    const unsigned forms = subject ? subject->forms : target.forms;
    std::vector<std::string> words = {optionWords(target)};
    if (subject) words.push_back(subjectWords(*subject));
    for (const CaptureOption &option : captureOptions)
        if (option.role == RoleSetting && (option.forms & forms) && !(option.required & forms) &&
            option.forms != InAll)
            words.push_back("[" + optionWords(option) + "]");
    return words;
}

static std::string helpText(const CaptureOption &option) {
    std::string help = option.help;
    if (option.choices)
        help += ": " + choiceList(*option.choices) + " (default " +
                std::to_string(defaultChoice(*option.choices)) + ")";
    return help;
}

std::string captureUsage() {
    std::string usage;
    const char *lead = "usage: lumenfalls-capture";
    const size_t indent = strlen(lead) + 1;
    auto form = [&](const std::vector<std::string> &words) {
        usage += wrapped(lead, words, indent);
        lead = "       lumenfalls-capture";
    };
    for (const CaptureOption &option : captureOptions) {
        if (option.role == RoleCommand) form({option.name});
        if (option.role != RoleTarget) continue;
        bool subjects = false;
        forEachSubject(option, [&](const CaptureOption &subject) {
            form(synopsis(option, &subject));
            subjects = true;
        });
        if (!subjects) form(synopsis(option, nullptr));
    }
    for (const CaptureOption &option : captureOptions) {
        std::string label = "  " + optionWords(option);
        if (label.size() < HelpColumn) {
            label.resize(HelpColumn, ' ');
        } else {
            usage += label + "\n";
            label.assign(HelpColumn, ' ');
        }
        usage += wrapped(label, wordsOf(helpText(option)), HelpColumn);
    }
    return usage +
           "A file is written under a temporary name and renamed when complete (through a "
           "symbolic\nlink, the file it leads to); a named pipe, a device or a socket is "
           "written directly; - is\nstandard output (--png - too), and then every text of the "
           "program goes to standard error.\n";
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
