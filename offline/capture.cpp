// lumenfalls-capture: renders the demo frame-exactly without a window. It runs the
// loading sequence's steps on a headless GL context, renders the soundtrack blocks that
// cover the captured span, then every frame at its exact demo time through the demo's
// own pass chain, and writes a video (through ffmpeg), numbered PNG frames, a WAV file
// or still pictures; also the emblem scene, the loading screen and any shader file.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/constants.h"
#include "base/gl.h"
#include "base/quad.h"
#include "base/settings.h"
#include "launcher/startup.h"
#include "music/sfxrenderer.h"
#include "offline/builddata.h"
#include "offline/encoder.h"
#include "offline/files.h"
#include "offline/framefolder.h"
#include "offline/headless.h"
#include "offline/options.h"
#include "offline/output.h"
#include "offline/partfolder.h"
#include "offline/picture.h"
#include "offline/progress.h"
#include "offline/readback.h"
#include "shaders/shadertables.h"
#include "timeline/frame.h"
#include "timeline/scenes.h"

// The signal that interrupted the capture, or 0.
static volatile sig_atomic_t interrupted = 0;

static void onInterrupt(int signal) { interrupted = signal; }

// The exit code of a process that a signal ended: 130 for Ctrl+C, 143 for SIGTERM.
static int interruptCode() { return 128 + interrupted; }

static int complain(int code, const char *format, ...) __attribute__((format(printf, 2, 3)));
static int complain(int code, const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    fprintf(stderr, "lumenfalls-capture: ");
    vfprintf(stderr, format, arguments);
    fprintf(stderr, "\n");
    va_end(arguments);
    return code;
}

// The outputs of a capture in progress, opened before the work starts; an unfinished
// one leaves no temporary file behind.
struct PendingFiles {
    std::vector<Output> outputs;  // the stills in order, or the one video or WAV
    VideoEncoder encoder;
    FrameFolder folder;  // of a capture into a folder
    PartFolder part;     // of a part of a capture (--part)
};

static void discard(PendingFiles &pending) {
    abortVideoEncoder(pending.encoder);
    for (Output &output : pending.outputs) discardOutput(output);
    discardFrameFolder(pending.folder);
    closePartFolder(pending.part);
}

// The song's blocks that the capture renders, and how many of them are done.
static CaptureProgress songProgress;
static int songBlocksDone = 0;

static bool showSongProgress(const StartupStep &, int block, int) {
    if (songBlockInSpan(block)) showProgress(songProgress, ++songBlocksDone);
    return !interrupted;
}

// Runs the start-up's music steps for the blocks that cover span (all of them for the
// whole song); a muted soundtrack is the zeroed buffer of the set-up as it is. The
// number of blocks rendered, or -1 when interrupted.
static int renderSoundtrack(const CaptureOptions &options, const SoundtrackSpan &span,
                            bool terminal) {
    setSfxTextureSize(options.sfxSize);
    demoSettings.muted = options.muted;
    runStartupStep(StepMusicSetUp);
    if (options.muted) return 0;
    // Frames as doubles: a span to the end of the song has INT64_MAX of them.
    limitSongFrames((double)span.firstFrame, (double)span.firstFrame + (double)span.frameCount);
    int blocks = 0;
    for (int block = 0; block < blockCount; block++) blocks += songBlockInSpan(block);
    startProgress(songProgress, "music blocks", blocks, terminal);
    songBlocksDone = 0;
    return runStartupStep(StepSong, showSongProgress) ? blocks : -1;
}

// Reads the picture in the bound framebuffer back and writes it to output.
static bool saveStill(const CaptureOptions &options, Output &output, std::string &error) {
    FrameReadback readback;
    initFrameReadback(readback, options.width, options.height, false);
    readFrameBack(readback, 0);
    return savePicture(frameImage(readback, 0), options.width, options.height, output, false,
                       error);
}

