// Reads the score's text: UTF-8 lines, split at every kind of line break; a comment from a
// "#" that begins a word; words between blanks of every kind (those of Unicode too); each
// section's rows, their numbers read exactly. Stops at the first fault, naming its line.
#include "music/numbertext.h"
#include "music/scoresource.h"
#include "score_format.h"

namespace {

const int LargestInteger = 2048;  // whole numbers above it lose their last bit as half floats
const int HalfLimit = 65520;      // values from here on round to infinity as half floats
// Note times written as "b:s" count s in twelfths of a beat, so "2:6" is 2 + 6/12 = 2.5 beats.
const int StepsPerBeat = 12;

// The message of a byte sequence that is no UTF-8, from first to end (past the last).
std::string utf8Fault(const std::string &text, size_t first, size_t end, const char *what) {
    // One byte is named by its hex value and position; a longer sequence by the positions first to
    // end - 1. For a bad continuation end is the bad byte's position, so a lead at 10 followed by
    // a bad byte at 11 is reported as the single byte at 10.
    std::string place =
        end - first == 1
            ? formatText("byte 0x%02x in position ", (unsigned char)text[first]) +
                  std::to_string(first)
            : "bytes in position " + std::to_string(first) + "-" + std::to_string(end - 1);
    return "not UTF-8 text: 'utf-8' codec can't decode " + place + ": " + what;
}

// Well-formed UTF-8: no overlong forms, surrogates or code points past U+10FFFF.
bool checkUtf8(const std::string &text, std::string &error) {
    // ASCII bytes advance one position; any other byte must lead a sequence whose continuations
    // are then checked one by one.
    for (size_t at = 0; at < text.size();) {
        unsigned char first = (unsigned char)text[at];
        if (first < 0x80) {
            at++;
            continue;
        }
        // The lead byte alone fixes the length; continuation bytes, the overlong leads 0xC0 and
        // 0xC1 and leads above 0xF4 get 0.
        int length = first >= 0xC2 && first <= 0xDF   ? 2
                     : first >= 0xE0 && first <= 0xEF ? 3
                     : first >= 0xF0 && first <= 0xF4 ? 4
                                                      : 0;
        if (length == 0) {
            error = utf8Fault(text, at, at + 1, "invalid start byte");
            return false;
        }
        // The second byte's range rules out the overlong, surrogate and too high forms.
        unsigned char low = first == 0xE0 ? 0xA0 : first == 0xF0 ? 0x90 : 0x80;
        unsigned char high = first == 0xED ? 0x9F : first == 0xF4 ? 0x8F : 0xBF;
        size_t next = at + 1;
        for (int i = 1; i < length; i++, next++) {
            // A sequence cut short by the end of the text is reported from its lead to the text's
            // end.
            if (next >= text.size()) {
                error = utf8Fault(text, at, text.size(), "unexpected end of data");
                return false;
            }
            unsigned char byte = (unsigned char)text[next];
            // The third and fourth bytes take any continuation value.
            if (i > 1) low = 0x80, high = 0xBF;
            if (byte < low || byte > high) {
                error = utf8Fault(text, at, next, "invalid continuation byte");
                return false;
            }
        }
        // A valid sequence is skipped whole, so at always lands on a lead byte.
        at = next;
    }
    return true;
}

// The bytes of a blank (Unicode white space) at text[at], 0 for none.
size_t blankLength(const std::string &text, size_t at) {
    // Reads past the end give 0, so a multibyte blank cut short at the end of a line never
    // matches.
    auto byte = [&](size_t i) { return i < text.size() ? (unsigned char)text[i] : 0; };
    unsigned char c = byte(at), next = byte(at + 1), last = byte(at + 2);
    // Besides the space, the control characters 0x09 to 0x0D and 0x1C to 0x1F count as blanks.
    if (c == ' ' || (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x1F)) return 1;
    if (c == 0xC2 && (next == 0x85 || next == 0xA0)) return 2;  // U+0085, U+00A0
    if (c == 0xE1 && next == 0x9A && last == 0x80) return 3;    // U+1680
    if (c == 0xE2 && next == 0x80 &&
        ((last >= 0x80 && last <= 0x8A) || last == 0xA8 || last == 0xA9 || last == 0xAF))
        return 3;  // U+2000 to U+200A, U+2028, U+2029, U+202F
    if (c == 0xE2 && next == 0x81 && last == 0x9F) return 3;  // U+205F
    if (c == 0xE3 && next == 0x80 && last == 0x80) return 3;  // U+3000
    return 0;
}

// Only called at the start of a code point of checked UTF-8, so a continuation byte never reaches
// it.
size_t codePointLength(unsigned char first) {
    return first < 0x80 ? 1 : first < 0xE0 ? 2 : first < 0xF0 ? 3 : 4;
}

// A line without its comment, which starts at a "#" that begins the line or follows a
// blank, so that "C#3" stays a note, and without the blanks at its end.
std::string withoutComment(const std::string &line) {
    // Only a character that is no blank moves end, so blanks before the comment or at the line's
    // end drop out.
    size_t end = 0;  // past the last character that is no blank
    for (size_t at = 0; at < line.size();) {
        if (at == 0 && line[0] == '#') break;
        size_t blank = blankLength(line, at);
        // "C#3 #x": "C", "#" and "3" move end to 3; the blank at 3 is followed by "#", so the
        // result is "C#3".
        if (blank > 0 && at + blank < line.size() && line[at + blank] == '#') break;
        at += blank > 0 ? blank : codePointLength((unsigned char)line[at]);
        if (blank == 0) end = at;
    }
    return line.substr(0, end);
}

// Runs of blanks separate fields; blanks at either end give no empty fields, and a line of blanks
// gives none at all.
std::vector<std::string> fieldsOf(const std::string &text) {
    std::vector<std::string> fields;
    std::string field;
    for (size_t at = 0; at < text.size();) {
        size_t blank = blankLength(text, at);
        if (blank > 0) {
            if (!field.empty()) fields.push_back(field);
            field.clear();
            at += blank;
            continue;
        }
        size_t length = codePointLength((unsigned char)text[at]);
        field += text.substr(at, length);
        at += length;
    }
    if (!field.empty()) fields.push_back(field);
    return fields;
}

// The lines of the text, every "\r\n" and lone "\r" read as "\n"; a final line break
// leaves an empty last line.
std::vector<std::string> linesOf(const std::string &text) {
    // Starts with one empty line, so an empty text still has one line and lastLine is then 1.
    std::vector<std::string> lines(1);
    for (size_t at = 0; at < text.size(); at++) {
        if (text[at] == '\r' || text[at] == '\n') {
            // "\r\n" is one break: "a\r\nb" gives "a" and "b", while "a\n" gives "a" and an empty
            // last line.
            if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') at++;
            lines.emplace_back();
        } else {
            lines.back() += text[at];
        }
    }
    return lines;
}

std::string quoted(const std::string &field) { return "\"" + field + "\""; }

// A whole number that a half float holds exactly, written as text says.
bool checkInteger(const std::string &text, const std::string &where, const Rational &value,
                  int &integer, std::string &error) {
    // Wholeness is checked first, so "1.5" is reported as not whole rather than as out of range.
    if (!isWholeRational(value)) {
        error = where + quoted(text) + " is not a whole number";
        return false;
    }
    long long whole = 0;
    // Beyond ±2048 the message gives the limit: 2049 is rejected, -2048 is kept.
    if (!wholeValue(value, whole) || whole > LargestInteger || whole < -LargestInteger) {
        error = where + quoted(text) + " is not exact as a half float; whole numbers go up to " +
                std::to_string(LargestInteger);
        return false;
    }
    integer = int(whole);
    return true;
}

bool readInteger(const std::string &field, const std::string &where, int &integer,
                 std::string &error) {
    Rational value;
    return readScoreNumber(field, where, value, error) &&
           checkInteger(field, where, value, integer, error);
}

// Beats: "b:s" is b beats and s twelfth-steps (s may be a half step), or plain beats.
bool readTime(const std::string &field, const std::string &where, Rational &beats,
              std::string &error) {
    size_t colon = field.find(':');
    // Without a colon the field is plain beats and may be fractional.
    if (colon == std::string::npos) return readScoreNumber(field, where, beats, error);
    Rational step;
    if (!readScoreNumber(field.substr(colon + 1), where, step, error)) return false;
    // The step must lie in [0, 12) and twice it must be whole: 11.5 passes, 12 and 0.25 do not.
    // The step is read before the beat, so a faulty step is the one reported.
    if (step.negative || compareRationals(step, rationalFromInteger(StepsPerBeat)) >= 0 ||
        !isWholeRational(multiplyRationals(step, rationalFromInteger(2)))) {
        error = where + quoted(field) + ": the step must be 0 to 11.5 in half steps";
        return false;
    }
    int whole = 0;
    // The beat part may be negative, and the step is still added: "-1:6" gives -1 + 0.5 = -0.5
    // beats.
    if (!readInteger(field.substr(0, colon), where, whole, error)) return false;
    beats = addRationals(rationalFromInteger(whole),
                         multiplyRationals(step, rationalQuotient(1, StepsPerBeat)));
    return true;
}

// Digits 0 to 9 and nothing else (those of other scripts are no digits to the packer).
bool isDigits(const std::string &text) {
    // An empty text is no digits, so a name without an octave such as "C" fails with the octave
    // message.
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// A note name with its octave (C1 is pitch 0, 32.7 Hz), or a plain number.
bool readPitch(const std::string &field, const std::string &where, int &pitch, std::string &error) {
    // Leading minus signs are skipped: a field of minus signs then ASCII digits goes to
    // readInteger, anything else to the note names.
    size_t digits = field.find_first_not_of('-');
    if (digits != std::string::npos && isDigits(field.substr(digits)))
        return readInteger(field, where, pitch, error);
    // Each letter at the place of its semitone above C.
    size_t semitone = std::string("C D EF G A B").find(field[0]);
    if (semitone == std::string::npos || field[0] == ' ') {
        error = where + quoted(field) + " is neither a note name nor a number";
        return false;
    }
    long long written = (long long)semitone;
    size_t at = 1;
    // Each "#" raises and each "b" lowers one semitone, and they may repeat: "Cbb1" is -2.
    for (; at < field.size() && (field[at] == '#' || field[at] == 'b'); at++)
        written += field[at] == '#' ? 1 : -1;
    std::string octave = field.substr(at);
    if (!isDigits(octave)) {
        error = where + quoted(field) + " needs an octave number";
        return false;
    }
    // The pitch as a number, however many digits the octave has: its text is what the
    // messages below quote.
    Rational value =
        addRationals(rationalFromInteger(written - 12),
                     multiplyRationals(rationalFromInteger(12), wholeFromDigits(octave)));
    std::string text = wholeText(value);
    // Checked before checkInteger, so a huge octave gets the half float message, quoting the
    // computed number.
    if (compareRationals(absoluteRational(value), rationalFromInteger(HalfLimit)) >= 0) {
        error = where + quoted(text) + " is too large for a half float";
        return false;
    }
    return checkInteger(text, where, value, pitch, error);
}

bool fail(std::string &error, const std::string &message) {
    error = message;
    return false;
}

}  // namespace

bool readScoreNumber(const std::string &field, const std::string &where, Rational &value,
                     std::string &error) {
    // An invalid field, one with too many digits and one too large each get their own message;
    // both ways of being too large share one.
    NumberReading reading = readRational(field, value);
    if (reading == NumberInvalid) {
        error = where + quoted(field) + " is not a number";
        return false;
    }
    if (reading == NumberTooLong) {
        error = where + quoted(field) + " has more digits than the packer reads exactly";
        return false;
    }
    // Rejects from magnitude 65520 on: 65520 and -65520 fail, 65519.5 passes.
    if (reading == NumberTooLarge ||
        compareRationals(absoluteRational(value), rationalFromInteger(HalfLimit)) >= 0) {
        error = where + quoted(field) + " is too large for a half float";
        return false;
    }
    return true;
}

// Checks the whole text as UTF-8 before any line is read, then walks the lines keeping the current
// section and pattern: a line that starts with no blank is a header, an indented one a row of the
// current section.
bool readScoreText(const std::string &text, ScoreSource &score, std::string &error) {
    if (!checkUtf8(text, error)) return false;
    std::vector<std::string> lines = linesOf(text);
    std::string section;
    // Stays -1 until a pattern header; note rows come only after a header whose number was read
    // and stored.
    int pattern = -1;
    for (size_t index = 0; index < lines.size(); index++) {
        // Line numbers in messages count from 1, over the lines as linesOf splits them.
        int number = int(index) + 1;
        std::string where = "line " + std::to_string(number) + ": ";
        std::string line = withoutComment(lines[index]);
        // Empty and comment-only lines are skipped anywhere, even before the first section.
        if (line.empty()) continue;
        std::vector<std::string> fields = fieldsOf(line);
        // The comment is gone and the line is not empty, so a line starting with no blank has at
        // least one field.
        if (blankLength(line, 0) == 0) {
            section = fields[0];
            if (section == "pattern") {
                if (fields.size() < 2) return fail(error, where + "a pattern needs its number");
                if (!readInteger(fields[1], where, pattern, error)) return false;
                // A repeated number is caught before the range, and the entry made below registers
                // a pattern even if it has no notes.
                if (score.patterns.count(pattern))
                    return fail(error, where + "pattern " + std::to_string(pattern) +
                                           " appears a second time");
                if (pattern < 0 || pattern >= NPTN)
                    return fail(error, where + "there is no pattern " + std::to_string(pattern) +
                                           "; they are 0 to " + std::to_string(NPTN - 1));
                score.patterns[pattern].line = number;
                continue;
            }
            int *header = section == "tempo"         ? &score.tempoLine
                          : section == "tracks"      ? &score.tracksLine
                          : section == "arrangement" ? &score.arrangementLine
                          : section == "drums"       ? &score.drumsLine
                                                     : nullptr;
            if (!header) return fail(error, where + "unknown section " + quoted(section));
            if (fields.size() > 1)
                return fail(error, where + "the line " + quoted(section) +
                                       " starts a section and takes nothing else");
            // A section may come back; rows of later headers add to the same containers, and the
            // first header's line is the one kept.
            if (*header == 0) *header = number;
            continue;
        }
        // Reached only before the first header, while section is still empty.
        if (section.empty()) return fail(error, where + "an indented row before the first section");
        if (section == "tempo") {
            // Kept as text: two fields end the map, four give the rates too; readTempoMap reads
            // the numbers later.
            if (fields.size() != 2 && fields.size() != 4)
                return fail(error,
                            where + "a tempo row is beat, time, and beats and seconds per beat");
            score.tempo.push_back({fields, number});
        } else if (section == "tracks") {
            // Fields after the sixth are ignored, as are drum fields after the second.
            if (fields.size() < 6)
                return fail(error, where +
                                       "a track row is track, instrument, gain, release, "
                                       "pre-roll, glide");
            int track = 0;
            if (!readInteger(fields[0], where, track, error)) return false;
            if (score.tracks.count(track))
                return fail(error,
                            where + "track " + std::to_string(track) + " appears a second time");
            ScoreTrack row{};
            row.line = number;
            if (!readInteger(fields[1], where, row.instrument, error) ||
                !readScoreNumber(fields[2], where, row.gain, error) ||
                !readScoreNumber(fields[3], where, row.release, error) ||
                !readScoreNumber(fields[4], where, row.preroll, error) ||
                !readScoreNumber(fields[5], where, row.glide, error))
                return false;
            score.tracks[track] = row;
        } else if (section == "arrangement") {
            // A module row takes exactly five whole numbers, each within ±2048.
            if (fields.size() != 5)
                return fail(error, where +
                                       "a module row is track, start, end, pattern, "
                                       "transposition");
            ScoreModule module{};
            module.line = number;
            int *values[] = {&module.track, &module.start, &module.end, &module.pattern,
                             &module.transposition};
            for (size_t i = 0; i < 5; i++)
                if (!readInteger(fields[i], where, *values[i], error)) return false;
            score.arrangement.push_back(module);
        } else if (section == "drums") {
            if (fields.size() < 2)
                return fail(error, where + "a drum row is drum number and release");
            int drum = 0;
            if (!readInteger(fields[0], where, drum, error)) return false;
            if (score.drums.count(drum))
                return fail(error,
                            where + "drum " + std::to_string(drum) + " appears a second time");
            ScoreDrum row{{}, number};
            if (!readScoreNumber(fields[1], where, row.release, error)) return false;
            score.drums[drum] = row;
        } else {
            // Only "pattern" reaches here, since any other header name has already failed as
            // unknown.
            if (fields.size() < 5)
                return fail(error,
                            where + "a note row is start, length, velocity, slide and pitches");
            ScoreNote note{};
            note.line = number;
            Rational length;
            // The second field is a length, not an end: "1:0 0:6" starts at 1 beat and ends at
            // 1.5.
            if (!readTime(fields[0], where, note.start, error) ||
                !readTime(fields[1], where, length, error))
                return false;
            // A length of 0 or below is rejected.
            if (compareRationals(length, Rational()) <= 0)
                return fail(error, where + "a note needs a length above 0");
            note.end = addRationals(note.start, length);
            // Start and length each pass the half float bound, but their sum can still reach
            // 65520.
            if (compareRationals(absoluteRational(note.end), rationalFromInteger(HalfLimit)) >= 0)
                return fail(error, where + "the note ends too late for a half float");
            if (!readScoreNumber(fields[2], where, note.velocity, error) ||
                !readScoreNumber(fields[3], where, note.slide, error))
                return false;
            // Every pitch from the fifth field on adds a copy of the note: a row ending "C3 E3 G3"
            // gives three notes with the same times and line.
            for (size_t i = 4; i < fields.size(); i++) {
                if (!readPitch(fields[i], where, note.pitch, error)) return false;
                score.patterns[pattern].notes.push_back(note);
            }
        }
    }
    // Counts the empty line after a final line break, so the messages below name the text's very
    // end.
    score.lastLine = int(lines.size());
    const char *names[] = {"tempo", "tracks", "arrangement", "drums"};
    int headers[] = {score.tempoLine, score.tracksLine, score.arrangementLine, score.drumsLine};
    // The four named sections must each appear at least once; patterns are not required here.
    for (int i = 0; i < 4; i++)
        if (headers[i] == 0)
            return fail(error, "line " + std::to_string(score.lastLine) +
                                   ": the score ends without the section " + quoted(names[i]));
    return true;
}
