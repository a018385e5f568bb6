// The console log: plain printf-style lines on standard output.
#pragma once

// Writes the formatted text to standard output and flushes it, adding nothing:
// every text carries its own line break or none.
void logPrintf(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Writes "Lumenfalls cannot start: <reason>" on a line of its own in the log and on
// standard error (once, when both lead to the same place), shows it to the user and
// ends the process with exit code 1.
[[noreturn]] void fatalError(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The same for a fault once the demo has started: "Lumenfalls has stopped: <reason>".
[[noreturn]] void stopWithError(const char *format, ...) __attribute__((format(printf, 1, 2)));
