// Every shader symbol is embedded as the build spliced it: its file in the repository with
// each marker line replaced by the named library function, so the library keeps the one
// copy of each function. Every symbol compiles on Mesa and passes the reference compiler;
// every program (and the music shader) opens with its comment and version line and links
// in the driver and with the reference linker. A source that Mesa accepts but the
// reference compiler rejects would break on another vendor's driver.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "glsl_sources.h"
#include "shaders/shadertables.h"
#include "tests/gl/glfixture.h"

namespace {

std::string readFile(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A GLSL file as it stands in the repository, before splicing.
std::string repositoryFile(const std::string &path) {
    return readFile(std::string(LUMENFALLS_SOURCE_DIR) + "/glsl/" + path);
}

std::vector<std::string> linesOf(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// The name a line opens a definition of: "<type> name(..." without a semicolon, followed
// by the line "{". Empty for any other line.
std::string definedName(const std::vector<std::string> &lines, size_t i) {
    const std::string &line = lines[i];
    if (i + 1 >= lines.size() || lines[i + 1] != "{" || line.find(';') != std::string::npos)
        return "";
    size_t space = line.find(' '), paren = line.find('(');
    if (space == std::string::npos || paren == std::string::npos || paren < space) return "";
    std::string type = line.substr(0, space), name = line.substr(space + 1, paren - space - 1);
    auto isWord = [](const std::string &word) {
        return !word.empty() && !isdigit((unsigned char)word[0]) &&
               std::all_of(word.begin(), word.end(),
                           [](char c) { return isalnum((unsigned char)c) || c == '_'; });
    };
    return isWord(type) && isWord(name) ? name : "";
}

struct Definition {
    std::string name;
    std::string text;  // from its first line to its closing line "}", without a last line break
};

// Every function definition of a source, in order.
std::vector<Definition> definitionsOf(const std::string &source) {
    std::vector<std::string> lines = linesOf(source);
    std::vector<Definition> definitions;
    for (size_t i = 0; i < lines.size(); i++) {
        std::string name = definedName(lines, i);
        if (name.empty()) continue;
        Definition definition{name, lines[i]};
        size_t j = i + 1;
        for (; j < lines.size() && lines[j] != "}"; j++) definition.text += "\n" + lines[j];
        if (j < lines.size()) definitions.push_back({name, definition.text + "\n}"});
    }
    return definitions;
}

// A file that a marker names: from the repository, or, when the build generates it
// (the music shader's prelude), as the build wrote it.
std::string splicedFile(const std::string &path) {
    std::string text = repositoryFile(path);
    return text.empty() ? readFile(glslFile(path)) : text;
}

// The source as the build must splice it, worked out here on its own: each marker line
// "//splice NAME from FILE" replaced by the definition of NAME in FILE, and "//splice FILE"
// by the whole of FILE without its last line break. A marker that names nothing to splice
// is added to problems.
std::string splicedByHand(const std::string &path, std::vector<std::string> &problems) {
    std::string source = repositoryFile(path), result;
    std::vector<std::string> lines = linesOf(source);
    for (size_t i = 0; i < lines.size(); i++) {
        std::string line = lines[i];
        if (line.rfind("//splice ", 0) == 0) {
            std::istringstream words(line.substr(9));
            std::string name, from, file;
            words >> name >> from >> file;
            if (from.empty()) {
                line = splicedFile(name);
                if (line.empty()) problems.push_back(path + ": " + lines[i]);
                if (!line.empty() && line.back() == '\n') line.pop_back();
            } else {
                std::vector<Definition> library = definitionsOf(splicedFile(file));
                auto found = std::find_if(library.begin(), library.end(),
                                          [&](const Definition &d) { return d.name == name; });
                if (from != "from" || found == library.end())
                    problems.push_back(path + ": " + line);
                else
                    line = found->text;
            }
        }
        result += line;
        if (i + 1 < lines.size() || (!source.empty() && source.back() == '\n')) result += "\n";
    }
    return result;
}

// "" when the texts are equal, else their first differing line, so that a failure names the
// place instead of printing two whole sources.
std::string firstDifference(const std::string &expected, const std::string &actual) {
    if (expected == actual) return "";
    std::vector<std::string> a = linesOf(expected), b = linesOf(actual);
    size_t line = 0;
    while (line < a.size() && line < b.size() && a[line] == b[line]) line++;
    return "line " + std::to_string(line + 1) + ": expected \"" +
           (line < a.size() ? a[line] : "(end)") + "\", found \"" +
           (line < b.size() ? b[line] : "(end)") + "\"";
}

// Whether no program starts with the symbol: the library that the programs' main sources call.
bool isLibrarySymbol(int symbol) {
    for (const ShaderProgram &program : programTable)
        if (program.symbols[0] == symbol) return false;
    return true;
}

bool hasVersionLine(const char *source) { return strstr(source, "#version") != nullptr; }

class SymbolsTest : public GlTest {
protected:
    void SetUp() override {
        for (ShaderSymbol &symbol : symbolTable) symbol.handle = 0;
    }
};

TEST_F(SymbolsTest, EachSymbolIsItsFileWithTheLibraryFunctionsSplicedInAndCompiles) {
    std::vector<std::string> problems;
    for (int i = 0; i < SymbolCount; i++) {
        ShaderSymbol &symbol = symbolTable[i];
        SCOPED_TRACE(symbolPaths[i]);
        // What the tools and the reference compiler read is what the demo compiles.
        EXPECT_EQ(firstDifference(readFile(glslFile(symbolPaths[i])), symbol.source), "");
        EXPECT_EQ(firstDifference(splicedByHand(symbolPaths[i], problems), symbol.source), "");
        EXPECT_EQ(symbol.stage, (uint32_t)GL_FRAGMENT_SHADER);
        compileSymbol(symbol);
        EXPECT_EQ(symbol.compileStatus, 1) << (symbol.log ? symbol.log : "");
    }
    EXPECT_EQ(firstDifference(readFile(glslFile("music/music.frag")), glsl_music_music), "");
    EXPECT_EQ(firstDifference(splicedByHand("music/music.frag", problems), glsl_music_music), "");
    EXPECT_EQ(problems, std::vector<std::string>{}) << "markers that name nothing to splice";
}

TEST_F(SymbolsTest, EachLibraryFunctionIsWrittenOnceInTheRepository) {
    // A copy identical to a library function is spliced in by the build instead; a copy
    // that differs carries a name of its own.
    std::vector<std::string> sources;
    for (int i = 0; i < SymbolCount; i++) sources.push_back(symbolPaths[i]);
    sources.push_back("music/music.frag");
    for (int library = 0; library < SymbolCount; library++) {
        if (!isLibrarySymbol(library)) continue;
        std::vector<Definition> definitions = definitionsOf(repositoryFile(symbolPaths[library]));
        EXPECT_FALSE(definitions.empty()) << "no definition found in " << symbolPaths[library];
        for (const Definition &definition : definitions) {
            for (const std::string &path : sources) {
                if (path == symbolPaths[library]) continue;
                EXPECT_EQ(repositoryFile(path).find(definition.text), std::string::npos)
                    << path << " holds a copy of " << definition.name << " from "
                    << symbolPaths[library];
            }
        }
    }
}

TEST_F(SymbolsTest, EachSymbolPassesTheReferenceCompilerWithoutWarnings) {
    for (int i = 0; i < SymbolCount; i++) {
        // Sources without a version line are compiled as GLSL 1.10 by GL; -d does the same.
        std::string arguments =
            (hasVersionLine(symbolTable[i].source) ? "" : "-d ") + glslFile(symbolPaths[i]);
        ReferenceResult reference = runReferenceCompiler(arguments);
        EXPECT_TRUE(reference.passed) << arguments << "\n" << reference.output;
        EXPECT_EQ(reference.output.find("WARNING"), std::string::npos) << reference.output;
    }
}

// A program, or the music shader, which the music renderer links alone.
struct ProgramCase {
    const char *name;
    int program;          // ShaderProgramId; -1 for the music shader
    const char *opening;  // how the main source's first line begins
    const char *version;  // its second line
    bool alone;           // linked from its main source alone, else with library symbols
};

// Failure messages name the case rather than dump its bytes.
void PrintTo(const ProgramCase &row, std::ostream *out) { *out << row.name; }

class ProgramTest : public SymbolsTest, public ::testing::WithParamInterface<ProgramCase> {};

TEST_P(ProgramTest, OpensWithItsCommentAndVersionAndLinksInTheDriverAndTheReferenceLinker) {
    const ProgramCase &row = GetParam();
    std::vector<int> symbols;
    if (row.program >= 0) {
        const ShaderProgram &program = programTable[row.program];
        symbols.assign(program.symbols, program.symbols + program.symbolCount);
    }
    std::string main = row.program >= 0 ? symbolTable[symbols[0]].source : glsl_music_music;
    EXPECT_EQ(main.rfind(row.opening, 0), 0u) << main.substr(0, main.find('\n'));
    EXPECT_EQ(
        main.compare(main.find('\n') + 1, strlen(row.version) + 1, std::string(row.version) + "\n"),
        0);

    std::string files;
    bool anyWithoutVersion = false;
    if (row.program >= 0) {
        EXPECT_EQ(symbols.size() == 1, row.alone) << symbols.size() << " symbols";
        ShaderProgram &program = programTable[row.program];
        linkProgram(program, symbolTable);
        EXPECT_EQ(program.linkStatus, 1) << (program.log ? program.log : "");
        // The library is what resolves the main source's prototypes.
        if (!row.alone) {
            EXPECT_NE(linkLog({main}), "");
        }
        for (int symbol : symbols) {
            files += " " + glslFile(symbolPaths[symbol]);
            anyWithoutVersion |= !hasVersionLine(symbolTable[symbol].source);
        }
    } else {
        EXPECT_EQ(linkLog({main}), "");
        files = " " + glslFile("music/music.frag");
    }
    std::string arguments = std::string("-l") + (anyWithoutVersion ? " -d" : "") + files;
    ReferenceResult reference = runReferenceCompiler(arguments);
    EXPECT_TRUE(reference.passed) << arguments << "\n" << reference.output;
    EXPECT_EQ(reference.output.find("WARNING"), std::string::npos) << reference.output;
}

// Every program of the table and the music shader.
const ProgramCase programCases[] = {
    ProgramCase{"LoadingScreen", LoadingScreenProgram,
                "// Loading screen, linked alone: ", "#version 150", true},
    ProgramCase{"EmblemScene", EmblemSceneProgram, "// emblem: ", "#version 130", false},
    ProgramCase{"PostPass2", PostPass2Program, "// post2: ", "#version 130", false},
    ProgramCase{"PostPass1", PostPass1Program, "// post1: ", "#version 130", true},
    ProgramCase{"FinalPass", FinalPassProgram, "// final: ", "#version 130", false},
    ProgramCase{"ForestMountains", ForestMountainsProgram, "// forestmountains: ", "#version 130",
                true},
    ProgramCase{"ForestInside", ForestInsideProgram, "// forestinside: ", "#version 130", true},
    ProgramCase{"Branch", BranchProgram, "// branch: ", "#version 130", true},
    ProgramCase{"Mountains", MountainsProgram, "// mountains: ", "#version 130", true},
    ProgramCase{"Flowers", FlowersProgram, "// flowers: ", "#version 130", true},
    ProgramCase{"Greetings", GreetingsProgram, "// greetings: ", "#version 130", true},
    ProgramCase{"Music", -1, "// Music shader: ", "#version 130", true},
};

INSTANTIATE_TEST_SUITE_P(Programs, ProgramTest, ::testing::ValuesIn(programCases),
                         [](const ::testing::TestParamInfo<ProgramCase> &param) {
                             return param.param.name;
                         });

// A program added to the table needs its case above, or the reference linker never sees it.
TEST(ProgramCases, NameEveryProgramOfTheTable) {
    for (int program = 0; program < ProgramCount; program++) {
        int cases = 0;
        for (const ProgramCase &row : programCases) cases += row.program == program;
        EXPECT_EQ(cases, 1) << "program " << program;
    }
}

}  // namespace
