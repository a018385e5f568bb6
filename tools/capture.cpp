// lumenfalls-capture: renders the demo's output without a window. For now the
// soundtrack: --audio-only runs the music part of the loading sequence on a headless
// GL context and writes the sample buffer as a 44.1 kHz 16-bit stereo WAV file.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "launcher/settings.h"
#include "music/sfxrenderer.h"
#include "tools/headless.h"

// Printed after every argument error, below the one-line reason; it ends in a newline.
static const char *const usage =
    "usage: lumenfalls-capture --audio-only FILE.wav [--sfx-size N] [--mute]\n"
    "  --audio-only FILE.wav  render the soundtrack and write it as a WAV file\n"
    "  --sfx-size N           edge of the music render texture: 128, 256, 512 (default) or 1024\n"
    "  --mute                 render as the demo does when muted (silence)\n";

// The parsed command line with its defaults: no output until --audio-only names one, a 512-texel
// music texture, and sound on.
struct CaptureOptions {
    const char *wavPath = nullptr;
    int sfxSize = 512;  // texels
    int muted = 0;
};

// Writes message and argument as one line, then the usage; returns 0 so that a failing parse can
// return it directly.
static int badArguments(const char *message, const char *argument) {
    fprintf(stderr, "lumenfalls-capture: %s%s\n%s", message, argument, usage);
    return 0;
}

// Returns 1 only when a WAV path was given and every argument was understood. An option that takes
// a value consumes the next argument; when the option is the last argument, value is null and it
// is reported as incomplete. A repeated option keeps its last value; --sfx-size 300 or a
// non-number (atoi gives 0) is refused.
static int parseOptions(int argc, char **argv, CaptureOptions &options) {
    for (int i = 1; i < argc; i++) {
        const char *option = argv[i];
        const char *value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!strcmp(option, "--mute")) {
            options.muted = 1;
        } else if (!strcmp(option, "--audio-only") && value) {
            options.wavPath = value;
            i++;
        } else if (!strcmp(option, "--sfx-size") && value) {
            options.sfxSize = atoi(value);
            if (options.sfxSize != 128 && options.sfxSize != 256 && options.sfxSize != 512 &&
                options.sfxSize != 1024)
                return badArguments("--sfx-size must be 128, 256, 512 or 1024, not ", value);
            i++;
        } else {
            return badArguments("unknown or incomplete option ", option);
        }
    }
    if (!options.wavPath) return badArguments("nothing to do: give --audio-only FILE.wav", "");
    return 1;
}

// Lowest byte first: 44100 (0xAC44) in 4 bytes is written as 44 AC 00 00.
static void writeLittleEndian(FILE *file, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; i++) fputc((value >> (8 * i)) & 0xff, file);
}

// A canonical 44-byte RIFF header, then the interleaved samples as they are in memory
// (little-endian on every machine the demo runs on).
static bool writeWav(const char *path, const int16_t *samples, uint32_t frames) {
    FILE *file = fopen(path, "wb");
    if (!file) return false;
    uint32_t dataBytes = frames * 4;
    fwrite("RIFF", 1, 4, file);
    // The RIFF size counts what follows it: the 4 bytes of WAVE, the 24-byte format chunk and the
    // 8-byte data header, 36 in all, plus the samples.
    writeLittleEndian(file, 36 + dataBytes, 4);
    fwrite("WAVEfmt ", 1, 8, file);
    writeLittleEndian(file, 16, 4);          // format chunk bytes
    writeLittleEndian(file, 1, 2);           // PCM
    writeLittleEndian(file, 2, 2);           // channels
    writeLittleEndian(file, 44100, 4);       // sample frames per second
    writeLittleEndian(file, 44100 * 4, 4);   // bytes per second
    writeLittleEndian(file, 4, 2);           // bytes per sample frame
    writeLittleEndian(file, 16, 2);          // bits per sample
    fwrite("data", 1, 4, file);
    writeLittleEndian(file, dataBytes, 4);
    // The file is closed even after a short write; success needs every frame written and a close
    // without error.
    bool written = fwrite(samples, 4, frames, file) == frames;
    return fclose(file) == 0 && written;
}

// Redraws one line in place through the carriage return. For 3 of 8 blocks after 12 s: 15 of the
// 40 marks, 25 spaces, and 4 s per block times 5 blocks gives 20 s left.
static void drawProgressBar(int done, int total, double seconds) {
    const int width = 40;
    int filled = total > 0 ? width * done / total : width;
    double left = done > 0 ? seconds / done * (total - done) : 0.0;
    fprintf(stderr, "\r[%.*s%*s] %d/%d blocks, %.1f s, %.0f s left ", filled,
            "########################################", width - filled, "", done, total, seconds,
            left);
    fflush(stderr);
}

int main(int argc, char **argv) {
    CaptureOptions options;
    // Argument errors exit with 2; failures of GL or of the write exit with 1.
    if (!parseOptions(argc, argv, options)) return 2;

    // On a terminal the progress bar replaces the log's block lines.
    bool terminal = isatty(STDERR_FILENO) && isatty(STDOUT_FILENO);
    // Log lines on stdout are discarded so that they do not break the bar; if stdout cannot be
    // redirected, the bar stays off and the log shows.
    if (terminal && !freopen("/dev/null", "w", stdout)) terminal = false;

    if (const char *problem = openHeadlessGlContext("lumenfalls-capture")) {
        fprintf(stderr, "lumenfalls-capture: %s\n", problem);
        return 1;
    }
    // The block size is the texture's texel count: 512 gives 262144.
    demoSettings.sfxTextureSize = (float)options.sfxSize;
    demoSettings.sfxBlockSize = (int)(demoSettings.sfxTextureSize * demoSettings.sfxTextureSize);
    demoSettings.muted = options.muted;

    // The clock starts before initSfxRenderer, so the reported time and real-time factor include
    // its setup.
    auto start = std::chrono::steady_clock::now();
    initSfxRenderer();
    for (int block = 0; block < blockCount; block++) {
        renderSfxBlock(block);
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (terminal) drawProgressBar(block + 1, blockCount, seconds);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (terminal) fputc('\n', stderr);

    if (!writeWav(options.wavPath, sampleBuffer, (uint32_t)totalFrames)) {
        fprintf(stderr, "lumenfalls-capture: cannot write %s\n", options.wavPath);
        return 1;
    }
    // The real-time factor is audio seconds over render seconds: 188 s of sound in 47 s prints
    // 4.00 x.
    fprintf(stderr, "lumenfalls-capture: wrote %s: %d sample frames (%.3f s of audio) in %.1f s, "
                    "%.2f x real time\n",
            options.wavPath, totalFrames, totalFrames / 44100.0, seconds,
            totalFrames / 44100.0 / seconds);
    return 0;
}
