// The web's GLSL ES assembly: a program's desktop sources joined into one ES 3.00
// fragment shader. Small sources show each rule; then every program of the program table
// and the music shader, assembled as the browser gets them, pass the reference compiler
// as GLSL ES 3.00 (WebGL 2).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "glsl_sources.h"
#include "platform/web/glsles.h"
#include "shaders/shadertables.h"

namespace {

std::string assemble(const std::vector<const char *> &sources) {
    return assembleEsFragmentShader(sources.data(), (int)sources.size());
}

size_t occurrences(const std::string &text, const std::string &part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        count++;
    return count;
}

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

TEST(GlslEsAssembly, JoinsSourcesInOrderUnderOneVersionLineWithHighpDefaults) {
    std::string es = assemble({mainSource, librarySource});
    EXPECT_EQ(es.rfind("#version 300 es\nprecision highp float;\nprecision highp int;\n", 0), 0u)
        << es;
    EXPECT_EQ(occurrences(es, "#version"), 1u);
    EXPECT_LT(es.find("void main()"), es.find("void f(in float x, out float y)\n{"));
    EXPECT_EQ(es.find("//"), std::string::npos) << "comments are left out";
    EXPECT_EQ(es.find("a comment"), std::string::npos);
}

TEST(GlslEsAssembly, KeepsAGlobalDeclarationThatLaterSourcesRepeatOnce) {
    std::string es = assemble({mainSource, librarySource});
    EXPECT_EQ(occurrences(es, "uniform vec2 iResolution;"), 1u) << es;
    EXPECT_EQ(occurrences(es, "const vec3 c = vec3(1.,0.,-1.);"), 1u) << es;
    EXPECT_EQ(occurrences(es, "void f(in float x, out float y);"), 1u) << es;
}

TEST(GlslEsAssembly, LeavesOutFunctionsThatMainNeverReaches) {
    std::string es = assemble({mainSource, librarySource});
    EXPECT_EQ(es.find("void g("), std::string::npos) << es;
    EXPECT_EQ(es.find("void h("), std::string::npos) << es;
    // Without main (a library alone) nothing is left out.
    std::string library = assemble({librarySource});
    EXPECT_NE(library.find("void g("), std::string::npos) << library;
    EXPECT_NE(library.find("void h("), std::string::npos) << library;
}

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

// What the reference compiler says of one ES source: empty when it passes.
std::string referenceErrors(const std::string &name, const std::string &source) {
    std::string path = std::string(::testing::TempDir()) + "/lumenfalls-" + name + ".frag";
    std::ofstream(path) << source;
    std::string command = "glslangValidator -S frag " + path + " 2>&1", output;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) return "cannot run " + command;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    int status = pclose(pipe);
    bool passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    remove(path.c_str());
    return passed ? "" : output.empty() ? "failed" : output;
}

TEST(GlslEsAssembly, EveryProgramAndTheMusicShaderPassTheReferenceCompilerAsEs300) {
    for (int id = 0; id < ProgramCount; id++) {
        const ShaderProgram &program = programTable[id];
        std::vector<const char *> sources;
        for (int i = 0; i < program.symbolCount; i++)
            sources.push_back(symbolTable[program.symbols[i]].source);
        std::string es = assemble(sources);
        EXPECT_EQ(referenceErrors("program" + std::to_string(id), es), "")
            << "program " << id << " (" << symbolPaths[program.symbols[0]] << ")";
    }
    const char *music[] = {glsl_music_music};
    EXPECT_EQ(referenceErrors("music", assembleEsFragmentShader(music, 1)), "");
}

}  // namespace
