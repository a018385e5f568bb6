// The table of lumenfalls-capture's options: the row of an option, and what its handler
// writes into while the command line is read.
#pragma once

#include <string>
#include <vector>

#include "base/settings.h"
#include "offline/options.h"

// The kinds of capture that the options tell apart; an option belongs to some of them.
enum CaptureForm {
    FormVideo,    // --out FILE.mkv, FILE.mp4 or a stream
    FormFolder,   // --out FOLDER
    FormAudio,    // --audio-only
    FormFrame,    // --png with --frame: stills of the demo
    FormEmblem,   // --png with --program emblem
    FormLoading,  // --png with --loading
    FormShader,   // --png with --shader
    FormCount
};

// Sets of forms, one bit per CaptureForm.
enum : unsigned {
    InVideo = 1u << FormVideo,
    InFolder = 1u << FormFolder,
    InAudio = 1u << FormAudio,
    InFrame = 1u << FormFrame,
    InEmblem = 1u << FormEmblem,
    InLoading = 1u << FormLoading,
    InShader = 1u << FormShader,
    InOut = InVideo | InFolder,
    InPng = InFrame | InEmblem | InLoading | InShader,
    InAll = InOut | InAudio | InPng,
};

enum OptionRole {
    RoleTarget,   // names what the capture writes: exactly one target is given
    RoleSubject,  // what a target's picture draws: exactly one with a target that has several
    RoleSetting,  // any other option of a capture
    RoleCommand,  // done instead of a capture, and given alone
};

enum ValueKind {
    ValueNone,    // a flag
    ValueOutput,  // the name of a file or folder to write, or -: never empty
    ValueAny,     // any text, as it is: a name of a file to read is checked when it is read
    ValueText,    // read by the option's handler, which may refuse it
};

// What the options said, before they are checked against each other.
struct GivenOptions {
    CaptureOptions options;
    const char *out = nullptr;        // --out
    const char *audioOnly = nullptr;  // --audio-only
    const char *container = nullptr;  // --container
    std::vector<double> frames;       // seconds: each --frame, in the order given
    std::vector<double> times;        // seconds: each --time, in the order given
    bool extension = false;           // the --out name's extension gave the container
    std::vector<int> uses;            // how often each row of captureOptions was given
};

// One option of the command line: the parser, the checks of which options go together,
// the refusals and the usage text all come from these rows.
struct CaptureOption {
    const char *name;
    ValueKind kind;
    const char *value;  // the value as the usage writes it; nullptr for a flag
    OptionRole role;
    unsigned forms;     // the captures it belongs to (In... bits)
    unsigned required;  // the forms whose command line must hold it beside target and subject
    const SettingChoices *choices;  // the values it takes, listed in its help; or nullptr
    // Reads the value (nullptr for a flag); false with the reason when it is not usable.
    bool (*handle)(const char *value, GivenOptions &given, std::string &reason);
    // What a refusal says of it, after the names of every option that shares the text: given
    // with a target it does not belong to (nullptr: "does not apply to" the target), and given
    // with its target but in another form ("%s" stands for the --out name).
    const char *outside;
    const char *inside;
    const char *help;  // for the usage text
};

// Every option, in the order of the usage text.
extern const std::vector<CaptureOption> captureOptions;

// "a", "a and b", "a, b and c" (or "or").
std::string listWords(const std::vector<std::string> &words, const char *conjunction);

// The values of a settings box: "128, 256, 512 or 1024".
std::string choiceList(const SettingChoices &choices);
