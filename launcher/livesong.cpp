// The score's text and the music shader's spliced text are kept as last built, so that a
// save that changes neither renders nothing. The music shader splices the texts that the
// build generates from the score's layout and tempo map as the program carries them, so
// that it is built again on a machine without the build's folder too.
#include "launcher/livesong.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "base/gl.h"
#include "base/log.h"
#include "launcher/live.h"
#include "music/audio.h"
#include "music/scorepack.h"
#include "music/sfxrenderer.h"
#include "music/songreload.h"
#include "platform/platform.h"
#include "shaders/generatedglsl.h"
#include "shaders/splice.h"

static const char *const scoreName = "data/score.txt";
static const char *const musicName = "music/music.frag";
static std::string scoreText;                    // the text of the score last packed
static PackedScore packedScore;                  // the score the song was last made from
static std::vector<unsigned char> loadingImage;  // the tree's score as the loading renders it
static std::string musicText;                    // the music shader's spliced text last built
static bool musicTextKnown = false;              // musicText holds the tree's text
static bool scoreFailed = false, musicFailed = false;

static std::string scorePath() { return liveTree + "/" + scoreName; }

// The music shader spliced from the tree; false after logging why. The generated texts
// it splices are the program's own, and they are the tree's too: the score's layout is
// the one compiled into the packer that packs the tree's score, and the packer refuses a
// tempo section whose numbers differ from the song's pinned tempo map, so the tree's tempo
// map is the one the program was built with.
static bool readMusicSource(std::string &text, std::vector<SourceLine> &origins) {
    std::string error;
    if (spliceGlsl(liveTree + "/glsl", musicName, text, error, &origins, findGeneratedGlsl))
        return true;
    logPrintf("Live: %s\n", error.c_str());
    return false;
}

void startLiveSong() {
    if (!readWholeFile(scorePath(), scoreText)) {
        logPrintf("Live: %s holds no %s; the song is the built-in one\n", liveTree.c_str(),
                  scoreName);
    } else {
        std::string error;
        if (packScore(scoreText, scoreName, packedScore, error)) {
            loadingImage = packedScore.image;
            sfxScoreImage = loadingImage.data();
        } else {
            logPrintf("Live: %s\n", error.c_str());
            scoreFailed = true;
        }
    }
    std::vector<SourceLine> origins;
    musicTextKnown = readMusicSource(musicText, origins);
    if (platformWatchFolder((liveTree + "/data").c_str()) != 0)
        logPrintf("Live: %s/data cannot be watched; changes of the score are not seen\n",
                  liveTree.c_str());
}

// The music shader of text compiled and linked; 0 after logging the compiler's or the
// linker's message with the edited file's lines.
static GLuint buildMusicProgram(const std::string &text, const std::vector<SourceLine> &origins) {
    GLuint shader = glCreateShader(GL_FRAGMENT_SHADER);
    const char *source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(length > 0 ? (size_t)length : 0, '\0');
    if (status != 1) {
        if (length > 0) glGetShaderInfoLog(shader, length, nullptr, &log[0]);
        log.resize(log.find('\0') == std::string::npos ? log.size() : log.find('\0'));
        logPrintf("Live: glsl/%s does not compile:\n%s", musicName,
                  mapCompilerLog(log, origins).c_str());
        glDeleteShader(shader);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, shader);
    glLinkProgram(program);
    glDeleteShader(shader);
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status != 1) {
        logPrintf("Live: the music shader does not link\n");
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

void reloadLiveSong() {
    std::string text;
    std::vector<SourceLine> origins;
    if (musicTextKnown && readMusicSource(text, origins) && text != musicText) {
        GLuint program = buildMusicProgram(text, origins);
        musicFailed = program == 0;
        if (program) {
            musicText.swap(text);
            logPrintf("Live: the music shader built again; rendering the song again\n");
            startSongReload(packedScore.image.empty() ? sfxScoreImage : packedScore.image.data(),
                            program);
        }
    }
    if (readWholeFile(scorePath(), text) && text != scoreText) {
        scoreText.swap(text);
        PackedScore packed;
        std::string error;
        scoreFailed = !packScore(scoreText, scoreName, packed, error);
        if (scoreFailed) {
            logPrintf("Live: %s; the song plays on as it was\n", error.c_str());
        } else {
            packedScore = packed;
            startSongReload(packedScore.image.data(), 0);
        }
    }
    if (scoreFailed)
        liveFailure = scoreName;
    else if (musicFailed)
        liveFailure = std::string("glsl/") + musicName;
}

void stepLiveSong() {
    // Half of each frame's time goes to the song while it is rendered again, at least a
    // 60th's share: on a slow renderer frames are long, and a fixed share would take minutes.
    static auto lastStep = std::chrono::steady_clock::now();
    auto now = std::chrono::steady_clock::now();
    double frame = std::chrono::duration<double>(now - lastStep).count();
    lastStep = now;
    if (!songReloadBusy()) return;
    // Paused, the blocks at the playhead are written too, and the device sought afresh.
    double playhead = readDemoClock();
    if (stepSongReload(playhead, std::max(ReloadStepBudget, std::min(0.5 * frame, 1.0)),
                       paused != 0))
        seekLive(playhead);
}
