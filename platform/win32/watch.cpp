// Windows source folders: the program's folder from its module file name, and a change
// notification on a folder and the folders below it, looked at without waiting.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstring>

#include "platform/platform.h"

static HANDLE changeNotification = INVALID_HANDLE_VALUE;

int platformProgramFolder(char *path, int size) {
    DWORD length = GetModuleFileNameA(nullptr, path, (DWORD)size);
    if (length == 0 || length >= (DWORD)size) return 0;
    char *slash = strrchr(path, '\\');
    if (!slash) return 0;
    *slash = 0;
    return 1;
}

int platformWatchFolder(const char *folder) {
    if (changeNotification != INVALID_HANDLE_VALUE) FindCloseChangeNotification(changeNotification);
    changeNotification = FindFirstChangeNotificationA(
        folder, TRUE,
        FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE);
    return changeNotification == INVALID_HANDLE_VALUE ? 1 : 0;
}

int platformFolderChanged() {
    if (changeNotification == INVALID_HANDLE_VALUE) return 0;
    int changed = 0;
    while (WaitForSingleObject(changeNotification, 0) == WAIT_OBJECT_0) {
        changed = 1;
        if (!FindNextChangeNotification(changeNotification)) break;
    }
    return changed;
}
