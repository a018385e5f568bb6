// The parts of a capture: the split of the span's frames and the manifests' text.
#include "offline/parts.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// first is floor(count×(part−1)/parts) and end is floor(count×part/parts). Each end is the next
// part's first, so together the parts cover 0 to frameCount with no gap. The multiplication is
// done in 64 bits so it cannot overflow int. For 10 frames in 4 parts: 0–2, 2–5, 5–7, 7–10.
PartFrames partFrames(int frameCount, int part, int parts) {
    PartFrames frames;
    frames.first = (int)((int64_t)frameCount * (part - 1) / parts);
    frames.end = (int)((int64_t)frameCount * part / parts);
    return frames;
}

std::string frameFileName(int frame) {
    char name[32];
    // %06d pads the number to six digits, so names sort in frame order up to frame 999999; larger
    // numbers take more digits.
    snprintf(name, sizeof name, "frame%06d.png", frame);
    return name;
}

std::string partFolderName(int part, int parts) {
    return "part-" + std::to_string(part) + "-of-" + std::to_string(parts);
}

// Seconds written so that they read back as the same double.
static std::string exactSeconds(double seconds) {
    char text[40];
    // Seventeen significant digits are enough for strtod to read any double back unchanged. So
    // from and to survive a manifest's write and read, and manifestMismatch can compare them
    // exactly. 0.1 is written as "0.10000000000000001".
    snprintf(text, sizeof text, "%.17g", seconds);
    return text;
}

std::string manifestText(const PartManifest &manifest) {
    char text[1024];
    // parseManifest checks only the first line byte for byte; it finds the other lines by key, in
    // any order.
    snprintf(text, sizeof text,
             "lumenfalls-capture part\n"
             "part %d of %d\n"
             "frames %d to %d\n"
             "size %dx%d\n"
             "fps %d\n"
             "from %s\n"
             "to %s\n"
             "fsaa %d\n"
             "sfx-size %d\n"
             "mute %d\n"
             "debug-display %d\n"
             "build %s\n"
             "commit %s\n"
             "complete %s\n",
             manifest.part, manifest.parts, manifest.frames.first, manifest.frames.end,
             manifest.width, manifest.height, manifest.fps, exactSeconds(manifest.from).c_str(),
             exactSeconds(manifest.to).c_str(), manifest.fsaa, manifest.sfxSize, manifest.muted,
             manifest.debugDisplay, manifest.build.c_str(), manifest.commit.c_str(),
             manifest.complete ? "yes" : "no");
    return text;
}

// The value of the line that starts with key and a space, or null.
static const char *valueOf(const std::string &text, const char *key, std::string &line) {
    // Scans the text line by line. A line matches only when it is longer than the key and a space
    // follows the key, so key "to" passes over "total ...". "commit " yields an empty value. The
    // first matching line wins. The returned pointer points into line and is valid until line
    // changes.
    size_t at = 0;
    const size_t length = strlen(key);
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        if (end - at > length && text.compare(at, length, key) == 0 && text[at + length] == ' ') {
            line = text.substr(at + length + 1, end - at - length - 1);
            return line.c_str();
        }
        at = end + 1;
    }
    return nullptr;
}

// A whole number in 0 .. 999999999 and nothing else.
static bool readCount(const char *text, int &value) {
    // At most nine digits keeps atoi within int. A sign, a space or trailing text fails: "30"
    // gives 30, while "-1" and "30x" fail.
    size_t digits = strspn(text, "0123456789");
    if (digits == 0 || digits > 9) return false;
    value = atoi(text);
    return text[digits] == '\0';
}

