// Joining a program's desktop GLSL sources into one GLSL ES 3.00 fragment shader. The
// sources are read as a sequence of top-level items (preprocessor lines, declarations,
// function prototypes and definitions), split on their brackets and semicolons; nothing
// inside a function is parsed beyond its words, which is all that joining and leaving out
// unreached functions need.
#include "platform/web/glsles.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

enum ItemKind { Directive, Declaration, Prototype, Definition };

struct Item {
    ItemKind kind;
    std::string text;  // as written out: no comments, no line break at its end
    std::string name;  // the function of a prototype or definition, the macro of a #define
};

bool isWordChar(char c) { return isalnum((unsigned char)c) || c == '_'; }

// The source with every comment replaced by one space, line breaks kept.
std::string withoutComments(const char *source) {
    std::string text;
    for (const char *c = source; *c;) {
        if (c[0] == '/' && c[1] == '/') {
            while (*c && *c != '\n') c++;
            text += ' ';
        } else if (c[0] == '/' && c[1] == '*') {
            c += 2;
            while (*c && !(c[0] == '*' && c[1] == '/')) {
                if (*c == '\n') text += '\n';
                c++;
            }
            if (*c) c += 2;
            text += ' ';
        } else {
            text += *c++;
        }
    }
    return text;
}

std::vector<std::string> wordsOf(const std::string &text) {
    std::vector<std::string> words;
    for (size_t i = 0; i < text.size();) {
        if (!isWordChar(text[i])) {
            i++;
            continue;
        }
        size_t start = i;
        while (i < text.size() && isWordChar(text[i])) i++;
        if (!isdigit((unsigned char)text[start])) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// Every occurrence of the word from as a whole word replaced by to.
std::string replaceWord(const std::string &text, const std::string &from, const std::string &to) {
    std::string result;
    for (size_t i = 0; i < text.size();) {
        bool atWord = text.compare(i, from.size(), from) == 0 &&
                      (i == 0 || !isWordChar(text[i - 1])) &&
                      (i + from.size() == text.size() || !isWordChar(text[i + from.size()]));
        if (atWord) {
            result += to;
            i += from.size();
        } else {
            result += text[i++];
        }
    }
    return result;
}

std::string trimmed(const std::string &text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Whitespace runs as one blank: two declarations that differ only in layout are one.
std::string normalised(const std::string &text) {
    std::string result;
    for (char c : trimmed(text)) {
        bool blank = isspace((unsigned char)c);
        if (blank && !result.empty() && result.back() == ' ') continue;
        result += blank ? ' ' : c;
    }
    return result;
}

// The word just before the first '(' of text: the function a prototype or definition names.
std::string functionName(const std::string &text) {
    size_t end = text.find('(');
    while (end > 0 && isspace((unsigned char)text[end - 1])) end--;
    size_t start = end;
    while (start > 0 && isWordChar(text[start - 1])) start--;
    return text.substr(start, end - start);
}

// A statement ended by its ';' at the top level: a prototype is a function's head alone
// ("vec3 f(in float x);"); anything else there (a variable, a struct, an interface block, a
// layout qualifier such as "layout(std140) uniform;") declares.
Item statementItem(const std::string &statement) {
    std::string text = trimmed(statement);
    std::string head = trimmed(text.substr(0, text.size() - 1));
    bool prototype =
        !head.empty() && head.back() == ')' && text.find_first_of("{=") == std::string::npos;
    if (prototype) return {Prototype, text, functionName(text)};
    return {Declaration, text, ""};
}

Item directiveItem(const std::string &line) {
    Item directive = {Directive, trimmed(line), ""};
    std::vector<std::string> words = wordsOf(directive.text);
    if (words.size() >= 2 && words[0] == "define") directive.name = words[1];
    return directive;
}

// Where a preprocessor line that starts at begin ends: at its line break, or later where
// lines end in a backslash.
size_t directiveEnd(const std::string &text, size_t begin) {
    size_t end = text.find('\n', begin);
    while (end != std::string::npos) {
        size_t last = end;
        while (last > begin && text[last - 1] == '\r') last--;
        if (last == begin || text[last - 1] != '\\') break;
        end = text.find('\n', end + 1);
    }
    return end == std::string::npos ? text.size() : end;
}

// The top-level items of one source, in order. A preprocessor line is one where '#' comes
// first on a line; at the top level it is an item of its own, inside another item a part of
// it, kept whole and not read for brackets or semicolons. Any other item ends at a ';' that
// no bracket encloses, or, for a function definition (a '{' right after a ')'), at the '}'
// that closes its body; several items may share a line, and one item may span many.
std::vector<Item> itemsOf(const char *source) {
    std::vector<Item> items;
    std::string text = withoutComments(source), pending;
    int depth = 0;            // open ( [ { in pending
    bool definition = false;  // pending is a function definition, which its body's '}' ends
    bool lineStart = true;    // only blanks in the line so far
    for (size_t i = 0; i < text.size();) {
        char c = text[i];
        if (lineStart && c == '#') {
            size_t end = directiveEnd(text, i);
            if (depth == 0 && trimmed(pending).empty()) {
                items.push_back(directiveItem(text.substr(i, end - i)));
                pending.clear();
            } else {
                pending += text.substr(i, end - i);
            }
            i = end;
            continue;
        }
        pending += c;
        i++;
        if (c == '\n') {
            lineStart = true;
            continue;
        }
        lineStart = lineStart && isspace((unsigned char)c);
        if (c == '(' || c == '[') {
            depth++;
        } else if (c == ')' || c == ']') {
            depth--;
        } else if (c == '{') {
            if (depth == 0) {
                std::string head = trimmed(pending.substr(0, pending.size() - 1));
                definition = !head.empty() && head.back() == ')';
            }
            depth++;
        } else if (c == '}') {
            depth--;
            if (depth == 0 && definition) {
                std::string function = trimmed(pending);
                items.push_back({Definition, function, functionName(function)});
                pending.clear();
                definition = false;
            }
        } else if (c == ';' && depth == 0) {
            // A stray ';' after a function's body stays with it ("void f() {};").
            if (trimmed(pending) == ";" && !items.empty() && items.back().kind == Definition)
                items.back().text += ";";
            else
                items.push_back(statementItem(pending));
            pending.clear();
        }
    }
    if (!trimmed(pending).empty()) items.push_back({Declaration, trimmed(pending), ""});
    return items;
}

// The functions that main reaches through calls and the macros they use; every function
// when no source defines main.
std::set<std::string> reachedFunctions(const std::vector<std::vector<Item>> &sources) {
    std::map<std::string, std::vector<std::string>> uses;  // function or macro -> its words
    std::set<std::string> functions;
    for (const std::vector<Item> &items : sources)
        for (const Item &item : items) {
            if (item.kind == Prototype) functions.insert(item.name);
            if (item.kind != Definition && !(item.kind == Directive && !item.name.empty()))
                continue;
            if (item.kind == Definition) functions.insert(item.name);
            std::vector<std::string> words = wordsOf(item.text);
            std::vector<std::string> &used = uses[item.name];
            used.insert(used.end(), words.begin(), words.end());
        }
    bool hasMain = false;
    for (const std::vector<Item> &items : sources)
        for (const Item &item : items) hasMain |= item.kind == Definition && item.name == "main";
    if (!hasMain) return functions;

    std::set<std::string> reached = {"main"};
    std::vector<std::string> waiting = {"main"};
    while (!waiting.empty()) {
        std::string name = waiting.back();
        waiting.pop_back();
        for (const std::string &word : uses[name])
            if (uses.count(word) && reached.insert(word).second) waiting.push_back(word);
    }
    return reached;
}

bool isVersionLine(const Item &item) {
    std::vector<std::string> words = wordsOf(item.text);
    return !words.empty() && words[0] == "version";
}

// The conditional branches that enclose a point of the joined text, outermost first: each
// the number of its #if (counted over the whole text) and its place among that #if's
// #elif and #else branches.
typedef std::vector<std::pair<int, int>> Branches;

// Follows the #if, #ifdef, #ifndef, #elif, #else and #endif lines of text.
void followConditionals(const std::string &text, Branches &open, int &conditionals) {
    for (size_t begin = 0; begin < text.size();) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        std::string line = trimmed(text.substr(begin, end - begin));
        begin = end + 1;
        if (line.empty() || line[0] != '#') continue;
        std::vector<std::string> words = wordsOf(line);
        std::string word = words.empty() ? "" : words[0];
        if (word == "if" || word == "ifdef" || word == "ifndef") {
            open.push_back({conditionals++, 0});
        } else if ((word == "elif" || word == "else") && !open.empty()) {
            open.back().second++;
        } else if (word == "endif" && !open.empty()) {
            open.pop_back();
        }
    }
}

// Whether the text inside outer is compiled whenever the text inside inner is.
bool encloses(const Branches &outer, const Branches &inner) {
    return outer.size() <= inner.size() && std::equal(outer.begin(), outer.end(), inner.begin());
}

// Whether no text is compiled with both a and b: they lie in different branches of one #if.
bool exclusive(const Branches &a, const Branches &b) {
    for (size_t i = 0; i < a.size() && i < b.size() && a[i].first == b[i].first; i++)
        if (a[i].second != b[i].second) return true;
    return false;
}

}  // namespace

std::string assembleEsFragmentShader(const char *const *sources, int count) {
    std::vector<std::vector<Item>> parsed;
    bool writesFragColor = false;
    for (int i = 0; i < count; i++) {
        parsed.push_back(itemsOf(sources[i]));
        for (const Item &item : parsed.back())
            for (const std::string &word : wordsOf(item.text))
                writesFragColor |= word == "gl_FragColor";
    }
    std::set<std::string> reached = reachedFunctions(parsed);

    // What is written, source by source, each followed by the #undef of its macros. A global
    // declaration (or prototype) that one already written encloses is left out: the
    // compiler has seen it whenever it sees this one. One in a branch that no earlier copy
    // encloses stays; where two copies stay that may both be compiled (not in different
    // branches of one #if), every copy is guarded by a macro of its own, so that the
    // preprocessor keeps the first copy that it compiles.
    std::vector<std::vector<const Item *>> written(parsed.size());
    std::vector<std::vector<std::string>> macros(parsed.size());
    std::map<std::string, std::vector<Branches>> declared;  // normalised text -> where written
    std::map<std::string, int> repeats;  // declarations guarded -> the number of their macro
    Branches open;
    int conditionals = 0;
    for (size_t source = 0; source < parsed.size(); source++)
        for (const Item &item : parsed[source]) {
            if (item.kind == Directive && isVersionLine(item)) continue;
            if ((item.kind == Prototype || item.kind == Definition) && !reached.count(item.name))
                continue;
            if (item.kind == Declaration || item.kind == Prototype) {
                std::string key = normalised(item.text);
                std::vector<Branches> &places = declared[key];
                bool seen = false, together = false;
                for (const Branches &place : places) {
                    seen |= encloses(place, open);
                    together |= !exclusive(place, open);
                }
                if (seen) continue;
                if (together) repeats.insert({key, (int)repeats.size()});
                places.push_back(open);
            }
            if (item.kind == Directive && !item.name.empty()) macros[source].push_back(item.name);
            written[source].push_back(&item);
            followConditionals(item.text, open, conditionals);
        }

    std::string result =
        "#version 300 es\n"
        "precision highp float;\n"
        "precision highp int;\n"
        "precision highp sampler2D;\n";
    if (writesFragColor) result += "out vec4 lumenfallsFragColor;\n";
    for (size_t source = 0; source < written.size(); source++) {
        for (const Item *item : written[source]) {
            std::string text = replaceWord(item->text, "texture2D", "texture");
            text = replaceWord(text, "gl_FragColor", "lumenfallsFragColor") + "\n";
            auto repeat = item->kind == Directive || item->kind == Definition
                              ? repeats.end()
                              : repeats.find(normalised(item->text));
            if (repeat != repeats.end()) {
                std::string guard = "LUMENFALLS_DECLARED_" + std::to_string(repeat->second);
                text = "#ifndef " + guard + "\n#define " + guard + "\n" + text + "#endif\n";
            }
            result += text;
        }
        for (const std::string &macro : macros[source]) result += "#undef " + macro + "\n";
    }
    return result;
}
