// A part's folder: made, locked (flock, released with the process however it ends) and
// filled frame by frame, each frame and the manifest written under a temporary name and
// renamed (offline/output.h), so that a file of the final name is always whole.
#include "offline/partfolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

#include "offline/files.h"
#include "offline/options.h"
#include "offline/optiontable.h"
#include "offline/output.h"

// Both openPartFolder and readPartSet look for the manifest under this name inside each part
// folder.
static const char manifestName[] = "manifest.txt";

// Succeeds when mkdir makes the folder or finds a folder already there. A file of that name gives
// "is not a folder", and any other mkdir failure gives its errno text. Only one level is made, so
// a missing grandparent fails with ENOENT.
static bool makeFolder(const std::string &folder, std::string &error) {
    if (mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST) {
        struct stat info;
        if (stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return true;
        error = folder + " is not a folder";
        return false;
    }
    error = "cannot write " + folder + ": " + strerror(errno);
    return false;
}

// The part folder already exists and is locked, so no check beside the file is needed. The text
// goes under a temporary name and finishOutput renames it into place. On any failure,
// discardOutput removes the temporary file, and error keeps the message of the step that failed.
static bool writeManifest(const PartFolder &part, std::string &error) {
    const std::string text = manifestText(part.manifest);
    Output output;
    if (openOutputUnchecked((part.folder + "/" + manifestName).c_str(), output, error) &&
        writeOutput(output, text.data(), text.size(), error) && finishOutput(output, error))
        return true;
    discardOutput(output);
    return false;
}

bool readPartManifest(const std::string &folder, PartManifest &manifest, std::string &error) {
    std::string text;
    return readTextFile((folder + "/" + manifestName).c_str(), text, error) &&
           parseManifest(text, manifest, error);
}

// Sets error and closes the lock. Each failure after the folder has been opened therefore leaves
// part.lock at -1.
static bool fail(PartFolder &part, std::string &error, const std::string &message) {
    error = message;
    closePartFolder(part);
    return false;
}

bool openPartFolder(const char *out, const PartManifest &wanted, PartFolder &part,
                    std::string &error) {
    // The reset clears the frames and the complete flag and sets lock to -1, so a PartFolder that
    // is reused starts clean.
    part = PartFolder();
    std::string parent = out;
    while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
    part.name = partFolderName(wanted.part, wanted.parts);
    part.folder = parent + "/" + part.name;
    if (!makeFolder(parent, error) || !makeFolder(part.folder, error)) return false;
    // The lock is held on a descriptor of the folder itself. O_CLOEXEC keeps that descriptor out
    // of programs this process executes.
    part.lock = open(part.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (part.lock < 0)
        return fail(part, error, "cannot write " + part.folder + ": " + strerror(errno));
    // LOCK_NB makes a second process fail at once with EWOULDBLOCK instead of waiting, and that
    // case gets its own message.
    if (flock(part.lock, LOCK_EX | LOCK_NB) != 0)
        return fail(part, error,
                    errno == EWOULDBLOCK ? "another capture is rendering " + part.folder
                                         : "cannot lock " + part.folder + ": " + strerror(errno));
    // The wanted settings are kept; only the commit and the completeness are taken from a manifest
    // already there.
    part.manifest = wanted;
    struct stat info;
    if (stat((part.folder + "/" + manifestName).c_str(), &info) == 0) {
        PartManifest made;
        if (!readPartManifest(part.folder, made, error))
            return fail(part, error, part.folder + " cannot be resumed: " + error);
        std::string mismatch = manifestMismatch(made, wanted);
        if (!mismatch.empty())
            return fail(part, error,
                        part.folder + " was made with " + mismatch +
                            ": give the same settings with the same program, or another folder");
        // The commit is not compared by manifestMismatch, so the existing one is kept, and
        // finishPartFolder writes it back unchanged.
        part.complete = made.complete;
        part.manifest.commit = made.commit;
        // Returns with frames empty and the lock still held, so nothing is rendered.
        if (part.complete) return true;
    } else if (errno != ENOENT) {
        // A stat failure other than ENOENT, such as EACCES, is an error and is not treated as a
        // fresh part.
        return fail(part, error, "cannot read " + part.folder + ": " + strerror(errno));
    } else if (!writeManifest(part, error)) {
        // A new manifest marked incomplete has been written before any frame, so a run stopped
        // early still leaves the folder's settings for the next run. On failure, error already
        // holds the message.
        return fail(part, error, error);
    }
    // A frame file that is present was renamed into place whole, so it is skipped. For frames 10
    // to 14 with frame 12 present, frames holds 10, 11, 13 and 14.
    for (int frame = wanted.frames.first; frame < wanted.frames.end; frame++)
        if (stat(partFramePath(part, frame).c_str(), &info) != 0) part.frames.push_back(frame);
    return true;
}

std::string partFramePath(const PartFolder &part, int frame) {
    return part.folder + "/" + frameFileName(frame);
}

bool finishPartFolder(PartFolder &part, std::string &error) {
    // Written from part.manifest, so the commit chosen at open is kept. Because of the rename, the
    // "complete yes" line appears only in a whole manifest.
    part.manifest.complete = true;
    return writeManifest(part, error);
}

void closePartFolder(PartFolder &part) {
    // Closing the descriptor releases the flock.
    if (part.lock >= 0) close(part.lock);
    part.lock = -1;
}

std::string joinedFramePath(const char *folder, const PartManifest &manifest, int frame) {
    return std::string(folder) + "/" + partFolderName(manifest.part, manifest.parts) + "/" +
           frameFileName(frame);
}

// The split of the part folders in folder: their counts N, each once.
static bool listSplits(const char *folder, std::set<int> &splits, std::string &error) {
    DIR *listing = opendir(folder);
    if (!listing) {
        error = std::string("cannot read ") + folder + ": " + strerror(errno);
        return false;
    }
    while (const dirent *entry = readdir(listing)) {
        int part = 0, parts = 0, end = 0;
        // %n records where parsing stopped. The name must end there and equal partFolderName's
        // output, so "part-02-of-4" and "part-2-of-4x" are passed over, as are "." and "..".
        if (sscanf(entry->d_name, "part-%d-of-%d%n", &part, &parts, &end) == 2 &&
            !entry->d_name[end] && partFolderName(part, parts) == entry->d_name)
            splits.insert(parts);
    }
    closedir(listing);
    return true;
}

bool readPartSet(const char *folder, const std::string &build, std::vector<PartManifest> &parts,
                 std::string &error) {
    std::set<int> splits;
    if (!listSplits(folder, splits, error)) return false;
    if (splits.empty()) {
        error = std::string(folder) + " holds no part (folders part-K-of-N that --part makes)";
        return false;
    }
    // The std::set keeps the counts ascending and without duplicates, so folders of splits into 3,
    // 2 and 3 parts name "2 and 3".
    if (splits.size() > 1) {
        std::vector<std::string> counts;
        for (int count : splits) counts.push_back(std::to_string(count));
        error = std::string(folder) + " holds parts of different splits (into " +
                listWords(counts, "and") + " parts): give a folder of one split";
        return false;
    }
    const int count = *splits.begin();
    std::vector<std::string> problems;
    // One manifest per part, at index K-1. Problems are gathered instead of returning, so the
    // message names every bad part.
    parts.assign(count, PartManifest());
    const PartManifest *reference = nullptr;
    for (int k = 1; k <= count; k++) {
        const std::string name = partFolderName(k, count);
        const std::string path = std::string(folder) + "/" + name;
        PartManifest &made = parts[k - 1];
        std::string reason;
        struct stat info;
        if (stat(path.c_str(), &info) != 0) {
            problems.push_back(name + " is missing");
            continue;
        }
        if (!readPartManifest(path, made, reason)) {
            problems.push_back(name + ": " + reason);
            continue;
        }
        if (!made.complete) {
            problems.push_back(name + " is incomplete");
            continue;
        }
        // Every part is held against the first one read, its own frames put in.
        PartManifest wanted = reference ? *reference : made;
        // The frames are recomputed from the span and the count, so a renamed folder or a changed
        // range is caught. For 10 frames in 3 parts, part 2 must hold frames 3 to 6.
        wanted.part = k;
        wanted.frames =
            partFrames(capturedFrameCount(wanted.from, wanted.to, wanted.fps), k, count);
        // The joining program's own build is required, so parts made with other build data are
        // refused.
        wanted.build = build;
        std::string mismatch = manifestMismatch(made, wanted);
        if (!mismatch.empty()) {
            problems.push_back(name + " was made with " + mismatch);
            continue;
        }
        // reference points into parts, which is not resized inside the loop, so the pointer stays
        // valid.
        if (!reference) reference = &made;
        for (int frame = made.frames.first; frame < made.frames.end; frame++)
            if (stat(joinedFramePath(folder, made, frame).c_str(), &info) != 0) {
                problems.push_back(name + " lacks " + frameFileName(frame));
                // Only the first missing frame of each part is named.
                break;
            }
    }
    if (problems.empty()) return true;
    error = "cannot join " + std::string(folder) + ": ";
    // For example: "cannot join out: part-2-of-3 is missing; part-3-of-3 is incomplete".
    for (size_t i = 0; i < problems.size(); i++) error += (i ? "; " : "") + problems[i];
    return false;
}
