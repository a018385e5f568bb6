// The score's one upload, for the block renderer, the music benchmark and the tests.
#include "music/score.h"

#include "base/texture.h"

GLuint uploadScoreTexture(const unsigned char *image) {
    return createTexture(ScoreTextureWidth, ScoreTextureWidth, GL_NEAREST, image);
}
