// Compiling symbols, linking programs, and the console dumps of shader and program
// objects. Failures are recorded with their logs and never stop anything: the
// loading sequence prints them and goes on.
#include <cstdlib>

#include "launcher/gl.h"
#include "launcher/log.h"
#include "shaders/shadertables.h"

void compileSymbol(ShaderSymbol &symbol) {
    if (symbol.handle != 0) return;
    GLuint shader = glCreateShader(symbol.stage);
    glShaderSource(shader, 1, &symbol.source, nullptr);
    glCompileShader(shader);
    glGetShaderiv(shader, GL_COMPILE_STATUS, &symbol.compileStatus);
    if (symbol.compileStatus != 1) {
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &symbol.logLength);
        // One byte more than GL asks for keeps the text terminated if it reports 0.
        symbol.log = (char *)calloc(symbol.logLength + 1, 1);
        glGetShaderInfoLog(shader, symbol.logLength, nullptr, symbol.log);
    }
    symbol.handle = shader;
}

void linkProgram(ShaderProgram &program, ShaderSymbol *symbols) {
    GLuint object = glCreateProgram();
    for (int i = 0; i < program.symbolCount; i++) {
        ShaderSymbol &symbol = symbols[program.symbols[i]];
        compileSymbol(symbol);
        glAttachShader(object, symbol.handle);
    }
    glLinkProgram(object);
    glGetProgramiv(object, GL_LINK_STATUS, &program.linkStatus);
    if (program.linkStatus != 1) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &program.logLength);
        program.log = (char *)calloc(program.logLength + 1, 1);
        glGetProgramInfoLog(object, program.logLength, nullptr, program.log);
    }
    for (int i = 0; i < program.uniformCount; i++)
        program.uniforms[i].location = glGetUniformLocation(object, program.uniforms[i].name);
    program.handle = object;
}

static void printFailure(GLint logLength, char *log) {
    logPrintf("    FAILED.\n");
    logPrintf("    Log length: %d\n", logLength);
    logPrintf("    Error messages:\n%s\n", log);
    free(log);
}

void debugShader(uint32_t shader) {
    logPrintf("    Debugging shader with handle %d.\n", (int)shader);
    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == 1) {
        logPrintf("    Shader compilation successful.\n");
        return;
    }
    GLint logLength = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
    char *log = (char *)calloc(logLength + 1, 1);
    glGetShaderInfoLog(shader, logLength, nullptr, log);
    printFailure(logLength, log);
}

void debugProgram(uint32_t program) {
    logPrintf("    Debugging program with handle %d.\n", (int)program);
    GLint status = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status == 1) {
        logPrintf("    Program linking successful.\n");
        return;
    }
    GLint logLength = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &logLength);
    char *log = (char *)calloc(logLength + 1, 1);
    glGetProgramInfoLog(program, logLength, nullptr, log);
    printFailure(logLength, log);
}
