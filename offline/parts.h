// A capture split into parts that separate machines render: which frames each part holds,
// and the manifest that a part's folder keeps beside its frames. A part's frames depend
// only on their times, so the parts joined make the same video as one machine does.
#pragma once

#include <string>

// Frames first to end - 1 of a span of frameCount frames.
struct PartFrames {
    int first;
    int end;
};

// The part-th (1 to parts) of parts contiguous ranges of the span's frames, as even as
// whole frames allow: the sizes differ by at most one, the larger ones last.
PartFrames partFrames(int frameCount, int part, int parts);

// What a part folder's manifest holds: the part, the settings it was rendered with, the
// build's data and where the part has got to.
struct PartManifest {
    int part = 0;   // 1 to parts
    int parts = 0;  // how many parts the span is split into
    PartFrames frames = {0, 0};
    int width = 0, height = 0;  // pixels
    int fps = 0;
    double from = 0.0, to = 0.0;  // seconds: the whole span's, not the part's
    int fsaa = 0;
    int sfxSize = 0;
    int muted = 0;
    int debugDisplay = 0;
    std::string build;   // hash of the shader, score and font data the program carries
    std::string commit;  // the commit the program was built from, for people to read
    bool complete = false;
};

// The manifest as the text of its file: one "key value" line each, numbers exact.
std::string manifestText(const PartManifest &manifest);

// Reads a manifest's text; false with the reason in error when a line is missing or
// malformed.
bool parseManifest(const std::string &text, PartManifest &manifest, std::string &error);

// The first thing in which a part made differs from the part wanted, as the option that
// sets it with both values ("--size 64x36, not 128x72", "the build's data ...", "the part
// count ..."); empty when the part is the one wanted. The commit and completeness are not
// compared.
std::string manifestMismatch(const PartManifest &made, const PartManifest &wanted);

// The file name of frame number frame of a span: "frame000012.png".
std::string frameFileName(int frame);

// The name of a part's folder inside the parts' folder: "part-2-of-4".
std::string partFolderName(int part, int parts);
