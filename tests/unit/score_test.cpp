// The sequence image against its source: every table of the image built from
// data/score.txt holds that file's values where and as the music shader reads them; the
// packer of the running demo packs the song as the build did; it takes a composer's change
// of a note but names the line that breaks what the song must keep or asks for a note the
// shader cannot play; and the build's packer leaves nothing behind when its output cannot
// be written.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "music/score.h"
#include "music/scorepack.h"
#include "tempo_map.h"

namespace {

const std::string sourceDir = LUMENFALLS_SOURCE_DIR;
const std::string scorePath = sourceDir + "/data/score.txt";

// The image as data/scoreformat.txt lays it out (score_format.h): the tables in storage
// order from word 0, the rest of the image padding.
const int imageWidth = ScoreTextureWidth;  // texels
const int imageWords = imageWidth * imageWidth * 2;

using Table = ScoreTable;
int firstWord(Table table) { return scoreTables[table].firstWord; }

// The shader's rshort: the word's texel at (column, row) of the imageWidth-wide texture, its
// R and G channels for an even word, B and A for an odd one, read as normalised bytes.
float readShort(const unsigned char *image, int word) {
    float off = float(word);
    float hilo = std::fmod(off, 2.0f), half = 0.5f * off;
    int column = int(std::fmod(half, float(imageWidth)));
    int row = int(std::floor(half / float(imageWidth)));
    const unsigned char *texel = image + 4 * (row * imageWidth + column);
    float first = (hilo == 0.0f ? texel[0] : texel[2]) / 255.0f;
    float second = (hilo == 0.0f ? texel[1] : texel[3]) / 255.0f;
    return std::round(255.0f * first + 65280.0f * second);
}

// The shader's rfloat arithmetic on a raw word: half precision, except that exponent
// 31 reads as an ordinary number.
float decodeWord(float d) {
    float sign = std::floor(d / 32768.0f);
    float exponent = std::floor(d * 9.765625e-4f - 32.0f * sign);
    float significand = d - 32768.0f * sign - 1024.0f * exponent;
    float factor = 1.0f - 2.0f * sign;
    if (exponent == 0.0f) return factor * significand * 5.960464477539063e-08f;
    return factor * (1.0f + significand * 9.765625e-4f) * std::exp2(exponent - 15.0f);
}

float readFloat(const unsigned char *image, Table table, int index) {
    return decodeWord(readShort(image, firstWord(table) + index));
}

// Integer fields are truncated after decoding, as the shader's int readers do.
int readInt(const unsigned char *image, Table table, int index) {
    return int(readFloat(image, table, index));
}

// The packer rounds to the nearest half float: no other code of the word's sign lies
// closer to the source value than the one stored.
bool holdsNearestHalf(float raw, double value) {
    double read = decodeWord(raw);
    if (value == 0) return read == 0;
    if ((raw >= 32768.0f) != (value < 0)) return false;
    float magnitude = raw >= 32768.0f ? raw - 32768.0f : raw;
    double error = std::fabs(std::fabs(value) - std::fabs(read));
    for (float neighbour : {magnitude - 1.0f, magnitude + 1.0f})
        if (neighbour >= 0.0f && neighbour < 31744.0f &&  // finite codes only
            std::fabs(std::fabs(value) - decodeWord(neighbour)) < error)
            return false;
    return true;
}

// data/score.txt as the test reads it, independently of the packer.
struct SourceTrack {
    double instrument, gain, release, preroll, glide;
    int line;
};
struct SourceModule {
    double track, on, off, pattern, transposition;  // song beats, semitones
    int line;
};
struct SourceNote {
    double on, off, pitch, velocity, slide;  // beats from the module's start, semitones
    int line;
};
struct SourceDrum {
    double release;  // beats
    int line;
};
struct ScoreSource {
    std::map<int, SourceTrack> tracks;
    std::vector<SourceModule> modules;  // in the file's order
    std::map<int, std::vector<SourceNote>> patterns;
    std::map<int, SourceDrum> drums;
};

std::vector<std::string> splitLines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string joinLines(const std::vector<std::string> &lines) {
    std::string text;
    for (const std::string &line : lines) text += line + "\n";
    return text;
}

// The words of a line up to a comment, which starts at a word beginning with "#".
std::vector<std::string> fieldsOf(const std::string &line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; in >> field && field[0] != '#';) fields.push_back(field);
    return fields;
}

