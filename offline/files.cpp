// WAV and PNG files of the offline program, and the folder of a frame capture. The PNG
// encoder is our own (zlib does the compression): every byte of a picture is written
// through offline/output.h like any other output.
#include "offline/files.h"

#include <sys/stat.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/constants.h"

static void putLittleEndian(unsigned char *place, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; i++) place[i] = (unsigned char)(value >> (8 * i));
}

static void putBigEndian(unsigned char *place, uint32_t value) {
    for (int i = 0; i < 4; i++) place[i] = (unsigned char)(value >> (24 - 8 * i));
}

void wavHeader(int64_t frames, unsigned char header[44]) {
    uint32_t dataBytes = (uint32_t)(frames * 4);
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
}

// The samples follow the header as they are in memory (little-endian on every machine
// the demo runs on).
bool writeWav(Output &output, const int16_t *samples, int64_t frames, std::string &error) {
    unsigned char header[44];
    wavHeader(frames, header);
    if (writeOutput(output, header, sizeof header, error) &&
        writeOutput(output, samples, (size_t)frames * 4, error) && finishOutput(output, error))
        return true;
    discardOutput(output);
    return false;
}

// One PNG chunk: its length, type, data and the CRC of type and data.
static void appendChunk(std::vector<uint8_t> &png, const char *type, const uint8_t *data,
                        size_t bytes) {
    size_t start = png.size();
    png.resize(start + 12 + bytes);
    putBigEndian(&png[start], (uint32_t)bytes);
    memcpy(&png[start + 4], type, 4);
    if (bytes) memcpy(&png[start + 8], data, bytes);
    uLong crc = crc32(crc32(0, Z_NULL, 0), &png[start + 4], (uInt)(bytes + 4));
    putBigEndian(&png[start + 8 + bytes], (uint32_t)crc);
}

static int paethPredictor(int left, int up, int upLeft) {
    int estimate = left + up - upLeft;
    int toLeft = abs(estimate - left), toUp = abs(estimate - up), toUpLeft = abs(estimate - upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft) return left;
    return toUp <= toUpLeft ? up : upLeft;
}

// PNG filter types.
enum PngFilter { FilterNone, FilterSub, FilterUp, FilterAverage, FilterPaeth };

// Filters one row of RGB bytes with each PNG filter from first to last and keeps, behind
// its filter type byte, the one whose bytes are smallest taken as signed numbers: the
// usual heuristic, which lets deflate find more repeats. previous is the row above
// (zeros for the top row); candidate is scratch space of the row's size.
static void filterRow(const uint8_t *row, const uint8_t *previous, size_t bytes, uint8_t *out,
                      uint8_t *candidate, int first, int last) {
    const size_t pixel = 3;  // bytes per pixel
    uint64_t bestCost = UINT64_MAX;
    for (int type = first; type <= last; type++) {
        uint8_t *to = candidate;
        size_t i = 0;
        switch (type) {
        case FilterNone: memcpy(to, row, bytes); break;
        case FilterSub:
            for (; i < pixel; i++) to[i] = row[i];
            for (; i < bytes; i++) to[i] = (uint8_t)(row[i] - row[i - pixel]);
            break;
        case FilterUp:
            for (; i < bytes; i++) to[i] = (uint8_t)(row[i] - previous[i]);
            break;
        case FilterAverage:
            for (; i < pixel; i++) to[i] = (uint8_t)(row[i] - previous[i] / 2);
            for (; i < bytes; i++) to[i] = (uint8_t)(row[i] - (row[i - pixel] + previous[i]) / 2);
            break;
        default:
            for (; i < pixel; i++) to[i] = (uint8_t)(row[i] - previous[i]);
            for (; i < bytes; i++)
                to[i] = (uint8_t)(row[i] -
                                  paethPredictor(row[i - pixel], previous[i], previous[i - pixel]));
        }
        uint64_t cost = 0;
        if (first != last)
            for (i = 0; i < bytes; i++) cost += to[i] < 128 ? to[i] : 256 - to[i];
        if (cost < bestCost) {
            bestCost = cost;
            out[0] = (uint8_t)type;
            memcpy(out + 1, to, bytes);
        }
    }
}

