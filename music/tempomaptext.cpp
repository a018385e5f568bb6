// The tempo map of the score's tempo section: its rows checked as the music shader's
// search and its constants need them, and written as the shader's constants and as the
// C++ header, the score's numbers as written.
#include <algorithm>
#include <cstdlib>

#include "music/scoresource.h"

namespace {

bool fail(std::string &error, const std::string &message) {
    error = message;
    return false;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A number that GLSL and C++ both read once a whole number has its "." added: digits with
// an optional point ("12", "1.5", "5.") or a point and digits (".5"), and an optional
// exponent ("1e-3").
bool isPlainDecimal(const std::string &text) {
    size_t at = 0, digits = 0;
    for (; at < text.size() && isDigit(text[at]); at++) digits++;
    if (at < text.size() && text[at] == '.') {
        at++;
        size_t fraction = 0;
        for (; at < text.size() && isDigit(text[at]); at++) fraction++;
        if (digits == 0 && fraction == 0) return false;
    } else if (digits == 0) {
        return false;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        at++;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) at++;
        size_t exponent = 0;
        for (; at < text.size() && isDigit(text[at]); at++) exponent++;
        if (exponent == 0) return false;
    }
    return at == text.size();
}

double decimal(const std::string &text) { return std::strtod(text.c_str(), nullptr); }

// The number as written, with a "." added to a whole number: GLSL's float arrays take no
// ints, and the same text is the same double in C++.
std::string literal(const std::string &field) {
    std::string mantissa = field.substr(0, field.find_first_of("eE"));
    return mantissa.find('.') != std::string::npos || mantissa != field ? field : field + ".";
}

// The map's four columns as literals; the last row carries on the rates of the row before
// it, which the shader's arrays need and the formula never reads.
std::vector<std::vector<std::string>> columnsOf(const std::vector<TempoMapRow> &rows) {
    std::vector<std::vector<std::string>> columns(4);
    for (size_t index = 0; index < rows.size(); index++) {
        const TempoMapRow &row = rows[index];
        bool last = row.written[2].empty() && index > 0;
        for (size_t column = 0; column < 4; column++)
            columns[column].push_back(literal(column >= 2 && last ? rows[index - 1].written[column]
                                                                  : row.written[column]));
    }
    return columns;
}

// "const float NAME[N] = float[N](V, V, ...);" wrapped at 100 columns between values, the
// lines after the first indented by four blanks.
std::string glslArray(const char *name, const std::vector<std::string> &values) {
    std::string count = std::to_string(values.size());
    std::string text =
        std::string("const float ") + name + "[" + count + "] = float[" + count + "](";
    for (size_t i = 0; i < values.size(); i++)
        text += values[i] + (i + 1 < values.size() ? ", " : ");");
    // Words between blanks, put on lines of at most 100 characters (the indentation of
    // the lines after the first counted); a longer word stands on a line of its own.
    const size_t Width = 100;
    const std::string Indent = "    ";
    std::string wrapped, line;
    bool first = true;  // line is the first
    for (size_t start = 0; start <= text.size();) {
        size_t end = std::min(text.find(' ', start), text.size());
        std::string word = text.substr(start, end - start);
        start = end + 1;
        size_t room = first ? Width : Width - Indent.size();
        if (!line.empty() && line.size() + 1 + word.size() > room) {
            wrapped += (first ? "" : Indent) + line + "\n";
            first = false;
            line = word;
        } else {
            line += (line.empty() ? "" : " ") + word;
        }
    }
    return wrapped + (first ? "" : Indent) + line + "\n";
}

}  // namespace