bool isHeader(const std::string &line) {
    return !fieldsOf(line).empty() && !std::isspace((unsigned char)line[0]);
}

double number(const std::string &field, int line) {
    char *end = nullptr;
    double value = std::strtod(field.c_str(), &end);
    if (field.empty() || *end != '\0') {
        ADD_FAILURE() << "line " << line << ": the test cannot read the number \"" << field << "\"";
        return NAN;
    }
    return value;
}

// "b:s" is b beats and s twelfths of a beat; a plain number is beats.
double beats(const std::string &field, int line) {
    size_t colon = field.find(':');
    if (colon == std::string::npos) return number(field, line);
    return number(field.substr(0, colon), line) + number(field.substr(colon + 1), line) / 12;
}

// A note name with accidentals and octave, C1 being pitch 0; or a plain number.
double pitch(const std::string &field, int line) {
    const std::map<char, int> semitones = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                           {'G', 7}, {'A', 9}, {'B', 11}};
    auto name = semitones.find(field[0]);
    if (name == semitones.end()) return number(field, line);
    double value = name->second;
    size_t at = 1;
    for (; at < field.size() && (field[at] == '#' || field[at] == 'b'); at++)
        value += field[at] == '#' ? 1 : -1;
    return value + 12 * (number(field.substr(at), line) - 1);
}

ScoreSource parseScore(const std::string &text) {
    ScoreSource score;
    std::string section;
    int pattern = -1, lineNumber = 0;
    for (const std::string &line : splitLines(text)) {
        lineNumber++;
        std::vector<std::string> f = fieldsOf(line);
        if (f.empty()) continue;
        if (isHeader(line)) {
            section = f[0];
            if (section == "pattern") pattern = int(number(f.at(1), lineNumber));
            continue;
        }
        auto field = [&](size_t i) { return i < f.size() ? f[i] : std::string(); };
        auto value = [&](size_t i) { return number(field(i), lineNumber); };
        if (section == "tracks") {
            score.tracks[int(value(0))] = {value(1), value(2), value(3),
                                           value(4), value(5), lineNumber};
        } else if (section == "arrangement") {
            score.modules.push_back({value(0), value(1), value(2), value(3), value(4), lineNumber});
        } else if (section == "drums") {
            score.drums[int(value(0))] = {value(1), lineNumber};
        } else if (section == "pattern") {
            double on = beats(field(0), lineNumber), off = on + beats(field(1), lineNumber);
            for (size_t i = 4; i < f.size(); i++)
                score.patterns[pattern].push_back(
                    {on, off, pitch(f[i], lineNumber), value(2), value(3), lineNumber});
        }
        // The tempo map is not part of the image: the build writes it into the shader.
    }
    return score;
}

std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Checks one table entry against its source value; reports the first few faults of a
// table only, so that a wrong table does not bury the rest.
struct EntryChecker {
    const unsigned char *image;
    std::map<Table, int> faults;

    void expect(Table table, int index, double value, int line) {
        float raw = readShort(image, firstWord(table) + index);
        if (holdsNearestHalf(raw, value)) return;
        if (faults[table]++ < 3)
            ADD_FAILURE() << scoreTables[table].reader << "(" << index << ") reads "
                          << decodeWord(raw) << ", but "
                          << (line ? "line " + std::to_string(line) : "the score") << " gives "
                          << value;
    }
};

