// The description of the score image and the instruments, data/scoreformat.txt, as the
// build's generator reads it: a fault in it stops the build naming its line, before any
// header or prelude is written.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/unit/generatortool.h"

namespace {

const std::string sourceDir = LUMENFALLS_SOURCE_DIR;

GenerateResult runGenerator(const std::string &format) {
    return ::runGenerator("scoreformat.py", "scoreformat.txt", format, "score_format.h",
                          "scoreformat.frag");
}

}  // namespace

TEST(ScoreFormat, StopsAtTheLineThatTheMusicShaderCouldNotBeBuiltFrom) {
    struct Case {
        const char *what;
        const char *row;   // the start of the row to edit, after its indentation
        const char *from;  // replaced in that row, once
        const char *to;
        const char *message;
    };
    // clang-format off
    const Case cases[] = {
        {"a table sized by an unknown number", "drum_rel", "NDRM", "NDRUMS",
         "NDRUMS is not in the section numbers above"},
        {"a table read in no known way",       "trk_syn",  "int", "text",
         "\"text\" is none of int, float, none"},
        {"a synth instrument twice",           "59 ",      "59", "22",
         "synth 22 appears a second time"},
        {"a recipe for the drum tracks' number", "0 ",     "0", "121",
         "121 marks a drum track (DRUM_TRACK) and has no synth recipe"},
        {"a synth number no half float holds", "119",      "119", "2049",
         "synth numbers go up to 2048"},
        {"a range that is no number",          "111",      "0.02+0.08*3", "0.02+x*3",
         "\"0.02+x*3\" is not a number or a sum of products"},
        {"a limit that is no note",            "119",      "Gb6", "H6",
         "\"H6\" is no note name with its octave, nor \"-\""},
        {"a recipe for the sidechain duck",    "1 ",       "1", "0",
         "drum 0 is the sidechain duck and has no recipe"},
        {"a drum without a release entry",     "32",       "32", "49",
         "drum numbers go up to 48 (NDRM - 1)"},
        {"a drum sound twice",                 "28",       "28", "11",
         "drum 11 appears a second time"},
    };
    // clang-format on
    std::string format = readFile(sourceDir + "/data/scoreformat.txt");
    ASSERT_FALSE(format.empty());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The row: the first indented line that starts with c.row.
        std::istringstream in(format);
        std::string edited, line;
        int number = 0, at = 0;
        while (std::getline(in, line)) {
            number++;
            size_t start = line.find_first_not_of(' ');
            if (!at && start > 0 && start != std::string::npos &&
                line.compare(start, std::string(c.row).size(), c.row) == 0) {
                size_t found = line.find(c.from, start);
                ASSERT_NE(found, std::string::npos) << line;
                line.replace(found, std::string(c.from).size(), c.to);
                at = number;
            }
            edited += line + "\n";
        }
        ASSERT_NE(at, 0) << "no row starts with " << c.row;

        GenerateResult result = runGenerator(edited);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.messages, "scoreformat: " + result.input + ": line " + std::to_string(at) +
                                       ": " + c.message + "\n");
        EXPECT_FALSE(result.wroteOutput);
    }
}

// Without a number that the shader's frame and the packer use, the line of the section.
TEST(ScoreFormat, NamesTheNumbersSectionWhenANumberThatTheShaderUsesIsMissing) {
    std::istringstream in(readFile(sourceDir + "/data/scoreformat.txt"));
    std::string edited, line;
    int number = 0, section = 0;
    while (std::getline(in, line)) {
        number++;
        if (line == "numbers") section = number;
        if (line.find("   NSLOT ") != 0) edited += line + "\n";
    }
    ASSERT_NE(section, 0);
    GenerateResult result = runGenerator(edited);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.messages,
              "scoreformat: " + result.input + ": line " + std::to_string(section) +
                  ": the number NSLOT is missing here; the music shader and the packer use it\n");
    EXPECT_FALSE(result.wroteOutput);
}
