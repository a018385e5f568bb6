// Benchmark: the makers' mode's wait from a saved change of the song to the changed sound in
// the sample buffer, against rendering the whole song. For each change it reads and packs
// the changed score from a file (or builds the music shader again with a new comment), then
// renders the song again through the mode's own reload (startSongReload, then
// stepSongReload flat out until it is done) and takes the count of blocks rendered from its
// log line; the whole song is every block drawn as the loading draws it (renderSfxBlock).
// Shader cache off; each change of the score is undone after it is timed, untimed.
// Run: build/linux/bench-songreload [runs, default 1]
//                                   [FOLDER, the source tree, default the one built from]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "base/constants.h"
#include "base/gl.h"
#include "base/settings.h"
#include "music/scorepack.h"
#include "music/scorereach.h"
#include "music/sfxrenderer.h"
#include "music/songreload.h"
#include "offline/headless.h"
#include "shaders/splice.h"

// How a case changes the song.
enum ChangeKind {
    EditLine,          // the text at the end of one line of the score replaced
    TransposePattern,  // every pitch of one pattern moved up by a semitone
    RebuildShader      // the music shader built again from its text with a new comment
};

struct ChangeCase {
    const char *name;  // as the table shows it
    ChangeKind kind;
    int line;          // EditLine: the score's line, from 1; TransposePattern: the pattern
    const char *from;  // EditLine: the text that ends the line ...
    const char *to;    // ... and the text that replaces it
};

// clang-format off
static const ChangeCase changeCases[] = {
    // name                              kind              line  from   to
    {"one note: C6 -> Db6 (line 977)",   EditLine,         977,  "C6",  "Db6"},
    {"pattern 11 a semitone up",         TransposePattern, 11,   nullptr, nullptr},
    {"pattern 16 a semitone up",         TransposePattern, 16,   nullptr, nullptr},
    {"the music shader",                 RebuildShader,    0,    nullptr, nullptr},
};
// clang-format on
static const int caseCount = (int)(sizeof changeCases / sizeof changeCases[0]);

// What one run measures of a case; seconds, and blocks.
struct CaseFigures {
    double pack;       // reading and packing the score, or compiling and linking the shader
    double start;      // startSongReload: the reach of the change, the score's upload
    double reload;     // from startSongReload until no reload is busy, wall-clock
    double processor;  // the same span in processor time of all the process's threads
    int blocks;        // blocks rendered, as the log line counts them
    int of;            // blocks of the song, as the log line counts them
};

static const char *const scoreName = "data/score.txt";
// Packs timed in each run; the median counts, as a single pack takes milliseconds.
static const int packRepeats = 11;
// Seconds of drawing a step may take: more than any reload, so each step renders every
// block that is left.
static const double flatOut = 3600.0;
// Steps after which a reload that is still busy counts as stuck.
static const int stepLimit = 100;

static double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

