// The score as the packer reads it from the text of data/score.txt, before it is checked
// and packed: every entry with the line it came from. The packer's own steps, shared by the
// build's tool (which also prints it for the statistics) and the demo's packScore.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "music/rational.h"
#include "music/scorepack.h"

struct ScoreTempoFields {
    std::vector<std::string> fields;  // beat and time, and the rates but on the last row
    int line;
};

struct ScoreTrack {
    int instrument;
    Rational gain;
    Rational release;  // beats
    Rational preroll;  // beats
    Rational glide;    // beats
    int line;
};

struct ScoreModule {
    int track;
    int start, end;  // song beats
    int pattern;
    int transposition;  // semitones
    int line;
};

struct ScoreNote {
    Rational start, end;  // beats from the module's start
    int pitch;            // semitones above C1, or a drum number
    Rational velocity;
    Rational slide;  // semitones
    int line;
};

struct ScorePattern {
    int line;  // of its header
    std::vector<ScoreNote> notes;
};

struct ScoreDrum {
    Rational release;  // beats
    int line;
};

struct ScoreSource {
    std::vector<ScoreTempoFields> tempo;
    std::map<int, ScoreTrack> tracks;      // by the track number the row gives
    std::vector<ScoreModule> arrangement;  // in the order of the text
    std::map<int, ScoreDrum> drums;        // by drum number
    std::map<int, ScorePattern> patterns;  // by pattern number
    // The first line of each section.
    int tempoLine = 0, tracksLine = 0, arrangementLine = 0, drumsLine = 0;
    int lastLine = 0;  // the text's last line, an empty one after a final line break
};

// Reads the score's text into score. False at the first fault, with error "line N: what"
// (or "not UTF-8 text: ..." for bytes that are no UTF-8).
bool readScoreText(const std::string &text, ScoreSource &score, std::string &error);

// A number of the score, exact; false with error "WHERE\"FIELD\" is not a number" (or is
// too large for a half float, or has more digits than the packer reads exactly).
bool readScoreNumber(const std::string &field, const std::string &where, Rational &value,
                     std::string &error);

// The tempo map's rows, checked as the music shader's search and its constants need them.
bool readTempoMap(const ScoreSource &score, std::vector<TempoMapRow> &rows, std::string &error);

// Holds the score to what the song keeps and the music shader can play; error names the
// first fault's line.
bool checkScore(const ScoreSource &score, std::string &error);

// The sequence image of a checked score: ScoreTextureWidth^2 RGBA8 texels.
bool packScoreImage(const ScoreSource &score, std::vector<unsigned char> &image,
                    std::string &error);
