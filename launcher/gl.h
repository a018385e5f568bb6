// OpenGL for the whole demo: the 1.1 functions linked from the system library, and
// the 2.0/3.0 entry points fetched by name at run time, called by their GL names.
#pragma once

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif
#include <GL/gl.h>
#include <GL/glext.h>

// Every fetched entry point, in the order they are fetched.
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

// The pointers carry a prefix so they never collide with the symbols that a system
// GL library exports under the plain names; the macros below restore the GL names.
#define LUMENFALLS_DECLARE_GL_POINTER(type, name) extern type lf_##name;
LUMENFALLS_GL_ENTRY_POINTS(LUMENFALLS_DECLARE_GL_POINTER)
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
