// What a change of the score can reach: the beats, and the blocks of the sample buffer,
// where the songs of two score images can differ, worked out from the music shader's
// walk through the score's tables, so that a saved score is rendered again only there.
#pragma once

#include <cstdint>
#include <vector>

// An open span of song beats, first < beat < end; either end may be infinite.
struct BeatSpan {
    double first;  // beats
    double end;    // beats
};

// The spans where a sample of the song of oldImage can differ from the one of newImage,
// both score images of the layout of score_format.h: sorted, overlapping ones joined.
// Each note that sounds in one song and not in the other (a note of a pattern at a place
// of the arrangement, with its track's mix) reaches from its onset less its track's
// pre-roll to its end plus its release (a drum's from drum_rel), within the span in which
// the shader's walk looks at its module (which cuts notes at the module's end plus the
// track's release). On a drum track a changed module also reaches where it lies in the
// walk together with the module after it, whose search for sounding notes uses the
// release of the last drum looked at before it. An image out of the order that the walk
// counts on gives the whole song.
std::vector<BeatSpan> scoreChangeBeats(const unsigned char *oldImage,
                                       const unsigned char *newImage);

// The blocks (of textureSize x textureSize sample frames each, blockCount in all) that
// hold samples at a time of one of spans, ascending: a block's frame k carries the song at
// (k + (textureSize + 1) / 2) / 44100 s. The spans are widened by the shader's rounding
// of times and beats in single precision, and end where the shader's song falls silent.
std::vector<int> blocksOfBeats(const std::vector<BeatSpan> &spans, int textureSize, int blockCount);