bool readTempoMap(const ScoreSource &score, std::vector<TempoMapRow> &rows, std::string &error) {
    std::vector<TempoMapRow> read;
    for (size_t index = 0; index < score.tempo.size(); index++) {
        const ScoreTempoFields &row = score.tempo[index];
        std::string where = "line " + std::to_string(row.line) + ": ";
        bool last = index + 1 == score.tempo.size();
        if (last && row.fields.size() != 2)
            return fail(error, where +
                                   "the last tempo row marks the end of the song: beat and "
                                   "time alone");
        if (!last && row.fields.size() != 4)
            return fail(error, where + "a tempo row is beat, time, and beats and seconds per beat");
        for (const std::string &field : row.fields)
            if (!isPlainDecimal(field))
                return fail(error, where + "\"" + field + "\" is not a plain decimal number");
        if (index == 0 && (decimal(row.fields[0]) != 0 || decimal(row.fields[1]) != 0))
            return fail(error, where + "the tempo map starts at beat 0 and 0 s");
        if (index > 0 && decimal(row.fields[1]) <= read.back().time)
            return fail(error, where + "the times of the tempo map must rise from row to row");
        if (!last && decimal(row.fields[2]) <= 0)
            return fail(error, where + "beats per second must be above 0");
        TempoMapRow entry{};
        for (size_t i = 0; i < row.fields.size(); i++) entry.written[i] = row.fields[i];
        entry.beat = decimal(row.fields[0]);
        entry.time = decimal(row.fields[1]);
        entry.beatsPerSecond = last ? read.back().beatsPerSecond : decimal(row.fields[2]);
        entry.secondsPerBeat = last ? read.back().secondsPerBeat : decimal(row.fields[3]);
        entry.line = row.line;
        read.push_back(entry);
    }
    if (read.size() < 2) {
        int line = read.empty() ? score.tempoLine : read.back().line;
        return fail(error, "line " + std::to_string(line) +
                               ": the tempo map needs a row for each segment and one for the "
                               "end of the song");
    }
    rows = read;
    return true;
}

std::string tempoMapGlsl(const std::vector<TempoMapRow> &rows, const char *sourceName) {
    std::vector<std::vector<std::string>> columns = columnsOf(rows);
    std::string text = std::string("// Generated at build time from ") + sourceName +
                       " by the score packer (tools/packscore.cpp); do not edit.\n"
                       "// Entries of the tempo map.\n"
                       "const int NTIME = " +
                       std::to_string(rows.size()) +
                       ";\n"
                       "\n"
                       "// Tempo map: segment i starts at pos_t[i] seconds and beat pos_B[i] and "
                       "runs at pos_BPS[i]\n"
                       "// beats per second; the last entry only marks the end of the song.\n";
    const char *names[] = {"pos_B", "pos_t", "pos_BPS", "pos_SPB"};
    for (size_t column = 0; column < 4; column++) text += glslArray(names[column], columns[column]);
    return text;
}

std::string tempoMapHeader(const std::vector<TempoMapRow> &rows, const char *sourceName) {
    std::vector<std::vector<std::string>> columns = columnsOf(rows);
    std::string text =
        std::string("// Generated at build time from ") + sourceName +
        " by the score packer (tools/packscore.cpp); do not edit.\n"
        "// The song's tempo map, as the music shader has it: segment i starts at beat\n"
        "// tempoMap[i].beat and tempoMap[i].time and runs at its beats per second; the last\n"
        "// entry marks the end of the song and carries on the rates of the one before.\n"
        "#pragma once\n"
        "\n"
        "struct TempoEntry {\n"
        "    double beat;            // beats of the score (one beat is a bar of twelve steps)\n"
        "    double time;            // seconds\n"
        "    double beatsPerSecond;  // the shader's BPS\n"
        "    double secondsPerBeat;  // the shader's SPB\n"
        "};\n"
        "\n"
        "// Entries of the tempo map, named as the music shader names them.\n"
        "constexpr int NTIME = " +
        std::to_string(rows.size()) +
        ";\n"
        "constexpr TempoEntry tempoMap[NTIME] = {\n";
    // The first three columns padded to their widest value and its comma, and a blank.
    size_t widths[3] = {0, 0, 0};
    for (size_t column = 0; column < 3; column++)
        for (const std::string &value : columns[column])
            widths[column] = std::max(widths[column], value.size() + 2);
    for (size_t index = 0; index < rows.size(); index++) {
        std::string line = "    {";
        for (size_t column = 0; column < 3; column++) {
            std::string cell = columns[column][index] + ",";
            line += cell + std::string(widths[column] - std::min(widths[column], cell.size()), ' ');
        }
        line += columns[3][index] + "},";
        if (index + 1 == rows.size()) line += "  // the end of the song";
        text += line + "\n";
    }
    return text + "};\n";
}
