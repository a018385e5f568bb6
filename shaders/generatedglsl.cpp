/*
 * Looks a path up among the texts the build generates and the program carries: on a match, text
 * receives a copy; otherwise place names the program's carried copy.
 */
#include "shaders/generatedglsl.h"

#include "glsl_sources.h"

namespace {

struct GeneratedText {
    const char *file;  // path under glsl/
    const char *text;
};

const GeneratedText generatedTexts[] = {
#define GENERATED(array, path) {path, array},
    LUMENFALLS_GENERATED_TEXTS(GENERATED)
#undef GENERATED
};

}  // namespace

bool findGeneratedGlsl(const std::string &file, std::string &text, std::string &place) {
    for (const GeneratedText &generated : generatedTexts) {
        // Paths must match exactly, and the first match wins.
        if (file == generated.file) {
            text = generated.text;
            return true;
        }
    }
    place = "the program's generated " + file;
    return false;
}
