// The tempo map's conversions over the generated map, with the music shader's formula
// (mainSynth in glsl/music/music.frag) and its inverse.
#include "music/tempo.h"

#include <algorithm>
#include <cmath>

#include "tempo_map.h"

static_assert(NTIME >= 2, "the tempo map needs a segment and its end");

// Beats at time in segment i, whether or not time lies inside it.
static double beatInSegment(int i, double time) {
    return tempoMap[i].beat + (time - tempoMap[i].time) * tempoMap[i].beatsPerSecond;
}

double beatAtTime(double time) {
    // The entry NTIME - 1 only marks the end of the song: it starts no segment.
    int i = 0;
    while (i < NTIME - 2 && tempoMap[i + 1].time < time) ++i;
    return beatInSegment(i, time);
}

double timeAtBeat(double beat) {
    // Segment i is the first, in the order of time, that reaches beat by its last moment,
    // the next entry's time; the last segment runs on for ever. Its times are those after
    // its start (any time for the first) up to that moment.
    int i = 0;
    while (i < NTIME - 2 && beatInSegment(i, tempoMap[i + 1].time) < beat) ++i;
    double first = i > 0 ? std::nextafter(tempoMap[i].time, HUGE_VAL) : -HUGE_VAL;
    double time = tempoMap[i].time + (beat - tempoMap[i].beat) / tempoMap[i].beatsPerSecond;
    // A beat that the step forward into the segment skips comes just after its start.
    time = std::max(time, first);
    if (i < NTIME - 2) time = std::min(time, tempoMap[i + 1].time);
    // The division rounds: move to the earliest time whose beat is not below beat, a step
    // or two; beats only grow within a segment, so neither loop runs far.
    while (beatInSegment(i, time) < beat) time = std::nextafter(time, HUGE_VAL);
    while (time > first && beatInSegment(i, std::nextafter(time, -HUGE_VAL)) >= beat)
        time = std::nextafter(time, -HUGE_VAL);
    return time;
}