// The frames i (each at time from + i / fps) through the pass chain into target, each
// handed to the video encoder or saved into the folder or the part's folder. 0, or the
// exit code after a message.
static int captureFrames(const CaptureOptions &options, uint32_t target,
                         const std::vector<int> &frames, PendingFiles &pending, bool terminal) {
    const int frameCount = (int)frames.size();
    FrameReadback readback;
    if (!initFrameReadback(readback, options.width, options.height, options.overlap))
        fprintf(stderr, "lumenfalls-capture: no pixel buffer objects; reading back directly\n");
    CaptureProgress progress;
    startProgress(progress, "frames", frameCount, terminal);
    std::string error;
    // The k-th frame of the list, read back into slot k.
    auto writeFrame = [&](int k) {
        const uint8_t *pixels = frameImage(readback, k);
        bool written = false;
        if (!pixels) {
            error = "cannot map the frame read back from GL";
        } else if (options.mode == CaptureVideo) {
            written = encodeFrame(pending.encoder, pixels, error);
        } else {
            const std::string file =
                options.parts ? partFramePath(pending.part, frames[k])
                              : stagedFile(pending.folder, frameFileName(frames[k]).c_str());
            Output output;
            written = openOutputUnchecked(file.c_str(), output, error) &&
                      savePicture(pixels, options.width, options.height, output, true, error);
        }
        if (pixels) releaseFrame(readback, k);
        if (written) showProgress(progress, k + 1);
        return written;
    };
    for (int i = 0; i < frameCount; i++) {
        renderFrame(options.from + (double)frames[i] / options.fps, target, options.debugDisplay);
        if (interrupted)
            return complain(interruptCode(), "interrupted after %d of %d frames", i, frameCount);
        readFrameBack(readback, i);
        // Overlapping, frame i renders while frame i - 1 is written.
        int ready = readback.overlap ? i - 1 : i;
        if (ready >= 0 && !writeFrame(ready))
            return complain(interrupted ? interruptCode() : 1, "%s", error.c_str());
    }
    if (readback.overlap && frameCount > 0 && !writeFrame(frameCount - 1))
        return complain(interrupted ? interruptCode() : 1, "%s", error.c_str());
    return 0;
}

// A size that this GL cannot render into is a mistake in the command line.
static bool sizeFitsGl(const CaptureOptions &options, std::string &error) {
    GLint textureLimit = 0, renderbufferLimit = 0, viewportLimits[2] = {0, 0};
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &textureLimit);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbufferLimit);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewportLimits);
    int limitX = std::min({textureLimit, renderbufferLimit, viewportLimits[0]});
    int limitY = std::min({textureLimit, renderbufferLimit, viewportLimits[1]});
    if (options.width <= limitX && options.height <= limitY) return true;
    error = "--size " + std::to_string(options.width) + "x" + std::to_string(options.height) +
            " is larger than this OpenGL renders: at most " + std::to_string(limitX) + "x" +
            std::to_string(limitY);
    return false;
}

// The bytes that a capture of this size holds at once, roughly: per pixel, the demo's two
// render targets and the picture framebuffer (4 bytes each), the read-back (one frame, or
// two while the next renders), and a PNG in the making (filtered rows, compressed data
// and the file, about 3 bytes each) or the video's turned frame; and the song.
static uint64_t captureBytes(const CaptureOptions &options) {
    uint64_t perPixel = 4;  // the picture framebuffer
    bool demo = options.mode == CaptureStill || options.mode == CaptureVideo ||
                options.mode == CaptureFolder;
    if (demo) perPixel += 2 * 4;
    bool overlapped = options.mode == CaptureVideo || options.mode == CaptureFolder;
    perPixel += overlapped && options.overlap ? 2 * 4 : 4;
    perPixel += options.mode == CaptureVideo ? 4 : 3 * 3;
    uint64_t pixels =
        options.mode == CaptureAudioOnly ? 0 : (uint64_t)options.width * options.height;
    const uint64_t songBytes = (uint64_t)(DemoLength + 24.0) * SampleRate * 4 * 2;
    return pixels * perPixel +
           (options.mode == CaptureLoading || options.mode == CaptureShader ? 0 : songBytes);
}

// The kibibytes of the first line of file that starts with key, or 0.
static uint64_t kibibytesOf(const char *file, const char *key) {
    FILE *info = fopen(file, "r");
    if (!info) return 0;
    char line[256];
    unsigned long long kibibytes = 0;
    while (fgets(line, sizeof line, info))
        if (!strncmp(line, key, strlen(key)) &&
            sscanf(line + strlen(key), " %llu kB", &kibibytes) == 1)
            break;
    fclose(info);
    return (uint64_t)kibibytes * 1024;
}

