// The table of capture options, walked row by row: each option is read by its own handler
// into its own fields, refuses a bad value in its own name, is refused outside the captures
// it belongs to and taken inside them, and is listed in the usage text with its help.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "offline/optiontable.h"

namespace {

// Splits on runs of whitespace by stream extraction, so an empty or all-blank line gives no words;
// an empty "without" in the effect table then means "compare with the defaults", and the "changed"
// column becomes a list of field names.
std::vector<std::string> split(const std::string &line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// Puts a program name in front, as main's argv would have it, so the parser sees the arguments
// from index 1. The pointers point into the strings of arguments, so they stay valid only while
// those strings do. The const_cast only matches the parser's char** parameter.
bool parse(const std::vector<std::string> &arguments, CaptureOptions &options, std::string &error) {
    std::vector<const char *> argv = {"lumenfalls-capture"};
    for (const std::string &argument : arguments) argv.push_back(argument.c_str());
    return parseCaptureOptions((int)argv.size(), const_cast<char **>(argv.data()), options, error);
}

// Every field of the options as text, so that two parses can be compared field by field.
std::map<std::string, std::string> fields(const CaptureOptions &o) {
    // Streams any field through operator<<, so numbers and bools compare as their printed text; a
    // bool prints as 0 or 1.
    auto text = [](const auto &value) {
        std::ostringstream out;
        out << value;
        return out.str();
    };
    // Ends every element with a comma, so an empty list gives "" and a list of 1 and 2 gives
    // "1,2,", which keeps an empty list apart from a list holding one empty value.
    auto list = [&](const auto &values) {
        std::string joined;
        for (const auto &value : values) joined += text(value) + ",";
        return joined;
    };
    // A null char pointer can be neither streamed nor made into a std::string, so null paths show
    // as "-null-". A path compares by its text, so two parses of the same word match even though
    // their pointers differ.
    return {{"mode", text(o.mode)},
            {"outPath", o.outPath ? o.outPath : "-null-"},
            {"container", text(o.container)},
            {"width", text(o.width)},
            {"height", text(o.height)},
            {"fps", text(o.fps)},
            {"from", text(o.from)},
            {"to", text(o.to)},
            {"spanGiven", text(o.spanGiven)},
            {"fsaa", text(o.fsaa)},
            {"sfxSize", text(o.sfxSize)},
            {"muted", text(o.muted)},
            {"debugDisplay", text(o.debugDisplay)},
            {"emblem", text(o.emblem)},
            {"overlap", text(o.overlap)},
            {"replace", text(o.replace)},
            {"part", text(o.part)},
            {"parts", text(o.parts)},
            {"joinPath", o.joinPath ? o.joinPath : "-null-"},
            {"listScenes", text(o.listScenes)},
            {"pngPaths", list(o.pngPaths)},
            {"stillTimes", list(o.stillTimes)},
            {"progress", text(o.progress)},
            {"shaderPath", o.shaderPath ? o.shaderPath : "-null-"},
            {"symbols", list(o.symbols)},
            {"font", text(o.font)},
            {"shaderTime", text(o.shaderTime)},
            {"draws", text(o.draws)}};
}

// Both maps come from fields and so hold the same names; walking one of them and looking each name
// up in the other therefore catches a difference either way. For example, "--out x.mkv --from 2"
// against "--out x.mkv" gives {from, spanGiven}.
std::set<std::string> changedFields(const CaptureOptions &a, const CaptureOptions &b) {
    std::map<std::string, std::string> fa = fields(a), fb = fields(b);
    std::set<std::string> changed;
    for (const auto &field : fa)
        if (fb[field.first] != field.second) changed.insert(field.first);
    return changed;
}

// One row per option: parsing line and parsing without must differ in exactly the fields of
// changed. These are compared as a set, so the order of the names in changed does not matter.
struct EffectCase {
    const char *option;   // the option whose value makes the difference
    const char *line;     // a usable command line with it
    const char *without;  // the same capture without it, or with another value ("" = none)
    const char *changed;  // the fields that differ, separated by spaces
};

// clang-format off
const EffectCase effectCases[] = {
    // option            line                                          without                              changed
    {"--out",           "--out x.mkv",                                 "",                                  "outPath"},
    {"--container",     "--out - --container mp4",                     "--out -",                           "container"},
    {"--replace",       "--out f/ --replace",                          "--out f/",                          "replace"},
    {"--part",          "--out f/ --part 2/4",                         "--out f/",                          "part parts"},
    {"--join",          "--out x.mkv --join p/",                       "--out x.mkv",                       "joinPath"},
    {"--audio-only",    "--audio-only a.wav",                          "",                                  "mode outPath"},
    {"--png",           "--png b.png --frame 1",                       "--png a.png --frame 1",             "outPath pngPaths"},
    {"--frame",         "--png a.png --frame 2",                       "--png a.png --frame 1",             "stillTimes"},
    {"--program",       "--png a.png --program emblem --time 1",       "--png a.png --frame 1",             "emblem"},
    {"--time",          "--png a.png --shader s.frag --time 2",        "--png a.png --shader s.frag",       "shaderTime"},
    {"--loading",       "--png a.png --loading 0.5",                   "--png a.png --loading 0.25",        "progress"},
    {"--shader",        "--png a.png --shader s.frag",                 "--png a.png --shader t.frag",       "shaderPath"},
    {"--with",          "--png a.png --shader s.frag --with rshort",   "--png a.png --shader s.frag",       "symbols"},
    {"--font",          "--png a.png --shader s.frag --font",          "--png a.png --shader s.frag",       "font"},
    {"--draws",         "--png a.png --loading 0.5 --draws 3",         "--png a.png --loading 0.5",         "draws"},
    {"--size",          "--out x.mkv --size 64x36",                    "--out x.mkv",                       "width height"},
    {"--from",          "--out x.mkv --from 2",                        "--out x.mkv",                       "from spanGiven"},
    {"--to",            "--out x.mkv --to 5",                          "--out x.mkv",                       "spanGiven to"},
    {"--fps",           "--out x.mkv --fps 30",                        "--out x.mkv",                       "fps"},
    {"--fsaa",          "--out x.mkv --fsaa 4",                        "--out x.mkv",                       "fsaa"},
    {"--sfx-size",      "--out x.mkv --sfx-size 128",                  "--out x.mkv",                       "sfxSize"},
    {"--mute",          "--out x.mkv --mute",                          "--out x.mkv",                       "muted"},
    {"--debug-display", "--out x.mkv --debug-display",                 "--out x.mkv",                       "debugDisplay"},
    {"--no-overlap",    "--out x.mkv --no-overlap",                    "--out x.mkv",                       "overlap"},
    {"--list-scenes",   "--list-scenes",                               "",                                  "listScenes"},
};
// clang-format on

const EffectCase *effectOf(const char *option) {
    // Looks the option up by name. A null result means the table has an option with no row here,
    // and the tests that call this fail on it.
    for (const EffectCase &c : effectCases)
        if (!strcmp(c.option, option)) return &c;
    return nullptr;
}

// Four rules for each row: the name starts with "--" (a prefix test, since rfind from 0 can only
// match there), no name appears twice, no handler is used by two rows, and a value placeholder is
// given exactly when the kind takes no value. The handler pointers are cast to const void* so that
// they can all be held in one set.
TEST(CaptureOptionTable, NamesAndHandlersAreEachOptionsOwn) {
    std::set<std::string> names;
    std::set<const void *> handlers;
    for (const CaptureOption &option : captureOptions) {
        SCOPED_TRACE(option.name);
        EXPECT_EQ(std::string(option.name).rfind("--", 0), 0u);
        EXPECT_TRUE(names.insert(option.name).second) << "named twice";
        EXPECT_TRUE(handlers.insert((const void *)option.handle).second) << "handler shared";
        EXPECT_EQ(option.value == nullptr, option.kind == ValueNone);
    }
}

// A neighbour's handler would write the neighbour's fields: each option's value changes
// exactly its own.
TEST(CaptureOptionTable, EachOptionWritesItsOwnFields) {
    // Walks the table rather than the cases, so an option added to the table without a row here
    // fails the ASSERT below.
    for (const CaptureOption &option : captureOptions) {
        const char *name = option.name;
        SCOPED_TRACE(name);
        const EffectCase *c = effectOf(name);
        ASSERT_NE(c, nullptr) << "every option of the table needs a case here";
        // The options point into the arguments, which must outlive them.
        const std::vector<std::string> line = split(c->line), other = split(c->without);
        CaptureOptions with, without;
        std::string error;
        ASSERT_TRUE(parse(line, with, error)) << error;
        // With an empty "without", the options stay default-constructed, so the changed fields are
        // measured against the defaults.
        if (!other.empty()) {
            ASSERT_TRUE(parse(other, without, error)) << error;
        }
        std::vector<std::string> expected = split(c->changed);
        EXPECT_EQ(changedFields(with, without),
                  std::set<std::string>(expected.begin(), expected.end()));
    }
}

// Each option that takes a value must refuse a missing one, and it must name itself in the
// message; the messages are checked by prefix only.
TEST(CaptureOptionTable, ABadValueIsRefusedInTheOptionsName) {
    for (const CaptureOption &option : captureOptions) {
        SCOPED_TRACE(option.name);
        CaptureOptions options;
        std::string error;
        // Options that take no value can't be given a bad one, so they are skipped.
        if (option.kind == ValueNone) continue;
        EXPECT_FALSE(parse({option.name}, options, error));
        EXPECT_EQ(error, std::string(option.name) + " needs a value");
        // Only the output kind is also fed an empty name, and only the text kind the word "?"; the
        // comment below notes that ValueAny takes any text.
        if (option.kind == ValueOutput) {
            EXPECT_FALSE(parse({option.name, ""}, options, error));
            EXPECT_EQ(error.rfind(std::string(option.name) + " is given an empty name", 0), 0u)
                << error;
        } else if (option.kind == ValueText) {  // ValueAny takes any text
            EXPECT_FALSE(parse({option.name, "?"}, options, error));
            EXPECT_EQ(error.rfind(std::string(option.name) + " does not take \"?\": ", 0), 0u)
                << error;
        }
    }
}

// A part is K/N of whole numbers with 1 <= K <= N, of a folder of frames that is not
// replaced, and of a span with a frame at least for each part; a join makes a video and
// takes no setting of the parts.
TEST(CaptureOptionTable, PartsAndTheirJoinTakeWhatTheyNeed) {
    // A command line, and the start of the message it must fail with.
    struct PartLine {
        const char *line;
        const char *error;  // "" when taken
    };
    const PartLine lines[] = {
        {"--out f/ --part 1/1", ""},
        {"--out render.parts --part 1/2", ""},
        {"--out render.parts", "--out takes a .mkv or .mp4 file, a folder or -"},
        {"--out f/ --part 100/100", ""},
        {"--out f/ --part 0/4", "--part does not take \"0/4\": give K/N"},
        {"--out f/ --part 5/4", "--part does not take \"5/4\": give K/N"},
        {"--out f/ --part 2/", "--part does not take \"2/\": give K/N"},
        {"--out f/ --part -1/4", "--part does not take \"-1/4\": give K/N"},
        {"--out f/ --part 2/4 --replace", "--part and --replace do not go together"},
        {"--out f/ --from 0 --to 0.05 --part 1/4",
         "--part: the span holds 3 frames, fewer than the 4 parts"},
        {"--out x.mkv --part 1/2", "--part renders a part into a folder, and x.mkv is a video"},
        {"--out x.mkv --join p/ --container mkv --no-overlap", ""},
        {"--out x.mkv --join p/ --size 64x36",
         "--size comes from the parts' manifests with --join"},
        {"--out f/ --join p/", "--join makes a video, and f/ is a folder"},
    };
    // Each line must parse exactly when its expected error is empty. With an empty expected error,
    // rfind("", 0) is 0, so the prefix check always passes for lines that are taken, whatever the
    // error string holds.
    for (const PartLine &line : lines) {
        SCOPED_TRACE(line.line);
        CaptureOptions options;
        std::string error;
        EXPECT_EQ(parse(split(line.line), options, error), !*line.error);
        EXPECT_EQ(error.rfind(line.error, 0), 0u) << error;
    }
    // The name render.parts is refused as an --out on its own (see the table above), but together
    // with --part it is taken as a folder capture, which this checks through the mode.
    CaptureOptions parted;
    std::string error;
    ASSERT_TRUE(parse(split("--out render.parts --part 1/2"), parted, error)) << error;
    EXPECT_EQ(parted.mode, CaptureFolder);
}

// A usable command line of each capture, and the option that decides the capture.
struct FormLine {
    // The form whose bit this line stands for in an option's forms and required masks.
    CaptureForm form;
    const char *line;
};

// clang-format off
const FormLine formLines[] = {
    {FormVideo,   "--out -"},
    {FormFolder,  "--out f/"},
    {FormAudio,   "--audio-only a.wav"},
    {FormFrame,   "--png a.png --frame 1"},
    {FormEmblem,  "--png a.png --program emblem --time 1"},
    {FormLoading, "--png a.png --loading 0.5"},
    {FormShader,  "--png a.png --shader s.frag"},
};
// clang-format on

// An option of a capture is taken in every capture it belongs to and refused in every other,
// in a message that names it.
TEST(CaptureOptionTable, OptionsAreRefusedOutsideTheirCaptures) {
    // There must be one line per form, or some form would go untested here.
    ASSERT_EQ(sizeof formLines / sizeof *formLines, (size_t)FormCount);
    for (const CaptureOption &option : captureOptions) {
        // Only options with the setting role are tried across the forms; the other roles are the
        // ones that pick the capture itself.
        if (option.role != RoleSetting) continue;
        const EffectCase *c = effectOf(option.name);
        ASSERT_NE(c, nullptr);
        // The option and its value as its case gives them.
        std::vector<std::string> words = split(c->line), given;
        // Copies the option's word from its case line, plus the word after it when the option
        // takes a value. For example, "--out x.mkv --fps 30" gives {"--fps", "30"}. If the name
        // does not appear in the line, nothing is copied.
        for (size_t w = 0; w < words.size(); w++)
            if (words[w] == option.name)
                given.assign(words.begin() + w, words.begin() + w + (option.value ? 2 : 1));
        for (const FormLine &form : formLines) {
            // Both masks are indexed by the bit 1 << form. An option that a form requires is
            // already in that form's line, so adding it again would give it twice.
            if (option.required & (1u << form.form)) continue;  // its line holds it already
            SCOPED_TRACE(std::string(option.name) + " with " + form.line);
            std::vector<std::string> line = split(form.line);
            line.insert(line.end(), given.begin(), given.end());
            CaptureOptions options;
            std::string error;
            // A form whose bit is set in forms must take the option; any other form must refuse it
            // with the option's name somewhere in the message.
            if (option.forms & (1u << form.form)) {
                EXPECT_TRUE(parse(line, options, error)) << error;
            } else {
                EXPECT_FALSE(parse(line, options, error));
                EXPECT_NE(error.find(option.name), std::string::npos) << error;
            }
        }
    }
}

// Pairs each option with its choice table, so that every value the settings window offers parses
// into the matching field, and the defaults of CaptureOptions are the tables' default choices.
TEST(CaptureOptionTable, TheSettingsWindowsValuesAreTheOptionsValues) {
    for (const auto &choices :
         {std::make_pair("--fsaa", &fsaaChoices), std::make_pair("--sfx-size", &sfxSizeChoices)})
        for (int k = 0; k < choices.second->count; k++) {
            const int value = choices.second->items[k].value;
            CaptureOptions options;
            std::string error;
            ASSERT_TRUE(
                parse({"--out", "x.mkv", choices.first, std::to_string(value)}, options, error))
                << error;
            EXPECT_EQ(std::string(choices.first) == "--fsaa" ? options.fsaa : options.sfxSize,
                      value);
        }
    CaptureOptions defaults;
    EXPECT_EQ(defaults.fsaa, defaultChoice(fsaaChoices));
    EXPECT_EQ(defaults.sfxSize, defaultChoice(sfxSizeChoices));
}

// The usage with its line breaks and padding taken out.
std::string flattened(const std::string &text) {
    // Joins the words with single spaces, so help wrapped and padded over several lines compares
    // equal to the same help written on one line.
    std::string flat;
    for (const std::string &word : split(text)) flat += (flat.empty() ? "" : " ") + word;
    return flat;
}

// The usage and each help text are flattened alike before the search.
TEST(CaptureOptionTable, TheUsageListsEveryOptionWithItsValueAndHelp) {
    const std::string usage = flattened(captureUsage());
    for (const CaptureOption &option : captureOptions) {
        SCOPED_TRACE(option.name);
        std::string entry = option.name;
        if (option.value) entry += std::string(" ") + option.value;
        // The entry is searched with a space before it, so that a name can't match as the tail of
        // a longer word; it is followed by the value placeholder, when there is one, and then the
        // help. For example, "--fsaa N anti-aliasing samples: ..." is checked in full just below.
        EXPECT_NE(usage.find(" " + entry + " " + flattened(option.help)), std::string::npos);
    }
    EXPECT_NE(usage.find("--fsaa N anti-aliasing samples: 1, 4, 9, 16, 25 or 36 (default 36)"),
              std::string::npos);
    EXPECT_NE(usage.find("--sfx-size N edge of the music render texture: 128, 256, 512 or 1024 "
                         "(default 512)"),
              std::string::npos);
    // Looks for the opening of the usage and for two of its forms of invocation, as text after
    // flattening.
    for (const std::string &line : {std::string("usage: lumenfalls-capture --out "),
                                    std::string("lumenfalls-capture --png FILE.png --program "
                                                "emblem --time T [--size WxH]"),
                                    std::string("lumenfalls-capture --list-scenes")})
        EXPECT_NE(usage.find(line), std::string::npos) << line;
}

}  // namespace
