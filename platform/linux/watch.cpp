// Linux source folders: the program's folder from /proc/self/exe, and inotify watches on
// a folder and the folders below it (inotify watches one folder each), read without
// waiting. An editor that saves by writing a temporary file and renaming it shows as a
// rename into the folder.
#include <dirent.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/platform.h"

static int watchDescriptor = -1;  // the inotify instance, -1 until a folder is watched

int platformProgramFolder(char *path, int size) {
    ssize_t length = readlink("/proc/self/exe", path, (size_t)size - 1);
    if (length <= 0 || length >= size - 1) return 0;
    path[length] = 0;
    char *slash = strrchr(path, '/');
    if (!slash) return 0;
    *slash = 0;
    return 1;
}

// Watches folder and, below it, every folder whose name does not begin with a dot; false
// when folder itself cannot be watched.
static bool watchTree(const std::string &folder) {
    const uint32_t events =
        IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_MODIFY;
    if (inotify_add_watch(watchDescriptor, folder.c_str(), events) < 0) return false;
    DIR *directory = opendir(folder.c_str());
    if (!directory) return true;
    while (dirent *entry = readdir(directory)) {
        if (entry->d_name[0] == '.') continue;
        if (entry->d_type == DT_DIR) watchTree(folder + "/" + entry->d_name);
    }
    closedir(directory);
    return true;
}

int platformWatchFolder(const char *folder) {
    if (watchDescriptor < 0) watchDescriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watchDescriptor < 0) return 1;
    return watchTree(folder) ? 0 : 1;
}

int platformFolderChanged() {
    if (watchDescriptor < 0) return 0;
    alignas(inotify_event) char events[4096];
    int changed = 0;
    while (read(watchDescriptor, events, sizeof events) > 0) changed = 1;
    return changed;
}
