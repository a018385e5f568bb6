// The fetched GL entry points and the check that the current context can run the
// demo at all.
#include "base/gl.h"

#include <cctype>
#include <cstdio>

#include "base/log.h"
#include "platform/platform.h"

#define LUMENFALLS_DEFINE_GL_POINTER(type, name) type lf_##name;
LUMENFALLS_GL_ENTRY_POINTS(LUMENFALLS_DEFINE_GL_POINTER)
LUMENFALLS_GL_TOOL_ENTRY_POINTS(LUMENFALLS_DEFINE_GL_POINTER)
#undef LUMENFALLS_DEFINE_GL_POINTER

static const char *glText(GLenum name) {
    const GLubyte *text = glGetString(name);
    return text ? (const char *)text : "(none)";
}

void loadGlEntryPoints() {
    logPrintf("OpenGL version %s", glText(GL_VERSION));
    logPrintf("GLSL version   %s", glText(GL_SHADING_LANGUAGE_VERSION));
#define LUMENFALLS_FETCH_GL_POINTER(type, name) lf_##name = (type)platformGetGlProcAddress(#name);
    LUMENFALLS_GL_ENTRY_POINTS(LUMENFALLS_FETCH_GL_POINTER)
    LUMENFALLS_GL_TOOL_ENTRY_POINTS(LUMENFALLS_FETCH_GL_POINTER)
#undef LUMENFALLS_FETCH_GL_POINTER
}

// Reads the "major.minor" of a GL or GLSL version text as major * 100 + minor (GLSL
// minors have two digits, GL minors one: "1.30" gives 130, "3.0" gives 300). Desktop
// texts begin with the number; OpenGL ES texts put "OpenGL ES " or "OpenGL ES GLSL ES "
// before it (WebGL 2 is "OpenGL ES 3.0 (WebGL 2.0 ...)" with "OpenGL ES GLSL ES 3.00 ...").
static int versionNumber(const char *text, int minorScale) {
    while (*text && !isdigit((unsigned char)*text)) text++;
    int major = 0, minor = 0;
    if (sscanf(text, "%d.%d", &major, &minor) != 2) return 0;
    return major * 100 + minor * minorScale;
}

const char *missingGlFeature() {
    static char missing[512];
    const GLubyte *version = glGetString(GL_VERSION);
    if (!version) return "an OpenGL context (none could be created on this display)";
#define LUMENFALLS_CHECK_GL_POINTER(type, name)                                          \
    if (!lf_##name) {                                                                    \
        snprintf(missing, sizeof missing,                                                \
                 "the OpenGL function " #name ", which this OpenGL (%s) does not offer", \
                 (const char *)version);                                                 \
        return missing;                                                                  \
    }
    LUMENFALLS_GL_ENTRY_POINTS(LUMENFALLS_CHECK_GL_POINTER)
#undef LUMENFALLS_CHECK_GL_POINTER
    const char *glsl = glText(GL_SHADING_LANGUAGE_VERSION);
    if (versionNumber((const char *)version, 10) < 300 || versionNumber(glsl, 1) < 130) {
        snprintf(missing, sizeof missing,
                 "OpenGL 3.0 with framebuffer objects and GLSL 1.30; this system offers "
                 "OpenGL %s with GLSL %s",
                 (const char *)version, glsl);
        return missing;
    }
    return nullptr;
}
