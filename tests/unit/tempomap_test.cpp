// The build's generator of the tempo map, on copies of data/score.txt: a tempo section
// that the music shader's search or its constants could not be built from stops it
// naming the line, before any header or shader text is written.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/unit/generatortool.h"

namespace {

const std::string sourceDir = LUMENFALLS_SOURCE_DIR;

GenerateResult runGenerator(const std::string &score) {
    return ::runGenerator("tempomap.py", "score.txt", score, "tempo_map.h", "tempomap.frag");
}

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

        GenerateResult result = runGenerator(edited);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.messages, "tempomap: " + result.input + ": line " +
                                       std::to_string(at + 1) + ": " + c.message + "\n");
        EXPECT_FALSE(result.wroteOutput);
    }
}
