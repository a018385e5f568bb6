// The loading screen and shader-file pictures. A shader file becomes one more symbol
// beside the library symbols it names, and linkProgram links them like every program
// of the demo, so their logs are read the same way.
#include "offline/picture.h"

#include <chrono>
#include <cstdio>
#include <vector>

#include "base/constants.h"
#include "base/gl.h"
#include "base/quad.h"
#include "launcher/startup.h"
#include "shaders/fonttexture.h"
#include "shaders/shadertables.h"

// The uniforms a shader file may declare; one it lacks gets location -1, which makes
// its upload do nothing.
enum ShaderFileUniform { FileResolution, FileTime, FileFont, FileFontWidth, FileUniformCount };

// Links the shader file's text (symbol 0) with the chosen library symbols (1 onwards,
// compiled in the symbol table as loading compiles them). Its GL name, or 0 with the
// first failing log in error.
static uint32_t linkShaderFile(const CaptureOptions &options, const std::string &text,
                               UniformBinding *uniforms, std::string &error) {
    std::vector<ShaderSymbol> symbols = {{0, GL_FRAGMENT_SHADER, text.c_str(), 0, 0, nullptr}};
    for (int id : options.symbols) {
        compileSymbol(symbolTable[id]);
        symbols.push_back(symbolTable[id]);
    }
    std::vector<uint16_t> ids;
    for (size_t i = 0; i < symbols.size(); i++) ids.push_back((uint16_t)i);
    ShaderProgram program = {
        0, (uint8_t)ids.size(), FileUniformCount, ids.data(), uniforms, 0, 0, nullptr};
    linkProgram(program, symbols.data());
    for (size_t i = 0; i < symbols.size(); i++)
        if (symbols[i].compileStatus != 1) {
            std::string name = i == 0 ? options.shaderPath
                                      : std::string("glsl/") + symbolPaths[options.symbols[i - 1]];
            error = name + " does not compile:\n" + symbols[i].log;
            return 0;
        }
    if (program.linkStatus != 1) {
        error =
            std::string(options.shaderPath) + " does not link with its symbols:\n" + program.log;
        return 0;
    }
    return program.handle;
}

// Links the loading screen with the start-up's own step, as the demo does: its program
// and uniform locations then live in the program table.
static uint32_t linkLoadingScreen(std::string &error) {
    runStartupStep(StepLoadingScreen);
    const ShaderProgram &program = programTable[LoadingScreenProgram];
    const ShaderSymbol &symbol = symbolTable[program.symbols[0]];
    if (symbol.compileStatus != 1) {
        error = std::string("the loading screen does not compile:\n") + symbol.log;
        return 0;
    }
    if (program.linkStatus != 1) {
        error = std::string("the loading screen does not link:\n") + program.log;
        return 0;
    }
    return program.handle;
}

bool drawPicture(const CaptureOptions &options, const std::string &shaderText, std::string &error) {
    UniformBinding uniforms[FileUniformCount] = {
        {-1, "iResolution"}, {-1, "iTime"}, {-1, "iFont"}, {-1, "iFontWidth"}};
    const bool loading = options.mode == CaptureLoading;
    uint32_t program =
        loading ? linkLoadingScreen(error) : linkShaderFile(options, shaderText, uniforms, error);
    if (!program) return false;
    if (options.font) {
        uploadFontTexture();
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, fontTexture);
        glActiveTexture(GL_TEXTURE0);
    }

    // The first draw also pays the driver's compile of the program (llvmpipe compiles then).
    for (int draw = 1; draw <= options.draws; draw++) {
        auto start = std::chrono::steady_clock::now();
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program);
        if (loading) {
            glUniform2f(uniformLocation(LoadingScreenProgram, LoadingResolution),
                        (float)options.width, (float)options.height);
            glUniform1f(uniformLocation(LoadingScreenProgram, LoadingProgress), options.progress);
        } else {
            glUniform2f(uniforms[FileResolution].location, (float)options.width,
                        (float)options.height);
            glUniform1f(uniforms[FileTime].location, options.shaderTime);
            if (options.font) {
                glUniform1i(uniforms[FileFont].location, 1);
                glUniform1f(uniforms[FileFontWidth].location, (float)FontTextureWidth);
            }
        }
        drawFullscreenQuad();
        glFinish();
        double milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        printf("draw %d at %dx%d: %.1f ms\n", draw, options.width, options.height, milliseconds);
    }
    glUseProgram(0);
    return true;
}
