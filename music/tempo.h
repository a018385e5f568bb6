// The song's tempo map in C++: the music shader's conversion from seconds to beats of the
// score (one beat is a bar of twelve steps, about 1.9 s) and its inverse, for what moves
// or shows the clock by bars. The map itself is generated from data/score.txt (tempo_map.h).
#pragma once

// The beat of the score at time (seconds), as the music shader computes it: segment i is
// the last whose start lies before time, so a time exactly on a boundary stays in the
// earlier segment; past the last entry the last segment's rate runs on, and before 0 the
// first segment's rate runs back (negative beats).
double beatAtTime(double time);

// The earliest time (seconds, to the double) at which beatAtTime reaches beat: so
// beatAtTime(timeAtBeat(beat)) is never below beat, and the bar of the time found for a
// bar's first beat is that bar. The rounded rates of the map leave small steps at some
// boundaries: a beat that the map passes twice (a step back, 0.0036 beats at 108.3871 s)
// gives its earlier time, and a beat that a step forward skips (58 at 112.1966 s) the
// moment just after the boundary, where the later segment begins. Elsewhere
// beatAtTime(timeAtBeat(beat)) is beat, to the rounding of doubles.
double timeAtBeat(double beat);