// Every entry of every table and the padding, against the source.
void expectImageHoldsScore(const unsigned char *image, const ScoreSource &score) {
    ASSERT_EQ(int(score.tracks.size()), NTRK);
    ASSERT_EQ(int(score.modules.size()), NMOD);
    ASSERT_EQ(int(score.patterns.size()), NPTN);
    ASSERT_EQ(int(score.drums.size()), NDRM);
    EntryChecker check{image, {}};

    for (int t = 0; t < NTRK; t++) {
        ASSERT_TRUE(score.tracks.count(t)) << "the score has no track " << t;
        const SourceTrack &track = score.tracks.at(t);
        check.expect(TableTrkSyn, t, track.instrument, track.line);
        check.expect(TableTrkNorm, t, track.gain, track.line);
        check.expect(TableTrkRel, t, track.release, track.line);
        check.expect(TableTrkPre, t, track.preroll, track.line);
        check.expect(TableTrkSlide, t, track.glide, track.line);
    }
    // A track's modules are the rows of that track, which the score lists track by track.
    for (int t = 0; t <= NTRK; t++) {
        int before = 0;
        for (const SourceModule &module : score.modules) before += module.track < t;
        check.expect(TableTrkSep, t, before, 0);
    }
    for (int m = 0; m < NMOD; m++) {
        const SourceModule &module = score.modules[m];
        if (m > 0) {
            EXPECT_LE(score.modules[m - 1].track, module.track)
                << "line " << module.line << ": the modules are not in track order";
        }
        check.expect(TableModOn, m, module.on, module.line);
        check.expect(TableModOff, m, module.off, module.line);
        check.expect(TableModPtn, m, module.pattern, module.line);
        check.expect(TableModTransp, m, module.transposition, module.line);
    }

    int n = 0;
    for (int p = 0; p < NPTN; p++) {
        ASSERT_TRUE(score.patterns.count(p)) << "the score has no pattern " << p;
        check.expect(TablePtnSep, p, n, 0);
        for (const SourceNote &note : score.patterns.at(p)) {
            ASSERT_LT(n, NNOT) << "line " << note.line << ": more notes than the image holds";
            check.expect(TableNoteOn, n, note.on, note.line);
            check.expect(TableNoteOff, n, note.off, note.line);
            check.expect(TableNotePitch, n, note.pitch, note.line);
            check.expect(TableNotePan, n, 0, note.line);
            check.expect(TableNoteVel, n, note.velocity, note.line);
            check.expect(TableNoteSlide, n, note.slide, note.line);
            check.expect(TableNoteAux, n, 0, note.line);
            n++;
        }
    }
    check.expect(TablePtnSep, NPTN, n, 0);
    EXPECT_EQ(n, NNOT);

    for (int d = 0; d < NDRM; d++) {
        ASSERT_TRUE(score.drums.count(d)) << "the score has no release for drum " << d;
        check.expect(TableDrumRel, d, score.drums.at(d).release, score.drums.at(d).line);
    }
    for (int word = ScoreWords; word < imageWords; word++)
        ASSERT_EQ(readShort(image, word), 0.0f) << "padding word " << word;
}

TEST(ScoreImage, HoldsEveryValueOfTheScoreWhereTheShaderReadsIt) {
    std::string text = readFile(scorePath);
    ASSERT_FALSE(text.empty()) << "cannot read " << scorePath;
    expectImageHoldsScore(sequenceImage, parseScore(text));
}

// The layout that the packer, the shader's readers and these tests share: the tables
// follow one another from word 0 and fill ScoreWords words, and the image is the smallest
// square of texels, two words each, that holds them.
TEST(ScoreImage, LaysItsTablesOutOneAfterAnotherInTheSmallestSquareThatHoldsThem) {
    int word = 0;
    for (const ScoreTableLayout &table : scoreTables) {
        EXPECT_EQ(table.firstWord, word) << table.reader;
        word += table.entries;
    }
    EXPECT_EQ(word, ScoreWords);
    EXPECT_GE(imageWords, ScoreWords);
    EXPECT_LT(2 * (imageWidth - 1) * (imageWidth - 1), ScoreWords);
    EXPECT_EQ(sizeof sequenceImage, size_t(imageWords) * 2);
}

// A separator table: from 0 up to the size of the table it divides, every group
// holding at least one entry.
void expectSeparators(const unsigned char *image, Table table, int groups, int total) {
    ASSERT_EQ(readInt(image, table, 0), 0) << scoreTables[table].reader;
    ASSERT_EQ(readInt(image, table, groups), total) << scoreTables[table].reader;
    for (int i = 0; i < groups; i++)
        ASSERT_LT(readInt(image, table, i), readInt(image, table, i + 1))
            << scoreTables[table].reader << ": group " << i << " is empty";
}

