// What a capture's pictures and sound depend on besides its settings: the shader, score and
// font data the program carries, and the commit it was built from.
#pragma once

#include <string>

// A hash of every shader source, the music shader, the score image and the font: 16 hex
// digits that differ between builds whose pictures or sound may differ.
std::string buildDataHash();

// The commit the program was built from (git's short hash, with "-modified" when the tree
// had changes), or "unknown" outside a git checkout.
const char *buildCommit();
