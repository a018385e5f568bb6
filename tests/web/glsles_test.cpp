// The web's GLSL ES assembly: a program's desktop sources joined into one ES 3.00
// fragment shader. Small sources show each rule; then the programs that the web test page
// draws (glslescases.cpp), every program of the program table and the music shader,
// assembled as the browser gets them, pass the reference compiler as GLSL ES 3.00 (WebGL 2).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "glsl_sources.h"
#include "platform/web/glsles.h"
#include "shaders/shadertables.h"
#include "tests/web/glslescases.h"

namespace {

std::string assemble(const std::vector<const char *> &sources) {
    return assembleEsFragmentShader(sources.data(), (int)sources.size());
}

// Counts overlapping matches, since each search restarts one character after the last match: "aa"
// occurs twice in "aaa".
size_t occurrences(const std::string &text, const std::string &part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        count++;
    return count;
}

// Starts with a comment line before its #version and repeats iResolution, c and f's prototype from
// librarySource, so the tests below see comments dropped, one version line kept and each repeat
// written once.
const char *const mainSource =
    "// main: paints the colour of f\n"
    "#version 130\n"
    "uniform vec2 iResolution;   // pixels\n"
    "out vec4 fragColor;\n"
    "const vec3 c = vec3(1.,0.,-1.);\n"
    "void f(in float x, out float y);\n"
    "void main()\n"
    "{\n"
    "    float y;\n"
    "    f(gl_FragCoord.x/iResolution.x, y);\n"
    "    fragColor = vec4(y*c.xxx, 1.);\n"
    "}\n";

// f, and g, which calls a function that no source of the program defines.
const char *const librarySource =
    "#version 130\n"
    "uniform vec2 iResolution;\n"
    "const vec3 c = vec3(1.,0.,-1.);\n"
    "#define half(x) (.5*(x))\n"
    "void h(in float x, out float y);\n"
    "void f(in float x, out float y)\n"
    "{\n"
    "    y = half(x) + c.y; /* a comment with { and ; */\n"
    "}\n"
    "void g(in float x, out float y)\n"
    "{\n"
    "    h(x, y);\n"
    "}\n";

// rfind(..., 0) == 0 holds only when the text starts with the given prefix. main's body must come
// before f's because the sources keep their order.
TEST(GlslEsAssembly, JoinsSourcesInOrderUnderOneVersionLineWithHighpDefaults) {
    std::string es = assemble({mainSource, librarySource});
    EXPECT_EQ(es.rfind("#version 300 es\nprecision highp float;\nprecision highp int;\n", 0), 0u)
        << es;
    EXPECT_EQ(occurrences(es, "#version"), 1u);
    EXPECT_LT(es.find("void main()"), es.find("void f(in float x, out float y)\n{"));
    EXPECT_EQ(es.find("//"), std::string::npos) << "comments are left out";
    EXPECT_EQ(es.find("a comment"), std::string::npos);
}

// Each of these lines stands with the same text in both sources, so exactly one copy must remain.
TEST(GlslEsAssembly, KeepsAGlobalDeclarationThatLaterSourcesRepeatOnce) {
    std::string es = assemble({mainSource, librarySource});
    EXPECT_EQ(occurrences(es, "uniform vec2 iResolution;"), 1u) << es;
    EXPECT_EQ(occurrences(es, "const vec3 c = vec3(1.,0.,-1.);"), 1u) << es;
    EXPECT_EQ(occurrences(es, "void f(in float x, out float y);"), 1u) << es;
}

// g is never called from main and h only from g, so both go, h's prototype with them; a library
// joined alone, with no main, keeps every function.
TEST(GlslEsAssembly, LeavesOutFunctionsThatMainNeverReaches) {
    std::string es = assemble({mainSource, librarySource});
    EXPECT_EQ(es.find("void g("), std::string::npos) << es;
    EXPECT_EQ(es.find("void h("), std::string::npos) << es;
    // Without main (a library alone) nothing is left out.
    std::string library = assemble({librarySource});
    EXPECT_NE(library.find("void g("), std::string::npos) << library;
    EXPECT_NE(library.find("void h("), std::string::npos) << library;
}

// helper is called only through pick, so reaching it means reading calls through macro bodies.
// #undef pick before the library's #define half shows that each source's macros end before the
// next source begins.
TEST(GlslEsAssembly, EndsEachSourcesMacrosWithItAndFollowsCallsThroughThem) {
    const char *macroMain =
        "#define pick(x) helper(x)\n"
        "out vec4 o;\n"
        "float helper(float x)\n"
        "{\n"
        "    return x;\n"
        "}\n"
        "void main()\n"
        "{\n"
        "    o = vec4(pick(1.));\n"
        "}\n";
    std::string es = assemble({macroMain, librarySource});
    EXPECT_NE(es.find("float helper(float x)"), std::string::npos) << es;
    EXPECT_LT(es.find("#undef pick"), es.find("#define half"));
    EXPECT_NE(es.find("#undef half"), std::string::npos);
}

// This source has no version line and no out variable: the assembly declares lumenfallsFragColor
// in place of gl_FragColor and turns texture2D into texture. mainSource declares its own out, so
// no such variable is added there.
TEST(GlslEsAssembly, TranslatesTheDesktopFragmentOutputAndTextureLookups) {
    const char *legacy =
        "uniform sampler2D iChannel0;\n"
        "void main()\n"
        "{\n"
        "    gl_FragColor = texture2D(iChannel0, gl_FragCoord.xy);\n"
        "}\n";
    std::string es = assemble({legacy});
    EXPECT_NE(es.find("out vec4 lumenfallsFragColor;"), std::string::npos) << es;
    EXPECT_NE(es.find("lumenfallsFragColor = texture(iChannel0, gl_FragCoord.xy);"),
              std::string::npos)
        << es;
    EXPECT_EQ(assemble({mainSource}).find("lumenfallsFragColor"), std::string::npos);
}

// Sources whose items the line breaks do not delimit, and conditional branches, with the
// whole join after the version line and the precision defaults.
struct JoinCase {
    const char *name;
    std::vector<const char *> sources;
    const char *joined;
};

// Traced: in the first case c() is unreached and goes while the rest get a line each; in the
// second, S and s are one declaration because no ';' comes before s, and the second source's Block
// and T go as repeats though Block is laid out on one line; in the fifth, v under #ifdef B lies
// inside the earlier #ifdef A copy and u under #ifndef A repeats the unconditional u, so both go;
// in the last, each k gets the same LUMENFALLS_DECLARED_0 guard, so whichever is compiled first
// defines it.
const JoinCase joinCases[] = {
    {"items that share a line are split, and each is reached or left out alone",
     {"out vec4 o;\n"
      "uniform float u; float a(){return u;} float b(){return a();} void c(){}\n"
      "void main(){ o = vec4(b()); }\n"},
     "out vec4 o;\n"
     "uniform float u;\n"
     "float a(){return u;}\n"
     "float b(){return a();}\n"
     "void main(){ o = vec4(b()); }\n"},
    {"interface blocks, structs and layout qualifiers are declarations until their ';'",
     {"layout(std140) uniform;\n"
      "layout(std140) uniform Block\n"
      "{\n"
      "    vec4 c;\n"
      "} block;\n"
      "uniform Shade { float shade; };\n"
      "struct S {\n"
      "    float a;\n"
      "}\n"
      "s; struct T { float b; };\n"
      "void main(){ block.c; }\n",
      "layout(std140) uniform Block { vec4 c; } block;\n"
      "struct T { float b; };\n"},
     "layout(std140) uniform;\n"
     "layout(std140) uniform Block\n"
     "{\n"
     "    vec4 c;\n"
     "} block;\n"
     "uniform Shade { float shade; };\n"
     "struct S {\n"
     "    float a;\n"
     "}\n"
     "s;\n"
     "struct T { float b; };\n"
     "void main(){ block.c; }\n"},
    {"preprocessor lines inside a function stay in it, their brackets and semicolons unread",
     {"void main()\n"
      "{\n"
      "#define CLOSE(x) x; }\n"
      "#ifdef A\n"
      "    float f = 1.;\n"
      "#endif\n"
      "}\n"},
     "void main()\n"
     "{\n"
     "#define CLOSE(x) x; }\n"
     "#ifdef A\n"
     "    float f = 1.;\n"
     "#endif\n"
     "}\n"},
    {"a declaration in each branch of one conditional is written in each",
     {"#if A\n"
      "uniform float u;\n"
      "#elif B\n"
      "#ifdef C\n"
      "#else\n"
      "uniform  float u;\n"
      "#endif\n"
      "#else\n"
      "uniform float u;\n"
      "#endif\n"},
     "#if A\n"
     "uniform float u;\n"
     "#elif B\n"
     "#ifdef C\n"
     "#else\n"
     "uniform  float u;\n"
     "#endif\n"
     "#else\n"
     "uniform float u;\n"
     "#endif\n"},
    {"a declaration that an earlier copy's branch encloses is left out",
     {"uniform float u;\n"
      "#ifdef A\n"
      "uniform float v;\n"
      "#ifdef B\n"
      "uniform float v;\n"
      "#endif\n"
      "#endif\n",
      "#ifndef A\n"
      "uniform float u;\n"
      "#endif\n"},
     "uniform float u;\n"
     "#ifdef A\n"
     "uniform float v;\n"
     "#ifdef B\n"
     "#endif\n"
     "#endif\n"
     "#ifndef A\n"
     "#endif\n"},
    {"copies that may both be compiled are each guarded, so that the first compiled stays",
     {"#ifdef A\n"
      "const float k = 1.;\n"
      "#endif\n"
      "#ifdef B\n"
      "const float k = 1.;\n"
      "#endif\n",
      "const float k = 1.;\n"},
     "#ifdef A\n"
     "#ifndef LUMENFALLS_DECLARED_0\n"
     "#define LUMENFALLS_DECLARED_0\n"
     "const float k = 1.;\n"
     "#endif\n"
     "#endif\n"
     "#ifdef B\n"
     "#ifndef LUMENFALLS_DECLARED_0\n"
     "#define LUMENFALLS_DECLARED_0\n"
     "const float k = 1.;\n"
     "#endif\n"
     "#endif\n"
     "#ifndef LUMENFALLS_DECLARED_0\n"
     "#define LUMENFALLS_DECLARED_0\n"
     "const float k = 1.;\n"
     "#endif\n"},
};

// The header also carries a sampler2D precision default, which the first test's prefix check
// leaves out; after it, each case's text must match its join exactly.
TEST(GlslEsAssembly, SplitsItemsOnTheirBracketsAndKeepsEachConditionalBranchWhole) {
    const std::string header =
        "#version 300 es\n"
        "precision highp float;\n"
        "precision highp int;\n"
        "precision highp sampler2D;\n";
    for (const JoinCase &test : joinCases) {
        std::string es = assemble(test.sources);
        ASSERT_EQ(es.rfind(header, 0), 0u) << test.name;
        EXPECT_EQ(es.substr(header.size()), test.joined) << test.name;
    }
}

// What the reference compiler says of one ES source: empty when it passes.
std::string referenceErrors(const std::string &name, const std::string &source) {
    // Each call writes its own file under the test temp directory, named by its caller, and
    // removes it after the run.
    std::string path = std::string(::testing::TempDir()) + "/lumenfalls-" + name + ".frag";
    std::ofstream(path) << source;
    // -S frag names the stage, and 2>&1 brings the compiler's error lines into the output read
    // below.
    std::string command = "glslangValidator -S frag " + path + " 2>&1", output;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) return "cannot run " + command;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    int status = pclose(pipe);
    // A pass needs a normal exit with status 0; otherwise the compiler's output is returned, or
    // "failed" when it printed nothing.
    bool passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    remove(path.c_str());
    return passed ? "" : output.empty() ? "failed" : output;
}

