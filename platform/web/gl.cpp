// WebGL 2 beneath the demo's GL calls. The entry points are looked up by name as on the
// desktop. Shader objects keep their desktop sources until a program is linked; the link
// joins them in attach order into one GLSL ES fragment shader (glsles.cpp) and adds the one
// vertex shader that WebGL needs. The GL 1.1 calls that WebGL lacks are defined here: the
// full-screen quad's glBegin, glVertex3f and glEnd draw two triangles from a buffer.
#include <GLES3/gl3.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/web/backend.h"
#include "platform/web/glsles.h"

// emscripten's own names of its GL functions, for the ones defined again below.
extern "C" const GLubyte *emscripten_glGetString(GLenum name);

// The desktop's GL_QUADS, which WebGL does not have.
static const GLenum glQuads = 0x0007;
// The attribute that carries glVertex3f's positions.
static const GLuint vertexAttribute = 0;

static struct {
    bool current;                   // a WebGL 2 context is current
    GLuint vertexShader;            // the pass-through vertex shader, compiled once
    GLuint vertexBuffer;            // the immediate-mode vertices of a draw
    GLenum mode;                    // glBegin's primitive
    std::vector<GLfloat> vertices;  // x, y, z of each glVertex3f since glBegin
} webGl;

// A shader object as the demo sees it: its source, kept until a program is linked.
struct WebShader {
    GLenum stage;
    std::string source;
    bool compiled;
};

static std::vector<WebShader> webShaders;                  // the shader named n is entry n - 1
static std::map<GLuint, std::vector<GLuint>> attachments;  // program -> shaders, in attach order
static std::map<GLuint, std::string> joinFailures;         // program -> compile log of its join

static WebShader *webShader(GLuint shader) {
    return shader >= 1 && shader <= webShaders.size() ? &webShaders[shader - 1] : nullptr;
}

void webGlContextCreated() {
    webGl.current = true;
    static const char *const vertexSource =
        "#version 300 es\n"
        "in vec4 lumenfallsVertex;\n"
        "void main() { gl_Position = lumenfallsVertex; }\n";
    webGl.vertexShader = glCreateShader(GL_VERTEX_SHADER);
    glShaderSource(webGl.vertexShader, 1, &vertexSource, nullptr);
    glCompileShader(webGl.vertexShader);
    glGenBuffers(1, &webGl.vertexBuffer);
}

// ---- Shader objects: the desktop sources, joined at the link ------------------------

static GLuint webCreateShader(GLenum stage) {
    webShaders.push_back({stage, "", false});
    return (GLuint)webShaders.size();
}

static void webShaderSource(GLuint shader, GLsizei count, const GLchar *const *strings,
                            const GLint *lengths) {
    WebShader *object = webShader(shader);
    if (!object) return;
    object->source.clear();
    for (GLsizei i = 0; i < count; i++) {
        if (lengths && lengths[i] >= 0)
            object->source.append(strings[i], (size_t)lengths[i]);
        else
            object->source.append(strings[i]);
    }
}

// A desktop source alone is no WebGL shader (a library symbol has no main, and its
// version is not ES), so its compiling waits for the link; errors show in the link's log.
static void webCompileShader(GLuint shader) {
    if (WebShader *object = webShader(shader)) object->compiled = true;
}

static void webGetShaderiv(GLuint shader, GLenum name, GLint *value) {
    WebShader *object = webShader(shader);
    if (!object) return;
    switch (name) {
    case GL_COMPILE_STATUS: *value = object->compiled ? GL_TRUE : GL_FALSE; break;
    case GL_SHADER_TYPE: *value = (GLint)object->stage; break;
    case GL_SHADER_SOURCE_LENGTH: *value = (GLint)object->source.size() + 1; break;
    default: *value = 0; break;  // GL_INFO_LOG_LENGTH, GL_DELETE_STATUS
    }
}

static void webGetShaderInfoLog(GLuint, GLsizei size, GLsizei *length, GLchar *log) {
    if (size > 0) log[0] = 0;
    if (length) *length = 0;
}

static void webAttachShader(GLuint program, GLuint shader) {
    if (webShader(shader)) attachments[program].push_back(shader);
}

static void webLinkProgram(GLuint program) {
    std::vector<const char *> sources;
    for (GLuint shader : attachments[program])
        if (webShader(shader)->stage == GL_FRAGMENT_SHADER)
            sources.push_back(webShader(shader)->source.c_str());
    std::string joined = assembleEsFragmentShader(sources.data(), (int)sources.size());
    const char *text = joined.c_str();
    GLuint fragment = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(fragment, 1, &text, nullptr);
    glCompileShader(fragment);
    GLint compiled = GL_FALSE;
    glGetShaderiv(fragment, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        GLint length = 0;
        glGetShaderiv(fragment, GL_INFO_LOG_LENGTH, &length);
        std::string log(length > 0 ? (size_t)length : 1, '\0');
        glGetShaderInfoLog(fragment, (GLsizei)log.size(), nullptr, &log[0]);
        joinFailures[program] = "The fragment shader joined from " +
                                std::to_string(sources.size()) +
                                " shader objects does not compile as GLSL ES 3.00:\n" + log.c_str();
        glDeleteShader(fragment);
        return;  // a program never linked reports a failed link
    }
    joinFailures.erase(program);
    glAttachShader(program, webGl.vertexShader);
    glAttachShader(program, fragment);
    glBindAttribLocation(program, vertexAttribute, "lumenfallsVertex");
    glLinkProgram(program);
    glDetachShader(program, fragment);
    glDeleteShader(fragment);
}