void encodePng(const uint8_t *rgbaBottomUp, int width, int height, bool fast,
               std::vector<uint8_t> &png) {
    // GL reads the bottom row first; the image file starts at the top. A frame takes the
    // Sub filter on every row and deflate's run-length matching: measured on a 1280x720
    // frame, about half the time of zlib's fastest level over the five filters tried on
    // each row, for a file 1 % larger.
    const int first = fast ? FilterSub : FilterNone, last = fast ? FilterSub : FilterPaeth;
    const size_t rowBytes = (size_t)width * 3;
    // Rows in turn: the one being filtered and the one above (zeros above the top).
    std::vector<uint8_t> rows(rowBytes * 2), candidate(rowBytes);
    std::vector<uint8_t> filtered((rowBytes + 1) * height);
    for (int y = 0; y < height; y++) {
        const uint8_t *from = rgbaBottomUp + (size_t)width * 4 * (height - 1 - y);
        uint8_t *row = &rows[rowBytes * (y & 1)];
        for (int x = 0; x < width; x++, from += 4) memcpy(row + 3 * x, from, 3);
        const uint8_t *previous = &rows[rowBytes * ((y + 1) & 1)];
        filterRow(row, previous, rowBytes, &filtered[(rowBytes + 1) * y], candidate.data(), first,
                  last);
    }

    z_stream stream = {};
    deflateInit2(&stream, fast ? 1 : Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8,
                 fast ? Z_RLE : Z_FILTERED);
    std::vector<uint8_t> compressed(deflateBound(&stream, (uLong)filtered.size()));
    stream.next_in = filtered.data();
    stream.avail_in = (uInt)filtered.size();
    stream.next_out = compressed.data();
    stream.avail_out = (uInt)compressed.size();
    deflate(&stream, Z_FINISH);  // the output has room for the worst case: one call ends it
    compressed.resize(stream.total_out);
    deflateEnd(&stream);

    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    uint8_t header[13];
    putBigEndian(header, (uint32_t)width);
    putBigEndian(header + 4, (uint32_t)height);
    header[8] = 8;   // bits per channel
    header[9] = 2;   // RGB
    header[10] = 0;  // deflate
    header[11] = 0;  // adaptive filtering, one filter type per row
    header[12] = 0;  // not interlaced
    png.assign(signature, signature + 8);
    appendChunk(png, "IHDR", header, sizeof header);
    appendChunk(png, "IDAT", compressed.data(), compressed.size());
    appendChunk(png, "IEND", nullptr, 0);
}

static uint32_t bigEndianAt(const uint8_t *place) {
    return (uint32_t)place[0] << 24 | (uint32_t)place[1] << 16 | (uint32_t)place[2] << 8 | place[3];
}

// Undoes one row's filter in place; previous is the row above, already undone (zeros above
// the top).
static bool unfilterRow(int type, uint8_t *row, const uint8_t *previous, size_t bytes) {
    const size_t pixel = 3;
    for (size_t i = 0; i < bytes; i++) {
        int left = i >= pixel ? row[i - pixel] : 0, up = previous[i];
        int upLeft = i >= pixel ? previous[i - pixel] : 0;
        switch (type) {
        case FilterNone: break;
        case FilterSub: row[i] = (uint8_t)(row[i] + left); break;
        case FilterUp: row[i] = (uint8_t)(row[i] + up); break;
        case FilterAverage: row[i] = (uint8_t)(row[i] + (left + up) / 2); break;
        case FilterPaeth: row[i] = (uint8_t)(row[i] + paethPredictor(left, up, upLeft)); break;
        default: return false;
        }
    }
    return true;
}

bool decodePng(const uint8_t *png, size_t bytes, int &width, int &height, std::vector<uint8_t> &rgb,
               std::string &error) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes < 8 || memcmp(png, signature, 8)) {
        error = "it is no PNG file";
        return false;
    }
    std::vector<uint8_t> compressed;
    bool header = false, ended = false;
    for (size_t at = 8; at + 12 <= bytes && !ended;) {
        uint32_t length = bigEndianAt(png + at);
        if (length > bytes - at - 12) break;
        const uint8_t *type = png + at + 4, *data = png + at + 8;
        uLong crc = crc32(crc32(0, Z_NULL, 0), type, length + 4);
        if (bigEndianAt(data + length) != (uint32_t)crc) {
            error = "the PNG file is damaged (a chunk's checksum is wrong)";
            return false;
        }
        if (!memcmp(type, "IHDR", 4) && length == 13) {
            width = (int)bigEndianAt(data);
            height = (int)bigEndianAt(data + 4);
            if (width < 1 || height < 1 || width > 65536 || height > 65536 || data[8] != 8 ||
                data[9] != 2 || data[10] || data[11] || data[12]) {
                error = "the PNG file is not 8-bit RGB without interlacing";
                return false;
            }
            header = true;
        } else if (!memcmp(type, "IDAT", 4)) {
            compressed.insert(compressed.end(), data, data + length);
        } else if (!memcmp(type, "IEND", 4)) {
            ended = true;
        }
        at += 12 + (size_t)length;
    }
    if (!header || !ended) {
        error = "the PNG file is incomplete";
        return false;
    }
    const size_t rowBytes = (size_t)width * 3;
    std::vector<uint8_t> filtered((rowBytes + 1) * height);
    uLongf size = (uLongf)filtered.size();
    if (uncompress(filtered.data(), &size, compressed.data(), (uLong)compressed.size()) != Z_OK ||
        size != filtered.size()) {
        error = "the PNG file's pixels are damaged or of another size";
        return false;
    }
    rgb.assign(rowBytes * height, 0);
    const std::vector<uint8_t> zeros(rowBytes, 0);
    for (int y = 0; y < height; y++) {
        uint8_t *row = &rgb[rowBytes * y];
        memcpy(row, &filtered[(rowBytes + 1) * y + 1], rowBytes);
        if (!unfilterRow(filtered[(rowBytes + 1) * y], row, y ? row - rowBytes : zeros.data(),
                         rowBytes)) {
            error = "the PNG file has an unknown row filter";
            return false;
        }
    }
    return true;
}

bool savePicture(const uint8_t *rgbaBottomUp, int width, int height, Output &output, bool fast,
                 std::string &error) {
    std::vector<uint8_t> png;
    encodePng(rgbaBottomUp, width, height, fast, png);
    if (writeOutput(output, png.data(), png.size(), error) && finishOutput(output, error))
        return true;
    discardOutput(output);
    return false;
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
