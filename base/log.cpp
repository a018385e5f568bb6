// The console log. Every text is flushed at once because the process ends
// without clean-up (Escape, the end of the demo) and no line may be lost.
#include "base/log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"

// 1 while the log stands at the start of a line; some log texts run on into the next.
// Atomic: the MIDI callbacks log from their own thread.
static std::atomic<int> logAtLineStart{1};

static void logWrite(const char *text) {
    size_t length = strlen(text);
    fwrite(text, 1, length, stdout);
    fflush(stdout);
    if (length > 0) logAtLineStart = text[length - 1] == '\n';
}

void logPrintf(const char *format, ...) {
    char text[4096];
    va_list arguments;
    va_start(arguments, format);
    int length = vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    if (length < (int)sizeof text) {
        logWrite(text);
        return;
    }
    // Long texts (shader info logs) are formatted a second time into a buffer that fits.
    char *longText = new char[length + 1];
    va_start(arguments, format);
    vsnprintf(longText, length + 1, format, arguments);
    va_end(arguments);
    logWrite(longText);
    delete[] longText;
}

// Whether standard error leads where the log does (the same terminal, file or pipe, as
// after "2>&1"), where the message would otherwise stand twice.
static bool errorsGoToTheLog() {
    struct stat log, errors;
    if (fstat(fileno(stdout), &log) != 0 || fstat(fileno(stderr), &errors) != 0) return false;
    // Without inode numbers (Windows) two terminals are the one console both streams open.
    if (log.st_ino == 0 && errors.st_ino == 0)
        return isatty(fileno(stdout)) && isatty(fileno(stderr));
    return log.st_dev == errors.st_dev && log.st_ino == errors.st_ino;
}

// The message on a line of its own in the log, on standard error, shown; exit code 1.
[[noreturn]] static void endWithMessage(const char *what, const char *format, va_list arguments) {
    char reason[1024];
    vsnprintf(reason, sizeof reason, format, arguments);
    char message[1100];
    snprintf(message, sizeof message, "Lumenfalls %s: %s", what, reason);
    logPrintf("%s%s\n", logAtLineStart ? "" : "\n", message);
    // Standard error too, for whoever sends the log elsewhere and watches the errors.
    if (!errorsGoToTheLog()) {
        fprintf(stderr, "%s\n", message);
        fflush(stderr);
    }
    platformShowError(message);
    platformExitProcess(1);
}

void fatalError(const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    endWithMessage("cannot start", format, arguments);
}

void stopWithError(const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    endWithMessage("has stopped", format, arguments);
}