// What the module and note searches count on, whatever the notes are.
TEST(ScoreImage, KeepsTheOrderTheShaderSearchesCountOn) {
    const unsigned char *image = sequenceImage;
    ASSERT_NO_FATAL_FAILURE(expectSeparators(image, TableTrkSep, NTRK, NMOD));
    ASSERT_NO_FATAL_FAILURE(expectSeparators(image, TablePtnSep, NPTN, NNOT));
    for (int p = 0; p < NPTN; p++) {
        int first = readInt(image, TablePtnSep, p), end = readInt(image, TablePtnSep, p + 1);
        for (int n = first; n < end; n++) {
            EXPECT_GE(readFloat(image, TableNoteOn, n), 0.0f) << "note " << n;
            EXPECT_LT(readFloat(image, TableNoteOn, n), readFloat(image, TableNoteOff, n))
                << "note " << n;
            if (n > first) {
                EXPECT_LE(readFloat(image, TableNoteOn, n - 1), readFloat(image, TableNoteOn, n))
                    << "note " << n;
            }
        }
    }
    for (int t = 0; t < NTRK; t++) {
        int first = readInt(image, TableTrkSep, t), end = readInt(image, TableTrkSep, t + 1);
        bool drums = readInt(image, TableTrkSyn, t) == DRUM_TRACK;
        for (int m = first; m < end; m++) {
            EXPECT_LT(readFloat(image, TableModOn, m), readFloat(image, TableModOff, m))
                << "module " << m;
            if (m > first) {
                EXPECT_LE(readFloat(image, TableModOn, m - 1), readFloat(image, TableModOn, m))
                    << "module " << m;
            }
            int p = readInt(image, TableModPtn, m);
            ASSERT_TRUE(p >= 0 && p < NPTN) << "module " << m << " plays pattern " << p;
            // A drum track reads its pitches as drum numbers, which need a release entry.
            for (int n = readInt(image, TablePtnSep, p);
                 drums && n < readInt(image, TablePtnSep, p + 1); n++) {
                float drum = readFloat(image, TableNotePitch, n);
                EXPECT_TRUE(drum == std::trunc(drum) && drum >= 0 && drum < NDRM)
                    << "note " << n << " of drum track " << t << " plays drum " << drum;
            }
        }
    }
}

// A scratch folder per test, so that tests running side by side do not meet.
std::string scratchFolder() {
    std::string pattern = ::testing::TempDir() + "score_test_XXXXXX";
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    EXPECT_NE(mkdtemp(path.data()), nullptr);
    return path.data();
}

struct PackResult {
    bool packed;
    std::string error;                 // the packer's message
    std::vector<unsigned char> image;  // the packed image, if any
};

// Packs a score's text with the packer that the build and the makers' mode run.
PackResult packText(const std::string &scoreText, const char *name = "score.txt") {
    PackedScore packed;
    PackResult result{false, "", {}};
    result.packed = packScore(scoreText, name, packed, result.error);
    result.image = packed.image;
    return result;
}

// The packer that the makers' mode runs gives the image built into the program, byte for
// byte, and the tempo map as the build wrote it for the music shader and for the C++ clock.
TEST(ScorePacker, PacksTheSongAsTheBuildDid) {
    std::string text = readFile(scorePath);
    ASSERT_FALSE(text.empty()) << "cannot read " << scorePath;
    PackedScore packed;
    std::string error;
    ASSERT_TRUE(packScore(text, "score.txt", packed, error)) << error;
    ASSERT_EQ(packed.image.size(), sizeof sequenceImage);
    EXPECT_TRUE(std::equal(packed.image.begin(), packed.image.end(), sequenceImage))
        << "the image differs from the built one";

    EXPECT_EQ(tempoMapGlsl(packed.tempo, "score.txt"),
              readFile(LUMENFALLS_GENERATED_DIR "/glsl/music/tempomap.frag"));
    ASSERT_EQ(packed.tempo.size(), size_t(NTIME));
    for (int i = 0; i < NTIME; i++) {
        const TempoMapRow &row = packed.tempo[size_t(i)];
        EXPECT_EQ(row.beat, tempoMap[i].beat) << "row " << i;
        EXPECT_EQ(row.time, tempoMap[i].time) << "row " << i;
        EXPECT_EQ(row.beatsPerSecond, tempoMap[i].beatsPerSecond) << "row " << i;
        EXPECT_EQ(row.secondsPerBeat, tempoMap[i].secondsPerBeat) << "row " << i;
    }
}

