// The GLSL texts that the build generates for the music shader (its prelude from the
// score's layout, its tempo map from the score's tempo section), carried by the program,
// so that the makers' mode splices the music shader also where the build's folder is not.
#pragma once

#include <string>

// A GeneratedGlsl lookup (shaders/splice.h) over the carried texts: true with the text
// of file (music/tempomap.frag), or false with place naming what was looked for.
bool findGeneratedGlsl(const std::string &file, std::string &text, std::string &place);
