// The score packer's tempo map, on copies of data/score.txt: a tempo section that the
// music shader's search or its constants could not be built from stops it naming the line;
// and the texts written from a map, the music shader's constants and the C++ header.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "music/scorepack.h"
#include "tests/unit/generatortool.h"

namespace {

const std::string sourceDir = LUMENFALLS_SOURCE_DIR;

}  // namespace

TEST(TempoMap, StopsAtTheRowThatTheMusicShaderCouldNotBeBuiltFrom) {
    struct Case {
        const char *what;
        int row;           // the row of the tempo section to replace, from 0; -1 the last
        const char *text;  // its new fields
        const char *message;
    };
    // clang-format off
    const Case cases[] = {
        {"a last row with rates",      -1, "97 185.3748 .5 2",
         "the last tempo row marks the end of the song: beat and time alone"},
        {"a row without rates",         2, "58 112.1966",
         "a tempo row is beat, time, and beats and seconds per beat"},
        {"a time that does not rise",   2, "58 108.3871 .5333 1.8751",
         "the times of the tempo map must rise from row to row"},
        {"a rate of 0",                 1, "56 108.3871 0 1.9048",
         "beats per second must be above 0"},
        {"a number GLSL cannot read",   1, "56 108.3871 .525 1_9",
         "\"1_9\" is not a plain decimal number"},
        {"a start after 0 s",           0, "0 1 .5167 1.9354",
         "the tempo map starts at beat 0 and 0 s"},
    };
    // clang-format on
    std::string score = readFile(sourceDir + "/data/score.txt");
    ASSERT_FALSE(score.empty());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The rows of the tempo section: its indented lines that are no comment.
        std::vector<std::string> lines;
        std::istringstream in(score);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        std::vector<size_t> rows;
        bool inside = false;
        for (size_t i = 0; i < lines.size(); i++) {
            const std::string &line = lines[i];
            size_t start = line.find_first_not_of(' ');
            if (start == std::string::npos || line[start] == '#') continue;
            if (start == 0)
                inside = line == "tempo";
            else if (inside)
                rows.push_back(i);
        }
        ASSERT_GT(rows.size(), 2u);
        size_t at = rows[c.row < 0 ? rows.size() - 1 : size_t(c.row)];
        lines[at] = std::string("   ") + c.text;
        std::string edited;
        for (const std::string &line : lines) edited += line + "\n";

        PackedScore packed;
        std::string error;
        EXPECT_FALSE(packScore(edited, "score.txt", packed, error));
        EXPECT_EQ(error, "score.txt: line " + std::to_string(at + 1) + ": " + c.message);
        EXPECT_TRUE(packed.tempo.empty());
    }
}

// A map's numbers as written, a point added to whole numbers (GLSL's float arrays take no
// ints), the last row carrying on the rates before it; the shader's arrays wrapped at 100
// columns, the C++ rows aligned in columns.
TEST(TempoMap, WritesTheNumbersAsTheScoreWritesThem) {
    std::vector<TempoMapRow> rows;
    const char *written[][4] = {
        {"0", "0", ".5", "2"}, {"16", "32.", "1e0", "1."}, {"20", "36", "", ""}};
    for (const auto &fields : written) {
        TempoMapRow row{};
        for (int i = 0; i < 4; i++) row.written[i] = fields[i];
        rows.push_back(row);
    }
    EXPECT_EQ(tempoMapGlsl(rows, "song.txt"),
              "// Generated at build time from song.txt by the score packer (tools/packscore.cpp); "
              "do not edit.\n"
              "// Entries of the tempo map.\n"
              "const int NTIME = 3;\n"
              "\n"
              "// Tempo map: segment i starts at pos_t[i] seconds and beat pos_B[i] and runs at "
              "pos_BPS[i]\n"
              "// beats per second; the last entry only marks the end of the song.\n"
              "const float pos_B[3] = float[3](0., 16., 20.);\n"
              "const float pos_t[3] = float[3](0., 32., 36.);\n"
              "const float pos_BPS[3] = float[3](.5, 1e0, 1e0);\n"
              "const float pos_SPB[3] = float[3](2., 1., 1.);\n");
    std::string header = tempoMapHeader(rows, "song.txt");
    EXPECT_NE(header.find("constexpr int NTIME = 3;\n"
                          "constexpr TempoEntry tempoMap[NTIME] = {\n"
                          "    {0.,  0.,  .5,  2.},\n"
                          "    {16., 32., 1e0, 1.},\n"
                          "    {20., 36., 1e0, 1.},  // the end of the song\n"
                          "};\n"),
              std::string::npos)
        << header;

    // Forty rows: each array breaks before the value that would pass column 100.
    rows.clear();
    for (int i = 0; i < 40; i++) {
        TempoMapRow row{};
        row.written[0] = std::to_string(100 + i);
        row.written[1] = std::to_string(1000 + i) + ".25";
        row.written[2] = i < 39 ? ".5" : "";
        row.written[3] = i < 39 ? "2" : "";
        rows.push_back(row);
    }
    std::istringstream glsl(tempoMapGlsl(rows, "song.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(glsl, line);) lines.push_back(line);
    int continued = 0;
    for (size_t i = 0; i < lines.size(); i++) {
        EXPECT_LE(lines[i].size(), 100u) << lines[i];
        if (i + 1 == lines.size() || lines[i + 1].rfind("    ", 0) != 0) continue;
        continued++;
        std::string next = lines[i + 1].substr(4, lines[i + 1].find(' ', 4) - 4);
        EXPECT_GT(lines[i].size() + 1 + next.size(), 100u)
            << "\"" << next << "\" fits on " << lines[i];
    }
    EXPECT_GE(continued, 4) << "every array of forty values takes more than one line";
}