bool parseManifest(const std::string &text, PartManifest &manifest, std::string &error) {
    std::string line;
    auto missing = [&](const char *key) {
        error = std::string("its manifest has no usable \"") + key + "\" line";
        return false;
    };
    // The 24 characters are the header line including its newline.
    if (text.compare(0, 24, "lumenfalls-capture part\n") != 0) {
        error = "it is no part manifest of lumenfalls-capture";
        return false;
    }
    const char *value = valueOf(text, "part", line);
    int consumed = 0;
    // value[consumed] being nonzero means trailing text, so "2 of 4x" is refused. The range checks
    // then require 1 ≤ part ≤ parts.
    if (!value || sscanf(value, "%d of %d%n", &manifest.part, &manifest.parts, &consumed) != 2 ||
        value[consumed] || manifest.parts < 1 || manifest.part < 1 ||
        manifest.part > manifest.parts)
        return missing("part");
    value = valueOf(text, "frames", line);
    // An empty range, with end equal to first, is accepted.
    if (!value ||
        sscanf(value, "%d to %d%n", &manifest.frames.first, &manifest.frames.end, &consumed) != 2 ||
        value[consumed] || manifest.frames.first < 0 || manifest.frames.end < manifest.frames.first)
        return missing("frames");
    value = valueOf(text, "size", line);
    if (!value || sscanf(value, "%dx%d%n", &manifest.width, &manifest.height, &consumed) != 2 ||
        value[consumed] || manifest.width < 1 || manifest.height < 1)
        return missing("size");
    struct Count {
        const char *key;
        int *value;
    };
    const Count counts[] = {{"fps", &manifest.fps},
                            {"fsaa", &manifest.fsaa},
                            {"sfx-size", &manifest.sfxSize},
                            {"mute", &manifest.muted},
                            {"debug-display", &manifest.debugDisplay}};
    // Every count goes through readCount, so none of these can be negative.
    for (const Count &count : counts) {
        value = valueOf(text, count.key, line);
        if (!value || !readCount(value, *count.value)) return missing(count.key);
    }
    struct Seconds {
        const char *key;
        double *value;
    };
    const Seconds seconds[] = {{"from", &manifest.from}, {"to", &manifest.to}};
    for (const Seconds &time : seconds) {
        value = valueOf(text, time.key, line);
        char *end = nullptr;
        // strtod must consume the whole value. "nan" and "inf" parse but fail the isfinite check.
        if (value) *time.value = strtod(value, &end);
        if (!value || end == value || *end || !std::isfinite(*time.value)) return missing(time.key);
    }
    value = valueOf(text, "build", line);
    // The build must be nonempty, but the commit may be empty.
    if (!value || !*value) return missing("build");
    manifest.build = value;
    value = valueOf(text, "commit", line);
    if (!value) return missing("commit");
    manifest.commit = value;
    value = valueOf(text, "complete", line);
    if (!value || (strcmp(value, "yes") && strcmp(value, "no"))) return missing("complete");
    manifest.complete = !strcmp(value, "yes");
    return true;
}

static std::string differs(const char *option, const std::string &made, const std::string &wanted) {
    return std::string(option) + " " + made + ", not " + wanted;
}

// Fields are checked in a fixed order, so the message names the first difference: the part count,
// then the settings, then the part's frames, then the build.
std::string manifestMismatch(const PartManifest &made, const PartManifest &wanted) {
    auto size = [](const PartManifest &m) {
        return std::to_string(m.width) + "x" + std::to_string(m.height);
    };
    if (made.parts != wanted.parts)
        return "the span split into " + std::to_string(made.parts) + " parts, not " +
               std::to_string(wanted.parts);
    // Comparing the "WxH" texts is the same as comparing both numbers.
    if (size(made) != size(wanted)) return differs("--size", size(made), size(wanted));
    if (made.fps != wanted.fps)
        return differs("--fps", std::to_string(made.fps), std::to_string(wanted.fps));
    if (made.from != wanted.from)
        return differs("--from", exactSeconds(made.from), exactSeconds(wanted.from));
    if (made.to != wanted.to)
        return differs("--to", exactSeconds(made.to), exactSeconds(wanted.to));
    if (made.fsaa != wanted.fsaa)
        return differs("--fsaa", std::to_string(made.fsaa), std::to_string(wanted.fsaa));
    if (made.sfxSize != wanted.sfxSize)
        return differs("--sfx-size", std::to_string(made.sfxSize), std::to_string(wanted.sfxSize));
    // Any nonzero value counts as given: made 1 against wanted 0 gives "--mute given, not left
    // out".
    if (made.muted != wanted.muted)
        return made.muted ? "--mute given, not left out" : "--mute left out, not given";
    if (made.debugDisplay != wanted.debugDisplay)
        return made.debugDisplay ? "--debug-display given, not left out"
                                 : "--debug-display left out, not given";
    // Reached only after every setting agrees, so a folder holding another part's range is
    // reported by its frames.
    if (made.part != wanted.part || made.frames.first != wanted.frames.first ||
        made.frames.end != wanted.frames.end)
        return "frames " + std::to_string(made.frames.first) + " to " +
               std::to_string(made.frames.end) + " of part " + std::to_string(made.part) +
               ", not " + std::to_string(wanted.frames.first) + " to " +
               std::to_string(wanted.frames.end) + " of part " + std::to_string(wanted.part);
    if (made.build != wanted.build)
        return "the build's shader, score and font data " + made.build + ", not " + wanted.build;
    return "";
}
