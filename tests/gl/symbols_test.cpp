// Every shader symbol is embedded byte for byte, compiles on Mesa and passes the
// reference compiler; every program links in the driver and with the reference
// linker. A source that Mesa accepts but the reference compiler rejects would break
// on another vendor's driver.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "shaders/shadertables.h"
#include "tests/gl/glfixture.h"

namespace {

const char *const symbolFiles[SymbolCount] = {
    "lib/add.frag",          "widgets/addprogressbar.frag", "widgets/addwindow.frag",
    "lib/dbox.frag",         "widgets/dboxemblem.frag",     "lib/dbox3.frag",
    "lib/dcircle.frag",      "lib/dcirclesegment.frag",     "text/dfloat.frag",
    "text/dglyph.frag",      "text/dint.frag",              "lib/dlinesegment.frag",
    "lib/drhomboid.frag",    "text/dstring.frag",           "text/dtime.frag",
    "lib/dvoronoi.frag",     "lib/lfnoise.frag",            "lib/normal.frag",
    "lib/rand.frag",         "text/rfloat.frag",            "lib/rot3.frag",
    "text/rshort.frag",      "widgets/scale.frag",          "lib/smoothmin.frag",
    "lib/stroke.frag",       "loading/loadingscreen.frag",  "scenes/emblem.frag",
    "passes/post2.frag",     "passes/post1.frag",           "passes/final.frag",
    "scenes/forestmountains.frag", "scenes/forestinside.frag", "scenes/branch.frag",
    "scenes/mountains.frag", "scenes/flowers.frag",         "scenes/greetings.frag"};

std::string sourcePath(int symbol) {
    return glslFile(symbolFiles[symbol]);
}

std::string readFile(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

bool hasVersionLine(const char *source) { return strstr(source, "#version") != nullptr; }

// Runs the reference compiler; returns its output when it fails, else "".
std::string glslang(const std::string &arguments) {
    ReferenceResult result = runReferenceCompiler(arguments);
    return result.passed ? "" : "glslangValidator " + arguments + "\n" + result.output;
}

class SymbolsTest : public GlTest {
protected:
    void SetUp() override {
        for (ShaderSymbol &symbol : symbolTable) symbol.handle = 0;
    }
};

TEST_F(SymbolsTest, EachSymbolIsTheFileByteForByteAndCompiles) {
    for (int i = 0; i < SymbolCount; i++) {
        ShaderSymbol &symbol = symbolTable[i];
        EXPECT_EQ(symbol.source, readFile(sourcePath(i))) << "symbol " << i;
        EXPECT_EQ(symbol.stage, (uint32_t)GL_FRAGMENT_SHADER);
        compileSymbol(symbol);
        EXPECT_EQ(symbol.compileStatus, 1) << "symbol " << i << " (" << symbolFiles[i] << "):\n"
                                           << (symbol.log ? symbol.log : "");
    }
}

TEST_F(SymbolsTest, EachSymbolPassesTheReferenceCompiler) {
    for (int i = 0; i < SymbolCount; i++) {
        // Sources without a version line are compiled as GLSL 1.10 by GL; -d does the same.
        std::string options = hasVersionLine(symbolTable[i].source) ? "" : "-d ";
        EXPECT_EQ(glslang(options + sourcePath(i)), "") << "symbol " << i;
    }
}

TEST_F(SymbolsTest, EachProgramLinksInTheDriverAndTheReferenceLinker) {
    for (int p = 0; p < ProgramCount; p++) {
        ShaderProgram &program = programTable[p];
        linkProgram(program, symbolTable);
        EXPECT_EQ(program.linkStatus, 1) << "program " << p << ":\n" << (program.log ? program.log : "");
        std::string files;
        bool anyWithoutVersion = false;
        for (int s = 0; s < program.symbolCount; s++) {
            files += " " + sourcePath(program.symbols[s]);
            anyWithoutVersion |= !hasVersionLine(symbolTable[program.symbols[s]].source);
        }
        EXPECT_EQ(glslang(std::string("-l ") + (anyWithoutVersion ? "-d" : "") + files), "")
            << "program " << p;
    }
}

}  // namespace