// The line number (from 1) of a data row of a section ("tracks", "pattern 6"): row 0 is
// its first row, row -1 its last.
int rowLine(const std::vector<std::string> &lines, const std::string &section, int row) {
    std::vector<int> rows;
    bool inside = false;
    for (size_t i = 0; i < lines.size(); i++) {
        std::vector<std::string> f = fieldsOf(lines[i]);
        if (isHeader(lines[i])) {
            std::string name = f[0] == "pattern" && f.size() > 1 ? f[0] + " " + f[1] : f[0];
            inside = name == section;
        } else if (inside && !f.empty()) {
            rows.push_back(int(i) + 1);
        }
    }
    int at = row < 0 ? int(rows.size()) + row : row;
    if (at < 0 || at >= int(rows.size())) {
        ADD_FAILURE() << "the score has no row " << row << " in \"" << section << "\"";
        return 0;
    }
    return rows[at];
}

// One field of a row changed, or appended when field is the row's field count.
struct Edit {
    std::string section;
    int row;
    size_t field;
    std::string value;
};

// data/score.txt with one edit; line receives the number of the edited line.
std::string editedScore(const Edit &edit, int &line) {
    std::vector<std::string> lines = splitLines(readFile(scorePath));
    line = rowLine(lines, edit.section, edit.row);
    if (line == 0) return "";
    std::vector<std::string> fields = fieldsOf(lines[line - 1]);
    if (edit.field < fields.size())
        fields[edit.field] = edit.value;
    else
        fields.push_back(edit.value);
    std::string row = "  ";
    for (const std::string &field : fields) row += "  " + field;
    lines[line - 1] = row;
    return joinLines(lines);
}

// The entries of a table that come from a line of the score: its notes, or its drum.
std::set<int> wordsOfLine(const ScoreSource &score, Table table, int line) {
    std::set<int> words;
    if (table == TableDrumRel) {
        for (const auto &drum : score.drums)
            if (drum.second.line == line) words.insert(firstWord(table) + drum.first);
        return words;
    }
    int n = 0;
    for (const auto &pattern : score.patterns)
        for (const SourceNote &note : pattern.second) {
            if (note.line == line) words.insert(firstWord(table) + n);
            n++;
        }
    return words;
}

TEST(ScorePacker, PacksAComposersChangeIntoTheChangedWordsAlone) {
    struct Case {
        const char *what;
        Edit edit;
        Table changed;
    };
    // clang-format off
    const Case cases[] = {
        {"another pitch",                       {"pattern 3",  -1, 4, "Gb6"},       TableNotePitch},
        {"another velocity",                    {"pattern 14",  0, 2, "0.61"},      TableNoteVel},
        {"a glide outside the intro bass",      {"pattern 9",   2, 3, "-7"},        TableNoteSlide},
        {"a shorter note",                      {"pattern 16",  1, 1, "0:1"},       TableNoteOff},
        {"an unplayed drum's release as small as a half float goes",
                                                {"drums",       3, 1, "0.0000001"}, TableDrumRel},
        {"the highest velocity below 2",        {"pattern 15",  0, 2, "1.999"},     TableNoteVel},
        {"the lowest note, E0 (20.6 Hz)",       {"pattern 6",   0, 4, "E0"},        TableNotePitch},
        {"a velocity in exponent form",         {"pattern 14",  0, 2, "6.1e-1"},    TableNoteVel},
        {"a glide a hair below a tie of two halves, which rounds down",
                                                {"pattern 9",   0, 3, "1.00048828124999999999"},
                                                                                    TableNoteSlide},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int line = 0;
        std::string text = editedScore(c.edit, line);
        ASSERT_NE(line, 0);
        PackResult packed = packText(text);
        ASSERT_TRUE(packed.packed) << packed.error;
        ASSERT_EQ(packed.image.size(), sizeof sequenceImage);
        ScoreSource score = parseScore(text);
        expectImageHoldsScore(packed.image.data(), score);

        std::set<int> differing;
        for (int word = 0; word < imageWords; word++)
            if (readShort(packed.image.data(), word) != readShort(sequenceImage, word))
                differing.insert(word);
        std::set<int> expected = wordsOfLine(score, c.changed, line);
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(differing, expected) << "the edit of line " << line << " changed other words";
    }
}

