// Fake source folders: the program folder and the changes are scripted, the watched
// folder recorded.
#include <cstring>

#include "platform/fake/fake.h"

int platformProgramFolder(char *path, int size) {
    if (fakePlatform.programFolder.empty() || (int)fakePlatform.programFolder.size() >= size)
        return 0;
    strcpy(path, fakePlatform.programFolder.c_str());
    return 1;
}

int platformWatchFolder(const char *folder) {
    recordFakeCall(std::string("platformWatchFolder ") + folder);
    return 0;
}

int platformFolderChanged() {
    if (fakePlatform.folderChanges <= 0) return 0;
    fakePlatform.folderChanges--;
    return 1;
}
