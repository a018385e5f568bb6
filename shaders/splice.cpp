#include "shaders/splice.h"

#include <sys/stat.h>
#include <cstdio>

bool readWholeFile(const std::string &path, std::string &text) {
    FILE *file = fopen(path.c_str(), "rb");
    if (!file) return false;
    text.clear();
    char buffer[65536];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    bool good = !ferror(file);
    fclose(file);
    return good;
}

static bool isIdentifierStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

static bool isIdentifierChar(char c) { return isIdentifierStart(c) || (c >= '0' && c <= '9'); }

static bool isFileChar(char c) { return isIdentifierChar(c) || c == '.' || c == '/' || c == '-'; }

// Length of the identifier at text[at], 0 if there is none.
static size_t identifierAt(const std::string &text, size_t at) {
    if (at >= text.size() || !isIdentifierStart(text[at])) return 0;
    size_t end = at + 1;
    while (end < text.size() && isIdentifierChar(text[end])) end++;
    return end - at;
}

// Whether text[at] begins "\n<type> NAME(<no ; or line break>\n{\n".
static bool headerAt(const std::string &text, size_t at, const std::string &name) {
    if (text[at] != '\n') return false;
    size_t type = identifierAt(text, at + 1);
    if (!type) return false;
    size_t p = at + 1 + type;
    if (text.compare(p, 1, " ") || text.compare(p + 1, name.size(), name)) return false;
    p += 1 + name.size();
    if (text.compare(p, 1, "(")) return false;
    for (p++; p < text.size() && text[p] != '\n'; p++)
        if (text[p] == ';') return false;
    return !text.compare(p, 3, "\n{\n");
}

// The first header of name in text at or after from, or npos.
static size_t findHeader(const std::string &text, size_t from, const std::string &name) {
    for (size_t at = text.find('\n', from); at != std::string::npos; at = text.find('\n', at + 1))
        if (headerAt(text, at, name)) return at;
    return std::string::npos;
}

// Appends text, which begins at line firstLine of file, to spliced, and the places of
// the lines that begin in it to origins.
static void appendLines(std::string &spliced, const std::string &text, const std::string &file,
                        int firstLine, std::vector<SourceLine> *origins) {
    if (origins) {
        bool lineStarts = spliced.empty() || spliced.back() == '\n';
        int line = firstLine;
        for (char c : text) {
            if (lineStarts) origins->push_back({file, line});
            lineStarts = c == '\n';
            if (lineStarts) line++;
        }
    }
    spliced += text;
}

// The number of the line that holds text[at], counted from 1.
static int lineOf(const std::string &text, size_t at) {
    int line = 1;
    for (size_t k = 0; k < at && k < text.size(); k++)
        if (text[k] == '\n') line++;
    return line;
}

// The definition of function name in library, without a line break at its end, and the
// line it begins on.
static bool spliceFunction(const std::string &where, const std::string &name,
                           const std::string &file, const std::string &library,
                           std::string &definition, int &firstLine, std::string &error) {
    // A leading line break lets a definition on the first line match like any other.
    std::string text = "\n" + library;
    size_t header = findHeader(text, 0, name);
    if (header == std::string::npos) {
        error = where + ": no definition of " + name + " in " + file;
        return false;
    }
    std::string rest = text.substr(header + 1);
    if (findHeader(rest, 0, name) != std::string::npos) {
        error = where + ": " + file + " defines " + name + " more than once";
        return false;
    }
    size_t end = (rest + "\n").find("\n}\n");
    if (end == std::string::npos) {
        error =
            where + ": the definition of " + name + " in " + file + " has no closing line \"}\"";
        return false;
    }
    definition = rest.substr(0, end + 2);
    firstLine = lineOf(library, header);
    return true;
}

// Parses a marker line into its function name (empty for a whole file) and file.
static bool parseMarker(const std::string &marker, std::string &name, std::string &file) {
    static const char prefix[] = "//splice ";
    if (marker.compare(0, sizeof prefix - 1, prefix)) return false;
    std::string words = marker.substr(sizeof prefix - 1);
    size_t length = identifierAt(words, 0);
    static const char from[] = " from ";
    if (length && !words.compare(length, sizeof from - 1, from)) {
        name = words.substr(0, length);
        file = words.substr(length + sizeof from - 1);
    } else {
        name.clear();
        file = words;
    }
    if (file.empty() || !isIdentifierChar(file[0])) return false;
    for (char c : file)
        if (!isFileChar(c)) return false;
    return true;
}

// Whether file has a path component "..".
static bool climbsOut(const std::string &file) {
    size_t start = 0;
    while (start <= file.size()) {
        size_t end = file.find('/', start);
        if (end == std::string::npos) end = file.size();
        if (file.compare(start, end - start, "..") == 0) return true;
        start = end + 1;
    }
    return false;
}

bool isRegularFile(const std::string &path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

bool spliceGlsl(const std::string &folder, const std::string &path, std::string &spliced,
                std::string &error, std::vector<SourceLine> *origins, GeneratedGlsl generated) {
    std::string where = folder + "/" + path;
    std::string source;
    if (!readWholeFile(where, source)) {
        error = where + ": cannot be read";
        return false;
    }
    spliced.clear();
    if (origins) origins->clear();
    size_t done = 0;   // bytes of source already in spliced
    int doneLine = 1;  // the line of source that holds source[done]
    static const char marker[] = "//splice";
    for (size_t pos = source.find(marker); pos != std::string::npos;
         pos = source.find(marker, pos + 1)) {
        // "//splice" inside a line is ordinary text.
        if (pos > 0 && source[pos - 1] != '\n') continue;
        size_t lineEnd = source.find('\n', pos);
        if (lineEnd == std::string::npos) lineEnd = source.size();
        std::string line = source.substr(pos, lineEnd - pos), name, file;
        if (!parseMarker(line, name, file)) {
            error = where + ": not a splice marker: " + line;
            return false;
        }
        if (climbsOut(file)) {
            error = where + ": " + file + " is outside " + folder;
            return false;
        }
        std::string libraryPath = folder + "/" + file, library;
        struct stat status;
        if (generated && stat(libraryPath.c_str(), &status) != 0) {
            std::string place;
            if (!generated(file, library, place)) {
                error = where + ": no file " + libraryPath + " nor " + place;
                return false;
            }
        } else if (!isRegularFile(libraryPath) || !readWholeFile(libraryPath, library)) {
            error = where + ": no file " + libraryPath;
            return false;
        }
        std::string text;
        int textLine = 1;
        if (name.empty()) {
            text = library;
            if (!text.empty() && text.back() == '\n') text.pop_back();
        } else if (!spliceFunction(where, name, file, library, text, textLine, error)) {
            return false;
        }
        appendLines(spliced, source.substr(done, pos - done), path, doneLine, origins);
        appendLines(spliced, text, file, textLine, origins);
        doneLine = lineOf(source, lineEnd);
        done = pos = lineEnd;
        if (pos == source.size()) break;
    }
    appendLines(spliced, source.substr(done), path, doneLine, origins);
    return true;
}
