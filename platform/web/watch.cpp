// The page has no files: it knows no program folder and watches nothing.
#include "platform/platform.h"

int platformProgramFolder(char *, int) { return 0; }

int platformWatchFolder(const char *) { return 1; }

int platformFolderChanged() { return 0; }
