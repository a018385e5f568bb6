// The 36 shader symbols and the 11 programs. A library symbol that several programs
// list is compiled once and its one shader object attached to each of them; calls
// between symbols are resolved by the GL linker.
#include "shaders/shadertables.h"

#include <cstring>

#include "base/gl.h"

#define LUMENFALLS_SYMBOL_ROW(id, source, path) {0, GL_FRAGMENT_SHADER, source, 0, 0, nullptr},
ShaderSymbol symbolTable[SymbolCount] = {LUMENFALLS_SHADER_SYMBOLS(LUMENFALLS_SYMBOL_ROW)};
#undef LUMENFALLS_SYMBOL_ROW

#define LUMENFALLS_SYMBOL_PATH(id, source, path) path,
const char *const symbolPaths[SymbolCount] = {LUMENFALLS_SHADER_SYMBOLS(LUMENFALLS_SYMBOL_PATH)};
#undef LUMENFALLS_SYMBOL_PATH

int findSymbol(const char *name) {
    for (int id = 0; id < SymbolCount; id++) {
        // The file's name is what follows the path's last slash.
        const char *file = symbolPaths[id];
        for (const char *c = file; *c; c++)
            if (*c == '/') file = c + 1;
        size_t length = strlen(name);
        if (!strncmp(file, name, length) && !strcmp(file + length, ".frag")) return id;
    }
    return -1;
}

// clang-format off
static const uint16_t loadingScreenSymbols[] = {SymbolLoadingscreen};
static const uint16_t emblemSceneSymbols[]   = {SymbolEmblem, SymbolScale, SymbolDbox3, SymbolRot3, SymbolStroke,
                                                SymbolAdd, SymbolDboxemblem, SymbolNormal};
static const uint16_t postPass2Symbols[]     = {SymbolPost2, SymbolScale, SymbolRand, SymbolLfnoise, SymbolRshort,
                                                SymbolRfloat, SymbolDbox, SymbolDcircle, SymbolDlinesegment,
                                                SymbolDrhomboid, SymbolDcirclesegment, SymbolStroke, SymbolDglyph,
                                                SymbolDstring, SymbolDfloat, SymbolSmoothmin, SymbolDint, SymbolDtime,
                                                SymbolAddwindow, SymbolDvoronoi};
static const uint16_t postPass1Symbols[]     = {SymbolPost1};
static const uint16_t finalPassSymbols[]     = {SymbolFinal, SymbolRand, SymbolLfnoise, SymbolRshort, SymbolRfloat,
                                                SymbolDbox, SymbolDcircle, SymbolDlinesegment, SymbolDrhomboid,
                                                SymbolDcirclesegment, SymbolStroke, SymbolDglyph, SymbolDstring,
                                                SymbolDfloat, SymbolSmoothmin, SymbolDint, SymbolDtime, SymbolAddwindow,
                                                SymbolAddprogressbar};
static const uint16_t forestMountainsSymbols[] = {SymbolForestmountains};
static const uint16_t forestInsideSymbols[]    = {SymbolForestinside};
static const uint16_t branchSymbols[]          = {SymbolBranch};
static const uint16_t mountainsSymbols[]       = {SymbolMountains};
static const uint16_t flowersSymbols[]         = {SymbolFlowers};
static const uint16_t greetingsSymbols[]       = {SymbolGreetings};

#define U(position, glsl) {0, #glsl},
static UniformBinding loadingScreenUniforms[] = {LUMENFALLS_LOADING_SCREEN_UNIFORMS(U)};
static UniformBinding emblemSceneUniforms[]   = {LUMENFALLS_EMBLEM_SCENE_UNIFORMS(U)};
static UniformBinding postPass2Uniforms[]     = {LUMENFALLS_POST_PASS2_UNIFORMS(U)};
static UniformBinding postPass1Uniforms[]     = {LUMENFALLS_POST_PASS1_UNIFORMS(U)};
static UniformBinding finalPassUniforms[]     = {LUMENFALLS_FINAL_PASS_UNIFORMS(U)};
static UniformBinding sceneUniforms[6][10]    = {{LUMENFALLS_SCENE_UNIFORMS(U)}, {LUMENFALLS_SCENE_UNIFORMS(U)},
                                                 {LUMENFALLS_SCENE_UNIFORMS(U)}, {LUMENFALLS_SCENE_UNIFORMS(U)},
                                                 {LUMENFALLS_SCENE_UNIFORMS(U)}, {LUMENFALLS_SCENE_UNIFORMS(U)}};
#undef U

#define P(symbols, uniforms) \
    {0, sizeof symbols / sizeof symbols[0], sizeof uniforms / sizeof uniforms[0], symbols, uniforms, 0, 0, nullptr}
ShaderProgram programTable[ProgramCount] = {
    P(loadingScreenSymbols, loadingScreenUniforms),  // LoadingScreenProgram
    P(emblemSceneSymbols, emblemSceneUniforms),      // EmblemSceneProgram
    P(postPass2Symbols, postPass2Uniforms),          // PostPass2Program: with the text overlay
    P(postPass1Symbols, postPass1Uniforms),          // PostPass1Program
    P(finalPassSymbols, finalPassUniforms),          // FinalPassProgram: with the debug display
    P(forestMountainsSymbols, sceneUniforms[0]),     // ForestMountainsProgram
    P(forestInsideSymbols, sceneUniforms[1]),        // ForestInsideProgram
    P(branchSymbols, sceneUniforms[2]),              // BranchProgram
    P(mountainsSymbols, sceneUniforms[3]),           // MountainsProgram
    P(flowersSymbols, sceneUniforms[4]),             // FlowersProgram
    P(greetingsSymbols, sceneUniforms[5]),           // GreetingsProgram
};
#undef P
// clang-format on
