// OpenGL for the whole demo: the 1.1 functions linked from the system library, and
// the 2.0/3.0 entry points fetched by name at run time, called by their GL names.
#pragma once

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif
#include <GL/gl.h>
#include <GL/glext.h>

// The entry points the demo needs, in the order they are fetched; a context without
// one of them cannot run the demo.
#define LUMENFALLS_GL_ENTRY_POINTS(X)                        \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                 \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)       \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                   \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)         \
    X(PFNGLCREATESHADERPROC, glCreateShader)                 \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)               \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                 \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)               \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                 \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                   \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                     \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)     \
    X(PFNGLUNIFORM2FPROC, glUniform2f)                       \
    X(PFNGLUNIFORM1FPROC, glUniform1f)                       \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)           \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)           \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D) \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)               \
    X(PFNGLUNIFORM1IPROC, glUniform1i)

// Entry points only the offline program, the makers' mode, the benchmarks and the tests
// use: fetched with the others, never required of the demo's context.
#define LUMENFALLS_GL_TOOL_ENTRY_POINTS(X)                       \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus) \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)         \
    X(PFNGLDELETESHADERPROC, glDeleteShader)                     \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                   \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                         \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                         \
    X(PFNGLBUFFERDATAPROC, glBufferData)                         \
    X(PFNGLMAPBUFFERPROC, glMapBuffer)                           \
    X(PFNGLUNMAPBUFFERPROC, glUnmapBuffer)                       \
    X(PFNGLUNIFORM1IVPROC, glUniform1iv)

// The pointers carry a prefix so they never collide with the symbols that a system
// GL library exports under the plain names; the macros below restore the GL names.
#define LUMENFALLS_DECLARE_GL_POINTER(type, name) extern type lf_##name;
LUMENFALLS_GL_ENTRY_POINTS(LUMENFALLS_DECLARE_GL_POINTER)
LUMENFALLS_GL_TOOL_ENTRY_POINTS(LUMENFALLS_DECLARE_GL_POINTER)
#undef LUMENFALLS_DECLARE_GL_POINTER

#define glGetProgramiv lf_glGetProgramiv
#define glGetProgramInfoLog lf_glGetProgramInfoLog
#define glGetShaderiv lf_glGetShaderiv
#define glGetShaderInfoLog lf_glGetShaderInfoLog
#define glCreateShader lf_glCreateShader
#define glCreateProgram lf_glCreateProgram
#define glShaderSource lf_glShaderSource
#define glCompileShader lf_glCompileShader
#define glAttachShader lf_glAttachShader
#define glLinkProgram lf_glLinkProgram
#define glUseProgram lf_glUseProgram
#define glGetUniformLocation lf_glGetUniformLocation
#define glUniform2f lf_glUniform2f
#define glUniform1f lf_glUniform1f
#define glGenFramebuffers lf_glGenFramebuffers
#define glBindFramebuffer lf_glBindFramebuffer
#define glFramebufferTexture2D lf_glFramebufferTexture2D
#define glActiveTexture lf_glActiveTexture
#define glUniform1i lf_glUniform1i
#define glCheckFramebufferStatus lf_glCheckFramebufferStatus
#define glDeleteFramebuffers lf_glDeleteFramebuffers
#define glDeleteShader lf_glDeleteShader
#define glDeleteProgram lf_glDeleteProgram
#define glGenBuffers lf_glGenBuffers
#define glBindBuffer lf_glBindBuffer
#define glBufferData lf_glBufferData
#define glMapBuffer lf_glMapBuffer
#define glUnmapBuffer lf_glUnmapBuffer
#define glUniform1iv lf_glUniform1iv

// Logs the GL and GLSL version texts (no line break) and fetches every entry point
// through the platform's lookup.
void loadGlEntryPoints();

// Null when the context offers what the demo needs (its fetched entry points,
// OpenGL 3.0 with framebuffer objects, GLSL 1.30), else a text naming what is missing.
const char *missingGlFeature();
