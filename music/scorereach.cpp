// The reach of a change of the score. Each track's walk is unrolled into its voices, a
// note of a pattern at one module, each with everything that its samples depend on and
// the beats in which it can sound; the voices of the two songs are matched in walk order
// (a longest common subsequence), and a voice left without a match reaches its beats. On a
// drum track the modules are matched the same way by what the walk's release chain reads
// of them.
#include "music/scorereach.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/constants.h"
#include "music/scoreimage.h"
#include "tempo_map.h"

static const double Infinite = HUGE_VAL;

// Everything a note's samples depend on besides the time, compared bit for bit; floats
// only, so that there is no padding.
struct VoiceSound {
    float syn, norm, trackRel, pre, slideTime;  // the track's mix
    float modOn, transp;                        // the module's place (song beats) and key
    float on, off, pitch, pan, vel, slide;      // the note (beats from the module's start)
    float rel;                                  // beats: the release in force, a drum's own
};

struct Voice {
    VoiceSound sound;
    double first, end;  // song beats: where its gate is open and the walk looks at it
};

// What a drum track's chain of releases reads of a module: its window and place, and
// each note's start, end and release.
struct ModuleWalk {
    double first, end;         // song beats: where the walk looks at the module
    std::vector<float> reads;  // mod_on, then on, off and release of each note
};

struct TrackWalk {
    VoiceSound mix;  // the track's part of every voice
    std::vector<Voice> voices;
    std::vector<ModuleWalk> modules;
};

static bool sameVoice(const Voice &a, const Voice &b) {
    return memcmp(&a.sound, &b.sound, sizeof a.sound) == 0 && a.first == b.first && a.end == b.end;
}

static bool sameModule(const ModuleWalk &a, const ModuleWalk &b) {
    return a.first == b.first && a.end == b.end && a.reads.size() == b.reads.size() &&
           memcmp(a.reads.data(), b.reads.data(), a.reads.size() * sizeof(float)) == 0;
}

// Track trk's walk as the shader does it. The module search keeps module m from the first
// beat after its start less the pre-roll (the track's first module always) until every
// module up to it has ended plus the track's release (the last module never leaves).
static TrackWalk unrollTrack(const unsigned char *image, int trk) {
    TrackWalk walk;
    VoiceSound &mix = walk.mix;
    mix = {};
    int syn = scoreInteger(image, TableTrkSyn, trk);
    mix.syn = (float)syn;
    mix.norm = scoreValue(image, TableTrkNorm, trk);
    mix.trackRel = scoreValue(image, TableTrkRel, trk);
    mix.pre = scoreValue(image, TableTrkPre, trk);
    mix.slideTime = scoreValue(image, TableTrkSlide, trk);
    bool drums = syn == DRUM_TRACK;

    int firstModule = scoreInteger(image, TableTrkSep, trk);
    int endModule = scoreInteger(image, TableTrkSep, trk + 1);
    double latestOff = -Infinite;  // song beats: the latest module end so far
    for (int m = firstModule; m < endModule; m++) {
        VoiceSound sound = mix;
        sound.modOn = scoreValue(image, TableModOn, m);
        sound.transp = scoreValue(image, TableModTransp, m);
        latestOff = std::max(latestOff, (double)scoreValue(image, TableModOff, m));
        ModuleWalk module;
        module.first = m == firstModule ? -Infinite : (double)sound.modOn - mix.pre;
        module.end = m == endModule - 1 ? Infinite : latestOff + mix.trackRel;
        module.reads.push_back(sound.modOn);

        int p = scoreInteger(image, TableModPtn, m);
        int firstNote = scoreInteger(image, TablePtnSep, p);
        int endNote = scoreInteger(image, TablePtnSep, p + 1);
        for (int n = firstNote; n < endNote; n++) {
            sound.on = scoreValue(image, TableNoteOn, n);
            sound.off = scoreValue(image, TableNoteOff, n);
            sound.pitch = scoreValue(image, TableNotePitch, n);
            sound.pan = scoreValue(image, TableNotePan, n);
            sound.vel = scoreValue(image, TableNoteVel, n);
            sound.slide = scoreValue(image, TableNoteSlide, n);
            int drum = drums ? (int)sound.pitch : -1;
            sound.rel = drums ? scoreValue(image, TableDrumRel, drum) : mix.trackRel;
            module.reads.insert(module.reads.end(), {sound.on, sound.off, sound.rel});

            // The gate is open after the onset less the pre-roll and before the end plus
            // the release; drum 0's duck lasts to the end itself. A synth gate closes along
            // a smoothstep over the release, which has no width without a positive one:
            // then the gate is counted as open until the walk leaves the module.
            double onset = (double)sound.modOn + sound.on - mix.pre;
            double first = onset;
            double end = (double)sound.modOn + sound.off + std::max(sound.rel, 0.0f);
            if (!drums && !(sound.rel > 0.0f)) end = Infinite;
            // Drum 0 ducks the synths wherever the walk looks at it unless its velocity is
            // positive and its length too: then only between its onset and its end.
            if (drums && drum == 0 &&
                !(sound.vel > 0.0f && sound.off - sound.on + mix.pre > 0.0f)) {
                first = n == firstNote ? -Infinite : onset;
                end = Infinite;
            }
            Voice voice = {sound, std::max(first, module.first), std::min(end, module.end)};
            if (voice.first < voice.end) walk.voices.push_back(voice);
        }
        walk.modules.push_back(module);
    }
    return walk;
}