// The memory this process can still have: what the system can give without swapping
// (/proc/meminfo), within the address space that its limit (ulimit -v) leaves; 0 where
// unknown.
static uint64_t availableBytes() {
    uint64_t available = kibibytesOf("/proc/meminfo", "MemAvailable:");
    rlimit limit;
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        uint64_t used = kibibytesOf("/proc/self/status", "VmSize:");
        uint64_t left = limit.rlim_cur > used ? limit.rlim_cur - used : 1;
        available = available ? std::min(available, left) : left;
    }
    return available;
}

// A capture that would run out of memory is refused before it starts, not killed (or
// swapping) halfway.
static bool memoryFits(const CaptureOptions &options, std::string &error) {
    uint64_t needed = captureBytes(options), available = availableBytes();
    if (available == 0 || needed <= available) return true;
    char text[256];
    snprintf(text, sizeof text,
             "--size %dx%d needs about %llu bytes (%.1f GB) of memory, and %llu bytes (%.1f GB) "
             "are available",
             options.width, options.height, (unsigned long long)needed, needed / 1e9,
             (unsigned long long)available, available / 1e9);
    error = text;
    return false;
}

// The manifest of the part that the options ask for, as this program makes it.
static PartManifest partWanted(const CaptureOptions &options) {
    PartManifest wanted;
    wanted.part = options.part;
    wanted.parts = options.parts;
    wanted.frames = partFrames(capturedFrameCount(options.from, options.to, options.fps),
                               options.part, options.parts);
    wanted.width = options.width;
    wanted.height = options.height;
    wanted.fps = options.fps;
    wanted.from = options.from;
    wanted.to = options.to;
    wanted.fsaa = options.fsaa;
    wanted.sfxSize = options.sfxSize;
    wanted.muted = options.muted;
    wanted.debugDisplay = options.debugDisplay;
    wanted.build = buildDataHash();
    wanted.commit = buildCommit();
    return wanted;
}

// Takes a join's settings from its parts' manifests, once they have all been checked.
static bool takePartSettings(const std::vector<PartManifest> &parts, CaptureOptions &options,
                             std::string &error) {
    const PartManifest &made = parts[0];
    options.width = made.width;
    options.height = made.height;
    options.fps = made.fps;
    options.from = made.from;
    options.to = made.to;
    options.fsaa = made.fsaa;
    options.sfxSize = made.sfxSize;
    options.muted = made.muted;
    options.debugDisplay = made.debugDisplay;
    if (options.width % 2 == 0 && options.height % 2 == 0) return true;
    error = "the parts are " + std::to_string(made.width) + "x" + std::to_string(made.height) +
            ": a video needs an even width and height";
    return false;
}

// The frames of the parts, read in order and handed to the video encoder. 0, or the exit
// code after a message.
static int joinFrames(const CaptureOptions &options, const std::vector<PartManifest> &parts,
                      PendingFiles &pending, bool terminal) {
    const int frameCount = parts.back().frames.end;
    CaptureProgress progress;
    startProgress(progress, "frames", frameCount, terminal);
    std::vector<uint8_t> rgba((size_t)options.width * options.height * 4, 255), rgb;
    std::string text, error;
    size_t k = 0;
    for (int frame = 0; frame < frameCount; frame++) {
        while (frame >= parts[k].frames.end) k++;
        const std::string file = joinedFramePath(options.joinPath, parts[k], frame);
        int width = 0, height = 0;
        text.clear();
        if (!readTextFile(file.c_str(), text, error)) return complain(1, "%s", error.c_str());
        if (!decodePng((const uint8_t *)text.data(), text.size(), width, height, rgb, error))
            return complain(1, "%s: %s", file.c_str(), error.c_str());
        if (width != options.width || height != options.height)
            return complain(1, "%s is %dx%d, not %dx%d as its part's manifest says", file.c_str(),
                            width, height, options.width, options.height);
        // The encoder takes frames as GL reads them: RGBA, the bottom row first.
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                memcpy(&rgba[((size_t)(height - 1 - y) * width + x) * 4],
                       &rgb[((size_t)y * width + x) * 3], 3);
        if (interrupted)
            return complain(interruptCode(), "interrupted after %d of %d frames", frame,
                            frameCount);
        if (!encodeFrame(pending.encoder, rgba.data(), error))
            return complain(interrupted ? interruptCode() : 1, "%s", error.c_str());
        showProgress(progress, frame + 1);
    }
    return 0;
}

