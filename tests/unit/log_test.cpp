// fatalError and stopWithError: the line in the log on standard output, and the same
// message on standard error, once only when both streams lead to the same place. Death
// tests, since they end the process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "base/log.h"
#include "platform/fake/fake.h"

namespace {

// Points standard error at the place standard output leads to, as "2>&1" does.
void sendErrorsToTheLog() {
    fflush(stderr);
    dup2(fileno(stdout), fileno(stderr));
}

struct FatalCase {
    const char *name;
    bool errorsToTheLog;         // standard error leads where standard output does
    const char *logBefore;       // log text written before, possibly without a line break
    const char *expectedLog;     // standard output
    const char *expectedErrors;  // standard error, as a whole
    bool started = false;        // the fault comes once the demo has started
};

void PrintTo(const FatalCase &fatal, std::ostream *out) { *out << fatal.name; }

class FatalErrorTest : public ::testing::TestWithParam<FatalCase> {
protected:
    void SetUp() override { resetFakePlatform(); }
};

TEST_P(FatalErrorTest, WritesTheMessageToTheLogAndStandardError) {
    const FatalCase &fatal = GetParam();
    testing::internal::CaptureStdout();
    EXPECT_EXIT(
        {
            if (fatal.errorsToTheLog) sendErrorsToTheLog();
            logPrintf("%s", fatal.logBefore);
            if (fatal.started) stopWithError("it needs %s", "a display");
            fatalError("it needs %s", "a display");
        },
        ::testing::ExitedWithCode(1), fatal.expectedErrors);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), fatal.expectedLog);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, FatalErrorTest,
    ::testing::Values(
        FatalCase{"SeparateStreams", false, "", "Lumenfalls cannot start: it needs a display\n",
                  "^Lumenfalls cannot start: it needs a display\n$"},
        // The log's line starts on a line of its own; standard error holds only the message.
        FatalCase{"AfterAnOpenLogLine", false, "GLSL version   1.20",
                  "GLSL version   1.20\nLumenfalls cannot start: it needs a display\n",
                  "^Lumenfalls cannot start: it needs a display\n$"},
        // "2>&1": the message once, not twice.
        FatalCase{"OneStream", true, "", "Lumenfalls cannot start: it needs a display\n", "^$"},
        FatalCase{"AfterTheStart", false, "", "Lumenfalls has stopped: it needs a display\n",
                  "^Lumenfalls has stopped: it needs a display\n$", true}),
    [](const ::testing::TestParamInfo<FatalCase> &param) { return param.param.name; });

}  // namespace