TEST(ScorePacker, StopsAtTheLineThatBreaksWhatTheSongMustKeep) {
    struct Case {
        const char *what;
        Edit edit;
        const char *message;
    };
    // clang-format off
    const Case cases[] = {
        {"a tempo row",            {"tempo",        1, 1, "108"},   "the tempo row must read"},
        // Exact, where a double would take it for the song's rate.
        {"a tempo row a hair off", {"tempo",        1, 2, ".52500000000000000000001"},
                                                                    "the tempo row must read 56  108.3871  .525  1.9048"},
        {"a track's instrument",   {"tracks",       0, 1, "112"},   "track 0 must be instrument"},
        {"a module's end",         {"arrangement",  0, 2, "69"},    "the module here must read"},
        {"a played drum's release",{"drums",        1, 1, "0.5"},   "drum 1 must have the release"},
        {"a drum note",            {"pattern 18",   0, 4, "27"},    "the drum note here must be"},
        {"a drum past the table",  {"pattern 24",   0, 4, "49"},    "is no drum number"},
        {"a note out of order",    {"pattern 7",   -1, 0, "0:0"},   "in order of their starts"},
        {"a note past its module", {"pattern 4",   -1, 1, "8:0"},   "after the end of the shortest module"},
        {"a telling row",          {"pattern 0",    1, 4, "C3"},    "note 1 of pattern 0 must hold the row"},
        {"a note too many",        {"pattern 5",   -1, 5, "F3"},    "pattern 5 must have"},
        {"a name that is no note", {"pattern 2",    0, 4, "H3"},    "is neither a note name nor a number"},
        {"a step off the grid",    {"pattern 2",    0, 1, "0:12"},  "the step must be 0 to 11.5"},
        {"a value past halves",    {"drums",        3, 1, "70000"}, "too large for a half float"},
        {"an inexact pitch",       {"pattern 3",    0, 4, "2049"},  "not exact as a half float"},
        // What the shader cannot play: the lead's twelve harmonics pass half the sample
        // rate above A6 as heard, and its runs (pattern 14) play an octave up; their row
        // 74 is A5, at the limit as heard.
        {"a pitch far too high",   {"pattern 14",   0, 4, "C170"},  "instrument 111 plays notes up to 1799 Hz (A6)"},
        {"a pitch too high",       {"pattern 25",   0, 4, "C99"},   "instrument 119 plays notes up to 1480 Hz (Gb6)"},
        {"a pitch too high only as transposed",
                                   {"pattern 14",   0, 4, "A6"},    "A6 transposed +12 on track 0 (beats 80-88"},
        {"a pitch too high only with its glide",
                                   {"pattern 14",  74, 3, "1"},     "with slide 1; instrument 111 plays notes up to"},
        {"a negative pitch",       {"pattern 9",    0, 4, "-500"},  "notes go down to 20 Hz (E0)"},
        {"a pitch below 20 Hz",    {"pattern 6",    0, 4, "Eb0"},   "goes down to 19.4 Hz; notes go down to 20 Hz"},
        {"a pitch below 20 Hz only as transposed",
                                   {"pattern 4",    0, 4, "Eb2"},   "transposed -24 on track 9"},
        {"a glide through 0 Hz",   {"pattern 16",   0, 3, "-18"},   "glides go down to -17.3 semitones"},
        {"a velocity far too high",{"pattern 14",   0, 2, "1e3"},   "the velocity 1000 is outside 0 to below 2"},
        {"a velocity stored as 2", {"pattern 15",   0, 2, "1.9996"},"is outside 0 to below 2"},
        {"a negative velocity",    {"pattern 15",   0, 2, "-0.1"},  "is outside 0 to below 2"},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int line = 0;
        std::string text = editedScore(c.edit, line);
        ASSERT_NE(line, 0);
        PackResult packed = packText(text);
        EXPECT_FALSE(packed.packed);
        std::string where = "score.txt: line " + std::to_string(line) + ": ";
        EXPECT_EQ(packed.error.substr(0, where.size()), where) << packed.error;
        EXPECT_NE(packed.error.find(c.message), std::string::npos) << packed.error;
        EXPECT_EQ(packed.error.find('\n'), std::string::npos) << packed.error;
        EXPECT_TRUE(packed.image.empty()) << "a failed pack must not leave an image behind";
    }
}

