// Compiling and linking again for the makers' mode. The loading's compile and link
// record a failure in the tables; here a failure leaves the tables as they were, so the
// last good program keeps drawing.
#include "shaders/reload.h"

#include "base/gl.h"
#include "shaders/shadertables.h"

static std::string shaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(length > 0 ? (size_t)length : 0, '\0');
    if (length > 0) glGetShaderInfoLog(shader, length, nullptr, &log[0]);
    while (!log.empty() && log.back() == '\0') log.pop_back();
    return log;
}

static std::string programLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(length > 0 ? (size_t)length : 0, '\0');
    if (length > 0) glGetProgramInfoLog(program, length, nullptr, &log[0]);
    while (!log.empty() && log.back() == '\0') log.pop_back();
    return log;
}

bool recompileSymbol(int id, const char *source, std::string &log) {
    ShaderSymbol &symbol = symbolTable[id];
    GLuint shader = glCreateShader(symbol.stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != 1) {
        log = shaderLog(shader);
        glDeleteShader(shader);
        return false;
    }
    if (symbol.handle) glDeleteShader(symbol.handle);
    symbol.handle = shader;
    symbol.compileStatus = 1;
    return true;
}

bool programUsesSymbol(int program, int symbol) {
    const ShaderProgram &row = programTable[program];
    for (int i = 0; i < row.symbolCount; i++)
        if (row.symbols[i] == symbol) return true;
    return false;
}

bool relinkProgram(int id, std::string &log) {
    ShaderProgram &program = programTable[id];
    GLuint object = glCreateProgram();
    for (int i = 0; i < program.symbolCount; i++) {
        const ShaderSymbol &symbol = symbolTable[program.symbols[i]];
        // A symbol that never compiled has no object to attach: the link fails and says so.
        if (symbol.handle && symbol.compileStatus == 1) glAttachShader(object, symbol.handle);
    }
    glLinkProgram(object);
    GLint status = 0;
    glGetProgramiv(object, GL_LINK_STATUS, &status);
    if (status != 1) {
        log = programLog(object);
        glDeleteProgram(object);
        return false;
    }
    if (program.handle) glDeleteProgram(program.handle);
    program.handle = object;
    program.linkStatus = 1;
    for (int i = 0; i < program.uniformCount; i++)
        program.uniforms[i].location = glGetUniformLocation(object, program.uniforms[i].name);
    return true;
}
