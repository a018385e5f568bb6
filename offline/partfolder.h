// The folder of one part of a capture in parts, FOLDER/part-K-of-N: the part's frames,
// each moved into place once written, and its manifest, which says what the frames are
// and, written last, that the part is complete. A part rendered again after a failure or
// a preemption follows its manifest: a complete part is left as it is, an incomplete one
// renders only its missing frames, and one made with other settings or other build data
// is refused.
#pragma once

#include <string>
#include <vector>

#include "offline/parts.h"

struct PartFolder {
    std::string folder;       // FOLDER/part-K-of-N
    std::string name;         // part-K-of-N, as messages call it
    PartManifest manifest;    // the part wanted, as its manifest says
    std::vector<int> frames;  // the frames still to render, in order
    bool complete = false;    // the manifest said so already: nothing to render
    int lock = -1;            // the part's folder, locked while this process writes into it
};

// Makes (or finds) the part's folder inside out and locks it, then reads its manifest or
// writes a new one. False with one line in error when the folder cannot be made or
// written, another process renders the part, or its manifest is damaged or was made with
// other settings or build data (named, e.g. "--size 64x36, not 128x72").
bool openPartFolder(const char *out, const PartManifest &wanted, PartFolder &part,
                    std::string &error);

// The file of frame number frame (of the whole span): FOLDER/part-K-of-N/frameNNNNNN.png.
std::string partFramePath(const PartFolder &part, int frame);

// Marks the part complete in its manifest, the frames all in place.
bool finishPartFolder(PartFolder &part, std::string &error);

// Lets go of the folder; its frames and manifest stay.
void closePartFolder(PartFolder &part);

// Reads the manifest of the part folder at folder; false with the reason in error.
bool readPartManifest(const std::string &folder, PartManifest &manifest, std::string &error);

// The parts in folder for a join: every part-K-of-N folder of one split present, complete,
// holding its frames and made with the same settings and the build data build. Their
// manifests in order; or false with one line in error that names every part missing,
// incomplete or made otherwise.
bool readPartSet(const char *folder, const std::string &build, std::vector<PartManifest> &parts,
                 std::string &error);

// The file of frame number frame in the part folder of manifest inside folder.
std::string joinedFramePath(const char *folder, const PartManifest &manifest, int frame);
