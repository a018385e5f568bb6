// Temporary names, WAV files and PNG pictures of the offline program.
#include "offline/files.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/constants.h"

int createTempBeside(const char *path, std::string &tempPath) {
    std::string text = path;
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    size_t slash = text.rfind('/');
    std::string folder = slash == std::string::npos ? "" : text.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? text : text.substr(slash + 1);
    tempPath = folder + "." + base + ".XXXXXX";
    std::vector<char> name(tempPath.begin(), tempPath.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    tempPath = name.data();
    return fd;
}

// The mode a newly created file gets under the process's umask; mkstemp makes 0600.
static mode_t newFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool moveIntoPlace(const std::string &tempPath, const char *path) {
    return chmod(tempPath.c_str(), newFileMode()) == 0 && rename(tempPath.c_str(), path) == 0;
}

bool writeAllBytes(int fd, const void *data, size_t bytes) {
    const char *next = (const char *)data;
    while (bytes > 0) {
        ssize_t written = write(fd, next, bytes);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        next += written;
        bytes -= (size_t)written;
    }
    return true;
}

static void putLittleEndian(unsigned char *place, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; i++) place[i] = (unsigned char)(value >> (8 * i));
}

// A canonical 44-byte RIFF header, then the interleaved samples as they are in memory
// (little-endian on every machine the demo runs on).
bool writeWavToDescriptor(int fd, const int16_t *samples, int64_t frames) {
    uint32_t dataBytes = (uint32_t)(frames * 4);
    unsigned char header[44];
    memcpy(header, "RIFF", 4);
    putLittleEndian(header + 4, 36 + dataBytes, 4);
    memcpy(header + 8, "WAVEfmt ", 8);
    putLittleEndian(header + 16, 16, 4);              // format chunk bytes
    putLittleEndian(header + 20, 1, 2);               // PCM
    putLittleEndian(header + 22, ChannelCount, 2);    // channels
    putLittleEndian(header + 24, SampleRate, 4);      // sample frames per second
    putLittleEndian(header + 28, SampleRate * 4, 4);  // bytes per second
    putLittleEndian(header + 32, 4, 2);               // bytes per sample frame
    putLittleEndian(header + 34, 16, 2);              // bits per sample
    memcpy(header + 36, "data", 4);
    putLittleEndian(header + 40, dataBytes, 4);
    bool written =
        writeAllBytes(fd, header, sizeof header) && writeAllBytes(fd, samples, dataBytes);
    int savedErrno = errno;
    bool closed = close(fd) == 0;
    if (!written) errno = savedErrno;
    return written && closed;
}

bool writeWavFile(const char *path, const int16_t *samples, int64_t frames, std::string &error) {
    std::string tempPath;
    int fd = createTempBeside(path, tempPath);
    if (fd < 0 || !writeWavToDescriptor(fd, samples, frames) || !moveIntoPlace(tempPath, path)) {
        error = std::string("cannot write ") + path + ": " + strerror(errno);
        if (fd >= 0) unlink(tempPath.c_str());
        return false;
    }
    return true;
}

bool savePicture(const uint8_t *rgbaBottomUp, int width, int height, const char *path, bool fast,
                 std::string &error) {
    // GL reads the bottom row first; the image file starts at the top. Alpha is dropped,
    // as on the screen.
    size_t rowBytes = (size_t)width * 3;
    std::vector<unsigned char> rgb(rowBytes * height);
    for (int y = 0; y < height; y++) {
        const uint8_t *from = rgbaBottomUp + (size_t)width * 4 * (height - 1 - y);
        unsigned char *to = &rgb[rowBytes * y];
        for (int x = 0; x < width; x++, from += 4, to += 3) memcpy(to, from, 3);
    }
    std::string tempPath;
    int fd = createTempBeside(path, tempPath);
    if (fd < 0) {
        error = std::string("cannot write ") + path + ": " + strerror(errno);
        return false;
    }
    close(fd);
    GdkPixbuf *pixbuf = gdk_pixbuf_new_from_data(rgb.data(), GDK_COLORSPACE_RGB, FALSE, 8, width,
                                                 height, (int)rowBytes, nullptr, nullptr);
    GError *problem = nullptr;
    // A capture writes thousands of frames, where speed matters more than size.
    gboolean saved = fast ? gdk_pixbuf_save(pixbuf, tempPath.c_str(), "png", &problem,
                                            "compression", "1", nullptr)
                          : gdk_pixbuf_save(pixbuf, tempPath.c_str(), "png", &problem, nullptr);
    g_object_unref(pixbuf);
    if (!saved || !moveIntoPlace(tempPath, path)) {
        error = std::string("cannot write ") + path + ": " +
                (problem ? problem->message : strerror(errno));
        if (problem) g_error_free(problem);
        unlink(tempPath.c_str());
        return false;
    }
    return true;
}

bool readTextFile(const char *path, std::string &text, std::string &error) {
    FILE *file = fopen(path, "rb");
    if (!file) {
        error = std::string("cannot read ") + path + ": " + strerror(errno);
        return false;
    }
    char buffer[4096];
    size_t count;
    while ((count = fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, count);
    bool read = !ferror(file);
    fclose(file);
    if (!read) error = std::string("cannot read ") + path;
    return read;
}

bool checkWritable(const char *path, std::string &error) {
    std::string tempPath;
    int fd = createTempBeside(path, tempPath);
    if (fd < 0) {
        error = std::string("cannot write ") + path + ": " + strerror(errno);
        return false;
    }
    close(fd);
    unlink(tempPath.c_str());
    return true;
}

bool prepareFolder(const char *path, std::string &error) {
    struct stat info;
    if (stat(path, &info) != 0 && mkdir(path, 0755) != 0) {
        error = std::string("cannot make the folder ") + path + ": " + strerror(errno);
        return false;
    }
    if (stat(path, &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = std::string(path) + " is not a folder";
        return false;
    }
    return checkWritable((std::string(path) + "/soundtrack.wav").c_str(), error);
}