static int run(const CaptureOptions &asked, PendingFiles &pending) {
    CaptureOptions options = asked;
    std::string error, ffmpeg, shaderText;
    // A join checks every part before anything is written, and takes their settings.
    std::vector<PartManifest> parts;
    if (options.joinPath && (!readPartSet(options.joinPath, buildDataHash(), parts, error) ||
                             !takePartSettings(parts, options, error)))
        return complain(2, "%s", error.c_str());
    const bool stills = options.mode == CaptureStill || options.mode == CaptureLoading ||
                        options.mode == CaptureShader;
    // Everything that can be checked before the long work is checked first, and every
    // stream is opened (a named pipe waits here for its reader, as with a redirection).
    if (options.mode == CaptureShader && !readTextFile(options.shaderPath, shaderText, error))
        return complain(2, "%s", error.c_str());
    if (options.mode == CaptureVideo) {
        ffmpeg = findOnPath("ffmpeg");
        if (ffmpeg.empty())
            return complain(1,
                            "writing a video needs ffmpeg, which is not installed. Install it "
                            "(on Debian and Ubuntu: sudo apt-get install ffmpeg), or write PNG "
                            "frames and a WAV file into a folder with --out FOLDER");
    }
    if (options.mode == CaptureFolder && options.parts) {
        if (!openPartFolder(options.outPath, partWanted(options), pending.part, error))
            return complain(2, "%s", error.c_str());
        if (pending.part.complete || pending.part.frames.empty()) {
            if (!pending.part.complete && !finishPartFolder(pending.part, error))
                return complain(1, "%s", error.c_str());
            fprintf(stderr, "lumenfalls-capture: %s is complete: nothing to render\n",
                    pending.part.folder.c_str());
            return 0;
        }
    } else if (options.mode == CaptureFolder) {
        if (!openFrameFolder(options.outPath, options.replace, pending.folder, error))
            return complain(2, "%s", error.c_str());
    } else {
        std::vector<const char *> names = options.pngPaths;
        if (!stills) names = {options.outPath};
        pending.outputs.resize(names.size());
        for (size_t i = 0; i < names.size(); i++)
            if (!openOutput(names[i], pending.outputs[i], error))
                return interrupted ? complain(interruptCode(), "interrupted while opening %s",
                                              outputLabel(names[i]).c_str())
                                   : complain(2, "%s", error.c_str());
        // Two stills into one file: the second would silently replace the first.
        for (size_t i = 0; i < names.size(); i++)
            for (size_t j = 0; j < i; j++)
                if (sameFile(pending.outputs[j], pending.outputs[i]))
                    return complain(2,
                                    "--png %s and --png %s are the same file; give each still a "
                                    "file of its own",
                                    names[j], names[i]);
        // ffmpeg writes a video file by name: under this temporary one.
        if (options.mode == CaptureVideo && !reserveTempFile(pending.outputs[0], error))
            return complain(2, "%s", error.c_str());
    }
    // Whenever standard output carries data, every text goes to standard error.
    bool toStandardOutput = false;
    for (const Output &output : pending.outputs) toStandardOutput |= output.standard;
    if (toStandardOutput && !divertTextToStandardError(error))
        return complain(interrupted ? interruptCode() : 1, "%s", error.c_str());
    // On a terminal the progress bars replace the log's lines (shader logs, block lines);
    // the loading screen and shader pictures report their draw times there instead.
    bool terminal = isatty(STDERR_FILENO);
    bool report = options.mode == CaptureLoading || options.mode == CaptureShader;
    if (terminal && !report && isatty(STDOUT_FILENO) && !freopen("/dev/null", "w", stdout))
        terminal = false;

    if (const char *problem = openHeadlessGlContext("lumenfalls-capture"))
        return complain(1, "%s", problem);
    if (options.mode != CaptureAudioOnly && !sizeFitsGl(options, error))
        return complain(2, "%s", error.c_str());
    if (!memoryFits(options, error)) return complain(2, "%s", error.c_str());
    // Every draw from here on ends soon after an interrupt, however large the picture.
    drawQuadsInBands(interruptRequested);

    // The loading screen and shader files need none of the demo's passes.
    if (options.mode == CaptureLoading || options.mode == CaptureShader) {
        if (!createPictureFramebuffer(options.width, options.height))
            return complain(1, "cannot render into an RGBA8 framebuffer of %dx%d pixels",
                            options.width, options.height);
        if (!drawPicture(options, shaderText, error))
            return complain(interrupted ? interruptCode() : 1, "%s", error.c_str());
        if (interrupted) return complain(interruptCode(), "interrupted while drawing the picture");
        if (!saveStill(options, pending.outputs[0], error))
            return complain(interrupted ? interruptCode() : 1, "%s", error.c_str());
        // With the draw times, on standard output (standard error when it carries the picture).
        printf("wrote %s\n", outputLabel(options.outPath).c_str());
        return 0;
    }

    const int frameCount = capturedFrameCount(options.from, options.to, options.fps);
    SoundtrackSpan span = soundtrackSpan(options.from, frameCount, options.fps);
    if (options.mode == CaptureAudioOnly) {
        span.firstFrame = options.spanGiven ? std::llround(options.from * SampleRate) : 0;
        span.frameCount =
            options.spanGiven ? std::llround(options.to * SampleRate) - span.firstFrame : INT64_MAX;
    }
    // A part's frames need no sound: the join renders the span's soundtrack once.
    if (options.mode != CaptureStill && !options.parts) {
        CaptureProgress timer;
        startProgress(timer, "", 0, false);
        int blocks = renderSoundtrack(options, span, terminal);
        if (blocks < 0)
            return complain(interruptCode(), "interrupted while rendering the soundtrack");
        span.frameCount = std::min<int64_t>(span.frameCount, totalFrames - span.firstFrame);
        if (options.mode == CaptureAudioOnly) {
            if (!writeWav(pending.outputs[0], sampleBuffer + 2 * span.firstFrame, span.frameCount,
                          error))
                return complain(interrupted ? interruptCode() : 1, "%s", error.c_str());
            // The factor compares the music rendered (whole blocks) with the time it took.
            double seconds = progressSeconds(timer), audio = (double)span.frameCount / SampleRate;
            double rendered = (double)blocks * demoSettings.sfxBlockSize / SampleRate;
            fprintf(stderr,
                    "lumenfalls-capture: wrote %s: %lld sample frames (%.3f s of audio) "
                    "in %.1f s, %.2f x real time (%d blocks, %.3f s of music rendered)\n",
                    outputLabel(options.outPath).c_str(), (long long)span.frameCount, audio,
                    seconds, rendered / seconds, blocks, rendered);
            return 0;
        }
    }

    demoSettings.width = options.width;
    demoSettings.height = options.height;
    demoSettings.fsaa = options.fsaa;
    if (const char *problem = buildDemoPasses()) return complain(1, "%s", problem);
    uint32_t target = createPictureFramebuffer(options.width, options.height);
    if (!target)
        return complain(1, "cannot render into an RGBA8 framebuffer of %dx%d pixels", options.width,
                        options.height);

    if (options.mode == CaptureStill) {
        for (size_t i = 0; i < options.stillTimes.size(); i++) {
            if (options.emblem)
                renderEmblemScene(options.stillTimes[i], target);
            else
                renderFrame(options.stillTimes[i], target, options.debugDisplay);
            if (interrupted)
                return complain(interruptCode(), "interrupted after %zu of %zu stills", i,
                                options.stillTimes.size());
            if (!saveStill(options, pending.outputs[i], error))
                return complain(interrupted ? interruptCode() : 1, "%s", error.c_str());
            fprintf(stderr, "lumenfalls-capture: wrote %s\n",
                    outputLabel(options.pngPaths[i]).c_str());
        }
        return 0;
    }

    const int16_t *soundtrack = sampleBuffer + 2 * span.firstFrame;
    if (options.joinPath) {
        CaptureProgress timer;
        startProgress(timer, "", 0, false);
        if (!startVideoEncoder(pending.encoder, ffmpeg, options.container, pending.outputs[0],
                               soundtrack, span.frameCount, options.width, options.height,
                               options.fps, error))
            return complain(interrupted ? interruptCode() : 1, "%s", error.c_str());
        if (int code = joinFrames(options, parts, pending, terminal)) return code;
        if (!finishVideoEncoder(pending.encoder, error) || !finishOutput(pending.outputs[0], error))
            return complain(interrupted ? interruptCode() : 1, "%s", error.c_str());
        fprintf(stderr,
                "lumenfalls-capture: wrote %s: %d frames of %dx%d from %.3f s, joined from %zu "
                "parts in %.1f s\n",
                outputLabel(options.outPath).c_str(), frameCount, options.width, options.height,
                options.from, parts.size(), progressSeconds(timer));
        return 0;
    }
    if (options.mode == CaptureVideo &&
        !startVideoEncoder(pending.encoder, ffmpeg, options.container, pending.outputs[0],
                           soundtrack, span.frameCount, options.width, options.height, options.fps,
                           error))
        return complain(interrupted ? interruptCode() : 1, "%s", error.c_str());
    std::vector<int> frames = pending.part.frames;
    if (!options.parts)
        for (int i = 0; i < frameCount; i++) frames.push_back(i);
    CaptureProgress timer;
    startProgress(timer, "", 0, false);
    if (int code = captureFrames(options, target, frames, pending, terminal)) return code;
    if (options.parts) {
        if (!finishPartFolder(pending.part, error))
            return complain(interrupted ? interruptCode() : 1, "%s", error.c_str());
        const PartFrames &range = pending.part.manifest.frames;
        double seconds = progressSeconds(timer);
        fprintf(stderr,
                "lumenfalls-capture: wrote %s: %zu frames of %dx%d (frames %d to %d of %d, "
                "%zu rendered before) in %.1f s, %.2f frames per second\n",
                pending.part.folder.c_str(), frames.size(), options.width, options.height,
                range.first, range.end - 1, frameCount,
                (size_t)(range.end - range.first) - frames.size(), seconds,
                frames.size() / seconds);
        return 0;
    }
    if (options.mode == CaptureVideo) {
        if (!finishVideoEncoder(pending.encoder, error) || !finishOutput(pending.outputs[0], error))
            return complain(interrupted ? interruptCode() : 1, "%s", error.c_str());
    } else {
        Output soundtrackFile;
        if (!openOutputUnchecked(stagedFile(pending.folder, "soundtrack.wav").c_str(),
                                 soundtrackFile, error) ||
            !writeWav(soundtrackFile, soundtrack, span.frameCount, error) ||
            !finishFrameFolder(pending.folder, error))
            return complain(interrupted ? interruptCode() : 1, "%s", error.c_str());
    }
    double seconds = progressSeconds(timer);
    fprintf(stderr,
            "lumenfalls-capture: wrote %s: %d frames of %dx%d from %.3f s (%.3f s of "
            "demo) in %.1f s, %.2f frames per second\n",
            outputLabel(options.outPath).c_str(), frameCount, options.width, options.height,
            options.from, (double)frameCount / options.fps, seconds, frameCount / seconds);
    return 0;
}

