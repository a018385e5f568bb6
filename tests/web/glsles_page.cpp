// The GLSL ES assembly in WebGL 2 itself: each program of glslescases.cpp joined as the
// web backend joins it at a link, linked with a pass-through vertex shader, drawn into the
// page's canvas of one pixel and read back. The results go to window.glslesResults, for
// glsles_link_test.js; window.glslesDone tells that all are there.
#include <GLES3/gl3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <string>
#include <vector>

#include "platform/web/glsles.h"
#include "tests/web/glslescases.h"

// clang-format off
EM_JS(void, reportCase, (const char *name, const char *problem, const char *joined,
                         const unsigned char *pixel, const unsigned char *expected), {
    window.glslesResults = window.glslesResults || [];
    window.glslesResults.push({
        name: UTF8ToString(name), problem: UTF8ToString(problem), joined: UTF8ToString(joined),
        pixel: Array.from(HEAPU8.subarray(pixel, pixel + 4)),
        expected: Array.from(HEAPU8.subarray(expected, expected + 4))});
});

// Called once on each path out of main: with the reason when no case could run, or with an empty
// string after every case has been reported, so the page always ends by setting window.glslesDone.
EM_JS(void, reportDone, (const char *problem), {
    window.glslesDone = {problem: UTF8ToString(problem)};
});
// clang-format on

namespace {

// Returns the shader even when it fails to compile. problem is only written on failure, so callers
// pass it empty, test it afterwards and delete the returned shader themselves. A log longer than
// the 4096-byte buffer is cut.
GLuint compiled(GLenum stage, const char *source, std::string &problem) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
        char log[4096] = "";
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        problem = std::string("the shader does not compile: ") + log;
    }
    return shader;
}

// Links the case's joined shader and draws one pixel with it; an empty problem when the
// pixel could be read.
std::string drawCase(const GlslEsCase &test, GLuint vertexShader, const std::string &joined,
                     unsigned char *pixel) {
    std::string problem;
    // problem is empty here, so any text after this call means the joined source did not compile.
    GLuint fragmentShader = compiled(GL_FRAGMENT_SHADER, joined.c_str(), problem);
    if (!problem.empty()) {
        glDeleteShader(fragmentShader);
        return problem;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    // The location must be bound before glLinkProgram to take effect; 0 is the attribute array
    // that main fills with the triangle's corners.
    glBindAttribLocation(program, 0, "position");
    glLinkProgram(program);
    // The program keeps an attached shader until the program is deleted, so the fragment shader
    // can be flagged now and goes with the program; the vertex shader is shared by all cases and
    // stays.
    glDeleteShader(fragmentShader);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        char log[4096] = "";
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        glDeleteProgram(program);
        return std::string("the program does not link: ") + log;
    }
    glUseProgram(program);

    // Every uniform block reads 1 in each float.
    GLint blocks = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
    std::vector<GLuint> buffers((size_t)blocks);
    if (blocks > 0) glGenBuffers(blocks, buffers.data());
    for (GLint block = 0; block < blocks; block++) {
        GLint size = 0;  // bytes
        glGetActiveUniformBlockiv(program, (GLuint)block, GL_UNIFORM_BLOCK_DATA_SIZE, &size);
        // Rounds the block's byte size up to whole floats: 20 bytes give (20 + 3) / 4 = 5 floats,
        // uploaded as 20 bytes. The case colours count on these ones, e.g. tints.tint of vec4(1.)
        // leaves the colour unchanged.
        std::vector<float> ones((size_t)(size + 3) / 4, 1.0f);
        glBindBuffer(GL_UNIFORM_BUFFER, buffers[(size_t)block]);
        glBufferData(GL_UNIFORM_BUFFER, (GLsizeiptr)(ones.size() * 4), ones.data(), GL_STATIC_DRAW);
        // Binding point equals block index, so each block reads its own buffer.
        glUniformBlockBinding(program, (GLuint)block, (GLuint)block);
        glBindBufferBase(GL_UNIFORM_BUFFER, (GLuint)block, buffers[(size_t)block]);
    }

    // A pixel that the draw never writes keeps this grey, which is none of the case levels 0, 51,
    // 153 or 255.
    glClearColor(0.5f, 0.5f, 0.5f, 0.5f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    // Only one error is fetched, and it may come from any GL call since the last glGetError, not
    // just the draw and read.
    GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        problem = "GL error " + std::to_string(error) + " drawing " + test.name;

    // Frees what this case made, leaving the vertex buffer, texture and vertex shader that main
    // shares across cases.
    if (blocks > 0) glDeleteBuffers(blocks, buffers.data());
    glUseProgram(0);
    glDeleteProgram(program);
    return problem;
}

}  // namespace

int main() {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    // Without antialiasing the pixel read back is the fragment's own output, not a multisample
    // resolve.
    attributes.antialias = 0;
    // WebGL 2 is needed for the #version 300 es shaders that the assembly writes.
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context("#canvas", &attributes);
    // A failed creation returns a handle of 0 or below; the page still ends by setting
    // window.glslesDone, with the reason.
    if (context <= 0) {
        reportDone("no WebGL 2 context");
        return 0;
    }
    emscripten_webgl_make_context_current(context);

    std::string problem;
    const char *vertexSource =
        "#version 300 es\n"
        "in vec4 position;\n"
        "void main() { gl_Position = position; }\n";
    GLuint vertexShader = compiled(GL_VERTEX_SHADER, vertexSource, problem);
    if (!problem.empty()) {
        reportDone(("the vertex shader: " + problem).c_str());
        return 0;
    }
    // One triangle over the whole canvas.
    const GLfloat corners[] = {-1, -1, 3, -1, -1, 3};
    GLuint vertexBuffer = 0;
    glGenBuffers(1, &vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // Two floats per vertex, tightly packed: the corners (-1,-1), (3,-1) and (-1,3) put the long
    // edge on x + y = 2, through (1,1), so the triangle covers the whole clip square.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    // The texel on unit 0.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // A sampler uniform that nothing sets reads unit 0, so iChannel0 samples this texture.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Nearest minification makes the single-level texture complete without mipmaps; the default
    // minification filter needs mipmaps and would leave it incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, glslEsCaseTexel);
    glViewport(0, 0, 1, 1);

    for (int i = 0; i < glslEsCaseCount; i++) {
        const GlslEsCase &test = glslEsCases[i];
        std::vector<const char *> sources;
        for (const char *source : test.sources)
            if (source) sources.push_back(source);
        std::string joined = assembleEsFragmentShader(sources.data(), (int)sources.size());
        // Zeroed so that a case failing before the read reports 0, 0, 0, 0.
        unsigned char pixel[4] = {0, 0, 0, 0};
        std::string caseProblem = drawCase(test, vertexShader, joined, pixel);
        // reportCase copies the strings and bytes into JavaScript at once, so joined and pixel may
        // go out of scope after it.
        reportCase(test.name, caseProblem.c_str(), joined.c_str(), pixel, test.colour);
    }
    reportDone("");
    return 0;
}
