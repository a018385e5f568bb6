// Shared pieces of the scene tests: a scene drawn with the uniforms the frame loop gives
// it, and edits of a scene's source that swap one of its definitions for a probe.
#pragma once

#include <string>
#include <vector>

#include "tests/gl/glfixture.h"

class SceneTest : public GlTest {
protected:
    // Renders a scene (its source, or a program's sources in attach order) at iTime = time
    // (seconds) into a width x height float target, with iResolution resolutionX x
    // resolutionY (pixels; the target's size where 0). The faders stay 0 as in the demo.
    static RenderedImage renderScene(const std::vector<std::string> &sources, int width, int height,
                                     float time, float resolutionX = 0.0f,
                                     float resolutionY = 0.0f);
    static RenderedImage renderScene(const std::string &source, int width, int height, float time,
                                     float resolutionX = 0.0f, float resolutionY = 0.0f) {
        return renderScene(std::vector<std::string>{source}, width, height, time, resolutionX,
                           resolutionY);
    }
};

// Each edit returns "" when the text it changes is not in the source, so that a test
// notices when the scene it probes has changed.

// The source with the first `from` replaced by `to`.
std::string replacedOnce(const std::string &source, const std::string &from, const std::string &to);
// The source with every `from` replaced by `to`.
std::string replacedEverywhere(std::string source, const std::string &from, const std::string &to);
// The source with the definition that opens with the line `header` (followed by a line
// "{", ended by the first line "}") replaced by `replacement`, a whole definition.
std::string withDefinition(const std::string &source, const std::string &header,
                           const std::string &replacement);
// The source with its main, the last definition, replaced by `probeMain`, which may bring
// globals of its own before its main.
std::string withMain(const std::string &source, const std::string &probeMain);

// The largest difference of the colour channels (not alpha) of two pixels.
float largestColourDifference(const float *a, const float *b);
