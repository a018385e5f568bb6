// Output targets of the offline program: temporary name and rename for files, direct
// writes for streams, and standard output kept apart from the program's texts. A target
// is looked at before the long work starts, so a bad name costs no rendering.
#include "offline/output.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// The program's flag that an interrupt (Ctrl+C) has arrived, or null.
static volatile sig_atomic_t *interruptFlag = nullptr;

void stopWritesOnInterrupt(volatile sig_atomic_t *flag) { interruptFlag = flag; }

bool interruptRequested() { return interruptFlag && *interruptFlag; }

// True when name stands for standard output: "-", or a path to the very node that
// standard output is (such as /dev/stdout, which leads to descriptor 1).
static bool namesStandardOutput(const char *name) {
    if (!strcmp(name, "-")) return true;
    struct stat named, standard;
    return stat(name, &named) == 0 && fstat(STDOUT_FILENO, &standard) == 0 &&
           named.st_dev == standard.st_dev && named.st_ino == standard.st_ino;
}

bool divertTextToStandardError(std::string &error) {
    fflush(stdout);
    if (dup2(STDERR_FILENO, STDOUT_FILENO) >= 0) return true;
    error = std::string("cannot send the texts to standard error: ") + strerror(errno);
    return false;
}

std::string outputLabel(const char *name) {
    return strcmp(name, "-") ? std::string(name) : std::string("standard output");
}

std::string writeFailure(const char *name, int code) {
    std::string reason = strerror(code);
    if (code == EPIPE) reason = "the reader closed it before the end (" + reason + ")";
    return "cannot write " + outputLabel(name) + ": " + reason;
}

// The folder part of path with its slash ("" for a bare name).
static std::string folderOf(const std::string &path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Creates an empty, uniquely named file ".NAME.XXXXXX" in the folder of path; its
// descriptor (closed on exec), or -1 with errno set. tempPath receives its name. NAME is
// shortened where the whole would not fit the folder's longest name, so that any name
// the target may have, its temporary name may have too.
static int createTempBeside(const std::string &path, std::string &tempPath) {
    std::string base = path.substr(folderOf(path).size());
    long longest = pathconf(folderOf(path).empty() ? "." : folderOf(path).c_str(), _PC_NAME_MAX);
    if (longest <= 0) longest = NAME_MAX;
    const size_t added = strlen("..XXXXXX");
    if (base.size() + added > (size_t)longest)
        base.resize(longest > (long)added ? (size_t)longest - added : 0);
    tempPath = folderOf(path) + "." + base + ".XXXXXX";
    std::vector<char> pattern(tempPath.begin(), tempPath.end());
    pattern.push_back('\0');
    int fd = mkostemp(pattern.data(), O_CLOEXEC);
    tempPath = pattern.data();
    return fd;
}

bool followLinks(const char *name, std::string &file) {
    file = name;
    for (int links = 0; links < 40; links++) {
        struct stat info;
        if (lstat(file.c_str(), &info) != 0) return errno == ENOENT;
        if (!S_ISLNK(info.st_mode)) return true;
        std::vector<char> target(256);
        ssize_t length;
        while ((length = readlink(file.c_str(), target.data(), target.size())) >= 0 &&
               (size_t)length == target.size())
            target.resize(target.size() * 2);
        if (length < 0) return false;
        std::string next(target.data(), (size_t)length);
        file = next[0] == '/' ? next : folderOf(file) + next;
    }
    errno = ELOOP;
    return false;
}

// Opens an existing node that is not a regular file or folder for writing: a socket is
// connected to, anything else opened as it is (a named pipe waits for its reader).
static int openStream(const char *name, const struct stat &info) {
    if (!S_ISSOCK(info.st_mode)) return open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (strlen(name) >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    strcpy(address.sun_path, name);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && connect(fd, (const sockaddr *)&address, sizeof address) != 0) {
        int code = errno;
        close(fd);
        errno = code;
        return -1;
    }
    return fd;
}

static bool openAnyOutput(const char *name, Output &output, bool check, std::string &error) {
    output = Output();
    output.name = name;
    const std::string label = outputLabel(name);
    if (!*name) {
        error = "an output needs a name, and the empty name is none";
        return false;
    }
    if (namesStandardOutput(name)) {
        int flags = fcntl(STDOUT_FILENO, F_GETFL);
        if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) {
            error = "there is no standard output to write to: it is closed or open for reading";
            return false;
        }
        if (!strcmp(name, "-") && isatty(STDOUT_FILENO)) {
            error = "standard output is a terminal; send it to a pipe (|) or a file (>)";
            return false;
        }
        output.stream = output.standard = true;
        output.fd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
        if (output.fd < 0) error = "cannot write " + label + ": " + strerror(errno);
        return output.fd >= 0;
    }
    struct stat info;
    if (stat(name, &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            error = label + " is a folder";
            return false;
        }
        if (!S_ISREG(info.st_mode)) {
            output.stream = true;
            output.fd = openStream(name, info);
            if (output.fd < 0) error = "cannot write " + label + ": " + strerror(errno);
            return output.fd >= 0;
        }
    } else if (errno != ENOENT) {
        error = "cannot write " + label + ": " + strerror(errno);
        return false;
    }
    // The system would say so only when the file is made, after the work.
    if (name[strlen(name) - 1] == '/') {
        error = "cannot write " + label + ": the name of a file cannot end with /";
        return false;
    }
    if (!followLinks(name, output.file)) {
        error = "cannot write " + label + ": " + strerror(errno);
        return false;
    }
    return !check || checkFileBeside(name, error);
}

