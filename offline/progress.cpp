// The rate is the mean since the start, which steadies quickly since every frame of a
// scene costs about the same; the time left follows from it.
#include "offline/progress.h"

#include <cstdio>

static const double lineInterval = 5.0;  // seconds between plain progress lines

void startProgress(CaptureProgress &progress, const char *unit, int total, bool terminal) {
    progress.unit = unit;
    progress.total = total;
    progress.terminal = terminal;
    progress.start = progress.lastLine = std::chrono::steady_clock::now();
}

double progressSeconds(const CaptureProgress &progress) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - progress.start).count();
}

// h:mm:ss, or m:ss under an hour.
static void formatDuration(double seconds, char *text, size_t size) {
    long whole = (long)(seconds + 0.5);
    if (whole >= 3600)
        snprintf(text, size, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
    else
        snprintf(text, size, "%ld:%02ld", whole / 60, whole % 60);
}

void showProgress(CaptureProgress &progress, int done) {
    auto now = std::chrono::steady_clock::now();
    double seconds = progressSeconds(progress);
    double rate = seconds > 0.0 ? done / seconds : 0.0;
    char left[32] = "-";
    if (done > 0) formatDuration(seconds / done * (progress.total - done), left, sizeof left);
    const bool last = done >= progress.total;
    if (progress.terminal) {
        const int width = 30;
        int filled = progress.total > 0 ? width * done / progress.total : width;
        fprintf(stderr, "\r[%.*s%*s] %d/%d %s, %.2f per second, %s left ", filled,
                "##############################", width - filled, "", done, progress.total,
                progress.unit, rate, left);
        if (last) fputc('\n', stderr);
        fflush(stderr);
        return;
    }
    if (!last && std::chrono::duration<double>(now - progress.lastLine).count() < lineInterval)
        return;
    progress.lastLine = now;
    fprintf(stderr, "%d/%d %s, %.2f per second, %s left\n", done, progress.total, progress.unit,
            rate, left);
}
