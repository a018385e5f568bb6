// Running one of the build's generators (a Python tool that reads one text file and
// writes a C++ header and a GLSL file) on a copy of its input, as the build runs it.
#pragma once

#include <string>

struct GenerateResult {
    std::string input;  // the path the generator was given
    int exitCode;
    std::string messages;  // standard error
    bool wroteOutput;      // the header or the GLSL file exists afterwards
};

// The whole file at path, "" when it cannot be read.
std::string readFile(const std::string &path);

// Runs tools/TOOL on text saved as inputName in a fresh folder, asking for headerName
// and glslName beside it; the folder is removed afterwards.
GenerateResult runGenerator(const char *tool, const char *inputName, const std::string &text,
                            const char *headerName, const char *glslName);
