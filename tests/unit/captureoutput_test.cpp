// What --out names: a folder of frames or a video, and the video's container, from the
// name's extension, --container, or neither (standard output and named pipes stream
// Matroska unless told otherwise).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "offline/options.h"

struct OutputCase {
    std::string out;        // --out; "PIPE" stands for a named pipe in a temporary folder
    const char *container;  // --container, or null
    CaptureMode mode;
    VideoContainer expected;
};

TEST(CaptureOutput, ModeAndContainerFromTheNameOrTheOption) {
    char folder[] = "/tmp/captureoutput.XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    const std::string pipe = std::string(folder) + "/pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const OutputCase cases[] = {
        {"-", nullptr, CaptureVideo, ContainerMatroska},
        {"-", "mp4", CaptureVideo, ContainerMp4},
        {"-", "MKV", CaptureVideo, ContainerMatroska},
        {"take.MP4", nullptr, CaptureVideo, ContainerMp4},
        {"take.mkv", "mkv", CaptureVideo, ContainerMatroska},
        {"PIPE", nullptr, CaptureVideo, ContainerMatroska},
        {"PIPE", "mp4", CaptureVideo, ContainerMp4},
        {"frames", nullptr, CaptureFolder, ContainerMatroska},
        {"frames.d/", nullptr, CaptureFolder, ContainerMatroska},
    };
    for (const OutputCase &c : cases) {
        std::string out = c.out == "PIPE" ? pipe : c.out;
        SCOPED_TRACE(out + (c.container ? std::string(" --container ") + c.container : ""));
        std::vector<const char *> argv = {"lumenfalls-capture", "--out", out.c_str()};
        if (c.container) argv.insert(argv.end(), {"--container", c.container});
        CaptureOptions options;
        std::string error;
        ASSERT_TRUE(
            parseCaptureOptions((int)argv.size(), const_cast<char **>(argv.data()), options, error))
            << error;
        EXPECT_EQ(options.mode, c.mode);
        EXPECT_EQ(options.container, c.expected);
    }
    unlink(pipe.c_str());
    rmdir(folder);
}