static void webGetProgramiv(GLuint program, GLenum name, GLint *value) {
    auto failure = joinFailures.find(program);
    if (failure != joinFailures.end() && name == GL_LINK_STATUS) {
        *value = GL_FALSE;
    } else if (failure != joinFailures.end() && name == GL_INFO_LOG_LENGTH) {
        *value = (GLint)failure->second.size() + 1;
    } else {
        glGetProgramiv(program, name, value);
    }
}

static void webGetProgramInfoLog(GLuint program, GLsizei size, GLsizei *length, GLchar *log) {
    auto failure = joinFailures.find(program);
    if (failure == joinFailures.end()) {
        glGetProgramInfoLog(program, size, length, log);
        return;
    }
    GLsizei copied = 0;
    if (size > 0) {
        copied = (GLsizei)failure->second.copy(log, (size_t)size - 1);
        log[copied] = 0;
    }
    if (length) *length = copied;
}

// ---- The entry points by name ----------------------------------------------------------

struct EntryPoint {
    const char *name;
    void *function;
};

// The later GL entry points the demo fetches; the tools' extra ones are not offered here.
static const EntryPoint entryPoints[] = {
    {"glGetProgramiv", (void *)webGetProgramiv},
    {"glGetProgramInfoLog", (void *)webGetProgramInfoLog},
    {"glGetShaderiv", (void *)webGetShaderiv},
    {"glGetShaderInfoLog", (void *)webGetShaderInfoLog},
    {"glCreateShader", (void *)webCreateShader},
    {"glCreateProgram", (void *)glCreateProgram},
    {"glShaderSource", (void *)webShaderSource},
    {"glCompileShader", (void *)webCompileShader},
    {"glAttachShader", (void *)webAttachShader},
    {"glLinkProgram", (void *)webLinkProgram},
    {"glUseProgram", (void *)glUseProgram},
    {"glGetUniformLocation", (void *)glGetUniformLocation},
    {"glUniform2f", (void *)glUniform2f},
    {"glUniform1f", (void *)glUniform1f},
    {"glGenFramebuffers", (void *)glGenFramebuffers},
    {"glBindFramebuffer", (void *)glBindFramebuffer},
    {"glFramebufferTexture2D", (void *)glFramebufferTexture2D},
    {"glActiveTexture", (void *)glActiveTexture},
    {"glUniform1i", (void *)glUniform1i},
};

void *webGlProcAddress(const char *name) {
    for (const EntryPoint &entry : entryPoints)
        if (strcmp(entry.name, name) == 0) return entry.function;
    return nullptr;
}

// ---- GL 1.1 calls that WebGL lacks ------------------------------------------------------

extern "C" {

void glBegin(GLenum mode) {
    webGl.mode = mode;
    webGl.vertices.clear();
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    webGl.vertices.insert(webGl.vertices.end(), {x, y, z});
}

// GL_QUADS as GL splits each quad a b c d: the triangles a b c and a c d. Other
// primitives have the same numbers in WebGL and are drawn as they are.
void glEnd() {
    std::vector<GLfloat> triangles;
    const std::vector<GLfloat> &v = webGl.vertices;
    GLenum mode = webGl.mode;
    if (mode == glQuads) {
        for (size_t quad = 0; quad + 12 <= v.size(); quad += 12)
            for (size_t corner : {0, 1, 2, 0, 2, 3})
                triangles.insert(triangles.end(), v.begin() + quad + 3 * corner,
                                 v.begin() + quad + 3 * corner + 3);
        mode = GL_TRIANGLES;
    }
    const std::vector<GLfloat> &drawn = webGl.mode == glQuads ? triangles : v;
    if (drawn.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, webGl.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(drawn.size() * sizeof(GLfloat)), drawn.data(),
                 GL_STREAM_DRAW);
    glEnableVertexAttribArray(vertexAttribute);
    glVertexAttribPointer(vertexAttribute, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glDrawArrays(mode, 0, (GLsizei)(drawn.size() / 3));
}

void glDrawBuffer(GLenum buffer) { glDrawBuffers(1, &buffer); }

// Without a context (one that could not be made) there is no version to read, as on the
// desktop; emscripten's own function would fail instead.
const GLubyte *glGetString(GLenum name) {
    return webGl.current ? emscripten_glGetString(name) : nullptr;
}

}  // extern "C"
