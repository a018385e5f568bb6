// The score's packing: the checked score's tables as half floats in the order and at the
// word offsets of score_format.h, zero-padded to a square of RGBA8 texels; the packer's
// steps in order; and the image as the build's C++ source.
#include "music/scorepack.h"

#include <cstdio>

#include "music/halffloat.h"
#include "music/numbertext.h"
#include "music/scorepins.h"
#include "music/scoresource.h"
#include "score_format.h"

namespace {

// Four bytes per RGBA8 texel in a square texture of side ScoreTextureWidth.
const int ImageBytes = ScoreTextureWidth * ScoreTextureWidth * 4;

bool fail(std::string &error, const std::string &message) {
    error = message;
    return false;
}

}  // namespace

bool packScoreImage(const ScoreSource &score, std::vector<unsigned char> &image,
                    std::string &error) {
    // Past the checks these hold for any score; a failure here is the packer's own, or a
    // table of data/scoreformat.txt that it does not fill.
    std::vector<Rational> tables[ScoreTableCount];
    // A table is marked only when a value is pushed into it, so a table that gets zero entries
    // stays unfilled and fails below.
    bool filled[ScoreTableCount] = {};
    auto fill = [&](ScoreTable table, const Rational &value) {
        tables[table].push_back(value);
        filled[table] = true;
    };
    auto whole = [](long long value) { return rationalFromInteger(value); };

    // Track separators are running counts of modules per track. For example, modules on tracks 0,
    // 0, 1 with two tracks give 0, 2, 3.
    int first = 0;
    for (int track = 0; track < NTRK; track++) {
        fill(TableTrkSep, whole(first));
        for (const ScoreModule &module : score.arrangement) first += module.track == track;
    }
    fill(TableTrkSep, whole(first));
    for (int track = 0; track < NTRK; track++) {
        // at() throws if the score has fewer than NTRK tracks.
        const ScoreTrack &row = score.tracks.at(track);
        fill(TableTrkSyn, whole(row.instrument));
        fill(TableTrkNorm, row.gain);
        fill(TableTrkRel, row.release);
        fill(TableTrkPre, row.preroll);
        fill(TableTrkSlide, row.glide);
    }
    for (const ScoreModule &module : score.arrangement) {
        fill(TableModOn, whole(module.start));
        fill(TableModOff, whole(module.end));
        fill(TableModPtn, whole(module.pattern));
        fill(TableModTransp, whole(module.transposition));
    }
    first = 0;
    for (int pattern = 0; pattern < NPTN; pattern++) {
        fill(TablePtnSep, whole(first));
        first += int(score.patterns.at(pattern).notes.size());
    }
    fill(TablePtnSep, whole(first));
    for (int pattern = 0; pattern < NPTN; pattern++)
        for (const ScoreNote &note : score.patterns.at(pattern).notes) {
            fill(TableNoteOn, note.start);
            fill(TableNoteOff, note.end);
            fill(TableNotePitch, whole(note.pitch));
            // Pan and aux are always written as zero for every note.
            fill(TableNotePan, Rational());
            fill(TableNoteVel, note.velocity);
            fill(TableNoteSlide, note.slide);
            fill(TableNoteAux, Rational());
        }
    for (int drum = 0; drum < NDRM; drum++) fill(TableDrumRel, score.drums.at(drum).release);

    std::vector<uint16_t> words;
    for (const ScoreTableLayout &table : scoreTables) {
        // The table's index is taken from its position in scoreTables, which is also the packing
        // order.
        int index = int(&table - scoreTables);
        if (!filled[index])
            return fail(error, std::string("the packer does not fill the table ") + table.reader +
                                   " of data/scoreformat.txt");
        // Tables must lie back to back in layout order. A table whose entry count differs from its
        // layout shifts every later table's start.
        if (int(words.size()) != table.firstWord)
            return fail(error, std::string("table ") + table.reader + " would start at word " +
                                   std::to_string(words.size()) + ", not at " +
                                   std::to_string(table.firstWord));
        for (const Rational &value : tables[index]) {
            uint16_t bits = 0;
            // storedHalf sets error itself when a value cannot be stored as a half.
            if (!storedHalf(value, bits, error)) return false;
            words.push_back(bits);
        }
    }
    if (int(words.size()) != ScoreWords)
        return fail(error, "the score fills " + std::to_string(words.size()) + " words, not " +
                               std::to_string(ScoreWords));
    // Certain words must encode to fixed raw bits. Any other encoding is reported with both hex
    // values.
    for (const PinnedWord &known : pinnedWords) {
        int word = scoreTables[known.table].firstWord + known.entry;
        if (words[size_t(word)] != known.raw) {
            char message[80];
            snprintf(message, sizeof message, "word %d holds 0x%04X; it must hold 0x%04X", word,
                     words[size_t(word)], known.raw);
            return fail(error, message);
        }
    }
    // The whole image is zeroed first, so the bytes past ScoreWords * 2 are padding zeros.
    image.assign(ImageBytes, 0);
    for (size_t word = 0; word < words.size(); word++) {
        // Low byte first, the order that scoreWord reads back.
        image[2 * word] = (unsigned char)(words[word] & 0xFF);
        image[2 * word + 1] = (unsigned char)(words[word] >> 8);
    }
    return true;
}

bool packScore(const std::string &text, const char *sourceName, PackedScore &packed,
               std::string &error) {
    ScoreSource score;
    // The result is built separately so that packed is replaced only when every step succeeds.
    PackedScore result;
    // The steps run in order and stop at the first failure: read, tempo map, check, pack.
    if (readScoreText(text, score, error) && readTempoMap(score, result.tempo, error) &&
        checkScore(score, error) && packScoreImage(score, result.image, error)) {
        packed = std::move(result);
        return true;
    }
    // Whichever step failed, its message gets the source name as a prefix.
    error = std::string(sourceName) + ": " + error;
    return false;
}

std::string scoreImageSource(const std::vector<unsigned char> &image, const char *sourceName) {
    std::string text = formatText(
        "// Generated at build time from %s by the score packer (tools/packscore.cpp); do not "
        "edit.\n"
        "// %d little-endian half floats, then zeros up to %d bytes (%d x %d RGBA8 texels).\n"
        "extern const unsigned char sequenceImage[%d] = {\n",
        sourceName, ScoreWords, ImageBytes, ScoreTextureWidth, ScoreTextureWidth,
        int(image.size()));
    // Sixteen bytes per output line. For example, 20 bytes give one line of 16 and one line of 4.
    for (size_t start = 0; start < image.size(); start += 16) {
        text += "    ";
        for (size_t at = start; at < start + 16 && at < image.size(); at++) {
            char byte[8];
            snprintf(byte, sizeof byte, "0x%02x,", image[at]);
            text += byte;
            // A space goes between bytes but not after the last one on a line. Each byte keeps its
            // trailing comma.
            if (at + 1 < start + 16 && at + 1 < image.size()) text += " ";
        }
        text += "\n";
    }
    return text + "};\n";
}
