// Where the offline program's bytes go. A regular file (or one that does not exist yet,
// or the file a symbolic link leads to) is written under a temporary name beside it and
// renamed only once complete; a named pipe, device or socket is written directly, as a
// stream; "-" is standard output.
#pragma once

#include <signal.h>

#include <cstddef>
#include <string>

struct Output {
    std::string name;       // as given on the command line, "-" for standard output
    std::string file;       // the regular file to replace: name with its links followed
    bool stream = false;    // written directly: standard output, a pipe, a device, a socket
    bool standard = false;  // the stream is standard output
    int fd = -1;            // open descriptor: the stream, or the temporary file
    std::string tempPath;   // the temporary file while it is written, until it is renamed
};

// Makes writes stop once *flag is set (by the program's interrupt handler), also in the
// middle of a write that waits for a stalled reader.
void stopWritesOnInterrupt(volatile sig_atomic_t *flag);

// True once that flag is set.
bool interruptRequested();

// Points descriptor 1 at standard error, so that every text the program prints (its
// log, progress, summaries) goes there. Called once the outputs are open, when one of
// them is standard output: that output keeps a descriptor of its own.
bool divertTextToStandardError(std::string &error);

// "standard output" for "-", else the name: how messages call an output.
std::string outputLabel(const char *name);

// Looks at name before any work is done and prepares to write it. "-", or a path to the
// node that standard output is (such as /dev/stdout), is standard output. A stream is
// opened at once, as a shell redirection would (a named pipe waits here for its reader);
// for a file, checks that a temporary file can be made beside it and leaves nothing
// there. False with one line naming the problem in error (an empty name, a folder, a
// missing folder, no permission, no standard output, a terminal as standard output).
bool openOutput(const char *name, Output &output, std::string &error);

// Like openOutput for a file that is written at once: no check beside it (a folder of
// frames has been checked once for all).
bool openOutputUnchecked(const char *name, Output &output, std::string &error);

// The file that name leads to through any symbolic links, each relative one read from
// the folder of its link. A missing file at the end is fine (it is to be made); false
// with errno set when the chain cannot be followed (ELOOP for a cycle).
bool followLinks(const char *name, std::string &file);

// True when both outputs are files and lead to the same file, by name, through links or
// as hard links of one file: written twice, the second would silently replace the first.
bool sameFile(const Output &first, const Output &second);

// Checks that a file can be created beside path, the links of path followed (a file
// made and removed at once); false with "cannot write PATH: reason" in error.
bool checkFileBeside(const char *path, std::string &error);

// Makes the temporary file beside a file output now (openOutput leaves that to the first
// write); its name is then in output.tempPath, for a program that writes it by name.
bool reserveTempFile(Output &output, std::string &error);

// Appends bytes; false with "cannot write NAME: reason" in error (also when an interrupt
// ended a write that waited for a stream's reader).
bool writeOutput(Output &output, const void *data, size_t bytes, std::string &error);

// Closes the output; a file's temporary name is renamed to the file. False with the
// reason in error (the temporary file is removed then).
bool finishOutput(Output &output, std::string &error);

// Closes the output and removes its temporary file, after a failure or an interrupt.
void discardOutput(Output &output);

// The message for a failed write to name with errno code: a reader that went away is
// said so.
std::string writeFailure(const char *name, int code);

// Writes all bytes to fd, retrying short writes; false (errno set) on failure, and with
// EINTR when an interrupt ended a write that had to wait.
bool writeAllBytes(int fd, const void *data, size_t bytes);
