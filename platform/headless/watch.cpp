// A machine without a screen runs no makers' mode: no program folder is known and
// nothing is watched.
#include "platform/platform.h"

int platformProgramFolder(char *, int) { return 0; }

int platformWatchFolder(const char *) { return 1; }

int platformFolderChanged() { return 0; }
