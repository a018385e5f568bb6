// The packer's checks of a score it has read: what the song keeps (music/scorepins.h),
// what the music shader's searches and lists count on, and what keeps the sound finite and
// below half the sample rate (docs/song.md says why). Each names the line at fault.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "base/constants.h"
#include "music/halffloat.h"
#include "music/numbertext.h"
#include "music/scorepins.h"
#include "music/scoresource.h"

namespace {

// What the music shader makes of a synth note's pitch and glide (docs/song.md, "Ranges").
const double C1Hz = 32.7;                   // pitch 0
const double NyquistHz = SampleRate / 2.0;  // half the sample rate
const double LowestHz = 20.0;               // no note below the audible range
const double SlideSkipped = 0.001;          // glides of at most this many semitones are not played
const int VelocityEnd = 2;                  // one envelope runs over 2 - velocity beats
// Indexed by a pitch's place from C within its octave; pitchName picks from it.
const char *const pitchClasses[12] = {"C",  "Db", "D",  "Eb", "E",  "F",
                                      "Gb", "G",  "Ab", "A",  "Bb", "B"};

// Sets error and returns false, so a check can return fail(...) at once.
bool fail(std::string &error, const std::string &message) {
    error = message;
    return false;
}

std::string lineText(int line) { return "line " + std::to_string(line) + ": "; }

// What the shader reads back for value.
bool stored(const Rational &value, double &result, std::string &error) {
    uint16_t bits = 0;
    if (!storedHalf(value, bits, error)) return false;
    result = doubleOfHalf(bits);
    return true;
}

// Pinned texts read as doubles, compared with == against stored halves.
double pinned(const char *text) { return std::strtod(text, nullptr); }

// The exact value of a pinned text, for checks that compare the score's numbers as written rather
// than as stored.
Rational pinnedRational(const char *text) {
    Rational value;
    readRational(text, value);
    return value;
}

bool checkTempo(const ScoreSource &score, std::string &error) {
    // Tempo rows are compared exactly, field by field, with the pinned row of the same index.
    for (size_t index = 0; index < score.tempo.size(); index++) {
        const ScoreTempoFields &row = score.tempo[index];
        std::string where = lineText(row.line);
        // Checked before pinnedTempo is indexed, so the first row past the pinned ones is reported
        // as extra.
        if (index == size_t(PinnedTempoRows))
            return fail(error, where + "the tempo map has " + std::to_string(PinnedTempoRows) +
                                   " rows; this one is extra");
        const PinnedTempoRow &want = pinnedTempo[index];
        std::vector<Rational> got(row.fields.size());
        for (size_t i = 0; i < row.fields.size(); i++)
            if (!readScoreNumber(row.fields[i], where, got[i], error)) return false;
        // Field counts must match first; a row of 3 numbers never equals a pinned row of 4.
        bool same = int(got.size()) == want.count;
        for (int i = 0; same && i < want.count; i++)
            same = compareRationals(got[size_t(i)], pinnedRational(want.fields[i])) == 0;
        if (!same) {
            std::string wanted;
            for (int i = 0; i < want.count; i++)
                wanted += (i ? "  " : "") + std::string(want.fields[i]);
            return fail(error, where + "the tempo row must read " + wanted);
        }
    }
    // Too few rows are reported at the last row, or at the section's own line when it has none.
    if (score.tempo.size() < size_t(PinnedTempoRows)) {
        int last = score.tempo.empty() ? score.tempoLine : score.tempo.back().line;
        return fail(error, lineText(last) + "the tempo map ends after " +
                               std::to_string(score.tempo.size()) + " rows; it must have " +
                               std::to_string(PinnedTempoRows));
    }
    return true;
}

bool hasRecipe(int instrument) {
    for (const SynthRange &synth : synthRanges)
        if (synth.instrument == instrument) return true;
    return false;
}

bool checkTracks(const ScoreSource &score, std::string &error) {
    // Numbers out of range are looked for over all entries before missing tracks, so a wrongly
    // numbered track is named rather than the track it leaves missing.
    for (const auto &entry : score.tracks)
        if (entry.first < 0 || entry.first >= NTRK)
            return fail(error, lineText(entry.second.line) + "there is no track " +
                                   std::to_string(entry.first) + "; they are 0 to " +
                                   std::to_string(NTRK - 1));
    for (int track = 0; track < NTRK; track++) {
        auto found = score.tracks.find(track);
        if (found == score.tracks.end())
            return fail(error, lineText(score.tracksLine) + "track " + std::to_string(track) +
                                   " is missing from this section");
        const ScoreTrack &row = found->second;
        const PinnedTrack &want = pinnedTracks[track];
        const Rational *mix[4] = {&row.gain, &row.release, &row.preroll, &row.glide};
        double got[4];
        // The four mix values are compared as stored halves; any one failing to store ends the
        // check.
        for (int i = 0; i < 4; i++)
            if (!stored(*mix[i], got[i], error)) return false;
        bool same = row.instrument == want.instrument;
        for (int i = 0; i < 4; i++) same = same && got[i] == pinned(want.mix[i]);
        if (!same)
            return fail(error, lineText(row.line) + "track " + std::to_string(track) +
                                   " must be instrument " + std::to_string(want.instrument) +
                                   " with gain, release, pre-roll and glide stored as " +
                                   want.mix[0] + ", " + want.mix[1] + ", " + want.mix[2] + ", " +
                                   want.mix[3]);
        // synthRange in checkRanges counts on this row existing for each track that is not a drum
        // track.
        if (row.instrument != DRUM_TRACK && !hasRecipe(row.instrument))
            return fail(error, lineText(row.line) + "instrument " + std::to_string(row.instrument) +
                                   " has no row in data/scoreformat.txt, so no recipe");
    }
    return true;
}

bool checkArrangement(const ScoreSource &score, std::string &error) {
    // Pinned and score modules are walked in step, so a module out of order is reported at its own
    // line.
    std::vector<PinnedModule> modules = pinnedArrangement();
    int lastLine = score.arrangementLine;
    size_t row = 0;
    for (const PinnedModule &want : modules) {
        // The score ran out: reported at the last module read, or the section's line, with the
        // module still needed.
        if (row == score.arrangement.size())
            return fail(error, lineText(lastLine) + "the arrangement ends here; track " +
                                   std::to_string(want.track) + " needs a module " +
                                   std::to_string(want.start) + "-" + std::to_string(want.end) +
                                   " of pattern " + std::to_string(want.pattern));
        const ScoreModule &got = score.arrangement[row++];
        lastLine = got.line;
        if (got.track != want.track || got.start != want.start || got.end != want.end ||
            got.pattern != want.pattern || got.transposition != want.transposition)
            return fail(error, lineText(got.line) + "the module here must read " +
                                   std::to_string(want.track) + " " + std::to_string(want.start) +
                                   " " + std::to_string(want.end) + " " +
                                   std::to_string(want.pattern) + " " +
                                   std::to_string(want.transposition) +
                                   " (tracks in order, modules by start)");
    }
    if (row < score.arrangement.size())
        return fail(error, lineText(score.arrangement[row].line) + "the arrangement has " +
                               std::to_string(NMOD) + " modules; this one is extra");
    return true;
}

// The drums in the order of their rows.
std::vector<const ScoreDrum *> drumsInOrder(const ScoreSource &score) {
    std::vector<const ScoreDrum *> drums;
    for (const auto &entry : score.drums) drums.push_back(&entry.second);
    std::sort(drums.begin(), drums.end(),
              [](const ScoreDrum *a, const ScoreDrum *b) { return a->line < b->line; });
    return drums;
}

bool checkDrums(const ScoreSource &score, std::string &error) {
    // Range first, then presence, then sign, then the pinned releases, so each later step can look
    // drums up by number.
    for (const auto &entry : score.drums)
        if (entry.first < 0 || entry.first >= NDRM)
            return fail(error, lineText(entry.second.line) + "there is no drum " +
                                   std::to_string(entry.first) + "; they are 0 to " +
                                   std::to_string(NDRM - 1));
    for (int drum = 0; drum < NDRM; drum++)
        if (!score.drums.count(drum))
            return fail(error, lineText(score.drumsLine) + "the release of drum " +
                                   std::to_string(drum) + " is missing from this section");
    for (const auto &entry : score.drums)
        if (entry.second.release.negative)
            return fail(error, lineText(entry.second.line) + "a release cannot be negative");
    for (const PinnedDrumRelease &want : pinnedDrumReleases) {
        // want.drum is looked up with at; the presence loop above has found every drum from 0 to
        // NDRM - 1.
        const ScoreDrum &drum = score.drums.at(want.drum);
        double release = 0;
        if (!stored(drum.release, release, error)) return false;
        if (release != pinned(want.release))
            return fail(error, lineText(drum.line) + "drum " + std::to_string(want.drum) +
                                   " must have the release " + want.release);
    }
    // Counted as stored, so a written release that rounds to the half 0 counts as 0; in line
    // order, the earliest release that fails to store is the one reported.
    int nonzero = 0;
    for (const ScoreDrum *drum : drumsInOrder(score)) {
        double release = 0;
        if (!stored(drum->release, release, error)) return false;
        nonzero += release != 0;
    }
    if (nonzero != PinnedNonzeroDrumReleases)
        return fail(error, lineText(score.drumsLine) + std::to_string(nonzero) +
                               " drum releases here are not 0; there must be " +
                               std::to_string(PinnedNonzeroDrumReleases));
    return true;
}

bool checkPatterns(const ScoreSource &score, std::string &error) {
    // The patterns the song's drum tracks play, and the shortest module of each pattern.
    std::set<int> drumPatterns;
    // Built from the pinned arrangement, which checkArrangement, run earlier by checkScore, has
    // made the score's own.
    std::vector<int> shortest(NPTN, 0);
    for (const PinnedModule &module : pinnedArrangement()) {
        if (pinnedTracks[module.track].instrument == DRUM_TRACK)
            drumPatterns.insert(module.pattern);
        int length = module.end - module.start;
        int &least = shortest[size_t(module.pattern)];
        // 0 marks no module seen yet; modules of 16 and 8 beats for one pattern leave 8.
        least = least == 0 ? length : std::min(least, length);
    }
    for (int pattern = 0; pattern < NPTN; pattern++) {
        int count = pinnedPatternNotes[pattern];
        auto found = score.patterns.find(pattern);
        if (found == score.patterns.end()) {
            // The first pattern after it, or the end of the text.
            int line = score.lastLine;
            for (auto later = score.patterns.upper_bound(pattern); later != score.patterns.end();
                 ++later)
                line = std::min(line, later->second.line);
            return fail(error, lineText(line) + "pattern " + std::to_string(pattern) +
                                   " is missing; the score needs patterns 0 to " +
                                   std::to_string(NPTN - 1));
        }
        const std::vector<ScoreNote> &notes = found->second.notes;
        std::string where = "pattern " + std::to_string(pattern);
        // The note count must equal the pinned count; a surplus is reported at the first note past
        // it.
        if (notes.size() > size_t(count))
            return fail(error, lineText(notes[size_t(count)].line) + where + " must have " +
                                   std::to_string(count) + " notes; it has " +
                                   std::to_string(notes.size()) + ", the first one too many here");
        if (notes.size() < size_t(count))
            return fail(error, lineText(notes.empty() ? found->second.line : notes.back().line) +
                                   where + " ends after " + std::to_string(notes.size()) +
                                   " notes; it must have " + std::to_string(count));
        // Starts must not decrease; equal starts pass.
        for (size_t i = 1; i < notes.size(); i++)
            if (compareRationals(notes[i].start, notes[i - 1].start) < 0)
                return fail(error, lineText(notes[i].line) + "the notes of " + where +
                                       " must be in order of their starts");
        for (const ScoreNote &note : notes) {
            if (note.start.negative)
                return fail(error, lineText(note.line) + "a note cannot start before its pattern");
            // Ends are compared exactly with the whole length of the shortest module, so a note
            // may end at that module's end but not after it.
            if (compareRationals(note.end, rationalFromInteger(shortest[size_t(pattern)])) > 0)
                return fail(error, lineText(note.line) + "the note ends at beat " +
                                       shortestText(nearestDouble(note.end)) +
                                       ", after the end of the shortest module that plays " +
                                       where);
            // On a drum pattern the pitch is a drum number; checkSounding looks its release up by
            // it.
            if (drumPatterns.count(pattern) && (note.pitch < 0 || note.pitch >= NDRM))
                return fail(error, lineText(note.line) + where + " is a drum pattern; " +
                                       std::to_string(note.pitch) + " is no drum number");
        }
    }
    for (const PinnedDrumPattern &want : pinnedDrumPatterns) {
        const std::vector<ScoreNote> &notes = score.patterns.at(want.pattern).notes;
        std::vector<double> got;
        for (const ScoreNote &note : notes) {
            double start = 0, end = 0, velocity = 0;
            if (!stored(note.start, start, error) || !stored(note.end, end, error) ||
                !stored(note.velocity, velocity, error))
                return false;
            // Three stored values per note, so note i's start, end and velocity sit at 3i, 3i + 1
            // and 3i + 2.
            got.insert(got.end(), {start, end, velocity});
        }
        // Drum notes are pinned whole: stored start, end and velocity, the drum, and a slide that
        // is exactly 0 as written.
        for (size_t i = 0; i < notes.size() && i < size_t(want.count); i++) {
            const PinnedDrumNote &should = want.notes[i];
            if (got[3 * i] != pinned(should.start) || got[3 * i + 1] != pinned(should.end) ||
                notes[i].pitch != should.drum || got[3 * i + 2] != pinned(should.velocity) ||
                !isZeroRational(notes[i].slide))
                return fail(error,
                            lineText(notes[i].line) +
                                "the drum note here must be (start, end, drum, velocity) = (" +
                                should.start + ", " + should.end + ", " +
                                std::to_string(should.drum) + ", " + should.velocity +
                                ") without glide");
        }
    }
    return true;
}

// Each pinned row must be matched by one note: a given note when index is 0 or more, any note of
// the pattern otherwise.
bool checkNoteRows(const ScoreSource &score, std::string &error) {
    for (const PinnedNoteRow &row : pinnedNoteRows) {
        const ScorePattern &pattern = score.patterns.at(row.pattern);
        std::vector<const ScoreNote *> candidates;
        if (row.index >= 0)
            candidates.push_back(&pattern.notes[size_t(row.index)]);
        else
            for (const ScoreNote &note : pattern.notes) candidates.push_back(&note);
        bool found = false;
        for (const ScoreNote *note : candidates) {
            double start = 0, end = 0, slide = 0, velocity = 0;
            if (!stored(note->start, start, error) || !stored(note->end, end, error) ||
                !stored(note->slide, slide, error))
                return false;
            // Start, end and slide compare as stored halves and pitch exactly; velocity only when
            // the row gives one.
            found = start == pinned(row.start) && end == pinned(row.end) &&
                    note->pitch == row.pitch && slide == pinned(row.slide);
            if (found && row.velocity) {
                if (!stored(note->velocity, velocity, error)) return false;
                found = velocity == pinned(row.velocity);
            }
            if (found) break;
        }
        if (found) continue;
        std::string wanted = std::string("(start ") + row.start + ", end " + row.end + ", pitch " +
                             std::to_string(row.pitch) + ", slide " + row.slide +
                             (row.velocity ? std::string(", velocity ") + row.velocity + ")" : ")");
        std::string place = row.index >= 0 ? "note " + std::to_string(row.index) + " of pattern " +
                                                 std::to_string(row.pattern)
                                           : "pattern " + std::to_string(row.pattern);
        // A given note is reported at its own line, a search over the pattern at the pattern's
        // line.
        int line = row.index >= 0 ? candidates[0]->line : pattern.line;
        return fail(error, lineText(line) + place + " must hold the row " + wanted);
    }
    return true;
}

// The music shader keeps the notes that sound at one moment in lists of NSLOT entries: a
// note sounds from its start less the track's pre-roll to its end plus its release (its
// drum's on a drum track).
bool checkSounding(const ScoreSource &score, std::string &error) {
    // One start or end of a note's sounding, from each module that plays it.
    struct Edge {
        Rational beat;  // of the song
        int step;       // +1 at a start, -1 at an end
        int line;       // of the module
    };
    std::vector<Edge> edges;
    for (const ScoreModule &module : score.arrangement) {
        const ScoreTrack &track = score.tracks.at(module.track);
        // Note starts and ends count from their module's start beat.
        Rational start = rationalFromInteger(module.start);
        for (const ScoreNote &note : score.patterns.at(module.pattern).notes) {
            const Rational &tail =
                track.instrument == DRUM_TRACK ? score.drums.at(note.pitch).release : track.release;
            // Example: a module at beat 8, a note from 1 to 2, pre-roll 1/4 and release 1/2 give a
            // start edge at 8 3/4 and an end edge at 10 1/2.
            edges.push_back({subtractRationals(addRationals(start, note.start), track.preroll), 1,
                             module.line});
            edges.push_back({addRationals(addRationals(start, note.end), tail), -1, module.line});
        }
    }
    // An end before a start at the same beat.
    std::sort(edges.begin(), edges.end(), [](const Edge &a, const Edge &b) {
        int order = compareRationals(a.beat, b.beat);
        if (order != 0) return order < 0;
        // Ends sort before starts at one beat, so a note ending where another starts does not
        // count both; the line then fixes the order of the rest.
        if (a.step != b.step) return a.step < b.step;
        return a.line < b.line;
    });
    int sounding = 0;
    for (const Edge &edge : edges) {
        sounding += edge.step;
        // The count is checked after every edge, so the failing edge is the start that first
        // exceeds NSLOT, reported at its module's line.
        if (sounding > NSLOT)
            return fail(error, lineText(edge.line) + std::to_string(sounding) +
                                   " notes sound at beat " +
                                   shortestText(nearestDouble(edge.beat)) +
                                   "; the music shader keeps at most " + std::to_string(NSLOT));
    }
    return true;
}

// The note name of a whole pitch, C1 being 0 (E0 is -8); far outside the octaves a score
// uses, the number.
std::string pitchName(int pitch) {
    if (pitch < -12 || pitch >= 120) return "pitch " + std::to_string(pitch);
    // Division rounded toward minus infinity: -1 gives octave -1 and B0, -8 gives -((11 + 8) / 12)
    // = -1 and index 4, E0, and 12 gives C2.
    int octave = pitch >= 0 ? pitch / 12 : -((11 - pitch) / 12);  // rounded down
    return pitchClasses[pitch - 12 * octave] + std::to_string(octave + 1);
}

// Twelve semitones double the frequency: pitch 12 is 65.4 Hz.
double noteHz(double pitch) { return C1Hz * std::pow(2.0, pitch / 12); }

std::string hertz(double value) {
    // From 100 Hz to below 10^6 in whole hertz ("440 Hz"), otherwise three significant digits
    // ("32.7 Hz").
    return formatText(value >= 100 && value < 1e6 ? "%.0f Hz" : "%.3g Hz", value);
}

// The fastest tempo of the song, beats per second.
double fastestBeatsPerSecond() {
    Rational fastest;
    // Only four-field rows count, their third field compared exactly; with none, the 0 of a fresh
    // Rational stays.
    for (const PinnedTempoRow &row : pinnedTempo)
        if (row.count == 4 && compareRationals(pinnedRational(row.fields[2]), fastest) > 0)
            fastest = pinnedRational(row.fields[2]);
    return nearestDouble(fastest);
}

// The highest note frequency of an instrument: every partial below half the sample rate,
// or the highest note that the format holds it at (the reed, which the song already plays
// up to Gb6 with partials folding back, docs/song.md), that note passing.
double highestHz(const SynthRange &synth) {
    // Without a limit: half the sample rate divided by synth.highest.
    if (!synth.limited) return NyquistHz / synth.highest;
    // The factor 1 + 1e-9 keeps pow's rounding from failing the top note itself in the top > limit
    // test.
    return C1Hz * std::pow(2.0, synth.limit / 12.0) * (1 + 1e-9);
}

const SynthRange &synthRange(int instrument) {
    for (const SynthRange &synth : synthRanges)
        if (synth.instrument == instrument) return synth;
    return synthRanges[0];  // checkTracks has made sure there is one
}

// Every value the music shader reads from a note keeps the sound finite and below half
// the sample rate: the velocity, and the pitch with the transposition of every module that
// plays it and with its glide as the shader plays it.
bool checkRanges(const ScoreSource &score, std::string &error) {
    // Worked out once from the pinned tempo, which checkTempo, run first, has made the score's
    // own.
    const double fastest = fastestBeatsPerSecond();
    // Every note with its pattern, in the order of the lines.
    std::vector<std::pair<const ScoreNote *, int>> notes;
    for (const auto &entry : score.patterns)
        for (const ScoreNote &note : entry.second.notes) notes.push_back({&note, entry.first});
    // Stable-sorted by line, so the first note reported is the earliest in the text.
    std::stable_sort(notes.begin(), notes.end(),
                     [](const auto &a, const auto &b) { return a.first->line < b.first->line; });
    for (const auto &entry : notes) {
        const ScoreNote *note = entry.first;
        std::string where = lineText(note->line);
        double velocity = 0, slide = 0;
        if (!stored(note->velocity, velocity, error)) return false;
        // The stored velocity must lie in [0, 2); 2 itself fails.
        if (!(velocity >= 0 && velocity < VelocityEnd))
            return fail(error, where + "the velocity " +
                                   formatText("%g", nearestDouble(note->velocity)) +
                                   " is outside 0 to below " + std::to_string(VelocityEnd));
        if (!stored(note->slide, slide, error)) return false;
        // Glides of at most 0.001 semitones in size are taken as none, as the shader does not play
        // them.
        if (!(std::fabs(slide) > SlideSkipped)) slide = 0.0;
        // The shader's glide starts at 1 + 0.999 fac times the note's frequency and reaches
        // it along a parabola; at 0 Hz and below its filters divide by zero or take powers of
        // negative numbers.
        double fac = slide * std::log(2.0) / 12;
        // 1 + 0.999 fac stays above 0 only for slides above -12 / (0.999 ln 2), about -17.3
        // semitones; a slide of 12 starts at about 1.69 times the frequency.
        if (1 + 0.999 * fac <= 0)
            return fail(error,
                        where + formatText("a glide of %g semitones starts at %.2f times "
                                           "its note's frequency; glides go down to %.1f "
                                           "semitones",
                                           slide, 1 + 0.999 * fac, -12 / (0.999 * std::log(2.0))));
        for (const ScoreModule &module : score.arrangement) {
            // Each module that plays this note's pattern on a track that is not a drum track is
            // checked with its own transposition.
            if (module.pattern != entry.second) continue;
            const ScoreTrack &track = score.tracks.at(module.track);
            if (track.instrument == DRUM_TRACK) continue;
            // The pitch as heard: written pitch plus the module's transposition, so 7 transposed
            // -12 is -5.
            int heard = note->pitch + module.transposition;
            std::string moved =
                module.transposition ? formatText(" transposed %+d", module.transposition) : "";
            std::string place = pitchName(note->pitch) + moved + " on track " +
                                std::to_string(module.track) + " (beats " +
                                std::to_string(module.start) + "-" + std::to_string(module.end) +
                                ", line " + std::to_string(module.line) + ")";
            // The floor holds for the pitch as written with its glide: the shader's glide
            // down starts lower still (an octave's at 0.31 times the note), but only for the
            // first moments of the glide.
            double lowest = noteHz(heard + std::min(slide, 0.0));
            // Example: C1 is 32.7 Hz, so pitch -8 (E0) gives 20.6 Hz and passes while -9 gives
            // 19.4 Hz and fails.
            if (lowest < LowestHz) {
                std::string glide = slide < 0 ? formatText(" with slide %g", slide) : "";
                return fail(error, where + place + glide + " goes down to " + hertz(lowest) +
                                       "; notes go down to " + hertz(LowestHz) + " (" +
                                       pitchName(-8) + ")");
            }
            // A glide up starts highest, and the copies that an instrument delays start it
            // higher still: the shader multiplies a delayed time by the glide's factor of the
            // present moment, which is falling.
            const SynthRange &synth = synthRange(track.instrument);
            double rise =
                1 + std::max(0.0, 0.999 * fac *
                                      (1 + synth.delay * fastest / nearestDouble(track.glide)));
            // rise is above 1 only for an upward glide, scaled by 1 + delay times fastest over the
            // track's glide; a glide down leaves top at the note's own frequency.
            double top = noteHz(heard) * rise, limit = highestHz(synth);
            if (top > limit) {
                std::string glide = rise > 1 ? formatText(" with slide %g", slide) : "";
                // The highest whole pitch at or below limit, named in the message.
                int name = int(std::floor(12 * std::log2(limit / C1Hz)));
                return fail(error, where + place + " sounds up to " + hertz(top) + glide +
                                       "; instrument " + std::to_string(track.instrument) +
                                       " plays notes up to " + hertz(limit) + " (" +
                                       pitchName(name) + ")");
            }
        }
    }
    return true;
}

}  // namespace

bool checkScore(const ScoreSource &score, std::string &error) {
    // The order matters: && stops at the first failure, keeping its error, and later checks look
    // tracks, patterns and drums up with at and indexes that earlier checks have made sure exist.
    return checkTempo(score, error) && checkTracks(score, error) &&
           checkArrangement(score, error) && checkDrums(score, error) &&
           checkPatterns(score, error) && checkRanges(score, error) &&
           checkNoteRows(score, error) && checkSounding(score, error);
}