// Marks the entries of a (count n) and b (count m) that a longest common subsequence
// under same(i, j) leaves out. Equal heads and tails are matched first; a middle too long
// for the table is left out whole, which is safe.
template <typename Same>
static void markUnmatched(size_t n, size_t m, Same same, std::vector<bool> &outA,
                          std::vector<bool> &outB) {
    outA.assign(n, false);
    outB.assign(m, false);
    size_t head = 0;
    while (head < n && head < m && same(head, head)) head++;
    size_t endA = n, endB = m;
    while (endA > head && endB > head && same(endA - 1, endB - 1)) endA--, endB--;
    size_t rows = endA - head, columns = endB - head;
    const size_t maxCells = (size_t)1 << 22;
    if ((rows + 1) * (columns + 1) > maxCells) {
        for (size_t i = head; i < endA; i++) outA[i] = true;
        for (size_t j = head; j < endB; j++) outB[j] = true;
        return;
    }
    // length[i][j]: the longest common subsequence of the middles' tails from i and j.
    std::vector<uint16_t> length((rows + 1) * (columns + 1), 0);
    auto at = [&](size_t i, size_t j) -> uint16_t & { return length[i * (columns + 1) + j]; };
    for (size_t i = rows; i-- > 0;)
        for (size_t j = columns; j-- > 0;)
            at(i, j) = same(head + i, head + j) ? (uint16_t)(at(i + 1, j + 1) + 1)
                                                : std::max(at(i + 1, j), at(i, j + 1));
    size_t i = 0, j = 0;
    while (i < rows && j < columns) {
        if (same(head + i, head + j)) {
            i++, j++;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            outA[head + i++] = true;
        } else {
            outB[head + j++] = true;
        }
    }
    for (; i < rows; i++) outA[head + i] = true;
    for (; j < columns; j++) outB[head + j] = true;
}

static void reachVoices(const std::vector<Voice> &voices, const std::vector<bool> &unmatched,
                        std::vector<BeatSpan> &spans) {
    for (size_t i = 0; i < voices.size(); i++)
        if (unmatched[i]) spans.push_back({voices[i].first, voices[i].end});
}

// A drum module that the walk reads differently changes the release that the next module's
// note search uses wherever the walk looks at both.
static void reachReleaseChain(const std::vector<ModuleWalk> &modules,
                              const std::vector<bool> &unmatched, std::vector<BeatSpan> &spans) {
    for (size_t u = 0; u + 1 < modules.size(); u++) {
        if (!unmatched[u]) continue;
        double first = std::max(modules[u].first, modules[u + 1].first);
        double end = std::min(modules[u].end, modules[u + 1].end);
        if (first < end) spans.push_back({first, end});
    }
}