// A value a hair beyond the tie between two halves is nearer the upper one, but the
// double nearest to it is the tie, which rounds to the even lower one: the packer refuses
// it rather than store a half that is not the nearest.
TEST(ScorePacker, RefusesAValueThatItsNearestDoubleRoundsAwayFromItsNearestHalf) {
    int line = 0;
    PackResult packed = packText(editedScore({"pattern 9", 2, 3, "1.00048828125000000001"}, line));
    EXPECT_FALSE(packed.packed);
    EXPECT_EQ(packed.error, "score.txt: 1.00048828125 does not round to the nearest half float");
}

// The music shader keeps at most NSLOT (80) sounding notes at once. Every note of the
// intro's pads lengthened to the end of its bar 15, on both tracks that play them: far
// more than that sound together there, and the packer names a module that plays the
// pattern.
TEST(ScorePacker, RefusesMoreNotesSoundingAtOnceThanTheShaderKeeps) {
    std::vector<std::string> lines = splitLines(readFile(scorePath));
    bool inside = false;
    int lengthened = 0;
    for (std::string &line : lines) {
        std::vector<std::string> f = fieldsOf(line);
        if (isHeader(line)) inside = f.size() > 1 && f[0] == "pattern" && f[1] == "1";
        if (!inside || isHeader(line) || f.size() < 5) continue;
        // "bar:step", 12 steps to a bar: the length that ends at 15:6.
        int bar = 0, step = 0;
        ASSERT_EQ(std::sscanf(f[0].c_str(), "%d:%d", &bar, &step), 2) << line;
        int steps = 15 * 12 + 6 - (bar * 12 + step);
        if (steps <= 0) continue;
        f[1] = std::to_string(steps / 12) + ":" + std::to_string(steps % 12);
        line = "  ";
        for (const std::string &field : f) line += "  " + field;
        lengthened++;
    }
    ASSERT_GT(lengthened, NSLOT);

    PackResult packed = packText(joinLines(lines));
    EXPECT_FALSE(packed.packed);
    // "score.txt: line L: N notes sound at beat B; the music shader keeps at most NSLOT"
    int line = 0, sounding = 0;
    double beat = 0;
    ASSERT_EQ(std::sscanf(packed.error.c_str(), "score.txt: line %d: %d notes sound at beat %lf",
                          &line, &sounding, &beat),
              3)
        << packed.error;
    EXPECT_GT(sounding, NSLOT);
    std::string limit = "; the music shader keeps at most " + std::to_string(NSLOT);
    EXPECT_EQ(
        packed.error.substr(packed.error.size() - std::min(limit.size(), packed.error.size())),
        limit)
        << packed.error;
    // The pads play pattern 1 from beat 16 to 32; the line named is the module whose note
    // made one too many.
    EXPECT_GE(beat, 16.0);
    EXPECT_LT(beat, 32.0);
    EXPECT_GE(line, rowLine(lines, "arrangement", 0)) << "line " << line << " is no module";
    EXPECT_LE(line, rowLine(lines, "arrangement", -1)) << "line " << line << " is no module";
    EXPECT_TRUE(packed.image.empty());
}

// The fixture marks its fault with a comment "fault: MESSAGE"; a second fault after it
// must not be reached.
TEST(ScorePacker, NamesTheFaultyLineOfASmallScore) {
    std::string text = readFile(sourceDir + "/tests/unit/score_fixture.txt");
    std::vector<std::string> lines = splitLines(text);
    int line = 0;
    std::string message;
    for (size_t i = 0; i < lines.size() && line == 0; i++) {
        size_t at = lines[i].find("# fault: ");
        if (at != std::string::npos) line = int(i) + 1, message = lines[i].substr(at + 9);
    }
    ASSERT_NE(line, 0) << "the fixture marks no fault";

    PackResult packed = packText(text, "fixture.txt");
    EXPECT_FALSE(packed.packed);
    EXPECT_EQ(packed.error, "fixture.txt: line " + std::to_string(line) + ": " + message);
    EXPECT_TRUE(packed.image.empty());
}