static double processorSeconds() {
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

static double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The one-minute load average, the other work on the machine included.
static double loadAverage() {
    double load = -1.0;
    if (FILE *file = fopen("/proc/loadavg", "r")) {
        if (fscanf(file, "%lf", &load) != 1) load = -1.0;
        fclose(file);
    }
    return load;
}

// Runs work with standard output, where the log goes, sent into a temporary file, and
// returns what it logged.
template <typename Work>
static std::string logOf(Work work) {
    fflush(stdout);
    FILE *file = tmpfile();
    int saved = dup(1);
    if (!file || saved < 0 || dup2(fileno(file), 1) < 0) {
        work();
        return "";
    }
    work();
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
    std::string text;
    rewind(file);
    char chunk[4096];
    for (size_t got; (got = fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, got);
    fclose(file);
    return text;
}

// The score's lines, without their line breaks, and back.
static std::vector<std::string> splitLines(const std::string &text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

static std::string joinLines(const std::vector<std::string> &lines) {
    std::string text;
    for (const std::string &line : lines) text += line + "\n";
    return text;
}

// A pitch as the score writes it (a note name with its octave, C1 being 0, or a number)
// moved up by semitones; false when it is neither.
static bool transposePitch(std::string &field, int semitones) {
    static const char *const names[12] = {"C",  "Db", "D",  "Eb", "E",  "F",
                                          "Gb", "G",  "Ab", "A",  "Bb", "B"};
    if (field.empty() || field.size() > 6) return false;
    if (field.find_first_not_of("0123456789") == std::string::npos) {
        field = std::to_string(std::stoi(field) + semitones);
        return true;
    }
    size_t letter = std::string("C D EF G A B").find(field[0]);
    if (field[0] == ' ' || letter == std::string::npos) return false;
    int pitch = (int)letter;
    size_t at = 1;
    for (; at < field.size() && (field[at] == '#' || field[at] == 'b'); at++)
        pitch += field[at] == '#' ? 1 : -1;
    if (at == field.size() || field.find_first_not_of("0123456789", at) != std::string::npos)
        return false;
    pitch += 12 * (std::stoi(field.substr(at)) - 1) + semitones;
    if (pitch < 0) return false;
    field = std::string(names[pitch % 12]) + std::to_string(pitch / 12 + 1);
    return true;
}

// Moves every note of pattern up a semitone: the rows from its header to the next line
// that starts a section or pattern. False when the score has no such pattern.
static bool transposeScorePattern(std::vector<std::string> &lines, int pattern) {
    const std::string header = "pattern " + std::to_string(pattern) + " ";
    size_t first = 0;
    while (first < lines.size() && lines[first].compare(0, header.size(), header) != 0) first++;
    if (first == lines.size()) return false;
    int notes = 0;
    for (size_t k = first + 1; k < lines.size(); k++) {
        const std::string &line = lines[k];
        if (!line.empty() && line[0] != ' ' && line[0] != '#') break;
        std::vector<std::string> fields;
        for (size_t at = line.find_first_not_of(' '); at != std::string::npos;) {
            size_t end = line.find(' ', at);
            fields.push_back(line.substr(at, end - at));
            at = end == std::string::npos ? end : line.find_first_not_of(' ', end);
        }
        if (fields.size() < 5 || fields[0][0] == '#') continue;
        std::string row = "  ";
        for (size_t i = 0; i < fields.size(); i++) {
            if (i >= 4 && fields[i][0] != '#' && !transposePitch(fields[i], 1)) return false;
            row += " " + fields[i];
        }
        lines[k] = row;
        notes++;
    }
    return notes > 0;
}

// The score's text changed as the case says; false with the reason in problem.
static bool changeScore(const ChangeCase &change, const std::string &score, std::string &changed,
                        std::string &problem) {
    std::vector<std::string> lines = splitLines(score);
    if (change.kind == TransposePattern) {
        if (!transposeScorePattern(lines, change.line)) {
            problem = "the score has no pattern " + std::to_string(change.line) +
                      " whose pitches can be moved";
            return false;
        }
    } else {
        std::string from = change.from;
        if (change.line < 1 || change.line > (int)lines.size() ||
            lines[(size_t)change.line - 1].size() < from.size() ||
            lines[(size_t)change.line - 1].compare(
                lines[(size_t)change.line - 1].size() - from.size(), from.size(), from) != 0) {
            problem = std::string("line ") + std::to_string(change.line) + " of " + scoreName +
                      " does not end with \"" + from + "\"";
            return false;
        }
        std::string &line = lines[(size_t)change.line - 1];
        line.replace(line.size() - from.size(), from.size(), change.to);
    }
    changed = joinLines(lines);
    return true;
}

// Reads and packs the score at path packRepeats times: the median in seconds, or -1 with
// the reason in problem.
static double timePack(const std::string &path, PackedScore &packed, std::string &problem) {
    std::vector<double> seconds;
    for (int k = 0; k < packRepeats; k++) {
        auto start = std::chrono::steady_clock::now();
        std::string text;
        if (!readWholeFile(path, text)) {
            problem = "cannot read " + path;
            return -1.0;
        }
        if (!packScore(text, scoreName, packed, problem)) return -1.0;
        seconds.push_back(secondsSince(start));
    }
    return median(seconds);
}

// The music shader of text, compiled and linked; 0 with the reason in problem.
static GLuint buildMusicProgram(const std::string &text, std::string &problem) {
    GLuint shader = glCreateShader(GL_FRAGMENT_SHADER);
    const char *source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != 1) {
        glDeleteShader(shader);
        problem = "the music shader does not compile";
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, shader);
    glLinkProgram(program);
    glDeleteShader(shader);
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status != 1) {
        glDeleteProgram(program);
        problem = "the music shader does not link";
        return 0;
    }
    return program;
}

// Renders the song again for image (and program, unless 0) through the makers' mode's
// reload, flat out, with the playhead at playhead seconds; false with the reason in problem.
static bool timeReload(const unsigned char *image, GLuint program, double playhead,
                       CaseFigures &figures, std::string &problem) {
    int steps = 0;
    std::string log = logOf([&] {
        const double processorStart = processorSeconds();
        auto start = std::chrono::steady_clock::now();
        startSongReload(image, program);
        figures.start = secondsSince(start);
        for (; songReloadBusy() && steps < stepLimit; steps++) stepSongReload(playhead, flatOut);
        figures.reload = secondsSince(start);
        figures.processor = processorSeconds() - processorStart;
    });
    double logged = 0.0;
    size_t line = log.find("Song reloaded: ");
    if (steps == stepLimit) {
        problem = "the reload is still busy after " + std::to_string(stepLimit) + " steps";
        return false;
    }
    if (line == std::string::npos ||
        sscanf(log.c_str() + line, "Song reloaded: %d of %d blocks rendered in %lf s",
               &figures.blocks, &figures.of, &logged) != 3) {
        problem = "the reload logged no \"Song reloaded\" line:\n" + log;
        return false;
    }
    return true;
}

// Every block of the song drawn and read back as the loading does; wall-clock seconds,
// and processor seconds in processor.
static double timeWholeSong(double &processor) {
    const double processorStart = processorSeconds();
    auto start = std::chrono::steady_clock::now();
    logOf([] {
        for (int block = 0; block < blockCount; block++)
            renderSfxBlock(block, 0.5f * (float)block / (float)blockCount);
    });
    processor = processorSeconds() - processorStart;
    return secondsSince(start);
}

// The blocks a change of the score reaches, as ranges: "20-22, 25".
static std::string blockRanges(const std::vector<int> &blocks) {
    std::string text;
    for (size_t k = 0; k < blocks.size();) {
        size_t last = k;
        while (last + 1 < blocks.size() && blocks[last + 1] == blocks[last] + 1) last++;
        text += (text.empty() ? "" : ", ") + std::to_string(blocks[k]);
        if (last > k) text += "-" + std::to_string(blocks[last]);
        k = last + 1;
    }
    return text.empty() ? "none" : text;
}

int main(int argc, char **argv) {
    int runs = 1;
#ifdef LUMENFALLS_SOURCE_TREE
    std::string tree = argc > 2 ? argv[2] : LUMENFALLS_SOURCE_TREE;
#else
    std::string tree = argc > 2 ? argv[2] : ".";
#endif
    if ((argc > 1 && sscanf(argv[1], "%d", &runs) != 1) || argc > 3 || runs < 1) {
        fprintf(stderr, "usage: bench-songreload [runs] [FOLDER]\n");
        return 2;
    }
    // Each case's score in a file of its own, read and packed as the mode does after a save.
    std::vector<std::string> paths(caseCount);
    auto fail = [&paths](const std::string &problem) {
        for (const std::string &path : paths)
            if (!path.empty()) unlink(path.c_str());
        fprintf(stderr, "bench-songreload: %s\n", problem.c_str());
        return 1;
    };
    const double loadBefore = loadAverage();
    std::string score, problem;
    const std::string scorePath = tree + "/" + scoreName;
    if (!readWholeFile(scorePath, score)) return fail("cannot read " + scorePath);
    PackedScore song;
    if (!packScore(score, scoreName, song, problem)) return fail(problem);

    std::vector<PackedScore> changed(caseCount);
    for (int c = 0; c < caseCount; c++) {
        if (changeCases[c].kind == RebuildShader) continue;
        std::string text;
        if (!changeScore(changeCases[c], score, text, problem)) return fail(problem);
        char path[] = "/tmp/bench-songreload-XXXXXX";
        int file = mkstemp(path);
        if (file < 0) return fail("cannot make a file in /tmp");
        paths[(size_t)c] = path;
        bool written = write(file, text.data(), text.size()) == (ssize_t)text.size();
        close(file);
        if (!written) return fail("cannot write a score into " + paths[(size_t)c]);
        std::string error;
        if (!packScore(text, scoreName, changed[(size_t)c], error))
            return fail(std::string(changeCases[c].name) + ": " + error);
    }

    // Every compile of the machine code counts, as after a real edit.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    if (const char *failure = openHeadlessGlContext("bench-songreload")) return fail(failure);
    // The tree's score is the song, as in the makers' mode; N is the settings' default.
    sfxScoreImage = song.image.data();
    logOf(initSfxRenderer);
    const int size = (int)demoSettings.sfxTextureSize;
    // The playhead after the buffer's last frame: no block lies within the device's
    // read-ahead or under the playhead, so each is written as soon as it is rendered.
    const double playhead = (double)(totalFrames + SampleRate) / SampleRate;

    // The driver compiles the music shader at its first draw: once here, so that the whole
    // song's figure counts the blocks alone.
    auto warmUpStart = std::chrono::steady_clock::now();
    logOf([] { renderSfxBlock(0, 0.0f); });
    const double warmUp = secondsSince(warmUpStart);

    std::vector<double> whole, wholeProcessor;
    std::vector<std::vector<CaseFigures>> figures((size_t)caseCount);
    GLuint rebuilt = 0;  // the music shader program last built, which renders every reload
    for (int r = 0; r < runs; r++) {
        double processor = 0.0;
        whole.push_back(timeWholeSong(processor));
        wholeProcessor.push_back(processor);
        for (int c = 0; c < caseCount; c++) {
            const ChangeCase &change = changeCases[c];
            CaseFigures measured{};
            const unsigned char *image = song.image.data();
            PackedScore packed;  // the changed score as read back from its file
            GLuint program = 0;
            if (change.kind == RebuildShader) {
                std::string text =
                    std::string(sfxShaderSource) + "\n// save " + std::to_string(r + 1) + "\n";
                auto start = std::chrono::steady_clock::now();
                program = buildMusicProgram(text, problem);
                measured.pack = secondsSince(start);
                if (!program) return fail(problem);
            } else {
                measured.pack = timePack(paths[(size_t)c], packed, problem);
                if (measured.pack < 0.0) return fail(problem);
                image = packed.image.data();
            }
            if (!timeReload(image, program, playhead, measured, problem))
                return fail(std::string(change.name) + ": " + problem);
            figures[(size_t)c].push_back(measured);
            if (program) {
                if (rebuilt) glDeleteProgram(rebuilt);
                rebuilt = program;
            } else if (c + 1 == caseCount || changeCases[c + 1].kind != RebuildShader) {
                // Undone, untimed, so that the next case is changed from the tree's score; a
                // new music shader renders every block of the tree's score anyway.
                CaseFigures undo{};
                if (!timeReload(song.image.data(), 0, playhead, undo, problem))
                    return fail(std::string(change.name) + ", undone: " + problem);
            }
        }
    }
    for (const std::string &path : paths)
        if (!path.empty()) unlink(path.c_str());
    paths.clear();
    const double loadAfter = loadAverage();

    const double wholeSeconds = median(whole), wholeProcessorSeconds = median(wholeProcessor);
    printf("\nN = %d (%d blocks of %d sample frames), %s, shader cache off, %d run%s%s\n", size,
           blockCount, demoSettings.sfxBlockSize, scorePath.c_str(), runs, runs > 1 ? "s" : "",
           runs > 1 ? ", medians" : "");
    printf("one-minute load average: %.2f before, %.2f after\n", loadBefore, loadAfter);
    printf(
        "whole song: %d blocks in %.2f s wall-clock, %.2f s processor (%.2f s a block); the\n"
        "music shader's first block, with the driver's compile, took %.2f s before it\n\n",
        blockCount, wholeSeconds, wholeProcessorSeconds, wholeSeconds / blockCount, warmUp);
    printf("%-32s %9s %8s %7s %9s %9s %9s %9s %9s  %s\n", "change", "pack ms", "start ms", "blocks",
           "reload s", "to sound", "whole s", "ratio", "cpu ratio", "blocks reached");
    for (int c = 0; c < caseCount; c++) {
        std::vector<double> pack, start, reload, processor;
        for (const CaseFigures &measured : figures[(size_t)c]) {
            pack.push_back(measured.pack);
            start.push_back(measured.start);
            reload.push_back(measured.reload);
            processor.push_back(measured.processor);
        }
        const CaseFigures &last = figures[(size_t)c].back();
        std::vector<int> reached;
        for (int b = 0; b < blockCount; b++) reached.push_back(b);
        if (changeCases[c].kind != RebuildShader)
            reached =
                blocksOfBeats(scoreChangeBeats(song.image.data(), changed[(size_t)c].image.data()),
                              size, blockCount);
        const double toSound = median(pack) + median(reload);
        char blocks[16];
        snprintf(blocks, sizeof blocks, "%d/%d", last.blocks, last.of);
        printf("%-32s %9.2f %8.2f %7s %9.2f %9.2f %9.2f %9.3f %9.3f  %s\n", changeCases[c].name,
               median(pack) * 1e3, median(start) * 1e3, blocks, median(reload), toSound,
               wholeSeconds, toSound / wholeSeconds, median(processor) / wholeProcessorSeconds,
               blockRanges(reached).c_str());
    }
    printf(
        "\npack: the changed score read from a file and packed (median of %d); for the music\n"
        "shader its text compiled and linked. start: startSongReload, the change's reach and\n"
        "the score's upload. reload: from startSongReload until no reload is busy, rendering\n"
        "flat out (blocks: rendered, as its log line counts them). to sound: pack + reload.\n"
        "ratio: to sound / whole song, wall-clock; cpu ratio: the reload's processor time /\n"
        "the whole song's. The music shader's case includes the driver's compile of the new\n"
        "program at its first draw, the whole song does not.\n"
        "Not counted: the save's wait for the tree to be still (0.1 s) and for the next frame;\n"
        "in the makers' mode the demo's frames share the time, and the reload gets half of\n"
        "each frame's.\n",
        packRepeats);
    return 0;
}
