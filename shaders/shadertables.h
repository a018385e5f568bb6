// The shader symbols (separately compiled GLSL sources) and the programs linked
// from them: constant tables whose GL handles, statuses, logs and uniform
// locations are filled in at run time.
#pragma once

#include <cstdint>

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
    uint32_t handle;          // GL program name, 0 until linked
    uint8_t symbolCount;
    uint8_t uniformCount;
    const uint16_t *symbols;  // indices into symbolTable, in attach order
    UniformBinding *uniforms; // in lookup order; the frame addresses them by position
    int32_t linkStatus;       // 1 linked, 0 failed or not yet linked
    int32_t logLength;        // bytes of the info log, written after a failed link
    char *log;                // the info log after a failed link, else null
};

enum { SymbolCount = 36, ProgramCount = 11 };

// Programs by role.
enum {
    LoadingScreenProgram = 0,
    EmblemSceneProgram = 1,
    PostPass2Program = 2,
    PostPass1Program = 3,
    FinalPassProgram = 4,
    FirstSceneProgram = 5  // programs 5 to 10 are the six scenes
};

extern ShaderSymbol symbolTable[SymbolCount];
extern ShaderProgram programTable[ProgramCount];
extern const char *const uniformNames[24];

// Compiles the symbol unless it has a handle already (a failed compile is not retried).
void compileSymbol(ShaderSymbol &symbol);

// Creates and links a new program object from the program's symbols (compiling them
// on demand) and looks up its uniforms, also after a failed link.
void linkProgram(ShaderProgram &program, ShaderSymbol *symbols);

// Print the status of a shader or program object and, on failure, its info log.
void debugShader(uint32_t shader);
void debugProgram(uint32_t program);