// The programs that the web test page links and draws; a function left out that main
// calls without a prototype, or a declaration lost, shows here already.
TEST(GlslEsAssembly, TheWebTestPagesProgramsPassTheReferenceCompilerAsEs300) {
    for (int i = 0; i < glslEsCaseCount; i++) {
        std::vector<const char *> sources;
        // Null source slots are skipped as on the page, so the text checked here is the text the
        // browser links.
        for (const char *source : glslEsCases[i].sources)
            if (source) sources.push_back(source);
        std::string es = assemble(sources);
        EXPECT_EQ(referenceErrors("case" + std::to_string(i), es), "")
            << glslEsCases[i].name << ":\n"
            << es;
    }
}

TEST(GlslEsAssembly, EveryProgramAndTheMusicShaderPassTheReferenceCompilerAsEs300) {
    for (int id = 0; id < ProgramCount; id++) {
        const ShaderProgram &program = programTable[id];
        std::vector<const char *> sources;
        // A program's sources are its symbols' sources in the program's own order; symbols[0]
        // gives the path named on a failure.
        for (int i = 0; i < program.symbolCount; i++)
            sources.push_back(symbolTable[program.symbols[i]].source);
        std::string es = assemble(sources);
        EXPECT_EQ(referenceErrors("program" + std::to_string(id), es), "")
            << "program " << id << " (" << symbolPaths[program.symbols[0]] << ")";
    }
    // The music shader is a single source, joined alone.
    const char *music[] = {glsl_music_music};
    EXPECT_EQ(referenceErrors("music", assembleEsFragmentShader(music, 1)), "");
}

}  // namespace
