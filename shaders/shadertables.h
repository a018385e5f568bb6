// The shader symbols (separately compiled GLSL sources) and the programs linked
// from them: constant tables whose GL handles, statuses, logs and uniform
// locations are filled in at run time. The symbols' ids, sources and paths are
// generated from glsl/symbols.txt (glsl_sources.h); the programs' ids, symbols and
// uniform lists come from their rows in shaders/scenelist.def.
#pragma once

#include <cstdint>

#include "glsl_sources.h"

struct ShaderSymbol {
    uint32_t handle;        // GL shader name, 0 until compiled (kept after a failed compile)
    uint32_t stage;         // GL shader type
    const char *source;     // zero-terminated GLSL text
    int32_t compileStatus;  // 1 compiled, 0 failed or not yet compiled
    int32_t logLength;      // bytes of the info log, written after a failed compile
    char *log;              // the info log after a failed compile, else null
};

struct UniformBinding {
    int32_t location;  // -1 when the linked program has no such active uniform
    const char *name;
};

struct ShaderProgram {
    uint32_t handle;  // GL program name, 0 until linked
    uint8_t symbolCount;
    uint8_t uniformCount;
    const uint16_t *symbols;   // ShaderSymbolIds, in attach order
    UniformBinding *uniforms;  // in lookup order; the passes address them by the names below
    int32_t linkStatus;        // 1 linked, 0 failed or not yet linked
    int32_t logLength;         // bytes of the info log, written after a failed link
    char *log;                 // the info log after a failed link, else null
};

// Programs by role, in the order loading links them (shaders/scenelist.def).
enum ShaderProgramId {
#define PROGRAM(id, uniforms, ...) id,
#include "shaders/scenelist.def"
    ProgramCount
};

// Each program's uniforms in lookup order: X(position name, GLSL name). The passes
// upload by position name, so the order is written once, here; each program's row in
// shaders/scenelist.def names its list.
// clang-format off
#define LUMENFALLS_LOADING_SCREEN_UNIFORMS(X) \
    X(LoadingResolution, iResolution) X(LoadingProgress, iProgress)
#define LUMENFALLS_EMBLEM_SCENE_UNIFORMS(X) \
    X(EmblemTime, iTime) X(EmblemResolution, iResolution)
#define LUMENFALLS_POST_PASS2_UNIFORMS(X)                                                   \
    X(Post2FontWidth, iFontWidth) X(Post2Time, iTime) X(Post2Resolution, iResolution)      \
    X(Post2Channel0, iChannel0) X(Post2Font, iFont) X(Post2FSAA, iFSAA)
#define LUMENFALLS_POST_PASS1_UNIFORMS(X) \
    X(Post1FSAA, iFSAA) X(Post1Resolution, iResolution) X(Post1Channel0, iChannel0) X(Post1Time, iTime)
#define LUMENFALLS_EIGHT_UNIFORMS(X, prefix, glsl)                                          \
    X(prefix##0, glsl##0) X(prefix##1, glsl##1) X(prefix##2, glsl##2) X(prefix##3, glsl##3) \
    X(prefix##4, glsl##4) X(prefix##5, glsl##5) X(prefix##6, glsl##6) X(prefix##7, glsl##7)
#define LUMENFALLS_FINAL_PASS_UNIFORMS(X)                                                   \
    X(FinalFontWidth, iFontWidth) X(FinalTime, iTime) X(FinalResolution, iResolution)      \
    X(FinalChannel0, iChannel0) X(FinalFont, iFont) X(FinalShowDebugInfo, iShowDebugInfo) \
    LUMENFALLS_EIGHT_UNIFORMS(X, FinalFader, iFader) LUMENFALLS_EIGHT_UNIFORMS(X, FinalDial, iDial)
#define LUMENFALLS_SCENE_UNIFORMS(X) \
    X(SceneTime, iTime) X(SceneResolution, iResolution) LUMENFALLS_EIGHT_UNIFORMS(X, SceneFader, iFader)

// clang-format on

#define LUMENFALLS_UNIFORM_POSITION(position, glsl) position,
enum LoadingScreenUniform { LUMENFALLS_LOADING_SCREEN_UNIFORMS(LUMENFALLS_UNIFORM_POSITION) };
enum EmblemSceneUniform { LUMENFALLS_EMBLEM_SCENE_UNIFORMS(LUMENFALLS_UNIFORM_POSITION) };
enum PostPass2Uniform { LUMENFALLS_POST_PASS2_UNIFORMS(LUMENFALLS_UNIFORM_POSITION) };
enum PostPass1Uniform { LUMENFALLS_POST_PASS1_UNIFORMS(LUMENFALLS_UNIFORM_POSITION) };
enum FinalPassUniform { LUMENFALLS_FINAL_PASS_UNIFORMS(LUMENFALLS_UNIFORM_POSITION) };
enum SceneUniform { LUMENFALLS_SCENE_UNIFORMS(LUMENFALLS_UNIFORM_POSITION) };
#undef LUMENFALLS_UNIFORM_POSITION

extern ShaderSymbol symbolTable[SymbolCount];
extern ShaderProgram programTable[ProgramCount];
// The file of each symbol under glsl/, as listed in glsl/symbols.txt.
extern const char *const symbolPaths[SymbolCount];
// Each program's id as a text ("BranchProgram"), for logs and benchmarks.
extern const char *const programNames[ProgramCount];

// The id of the symbol whose file is named name (without folder and extension,
// "rshort" for text/rshort.frag), or -1.
int findSymbol(const char *name);

// The location of a uniform of a linked program, by its position in the lists above.
inline int32_t uniformLocation(int program, int position) {
    return programTable[program].uniforms[position].location;
}

// Compiles the symbol unless it has a handle already (a failed compile is not retried).
void compileSymbol(ShaderSymbol &symbol);

// Creates and links a new program object from the program's symbols (compiling them
// on demand) and looks up its uniforms, also after a failed link.
void linkProgram(ShaderProgram &program, ShaderSymbol *symbols);

// Print the status of a shader or program object and, on failure, its info log.
void debugShader(uint32_t shader);
void debugProgram(uint32_t program);
