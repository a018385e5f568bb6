// Joining a program's desktop GLSL sources into one GLSL ES 3.00 fragment shader. The
// sources are read as a sequence of top-level items (preprocessor lines, declarations,
// function prototypes and definitions); nothing inside a function is parsed beyond its
// words, which is all that joining and leaving out unreached functions need.
#include "platform/web/glsles.h"

#include <cctype>
#include <map>
#include <set>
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

Item classify(const std::string &statement) {
    std::string text = trimmed(statement);
    size_t brace = text.find('{'), paren = text.find('('), equals = text.find('=');
    if (brace != std::string::npos && paren != std::string::npos && paren < brace &&
        (equals == std::string::npos || equals > brace))
        return {Definition, text, functionName(text)};
    if (brace == std::string::npos && paren != std::string::npos && equals == std::string::npos)
        return {Prototype, text, functionName(text)};
    return {Declaration, text, ""};
}

// The top-level items of one source, in order.
std::vector<Item> itemsOf(const char *source) {
    std::vector<Item> items;
    std::string text = withoutComments(source), pending;
    int depth = 0;  // open ( [ { in pending
    size_t position = 0;
    while (position < text.size()) {
        size_t end = text.find('\n', position);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(position, end - position);
        position = end + 1;
        if (depth == 0 && trimmed(pending).empty() && trimmed(line).rfind('#', 0) == 0) {
            // A directive may go on over lines that end in a backslash.
            while (!line.empty() && line.back() == '\\' && position < text.size()) {
                end = text.find('\n', position);
                if (end == std::string::npos) end = text.size();
                line += "\n" + text.substr(position, end - position);
                position = end + 1;
            }
            Item directive = {Directive, trimmed(line), ""};
            std::vector<std::string> words = wordsOf(directive.text);
            if (words.size() >= 2 && words[0] == "define") directive.name = words[1];
            items.push_back(directive);
            pending.clear();
            continue;
        }
        pending += line + "\n";
        for (char c : line) {
            if (c == '(' || c == '[' || c == '{') depth++;
            if (c == ')' || c == ']' || c == '}') depth--;
        }
        std::string statement = trimmed(pending);
        if (depth == 0 && !statement.empty() &&
            (statement.back() == ';' || statement.back() == '}')) {
            items.push_back(classify(statement));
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

    std::string result =
        "#version 300 es\n"
        "precision highp float;\n"
        "precision highp int;\n"
        "precision highp sampler2D;\n";
    if (writesFragColor) result += "out vec4 lumenfallsFragColor;\n";
    std::set<std::string> declared;  // normalised declarations already written
    for (const std::vector<Item> &items : parsed) {
        std::vector<std::string> macros;
        for (const Item &item : items) {
            if (item.kind == Directive && isVersionLine(item)) continue;
            if ((item.kind == Prototype || item.kind == Definition) && !reached.count(item.name))
                continue;
            if (item.kind == Declaration || item.kind == Prototype)
                if (!declared.insert(normalised(item.text)).second) continue;
            if (item.kind == Directive && !item.name.empty()) macros.push_back(item.name);
            std::string text = replaceWord(item.text, "texture2D", "texture");
            result += replaceWord(text, "gl_FragColor", "lumenfallsFragColor") + "\n";
        }
        for (const std::string &macro : macros) result += "#undef " + macro + "\n";
    }
    return result;
}
