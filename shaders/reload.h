// Compiling a symbol again from a new source and linking again the programs that use it,
// while the old ones keep drawing: a program is replaced only by one that links.
#pragma once

#include <string>

// Compiles source as symbol id's new shader object. On success the symbol takes it (its
// old object is deleted; the programs linked from it keep their code) and true is
// returned; the caller points the symbol's source at the text. Otherwise the symbol stays
// as it was, and log receives the compiler's message.
bool recompileSymbol(int id, const char *source, std::string &log);

// Links program id again from its symbols' current objects. On success the program takes
// the new object, its uniforms are looked up again and true is returned; otherwise the
// last good program stays and log receives the linker's message.
bool relinkProgram(int id, std::string &log);

// Whether program id attaches symbol id.
bool programUsesSymbol(int program, int symbol);
