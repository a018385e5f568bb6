/*
 * Runs a Python generator from the source tree's tools folder on a temporary copy of its input,
 * then reports its exit code, its standard error and whether either output file appeared; readFile
 * loads that captured error text.
 */
#include "tests/unit/generatortool.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

GenerateResult runGenerator(const char *tool, const char *inputName, const std::string &text,
                            const char *headerName, const char *glslName) {
    std::string pattern = ::testing::TempDir() + "generator_test_XXXXXX";
    // mkdtemp rewrites the trailing XXXXXX in place, so it needs a writable, NUL-terminated buffer
    // rather than the string's own storage.
    std::vector<char> folder(pattern.begin(), pattern.end());
    folder.push_back('\0');
    EXPECT_NE(mkdtemp(folder.data()), nullptr);
    std::string base = folder.data(), input = base + "/" + inputName;
    std::string header = base + "/" + headerName, glsl = base + "/" + glslName;
    std::string errors = base + "/errors.txt";
    std::ofstream(input, std::ios::binary) << text;
    // Every path is single-quoted for the shell, and standard error goes to errors.txt.
    std::string command =
        std::string("'" LUMENFALLS_PYTHON "' -B '" LUMENFALLS_SOURCE_DIR "/tools/") + tool + "' '" +
        input + "' '" + header + "' '" + glsl + "' 2> '" + errors + "'";
    int status = std::system(command.c_str());
    // A run that did not exit normally, such as one ended by a signal, is reported as -1.
    GenerateResult result{input, WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(errors),
                          access(header.c_str(), F_OK) == 0 || access(glsl.c_str(), F_OK) == 0};
    // The folder is emptied first, because rmdir removes only an empty folder.
    for (const std::string &path : {input, header, glsl, errors}) std::remove(path.c_str());
    rmdir(base.c_str());
    return result;
}
