// Splices library text into a GLSL source, so that a function shared word for word with
// a library file lives only in the library file. The build embeds every source spliced
// by it, and the makers' mode splices the sources it reads from the tree by it.
// A marker is a line of its own:
//   //splice NAME from FILE   the definition of function NAME in FILE: from the line
//                             "<type> NAME(..." that the line "{" follows, to the first
//                             line "}" after it
//   //splice FILE             the whole of FILE
// FILE is relative to the source folder (lib/rand.frag) and stays below it; a file that
// the build generates (music/scoreformat.frag) is looked up elsewhere: the build reads it
// from its folder of generated GLSL, the program from the texts it carries. The marker
// line, without its line break, is replaced by the text without its last line break, so
// the result is byte for byte the source as it read before the text was taken out.
#pragma once

#include <string>
#include <vector>

// Where a line of a spliced text was written: a file under the source folder and its
// line there, counted from 1.
struct SourceLine {
    std::string file;
    int line;
};

// Looks up a file that the source folder does not hold, one that the build generates:
// true with its whole text, or false with where it was looked for in place (a path, or a
// description such as "the program's generated music/x.frag").
typedef bool (*GeneratedGlsl)(const std::string &file, std::string &text, std::string &place);

// Reads folder/path and splices its markers into spliced; where origins is given, it
// receives the place of each line of spliced, so that a compiler's line number can name
// the file that the maker edits. On a marker that does not parse or names a missing file
// or function, returns false with the reason in error ("FOLDER/PATH: no definition of
// NAME in FILE"). A marker's file that folder does not hold is looked up with generated,
// unless that is null; when it is not found either, the error names both places ("no
// file FOLDER/FILE nor PLACE").
bool spliceGlsl(const std::string &folder, const std::string &path, std::string &spliced,
                std::string &error, std::vector<SourceLine> *origins = nullptr,
                GeneratedGlsl generated = nullptr);

// Whether path names a file that is no folder.
bool isRegularFile(const std::string &path);

// The whole of a file as it is, or false.
bool readWholeFile(const std::string &path, std::string &text);
