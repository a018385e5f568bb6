// Windows source folders: the program's folder from its module file name, and a change
// notification on a folder and on each folder below it, looked at without waiting. Each
// folder has a notification of its own, as inotify's watches on Linux: Wine's notification
// for a whole subtree reports nothing that happens in folders that already exist below
// it, and an editor's save there (a temporary file renamed over the old) went unseen.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"

static std::vector<HANDLE> changeNotifications;  // one for each watched folder

int platformProgramFolder(char *path, int size) {
    DWORD length = GetModuleFileNameA(nullptr, path, (DWORD)size);
    if (length == 0 || length >= (DWORD)size) return 0;
    char *slash = strrchr(path, '\\');
    if (!slash) return 0;
    *slash = 0;
    return 1;
}

// Watches folder and, below it, every folder whose name does not begin with a dot; false
// when folder itself cannot be watched.
static bool watchTree(const std::string &folder) {
    HANDLE notification = FindFirstChangeNotificationA(
        folder.c_str(), FALSE,
        FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE);
    if (notification == INVALID_HANDLE_VALUE) return false;
    changeNotifications.push_back(notification);
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return true;
    do {
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && entry.cFileName[0] != '.')
            watchTree(folder + "\\" + entry.cFileName);
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    return true;
}

int platformWatchFolder(const char *folder) { return watchTree(folder) ? 0 : 1; }

int platformFolderChanged() {
    int changed = 0;
    for (HANDLE notification : changeNotifications) {
        while (WaitForSingleObject(notification, 0) == WAIT_OBJECT_0) {
            changed = 1;
            if (!FindNextChangeNotification(notification)) break;
        }
    }
    return changed;
}
