// The files the offline program writes: each one first under a temporary name beside its
// final place and renamed only once it is complete, so an interrupted or failed
// capture never leaves a file that looks finished.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Creates an empty, uniquely named file in the folder of path (".NAME.XXXXXX"); its
// descriptor, or -1 with errno set. tempPath receives its name.
int createTempBeside(const char *path, std::string &tempPath);

// Gives the finished temporary file the usual permissions and renames it to path.
bool moveIntoPlace(const std::string &tempPath, const char *path);

// Writes all bytes to fd, retrying short writes; false (errno set) on failure.
bool writeAllBytes(int fd, const void *data, size_t bytes);

// Writes a 44.1 kHz 16-bit stereo WAV file of frames interleaved sample frames to the
// open descriptor fd and closes it; false (errno set) when a write failed.
bool writeWavToDescriptor(int fd, const int16_t *samples, int64_t frames);

// Writes the WAV to a temporary name beside path and renames it into place; false
// with the reason in error when anything failed (nothing is left behind then).
bool writeWavFile(const char *path, const int16_t *samples, int64_t frames, std::string &error);

// Saves a picture read back from GL (RGBA rows, bottom row first) as an RGB PNG at
// path, through a temporary name; false with the reason in error. fast takes zlib's
// fastest level (the thousands of frames of a folder), else its default (a still).
bool savePicture(const uint8_t *rgbaBottomUp, int width, int height, const char *path, bool fast,
                 std::string &error);

// Reads the whole file at path into text; false with the reason in error.
bool readTextFile(const char *path, std::string &text, std::string &error);

// Makes the folder when it is missing and checks that files can be created in it.
bool prepareFolder(const char *path, std::string &error);

// Checks that a file can be created beside path (and leaves nothing there).
bool checkWritable(const char *path, std::string &error);
