// Build-time tool: embeds the GLSL sources, their library functions spliced in, as
// zero-terminated char arrays, and generates the shader symbols' ids from their list.
//   embedglsl SOURCE_DIR SYMBOLS OUTPUT SPLICED [EXTRA ...]
// SYMBOLS lists the symbols' files under SOURCE_DIR; EXTRA are further files embedded
// without a symbol (the music shader). Writes OUTPUT.h and OUTPUT.cpp, and each source as
// compiled into the folder SPLICED, for the tools that read GLSL from disk; a file that
// SOURCE_DIR does not hold, a marker's or an EXTRA, is one the build generates into SPLICED
// and is read from there. Such an EXTRA is embedded as it stands and listed in
// LUMENFALLS_GENERATED_TEXTS, so that the program splices the same text as the build where
// its build folder is not at hand. A file whose text is unchanged is left alone, so that
// what depends on it is not rebuilt. A path such as lib/dbox.frag becomes the array
// glsl_lib_dbox; a symbol's id is Symbol and its capitalised file name (SymbolDbox). Built
// for the machine that builds, also when the program is cross-built.
#include <sys/stat.h>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "shaders/splice.h"

static std::string splicedDir;  // the folder of the GLSL that the build generates

// A generated file, from splicedDir.
static bool readGenerated(const std::string &file, std::string &text, std::string &place) {
    place = splicedDir + "/" + file;
    return isRegularFile(place) && readWholeFile(place, text);
}

static int fail(const std::string &message) {
    fprintf(stderr, "embedglsl: %s\n", message.c_str());
    return 1;
}

// Makes every folder of path's parent, as mkdir -p does.
static void makeParents(const std::string &path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0777);
}

// Writes text to path unless the file already holds exactly it.
static bool writeIfChanged(const std::string &path, const std::string &text) {
    std::string old;
    if (readWholeFile(path, old) && old == text) return true;
    makeParents(path);
    std::string temporary = path + ".new";
    FILE *file = fopen(temporary.c_str(), "wb");
    if (!file) return false;
    bool good = fwrite(text.data(), 1, text.size(), file) == text.size();
    good = fclose(file) == 0 && good;
    return good && rename(temporary.c_str(), path.c_str()) == 0;
}

// The list's file names: every line that is neither empty nor a comment.
static bool readList(const std::string &path, std::vector<std::string> &files) {
    std::string text;
    if (!readWholeFile(path, text)) return false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line[0] != '#') files.push_back(line);
        start = end + 1;
    }
    return true;
}

// lib/dbox.frag -> lib_dbox
static std::string arrayName(const std::string &path) {
    std::string name = path.substr(0, path.rfind('.'));
    for (char &c : name)
        if (!isalnum((unsigned char)c)) c = '_';
    return name;
}

// lib/dbox.frag -> SymbolDbox
static std::string symbolId(const std::string &path) {
    size_t slash = path.rfind('/');
    std::string stem = path.substr(slash == std::string::npos ? 0 : slash + 1);
    stem = stem.substr(0, stem.find('.'));
    if (!stem.empty()) stem[0] = (char)toupper((unsigned char)stem[0]);
    return "Symbol" + stem;
}

int main(int argc, char **argv) {
    if (argc < 5) return fail("usage: embedglsl SOURCE_DIR SYMBOLS OUTPUT SPLICED [EXTRA ...]");
    std::string sourceDir = argv[1], symbolList = argv[2], output = argv[3];
    splicedDir = argv[4];
    std::vector<std::string> symbols;
    if (!readList(symbolList, symbols)) return fail("cannot read " + symbolList);
    std::vector<std::string> files = symbols;
    for (int k = 5; k < argc; k++) files.push_back(argv[k]);

    std::string header = "// Generated at build time from " + symbolList + " and the files in " +
                         sourceDir + "; do not edit.\n#pragma once\n\n";
    std::string body =
        "// Generated at build time from the files in " + sourceDir + "; do not edit.\n";
    std::string table =
        "// Every shader symbol in the order of the symbol table: X(id, source, path under "
        "glsl/).\n#define LUMENFALLS_SHADER_SYMBOLS(X)";
    std::string generated =
        "// The texts that the build generates, as the music shader splices them: X(array, path "
        "under glsl/).\n#define LUMENFALLS_GENERATED_TEXTS(X)";
    std::string ids;
    for (size_t k = 0; k < files.size(); k++) {
        const std::string &path = files[k];
        std::string text, error, place;
        std::string name = arrayName(path);
        struct stat status;
        if (k >= symbols.size() && stat((sourceDir + "/" + path).c_str(), &status) != 0) {
            if (!readGenerated(path, text, place)) return fail("cannot read " + place);
            generated += " \\\n    X(glsl_" + name + ", \"" + path + "\")";
        } else {
            if (!spliceGlsl(sourceDir, path, text, error, nullptr, readGenerated))
                return fail(error);
            if (!writeIfChanged(splicedDir + "/" + path, text))
                return fail("cannot write " + splicedDir + "/" + path);
        }
        header += "extern const char glsl_" + name + "[];\n";
        body += "extern const char glsl_" + name + "[] = {";
        static const char digits[] = "0123456789abcdef";
        for (unsigned char c : text) {
            char bytes[] = {'\'', '\\', 'x', digits[c >> 4], digits[c & 15], '\'', ','};
            body.append(bytes, sizeof bytes);
        }
        body += "0};\n";
        if (k < symbols.size()) {
            table += " \\\n    X(" + symbolId(path) + ", glsl_" + name + ", \"" + path + "\")";
            ids += "    " + symbolId(path) + ",\n";
        }
    }
    header += "\n" + table + "\n\n" + generated + "\n\nenum ShaderSymbolId {\n" + ids +
              "    SymbolCount\n};\n";
    if (!writeIfChanged(output + ".h", header)) return fail("cannot write " + output + ".h");
    if (!writeIfChanged(output + ".cpp", body)) return fail("cannot write " + output + ".cpp");
    return 0;
}
