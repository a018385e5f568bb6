// The web's one step between the demo's GLSL and WebGL 2: the desktop sources that a
// program links from several shader objects, joined into the one GLSL ES 3.00 fragment
// shader that WebGL links. Plain C++, so that native tests check it too.
#pragma once

#include <string>

// The sources of one program's fragment shader objects, in attach order, as one GLSL ES
// 3.00 source: the version line "#version 300 es" and highp defaults first; each source
// without its version line and comments; a global declaration that an earlier source made
// word for word left out where the earlier copy is compiled whenever it is (in the same
// conditional branch or one that encloses it), other repeats guarded so that only the first
// one compiled counts; each source's macros undefined at its end, as if compiled alone;
// functions that main never reaches left out, as a desktop linker leaves them unresolved
// (WebGL rejects a call to a missing function even where nothing calls the caller);
// texture2D called texture, and gl_FragColor written to a declared output.
std::string assembleEsFragmentShader(const char *const *sources, int count);
