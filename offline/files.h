// The files of the offline program: WAV soundtracks, PNG pictures encoded in memory (so
// that no library ever removes or renames a target), and shader sources read in. Where
// the bytes go is offline/output.h's business.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "offline/output.h"

// The canonical 44-byte header of a 44.1 kHz 16-bit stereo WAV file that holds frames
// sample frames: its sizes are known before the first sample, so it streams.
void wavHeader(int64_t frames, unsigned char header[44]);

// Writes a WAV file of frames interleaved sample frames to output and finishes it; false
// with the reason in error (the output discarded then).
bool writeWav(Output &output, const int16_t *samples, int64_t frames, std::string &error);

// A picture read back from GL (RGBA rows, bottom row first) as an 8-bit RGB PNG file in
// png; alpha is dropped, as on the screen. fast compresses less for the thousands of
// frames of a capture; the decoded pixels are the same either way.
void encodePng(const uint8_t *rgbaBottomUp, int width, int height, bool fast,
               std::vector<uint8_t> &png);

// Reads a PNG file of the kind encodePng writes (8-bit RGB, not interlaced, any of the five
// row filters) into RGB rows, the top one first. False with the reason in error for any
// other file, a damaged one included.
bool decodePng(const uint8_t *png, size_t bytes, int &width, int &height, std::vector<uint8_t> &rgb,
               std::string &error);

// Encodes the picture and writes it to output, then finishes it; false with the reason
// in error (the output discarded then).
bool savePicture(const uint8_t *rgbaBottomUp, int width, int height, Output &output, bool fast,
                 std::string &error);

// Reads the whole file at path into text; false with the reason in error.
bool readTextFile(const char *path, std::string &text, std::string &error);