std::vector<BeatSpan> scoreChangeBeats(const unsigned char *oldImage,
                                       const unsigned char *newImage) {
    std::vector<BeatSpan> spans;
    if (!scoreImageIsOrdered(oldImage) || !scoreImageIsOrdered(newImage))
        return {{-Infinite, Infinite}};
    for (int trk = 0; trk < NTRK; trk++) {
        TrackWalk before = unrollTrack(oldImage, trk);
        TrackWalk after = unrollTrack(newImage, trk);
        std::vector<bool> lostA, lostB;
        markUnmatched(
            before.voices.size(), after.voices.size(),
            [&](size_t i, size_t j) { return sameVoice(before.voices[i], after.voices[j]); }, lostA,
            lostB);
        reachVoices(before.voices, lostA, spans);
        reachVoices(after.voices, lostB, spans);
        // A track whose mix changed has all its voices reached already.
        bool sameMix = memcmp(&before.mix, &after.mix, sizeof before.mix) == 0;
        if (!sameMix || (int)before.mix.syn != DRUM_TRACK) continue;
        markUnmatched(
            before.modules.size(), after.modules.size(),
            [&](size_t i, size_t j) { return sameModule(before.modules[i], after.modules[j]); },
            lostA, lostB);
        reachReleaseChain(before.modules, lostA, spans);
        reachReleaseChain(after.modules, lostB, spans);
    }
    std::sort(spans.begin(), spans.end(),
              [](const BeatSpan &a, const BeatSpan &b) { return a.first < b.first; });
    std::vector<BeatSpan> joined;
    for (const BeatSpan &span : spans) {
        if (!joined.empty() && span.first <= joined.back().end)
            joined.back().end = std::max(joined.back().end, span.end);
        else
            joined.push_back(span);
    }
    return joined;
}

// Segment i of the tempo map holds the times after its start up to the next one's start
// (the first every time before, the last every time after) at the beat
// tempoMap[i].beat + (time - tempoMap[i].time) * beatsPerSecond. As the map steps back at
// some boundaries, a beat can be passed twice: these bounds look at every segment.
static double segmentStart(int i) { return i == 0 ? -Infinite : tempoMap[i].time; }
static double segmentEnd(int i) { return i == NTIME - 2 ? Infinite : tempoMap[i + 1].time; }
static double timeOfBeatIn(int i, double beat) {
    return tempoMap[i].time + (beat - tempoMap[i].beat) / tempoMap[i].beatsPerSecond;
}

// Seconds: the earliest time after which the beat can be above beat.
static double firstTimeAbove(double beat) {
    double earliest = Infinite;
    for (int i = 0; i < NTIME - 1; i++) {
        double from = std::max(segmentStart(i), timeOfBeatIn(i, beat));
        if (from < segmentEnd(i)) earliest = std::min(earliest, from);
    }
    return earliest;
}

// Seconds: the latest time before which the beat can be below beat.
static double lastTimeBelow(double beat) {
    double latest = -Infinite;
    for (int i = 0; i < NTIME - 1; i++) {
        double until = std::min(segmentEnd(i), timeOfBeatIn(i, beat));
        if (until > segmentStart(i)) latest = std::max(latest, until);
    }
    return latest;
}

std::vector<int> blocksOfBeats(const std::vector<BeatSpan> &spans, int textureSize,
                               int blockCount) {
    // The shader computes a frame's time and beat in single precision: both are off by
    // far less than this from the exact values used here.
    const double roundingFrames = 0.002 * SampleRate;
    const double blockFrames = (double)textureSize * textureSize;
    const double lead = (textureSize + 1) / 2.0;  // sample frames the sound is ahead by
    std::vector<bool> reached((size_t)blockCount, false);
    for (const BeatSpan &span : spans) {
        double firstTime = std::isinf(span.first) ? -Infinite : firstTimeAbove(span.first);
        double endTime = std::isinf(span.end) ? Infinite : lastTimeBelow(span.end);
        endTime = std::min(endTime, SongSilentAfter);
        double firstFrame = std::floor(firstTime * SampleRate - lead - roundingFrames);
        double endFrame = std::ceil(endTime * SampleRate - lead + roundingFrames);
        if (firstFrame > endFrame) continue;
        double firstBlock = std::max(0.0, std::floor(firstFrame / blockFrames));
        double lastBlock = std::min(blockCount - 1.0, std::floor(endFrame / blockFrames));
        for (double block = firstBlock; block <= lastBlock; block++) reached[(size_t)block] = true;
    }
    std::vector<int> blocks;
    for (int block = 0; block < blockCount; block++)
        if (reached[(size_t)block]) blocks.push_back(block);
    return blocks;
}
