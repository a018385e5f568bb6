// The shader symbols and the programs. A library symbol that several programs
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

// Each program's symbols and uniform bindings, named after its id, then its row of the
// table: all three from the same row of the list, so a row cannot drift from its id.
#define PROGRAM(id, uniforms, ...) static const uint16_t id##Symbols[] = {__VA_ARGS__};
#include "shaders/scenelist.def"

#define LUMENFALLS_UNIFORM_BINDING(position, glsl) {0, #glsl},
#define PROGRAM(id, uniforms, ...) \
    static UniformBinding id##Uniforms[] = {uniforms(LUMENFALLS_UNIFORM_BINDING)};
#include "shaders/scenelist.def"
#undef LUMENFALLS_UNIFORM_BINDING

// clang-format off
#define PROGRAM(id, uniforms, ...)                                                                \
    {0, sizeof id##Symbols / sizeof id##Symbols[0], sizeof id##Uniforms / sizeof id##Uniforms[0], \
     id##Symbols, id##Uniforms, 0, 0, nullptr},
// clang-format on
ShaderProgram programTable[ProgramCount] = {
#include "shaders/scenelist.def"
};

#define PROGRAM(id, ...) #id,
const char *const programNames[ProgramCount] = {
#include "shaders/scenelist.def"
};
