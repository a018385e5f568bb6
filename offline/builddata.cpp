// The build's data as one hash (FNV-1a, 64 bits), and the commit the build recorded.
#include "offline/builddata.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "commit_id.h"
#include "glsl_sources.h"
#include "music/score.h"
#include "shaders/fonttexture.h"
#include "shaders/shadertables.h"

static void hashBytes(uint64_t &hash, const void *data, size_t bytes) {
    const unsigned char *byte = (const unsigned char *)data;
    for (size_t i = 0; i < bytes; i++) hash = (hash ^ byte[i]) * 0x100000001b3ull;
    // The length too, so that moving a byte from one text to the next changes the hash.
    for (int i = 0; i < 8; i++) hash = (hash ^ ((bytes >> (8 * i)) & 0xff)) * 0x100000001b3ull;
}

std::string buildDataHash() {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const ShaderSymbol &symbol : symbolTable)
        hashBytes(hash, symbol.source, strlen(symbol.source));
    hashBytes(hash, glsl_music_music, strlen(glsl_music_music));
    hashBytes(hash, sequenceImage, sizeof sequenceImage);
    hashBytes(hash, fontData, sizeof fontData);
    char text[17];
    snprintf(text, sizeof text, "%016" PRIx64, hash);
    return text;
}

const char *buildCommit() { return LUMENFALLS_COMMIT; }