// The inode of an existing file, else the file's name in the real path of its folder:
// two names give the same key exactly when they lead to the same file.
static std::string fileKey(const std::string &file) {
    struct stat info;
    if (stat(file.c_str(), &info) == 0)
        return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
    std::string folder = folderOf(file);
    char *real = realpath(folder.empty() ? "." : folder.c_str(), nullptr);
    std::string key = std::string(real ? real : folder.c_str()) + "/" + file.substr(folder.size());
    free(real);
    return key;
}

bool sameFile(const Output &first, const Output &second) {
    return !first.stream && !second.stream && fileKey(first.file) == fileKey(second.file);
}

bool checkFileBeside(const char *path, std::string &error) {
    std::string file, tempPath;
    int fd = followLinks(path, file) ? createTempBeside(file, tempPath) : -1;
    if (fd < 0) {
        error = "cannot write " + outputLabel(path) + ": " + strerror(errno);
        return false;
    }
    close(fd);
    unlink(tempPath.c_str());
    return true;
}

bool openOutput(const char *name, Output &output, std::string &error) {
    return openAnyOutput(name, output, true, error);
}

bool openOutputUnchecked(const char *name, Output &output, std::string &error) {
    return openAnyOutput(name, output, false, error);
}

bool reserveTempFile(Output &output, std::string &error) {
    if (output.stream || output.fd >= 0) return true;
    output.fd = createTempBeside(output.file, output.tempPath);
    if (output.fd >= 0) return true;
    error = "cannot write " + output.name + ": " + strerror(errno);
    output.tempPath.clear();
    return false;
}

// An interrupt cuts a write that waits (for a stalled reader, or an encoder that stopped
// reading) short, with EINTR or fewer bytes written than asked: then the flag ends it.
bool writeAllBytes(int fd, const void *data, size_t bytes) {
    const char *next = (const char *)data;
    while (bytes > 0) {
        ssize_t written = write(fd, next, bytes);
        if (written < 0 && errno == EINTR && !interruptRequested()) continue;
        if (written <= 0) {
            if (written == 0) errno = EIO;
            return false;
        }
        next += written;
        bytes -= (size_t)written;
        if (bytes > 0 && interruptRequested()) {
            errno = EINTR;
            return false;
        }
    }
    return true;
}

bool writeOutput(Output &output, const void *data, size_t bytes, std::string &error) {
    if (!reserveTempFile(output, error)) return false;
    if (writeAllBytes(output.fd, data, bytes)) return true;
    error = writeFailure(output.name.c_str(), errno);
    return false;
}

// The permissions of the finished file: those of the file it replaces, else what a new
// file gets under the process's umask (mkstemp makes 0600).
static mode_t finishedFileMode(const std::string &file) {
    struct stat info;
    if (stat(file.c_str(), &info) == 0) return info.st_mode & 07777;
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool finishOutput(Output &output, std::string &error) {
    if (!reserveTempFile(output, error)) return false;
    int fd = output.fd;
    output.fd = -1;
    if (close(fd) != 0) {
        error = writeFailure(output.name.c_str(), errno);
        discardOutput(output);
        return false;
    }
    if (output.stream) return true;
    if (chmod(output.tempPath.c_str(), finishedFileMode(output.file)) != 0 ||
        rename(output.tempPath.c_str(), output.file.c_str()) != 0) {
        error = "cannot write " + output.name + ": " + strerror(errno);
        discardOutput(output);
        return false;
    }
    output.tempPath.clear();
    return true;
}

void discardOutput(Output &output) {
    if (output.fd >= 0) close(output.fd);
    output.fd = -1;
    if (!output.tempPath.empty()) unlink(output.tempPath.c_str());
    output.tempPath.clear();
}
