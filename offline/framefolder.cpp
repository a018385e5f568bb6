// A frame folder is locked with flock while a capture writes into it, so two captures
// into one folder cannot mix their frames: the second is refused at once. The lock goes
// with the process, also when it is killed.
#include "offline/framefolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "offline/output.h"

// Opens a capture folder for one frame capture and keeps it locked until discardFrameFolder closes
// it. openFrameFolder refuses a folder holding earlier capture files unless replace is set, and
// makes a hidden staging folder inside it. Files are written at stagedFile paths, and
// finishFrameFolder deletes any earlier capture before moving the staged files in, soundtrack
// last. discardFrameFolder follows either success or failure: it clears what finish left behind
// and releases the lock.
static const char soundtrackName[] = "soundtrack.wav";

// A file that a frame capture writes: frameNNNNNN.png or soundtrack.wav.
static bool isCaptureFile(const char *name) {
    if (!strcmp(name, soundtrackName)) return true;
    size_t length = strlen(name);
    // Needs at least "frame", six characters and ".png" (5 + 6 + 4 = 15): "frame000012.png"
    // passes, "frame12.png" (11) is refused, and more than six digits are accepted.
    if (length < 5 + 6 + 4 || strncmp(name, "frame", 5) || strcmp(name + length - 4, ".png"))
        return false;
    // Everything between the prefix and the suffix must be a decimal digit.
    for (size_t i = 5; i < length - 4; i++)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

// The names in folder that pass keep; false with errno set when it cannot be read.
static bool listFolder(const std::string &folder, bool (*keep)(const char *),
                       std::vector<std::string> &names) {
    DIR *listing = opendir(folder.c_str());
    if (!listing) return false;
    // readdir also yields "." and "..", so keep must filter them when it should; the order of
    // names is not sorted.
    while (const dirent *entry = readdir(listing))
        if (keep(entry->d_name)) names.push_back(entry->d_name);
    closedir(listing);
    return true;
}

static bool anyName(const char *name) { return strcmp(name, ".") && strcmp(name, ".."); }

// Undoes whatever the failed open had already made or locked.
static bool fail(FrameFolder &folder, std::string &error, const std::string &message) {
    error = message;
    discardFrameFolder(folder);
    return false;
}

bool openFrameFolder(const char *path, bool replace, FrameFolder &folder, std::string &error) {
    // Starts from a fresh value so that lock is -1 and made is false until each step succeeds.
    folder = FrameFolder();
    folder.replace = replace;
    std::string name = path;
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    if (!followLinks(name.c_str(), folder.folder))
        return fail(folder, error, "cannot write " + name + ": " + strerror(errno));
    // made is set only when this call created the folder, so discard never removes one that
    // already existed; EEXIST moves on to the folder check below.
    if (mkdir(folder.folder.c_str(), 0777) == 0)
        folder.made = true;
    else if (errno != EEXIST)
        return fail(folder, error, "cannot write " + name + ": " + strerror(errno));
    struct stat info;
    if (stat(folder.folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return fail(folder, error, name + " is not a folder");
    // The descriptor is closed on exec, so a started program does not go on holding the lock.
    folder.lock = open(folder.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder.lock < 0)
        return fail(folder, error, "cannot write " + name + ": " + strerror(errno));
    // LOCK_NB refuses at once instead of waiting; EWOULDBLOCK means another process holds the
    // lock.
    if (flock(folder.lock, LOCK_EX | LOCK_NB) != 0)
        return fail(folder, error,
                    errno == EWOULDBLOCK
                        ? "another capture is writing into " + name + "; give another folder"
                        : "cannot lock " + name + ": " + strerror(errno));
    std::vector<std::string> earlier;
    if (!listFolder(folder.folder, isCaptureFile, earlier))
        return fail(folder, error, "cannot read " + name + ": " + strerror(errno));
    // With replace the earlier files stay untouched here and are only removed in
    // finishFrameFolder.
    if (!earlier.empty() && !replace)
        return fail(folder, error,
                    name + " holds an earlier capture (" + earlier[0] +
                        "); give another folder, or --replace to replace it once this "
                        "capture is complete");
    // mkdtemp needs a writable buffer ending in XXXXXX; the staging folder lies inside the target,
    // so the later renames stay on one file system.
    std::vector<char> pattern(folder.folder.begin(), folder.folder.end());
    for (char c : std::string("/.capture.XXXXXX")) pattern.push_back(c);
    pattern.push_back('\0');
    if (!mkdtemp(pattern.data()))
        return fail(folder, error, "cannot write " + name + ": " + strerror(errno));
    folder.staging = pattern.data();
    return true;
}

std::string stagedFile(const FrameFolder &folder, const char *name) {
    return folder.staging + "/" + name;
}

bool finishFrameFolder(FrameFolder &folder, std::string &error) {
    std::vector<std::string> earlier, staged;
    // Earlier files are listed only when they are to be replaced; the staged list takes every
    // name.
    if ((folder.replace && !listFolder(folder.folder, isCaptureFile, earlier)) ||
        !listFolder(folder.staging, anyName, staged)) {
        error = "cannot read " + folder.folder + ": " + strerror(errno);
        return false;
    }
    // The old soundtrack first: from here until the new one arrives, the folder is no
    // finished capture, and says so by having none.
    std::string soundtrack = folder.folder + "/" + soundtrackName;
    // ENOENT is accepted, so a folder without a soundtrack is fine.
    if (folder.replace && unlink(soundtrack.c_str()) != 0 && errno != ENOENT) {
        error = "cannot replace " + soundtrack + ": " + strerror(errno);
        return false;
    }
    // The soundtrack is skipped here because it was removed just above.
    for (const std::string &name : earlier)
        if (name != soundtrackName && unlink((folder.folder + "/" + name).c_str()) != 0 &&
            errno != ENOENT) {
            error = "cannot replace " + folder.folder + "/" + name + ": " + strerror(errno);
            return false;
        }
    bool hasSoundtrack = false;
    // The staged soundtrack is held back here and moved after every frame, so it arrives last.
    for (const std::string &name : staged) {
        if (name == soundtrackName) {
            hasSoundtrack = true;
            continue;
        }
        if (rename(stagedFile(folder, name.c_str()).c_str(),
                   (folder.folder + "/" + name).c_str())) {
            error = "cannot move " + name + " into " + folder.folder + ": " + strerror(errno);
            return false;
        }
    }
    if (hasSoundtrack && rename(stagedFile(folder, soundtrackName).c_str(), soundtrack.c_str())) {
        error = "cannot move soundtrack.wav into " + folder.folder + ": " + strerror(errno);
        return false;
    }
    // The result is ignored; the staging folder should be empty once everything has moved.
    rmdir(folder.staging.c_str());
    folder.staging.clear();
    // Clearing made and staging makes a later discardFrameFolder keep the finished folder and only
    // release the lock.
    folder.made = false;
    return true;
}

void discardFrameFolder(FrameFolder &folder) {
    if (!folder.staging.empty()) {
        std::vector<std::string> staged;
        listFolder(folder.staging, anyName, staged);
        for (const std::string &name : staged) unlink(stagedFile(folder, name.c_str()).c_str());
        rmdir(folder.staging.c_str());
        folder.staging.clear();
    }
    // rmdir removes only an empty folder, so a made folder that now holds files stays.
    if (folder.made) rmdir(folder.folder.c_str());
    folder.made = false;
    // Closing the descriptor releases the flock.
    if (folder.lock >= 0) close(folder.lock);
    folder.lock = -1;
}
