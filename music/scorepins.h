// What the song keeps whatever its composer changes, as the music shader is generated for
// it: the tempo map, the tracks and their mix, the arrangement, the drum patterns and the
// drum releases, the number of notes in each pattern, the rows that set the key, the grid
// and the glides, and words of the image known in advance. The packer holds the score to
// them. Values stored as half floats are written as the packer's messages write them.
#pragma once

#include <cstdint>
#include <vector>

#include "score_format.h"

// The tempo map's rows as the song writes them; the last, beat and time alone, marks the
// end of the song.
struct PinnedTempoRow {
    const char *fields[4];
    int count;
};
constexpr int PinnedTempoRows = 12;
extern const PinnedTempoRow pinnedTempo[PinnedTempoRows];

// A track's instrument, and its gain, release, pre-roll and glide time as stored.
struct PinnedTrack {
    int instrument;
    const char *mix[4];
};
extern const PinnedTrack pinnedTracks[NTRK];

struct PinnedModule {
    int track;
    int start, end;  // song beats
    int pattern;
    int transposition;  // semitones
};
// The arrangement: the tracks in order, each track's modules in order of their starts.
std::vector<PinnedModule> pinnedArrangement();

// A drum pattern's notes: start and end (beats) and velocity as stored, the drum played.
struct PinnedDrumNote {
    const char *start, *end;
    int drum;
    const char *velocity;
};
struct PinnedDrumPattern {
    int pattern;
    int count;
    PinnedDrumNote notes[11];
};
constexpr int PinnedDrumPatterns = 7;
extern const PinnedDrumPattern pinnedDrumPatterns[PinnedDrumPatterns];

// The releases (beats, as stored) of the drums the score plays, and how many of the NDRM
// releases are not 0.
struct PinnedDrumRelease {
    int drum;
    const char *release;
};
constexpr int PinnedDrumReleases = 5;
extern const PinnedDrumRelease pinnedDrumReleases[PinnedDrumReleases];
constexpr int PinnedNonzeroDrumReleases = 23;

// The notes of each pattern: together they are the note-separator table.
extern const int pinnedPatternNotes[NPTN];

// A row that fixes the key, the grid or the glides: a pattern's note (index -1: any of its
// notes) with start and end (beats), pitch, slide and velocity as stored; velocity null
// where the row leaves it open.
struct PinnedNoteRow {
    int pattern;
    int index;
    const char *start, *end;
    int pitch;
    const char *velocity;
    const char *slide;
};
constexpr int PinnedNoteRows = 8;
extern const PinnedNoteRow pinnedNoteRows[PinnedNoteRows];

// Words whose raw bits are known in advance, as entries of their tables: a wrong table
// order shows here first.
struct PinnedWord {
    ScoreTable table;
    int entry;
    uint16_t raw;
};
constexpr int PinnedWords = 8;
extern const PinnedWord pinnedWords[PinnedWords];
