// The score packer, one for the build and for the running demo: reads the text of
// data/score.txt, holds it to what the song keeps and what the music shader can play, and
// packs it into the sequence image (half floats in RGBA8 texels, laid out as
// score_format.h says); and writes the texts that the build generates from the score,
// which the makers' mode can make again while the demo runs.
#pragma once

#include <string>
#include <vector>

// A row of the score's tempo map: a segment that starts at its beat and time and runs at
// its rates; the last row, beat and time alone, marks the end of the song.
struct TempoMapRow {
    std::string written[4];  // beat, time, beats per second, seconds per beat as the score
                             // writes them; the last row's rates empty
    double beat;             // beats of the score (one beat is a bar of twelve steps)
    double time;             // seconds
    double beatsPerSecond;   // on the last row those of the row before, as the shader has it
    double secondsPerBeat;
    int line;  // of the score
};

struct PackedScore {
    std::vector<unsigned char> image;  // ScoreTextureWidth^2 RGBA8 texels, as sequenceImage
    std::vector<TempoMapRow> tempo;
};

// Packs a score's text. False at the first fault, with error "SOURCENAME: line N: what"
// (the message of the build's packer) and packed left as it was.
bool packScore(const std::string &text, const char *sourceName, PackedScore &packed,
               std::string &error);

// The build's generated texts, byte for byte; sourceName is the score's file name that
// their first line gives. The image as the C++ array sequenceImage (score_image.cpp).
std::string scoreImageSource(const std::vector<unsigned char> &image, const char *sourceName);

// The tempo map as the music shader's constants, NTIME and the arrays pos_B, pos_t, pos_BPS
// and pos_SPB (music/tempomap.frag in the build's GLSL folder, which the music shader
// splices in), and as the C++ header tempo_map.h (tempoMap).
std::string tempoMapGlsl(const std::vector<TempoMapRow> &rows, const char *sourceName);
std::string tempoMapHeader(const std::vector<TempoMapRow> &rows, const char *sourceName);
