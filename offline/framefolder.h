// The folder of a frame capture. The frames and the soundtrack are written into a hidden
// folder inside it and moved into place only once all are complete, soundtrack.wav last,
// so that a folder holding soundtrack.wav always holds exactly one whole capture.
#pragma once

#include <string>

struct FrameFolder {
    std::string folder;    // the folder itself, its links followed
    std::string staging;   // the hidden folder inside it that receives this capture's files
    int lock = -1;         // the folder opened and locked while this capture writes into it
    bool made = false;     // made by this capture: removed again if the capture does not end
    bool replace = false;  // an earlier capture's files go once this one is complete
};

// Makes the folder when it is missing (through a symbolic link, the folder it leads to),
// locks it and makes the staging folder, before any work. False with one line in error
// when it is no folder, cannot be written, is written by another capture, or holds an
// earlier capture's frames or soundtrack and replace is false.
bool openFrameFolder(const char *path, bool replace, FrameFolder &folder, std::string &error);

// Where the file of that name (such as "frame000000.png") is written until it is moved.
std::string stagedFile(const FrameFolder &folder, const char *name);

// Removes an earlier capture's files (with replace), then moves the staged frames into the
// folder and soundtrack.wav after them. False with the reason in error.
bool finishFrameFolder(FrameFolder &folder, std::string &error);

// Removes the staged files, and the folder if this capture made it; keeps a finished one.
void discardFrameFolder(FrameFolder &folder);
