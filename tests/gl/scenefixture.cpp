// The scene tests' drawing helper and source edits.
#include "tests/gl/scenefixture.h"

#include <algorithm>
#include <cmath>

// A resolution of zero or less falls back to the target's own size, so a test can draw a few
// pixels while the shader believes the screen is larger.
RenderedImage SceneTest::renderScene(const std::vector<std::string> &sources, int width, int height,
                                     float time, float resolutionX, float resolutionY) {
    return renderProgram(sources, width, height, [&](GLuint program) {
        glUniform1f(glGetUniformLocation(program, "iTime"), time);
        glUniform2f(glGetUniformLocation(program, "iResolution"),
                    resolutionX > 0.0f ? resolutionX : (float)width,
                    resolutionY > 0.0f ? resolutionY : (float)height);
    });
}

std::string replacedOnce(const std::string &source, const std::string &from,
                         const std::string &to) {
    size_t at = source.find(from);
    // An empty result, rather than the unchanged source, lets a caller detect that the text it
    // edits is no longer there.
    if (at == std::string::npos) return "";
    return source.substr(0, at) + to + source.substr(at + from.size());
}

std::string replacedEverywhere(std::string source, const std::string &from, const std::string &to) {
    size_t at = source.find(from);
    if (at == std::string::npos) return "";
    // Searching resumes after the inserted text, so a replacement that contains from, such as "a"
    // to "aa", ends instead of growing forever.
    for (; at != std::string::npos; at = source.find(from, at + to.size()))
        source.replace(at, from.size(), to);
    return source;
}

std::string withDefinition(const std::string &source, const std::string &header,
                           const std::string &replacement) {
    size_t begin = source.find(header + "\n{");
    if (begin == std::string::npos) return "";
    // The body ends at the first closing brace alone on a line; its newline goes too.
    size_t end = source.find("\n}\n", begin);
    if (end == std::string::npos) return "";
    return source.substr(0, begin) + replacement + source.substr(end + 3);
}

std::string withMain(const std::string &source, const std::string &probeMain) {
    size_t begin = source.rfind("\nvoid main()");
    if (begin == std::string::npos) return "";
    // Keeps everything up to the newline before the last main and drops the rest.
    return source.substr(0, begin + 1) + probeMain;
}

float largestColourDifference(const float *a, const float *b) {
    float largest = 0.0f;
    // Alpha is ignored.
    for (int k = 0; k < 3; k++) largest = std::max(largest, std::fabs(a[k] - b[k]));
    return largest;
}