// The names in a folder.
std::set<std::string> folderEntries(const std::string &folder) {
    std::set<std::string> names;
    if (DIR *dir = opendir(folder.c_str())) {
        while (dirent *entry = readdir(dir))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.insert(entry->d_name);
        closedir(dir);
    }
    return names;
}

int exitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// The build's packer on the song, its outputs in folder; returns the shell's command.
std::string packerCommand(const std::string &folder, const std::string &errors) {
    return "'" LUMENFALLS_PACKSCORE "' '" + scorePath + "' '" + folder + "/score_image.cpp' '" +
           folder + "/tempo_map.h' '" + folder + "/tempomap.frag' 2> '" + errors + "'";
}

// A write that fails part of the way leaves neither the output nor the temporary file it
// was written to, and ends with one line naming the output and the reason; nothing after
// it is written. Here the temporary file is a link to /dev/full, which refuses every write.
TEST(ScorePacker, LeavesNothingBehindWhenItsOutputCannotBeWritten) {
    std::string folder = scratchFolder(), output = folder + "/out/score_image.cpp";
    std::string errors = folder + "/errors.txt";
    ASSERT_EQ(mkdir((folder + "/out").c_str(), 0700), 0);
    ASSERT_EQ(symlink("/dev/full", (output + ".new").c_str()), 0);
    std::string command = packerCommand(folder + "/out", errors);
    EXPECT_EQ(exitCodeOf(std::system(command.c_str())), 1);
    EXPECT_EQ(readFile(errors),
              "packscore: cannot write " + output + ": No space left on device\n");
    EXPECT_EQ(folderEntries(folder + "/out"), std::set<std::string>());

    for (const std::string &name : folderEntries(folder + "/out"))
        std::remove((folder + "/out/" + name).c_str());
    rmdir((folder + "/out").c_str());
    std::remove(errors.c_str());
    rmdir(folder.c_str());
}

// The same on a real full disk: a 64 KiB tmpfs, too small for the 87 KB image, mounted
// in a mount namespace of the packer's own, so that nothing stays mounted after it.
TEST(ScorePacker, LeavesNothingBehindOnAFullDisk) {
    std::string folder = scratchFolder(), disk = folder + "/disk";
    std::string errors = folder + "/errors.txt", code = folder + "/code.txt";
    std::string listing = folder + "/listing.txt";
    ASSERT_EQ(mkdir(disk.c_str(), 0700), 0);
    std::string script =
        "mount -t tmpfs -o size=64k tmpfs \"$1\" || exit 1; "
        "\"$2\" \"$3\" \"$1/score_image.cpp\" \"$1/tempo_map.h\" \"$1/tempomap.frag\" 2> \"$4\"; "
        "echo $? > \"$5\"; ls -A \"$1\" > \"$6\"";
    std::string command = "unshare --mount --map-root-user sh -c '" + script + "' sh '" + disk +
                          "' '" LUMENFALLS_PACKSCORE "' '" + scorePath + "' '" + errors + "' '" +
                          code + "' '" + listing + "' 2> /dev/null";
    int status = std::system(command.c_str());
    std::string exitCode = readFile(code), messages = readFile(errors);
    std::string left = readFile(listing);
    for (const std::string &path : {errors, code, listing}) std::remove(path.c_str());
    rmdir(disk.c_str());
    rmdir(folder.c_str());
    if (exitCode.empty())
        GTEST_SKIP() << "no tmpfs can be mounted in a mount namespace of our own here "
                        "(unshare ended with status "
                     << status << ")";

    EXPECT_EQ(exitCode, "1\n");
    EXPECT_EQ(messages,
              "packscore: cannot write " + disk + "/score_image.cpp: No space left on device\n");
    EXPECT_EQ(left, "") << "left on the full disk";
}

}  // namespace
