// Progress of a long capture on standard error: a bar redrawn in place on a terminal,
// plain lines (at most one every few seconds, and the last) for logs and pipes.
#pragma once

#include <chrono>

struct CaptureProgress {
    const char *unit = "frames";  // what is counted, plural
    int total = 0;                // units to do
    bool terminal = false;        // draw the bar in place
    std::chrono::steady_clock::time_point start, lastLine;
};

void startProgress(CaptureProgress &progress, const char *unit, int total, bool terminal);

// Shows that done of the total units are finished.
void showProgress(CaptureProgress &progress, int done);

// Seconds since startProgress.
double progressSeconds(const CaptureProgress &progress);