// The scene table as scripts read it: one line per interval, index, start time in
// seconds, the name of its scene program's file and the Scene box name, tab-separated.
static void listScenes() {
    for (int k = 0; k < SceneCount; k++) {
        const ShaderProgram &program = programTable[sceneTable[k].program];
        const char *path = symbolPaths[program.symbols[0]];
        const char *file = strrchr(path, '/') ? strrchr(path, '/') + 1 : path;
        printf("%d\t%.17g\t%.*s\t%s\n", k, sceneTable[k].startTime, (int)(strlen(file) - 5), file,
               sceneTable[k].name);
    }
}

int main(int argc, char **argv) {
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "--help") || !strcmp(argv[i], "-h")) {
            fputs(captureUsage().c_str(), stdout);
            return 0;
        }
    }
    CaptureOptions options;
    std::string error;
    if (!parseCaptureOptions(argc, argv, options, error)) {
        complain(2, "%s", error.c_str());
        fputs("(lumenfalls-capture --help lists the options)\n", stderr);
        return 2;
    }
    if (options.listScenes) {
        listScenes();
        return 0;
    }

    // A stopped ffmpeg shows as a failed write, not as the end of this process.
    signal(SIGPIPE, SIG_IGN);
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    stopWritesOnInterrupt(&interrupted);

    PendingFiles pending;
    int code = run(options, pending);
    discard(pending);
    return code;
}
