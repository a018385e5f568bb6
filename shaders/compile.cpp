// Compiling symbols, linking programs, and the console dumps of shader and program
// objects. Failures are recorded with their logs and never stop anything: the
// loading sequence prints them and goes on.
#include <cstdlib>

#include "base/gl.h"
#include "base/log.h"
#include "shaders/shadertables.h"

// The info log of a shader or program object in a zero-filled buffer that the caller
// owns; one byte more than GL's length keeps the text terminated if GL reports 0.
static char *readShaderLog(GLuint shader, GLint *logLength) {
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, logLength);
    char *log = (char *)calloc(*logLength + 1, 1);
    glGetShaderInfoLog(shader, *logLength, nullptr, log);
    return log;
}

static char *readProgramLog(GLuint program, GLint *logLength) {
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, logLength);
    char *log = (char *)calloc(*logLength + 1, 1);
    glGetProgramInfoLog(program, *logLength, nullptr, log);
    return log;
}

void compileSymbol(ShaderSymbol &symbol) {
    if (symbol.handle != 0) return;
    GLuint shader = glCreateShader(symbol.stage);
    glShaderSource(shader, 1, &symbol.source, nullptr);
    glCompileShader(shader);
    glGetShaderiv(shader, GL_COMPILE_STATUS, &symbol.compileStatus);
    if (symbol.compileStatus != 1) symbol.log = readShaderLog(shader, &symbol.logLength);
    symbol.handle = shader;
}

void linkProgram(ShaderProgram &program, ShaderSymbol *symbols) {
    // A program linked again (the loading screen is) keeps only the new link's log.
    free(program.log);
    program.log = nullptr;
    program.logLength = 0;
    GLuint object = glCreateProgram();
    for (int i = 0; i < program.symbolCount; i++) {
        ShaderSymbol &symbol = symbols[program.symbols[i]];
        compileSymbol(symbol);
        glAttachShader(object, symbol.handle);
    }
    glLinkProgram(object);
    glGetProgramiv(object, GL_LINK_STATUS, &program.linkStatus);
    if (program.linkStatus != 1) program.log = readProgramLog(object, &program.logLength);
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
    char *log = readShaderLog(shader, &logLength);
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
    char *log = readProgramLog(program, &logLength);
    printFailure(logLength, log);
}
