// Build-time tool: packs the score into the sequence image and writes its tempo map, with
// the packer that the demo runs too (music/scorepack.cpp); a fault of the score stops the
// build, naming its line. Built for the machine that builds, also when the program is
// cross-built.
//   packscore SCORE.txt IMAGE.cpp HEADER.h PRELUDE.frag
//     writes the image as the C++ array sequenceImage, and the tempo map as the C++ header
//     tempo_map.h and the music shader's constants (music/tempomap.frag); a file that
//     already holds its text is left alone, so that what depends on it is not rebuilt.
//   packscore --dump SCORE.txt
//     prints the score as read, its tempo map checked as the music shader needs it (what
//     the song keeps is not), for the statistics (tools/musicstats.py), a row per line:
//       tempo BEAT TIME [BEATS-PER-SECOND SECONDS-PER-BEAT]       as the score writes them
//       track TRACK INSTRUMENT GAIN RELEASE PRE-ROLL GLIDE LINE
//       module TRACK START END PATTERN TRANSPOSITION LINE
//       note PATTERN START END PITCH VELOCITY SLIDE LINE
//       drum DRUM RELEASE LINE
//     each number the double nearest to the score's, in the fewest digits that read back as
//     it; times in beats, transpositions, pitches and slides in semitones.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "music/numbertext.h"
#include "music/scorepack.h"
#include "music/scoresource.h"

static int usage() {
    fprintf(stderr,
            "usage: packscore SCORE.txt IMAGE.cpp HEADER.h PRELUDE.frag\n"
            "       packscore --dump SCORE.txt\n");
    return 2;
}

// The whole file; false with error as "[Errno N] reason: 'path'".
static bool readFile(const std::string &path, std::string &text, std::string &error) {
    FILE *file = fopen(path.c_str(), "rb");
    if (!file) {
        error = formatText("[Errno %d] %s: '%s'", errno, strerror(errno), path.c_str());
        return false;
    }
    char buffer[65536];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, got);
    bool good = !ferror(file);
    if (!good) error = formatText("[Errno %d] %s: '%s'", errno, strerror(errno), path.c_str());
    fclose(file);
    return good;
}

// Writes text to path unless the file already holds exactly it. The text goes to a
// temporary file beside the output that replaces it once complete: a failed write (a full
// disk) leaves the output as it was and no temporary file.
static bool writeIfChanged(const std::string &path, const std::string &text, std::string &error) {
    if (FILE *old = fopen(path.c_str(), "rb")) {
        // No more than the new text: the output may be a device that never ends.
        std::string held(text.size() + 1, '\0');
        held.resize(fread(&held[0], 1, held.size(), old));
        fclose(old);
        if (held == text) return true;
    }
    std::string temporary = path + ".new";
    FILE *file = fopen(temporary.c_str(), "wb");
    bool good = file && fwrite(text.data(), 1, text.size(), file) == text.size() &&
                fflush(file) == 0 && fsync(fileno(file)) == 0;
    int reason = errno;
    if (file && fclose(file) != 0 && good) good = false, reason = errno;
    if (good && rename(temporary.c_str(), path.c_str()) != 0) good = false, reason = errno;
    if (!good) {
        remove(temporary.c_str());
        error = "cannot write " + path + ": " + strerror(reason);
    }
    return good;
}

static std::string baseName(const std::string &path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

static std::string number(const Rational &value) { return shortestText(nearestDouble(value)); }

static void dumpScore(const ScoreSource &score) {
    for (const ScoreTempoFields &row : score.tempo) {
        printf("tempo");
        for (const std::string &field : row.fields) printf(" %s", field.c_str());
        printf("\n");
    }
    for (const auto &entry : score.tracks) {
        const ScoreTrack &track = entry.second;
        printf("track %d %d %s %s %s %s %d\n", entry.first, track.instrument,
               number(track.gain).c_str(), number(track.release).c_str(),
               number(track.preroll).c_str(), number(track.glide).c_str(), track.line);
    }
    for (const ScoreModule &module : score.arrangement)
        printf("module %d %d %d %d %d %d\n", module.track, module.start, module.end, module.pattern,
               module.transposition, module.line);
    for (const auto &entry : score.patterns)
        for (const ScoreNote &note : entry.second.notes)
            printf("note %d %s %s %d %s %s %d\n", entry.first, number(note.start).c_str(),
                   number(note.end).c_str(), note.pitch, number(note.velocity).c_str(),
                   number(note.slide).c_str(), note.line);
    for (const auto &entry : score.drums)
        printf("drum %d %s %d\n", entry.first, number(entry.second.release).c_str(),
               entry.second.line);
}

int main(int argc, char **argv) {
    bool dump = argc == 3 && std::string(argv[1]) == "--dump";
    if (!dump && argc != 5) return usage();
    std::string sourcePath = argv[dump ? 2 : 1], text, error;
    if (!readFile(sourcePath, text, error)) {
        fprintf(stderr, "packscore: %s\n", error.c_str());
        return 1;
    }
    if (dump) {
        // The score as read, its tempo map checked, whether or not the song keeps it.
        ScoreSource score;
        std::vector<TempoMapRow> tempo;
        if (!readScoreText(text, score, error) || !readTempoMap(score, tempo, error)) {
            fprintf(stderr, "packscore: %s: %s\n", sourcePath.c_str(), error.c_str());
            return 1;
        }
        dumpScore(score);
        return fflush(stdout) == 0 ? 0 : 1;
    }
    PackedScore packed;
    if (!packScore(text, sourcePath.c_str(), packed, error)) {
        fprintf(stderr, "packscore: %s\n", error.c_str());
        return 1;
    }
    std::string name = baseName(sourcePath);
    if (!writeIfChanged(argv[2], scoreImageSource(packed.image, name.c_str()), error) ||
        !writeIfChanged(argv[3], tempoMapHeader(packed.tempo, name.c_str()), error) ||
        !writeIfChanged(argv[4], tempoMapGlsl(packed.tempo, name.c_str()), error)) {
        fprintf(stderr, "packscore: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
