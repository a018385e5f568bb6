// Runs ffmpeg with posix_spawn and an argument vector, feeding it through a pipe. The
// rows are turned top first here, so ffmpeg needs no filter for it. What ffmpeg prints
// goes into memory and is shown only when it fails, so that every failure ends with one
// message of this program; it prints only errors, and any of them fails the video.
#include "offline/encoder.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "offline/files.h"

extern char **environ;

std::string findOnPath(const char *name) {
    const char *path = getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        std::string folder = folders.substr(start, end - start);
        std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        struct stat info;
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return "";
}

// "exited with code N" or "was ended by signal N", from a wait status.
static std::string describeEnd(int status) {
    if (WIFEXITED(status)) return "exited with code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "was ended by signal " + std::to_string(WTERMSIG(status));
    return "ended";
}

// The last line that ffmpeg printed, as ": LINE", or "" when it printed nothing.
static std::string lastLogLine(const VideoEncoder &encoder) {
    if (encoder.log < 0) return "";
    off_t size = lseek(encoder.log, 0, SEEK_END);
    if (size <= 0) return "";
    std::string text((size_t)size, '\0');
    if (pread(encoder.log, &text[0], text.size(), 0) != (ssize_t)text.size()) return "";
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    size_t start = text.find_last_of("\r\n");
    if (text.empty()) return "";
    std::string line = text.substr(start == std::string::npos ? 0 : start + 1);
    // The user knows the file by the name given, not by its temporary one.
    if (!encoder.written.empty())
        for (size_t at; (at = line.find(encoder.written)) != std::string::npos;)
            line.replace(at, encoder.written.size(), encoder.target);
    return ": " + line;
}

// Asks ffmpeg to stop and the copy to a stream to end without the rest.
static void stopEncoder(VideoEncoder &encoder) {
    if (encoder.pid > 0) kill(encoder.pid, SIGTERM);
    if (encoder.stop >= 0) {
        writeAllBytes(encoder.stop, "x", 1);
        close(encoder.stop);
        encoder.stop = -1;
    }
}

// Waits for ffmpeg and then for the copy to a stream, which ends once ffmpeg's output
// is closed; ffmpeg's wait status.
static int waitForEncoder(VideoEncoder &encoder) {
    int status = 0;
    // An interrupt stops ffmpeg, which may be waiting for a stalled reader of its stream.
    if (encoder.pid > 0)
        while (waitpid(encoder.pid, &status, 0) < 0 && errno == EINTR)
            if (interruptRequested()) stopEncoder(encoder);
    encoder.pid = -1;
    if (encoder.copier.joinable()) encoder.copier.join();
    if (encoder.stop >= 0) close(encoder.stop);
    encoder.stop = -1;
    return status;
}

// Waits until fd is ready for events or the stop pipe is readable; false on a stop.
static bool waitReady(int fd, short events, int stop) {
    pollfd ends[2] = {{fd, events, 0}, {stop, POLLIN, 0}};
    while (poll(ends, 2, -1) < 0)
        if (errno != EINTR) return false;
    return !ends[1].revents;
}

// The copier thread: ffmpeg's output to the stream, a page at a time once the stream
// takes it, so that a stop never waits on a reader that has stalled. A failed write
// closes ffmpeg's output, which makes ffmpeg end.
static void copyToStream(VideoEncoder *encoder, int from, int to, int stopped) {
    char page[4096];
    while (waitReady(from, POLLIN, stopped)) {
        ssize_t got = read(from, page, sizeof page);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        ssize_t done = 0, put = 0;
        while (done < got && waitReady(to, POLLOUT, stopped)) {
            put = write(to, page + done, (size_t)(got - done));
            if (put < 0 && errno != EINTR) break;
            if (put > 0) done += put;
        }
        if (put < 0 && errno != EINTR) encoder->copyError = errno;
        if (done < got) break;
    }
    close(from);
    close(stopped);
}

// A copy of fd numbered 4 or higher (fd itself is closed), so that the child's
// descriptors 0 to 3 can be set from it in any order.
static int aboveChildDescriptors(int fd) {
    if (fd < 0 || fd >= 4) return fd;
    int moved = fcntl(fd, F_DUPFD_CLOEXEC, 4);
    close(fd);
    return moved;
}

bool startVideoEncoder(VideoEncoder &encoder, const std::string &ffmpeg, VideoContainer container,
                       const Output &output, const int16_t *samples, int64_t sampleFrames,
                       int width, int height, int fps, std::string &error) {
    const bool mp4 = container == ContainerMp4;
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string rate = std::to_string(fps);
    // "file:" keeps ffmpeg from reading a name as an option ("-...") or a protocol
    // ("concat:..."): whatever the name holds, it stays a local file.
    const std::string videoOutput =
        output.stream ? std::string("pipe:1") : std::string("file:") + output.tempPath;
    // The frames are sRGB as the screen shows them; they are stored as HD video usually
    // is (BT.709 colours, limited range, 4:2:0) and tagged so, so players show the same.
    // The sound comes from descriptor 3, an in-memory WAV file.
    // clang-format off
    std::vector<const char *> arguments = {
        ffmpeg.c_str(), "-hide_banner", "-loglevel", "error", "-nostdin", "-y",
        "-f", "rawvideo", "-pixel_format", "rgba", "-video_size", size.c_str(),
        "-framerate", rate.c_str(), "-i", "pipe:0",
        "-f", "wav", "-i", "pipe:3",
        "-map", "0:v:0", "-map", "1:a:0",
        "-vf", "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p",
        "-c:v", "libx264", "-preset", "medium", "-crf", "18",
        "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709",
        "-color_range", "tv"};
    // clang-format on
    if (mp4) {
        // A stream cannot be sought back into: there, the index goes before each fragment.
        const char *layout =
            output.stream ? "frag_keyframe+empty_moov+default_base_moof" : "+faststart";
        for (const char *argument :
             {"-c:a", "aac", "-b:a", "256k", "-movflags", layout, "-f", "mp4"})
            arguments.push_back(argument);
    } else {
        for (const char *argument : {"-c:a", "flac", "-f", "matroska"})
            arguments.push_back(argument);
    }
    arguments.push_back(videoOutput.c_str());
    arguments.push_back(nullptr);

    unsigned char header[44];
    wavHeader(sampleFrames, header);
    int sound = aboveChildDescriptors(memfd_create("soundtrack.wav", MFD_CLOEXEC));
    if (sound < 0 || !writeAllBytes(sound, header, sizeof header) ||
        !writeAllBytes(sound, samples, (size_t)sampleFrames * 4) ||
        lseek(sound, 0, SEEK_SET) != 0) {
        error = std::string("cannot hold the soundtrack for ffmpeg in memory: ") + strerror(errno);
        if (sound >= 0) close(sound);
        return false;
    }
    encoder.log = aboveChildDescriptors(memfd_create("ffmpeg.log", MFD_CLOEXEC));
    int frames[2] = {-1, -1}, muxed[2] = {-1, -1}, stop[2] = {-1, -1};
    bool piped = pipe2(frames, O_CLOEXEC) == 0 &&
                 (!output.stream || (pipe2(muxed, O_CLOEXEC) == 0 && pipe2(stop, O_CLOEXEC) == 0));
    for (int *end : {&frames[0], &muxed[1]}) *end = aboveChildDescriptors(*end);
    if (!piped || encoder.log < 0 || frames[0] < 0 || (output.stream && muxed[1] < 0)) {
        error = std::string("cannot make the pipes to ffmpeg: ") + strerror(errno);
        for (int fd : {sound, frames[0], frames[1], muxed[0], muxed[1], stop[0], stop[1]})
            if (fd >= 0) close(fd);
        return false;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, frames[0], STDIN_FILENO);
    if (output.stream)
        posix_spawn_file_actions_adddup2(&actions, muxed[1], STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, encoder.log, STDERR_FILENO);
    posix_spawn_file_actions_adddup2(&actions, sound, 3);
    // Its own process group: Ctrl+C reaches only the capture, which then stops ffmpeg
    // and removes the unfinished file.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    int result = posix_spawn(&encoder.pid, ffmpeg.c_str(), &actions, &attributes,
                             const_cast<char *const *>(arguments.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(frames[0]);
    close(sound);
    if (muxed[1] >= 0) close(muxed[1]);
    encoder.frames = frames[1];
    encoder.width = width;
    encoder.height = height;
    encoder.target = output.name;
    encoder.written = output.stream ? std::string() : videoOutput;
    if (result != 0) {
        encoder.pid = -1;
        error = "cannot start " + ffmpeg + ": " + strerror(result);
        for (int fd : {muxed[0], stop[0], stop[1]})
            if (fd >= 0) close(fd);
        return false;
    }
    if (output.stream) {
        // The interrupt signals stay with the main thread, whose blocking calls they end.
        sigset_t interrupts, previous;
        sigemptyset(&interrupts);
        for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&interrupts, signal);
        pthread_sigmask(SIG_BLOCK, &interrupts, &previous);
        encoder.copier = std::thread(copyToStream, &encoder, muxed[0], output.fd, stop[0]);
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        encoder.stop = stop[1];
    }
    return true;
}

// The message for an encoder that failed: a failed write to the stream first, since
// ffmpeg's own failure then only follows from it.
static std::string encoderFailure(const VideoEncoder &encoder, const std::string &what,
                                  int status) {
    if (interruptRequested())
        return "interrupted while writing " + outputLabel(encoder.target.c_str());
    if (encoder.copyError) return writeFailure(encoder.target.c_str(), encoder.copyError);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return what + ": it reported an error" + lastLogLine(encoder);
    return what + ": it " + describeEnd(status) + lastLogLine(encoder);
}

bool encodeFrame(VideoEncoder &encoder, const uint8_t *rgbaBottomUp, std::string &error) {
    const size_t rowBytes = (size_t)encoder.width * 4;
    encoder.flipped.resize(rowBytes * encoder.height);
    for (int y = 0; y < encoder.height; y++)
        memcpy(&encoder.flipped[rowBytes * y], rgbaBottomUp + rowBytes * (encoder.height - 1 - y),
               rowBytes);
    if (writeAllBytes(encoder.frames, encoder.flipped.data(), encoder.flipped.size())) return true;
    int writeErrno = errno;
    close(encoder.frames);
    encoder.frames = -1;
    if (writeErrno == EINTR) {
        error = "interrupted while writing " + outputLabel(encoder.target.c_str());
        abortVideoEncoder(encoder);
    } else if (writeErrno == EPIPE) {
        int status = waitForEncoder(encoder);
        error = encoderFailure(encoder, "ffmpeg stopped reading frames", status);
    } else {
        error = std::string("cannot hand a frame to ffmpeg: ") + strerror(writeErrno);
        abortVideoEncoder(encoder);
    }
    return false;
}

bool finishVideoEncoder(VideoEncoder &encoder, std::string &error) {
    close(encoder.frames);
    encoder.frames = -1;
    int status = waitForEncoder(encoder);
    // ffmpeg runs at -loglevel error, so any line it printed is an error: some, such as a
    // trailer that a full disk cut off, it reports and still exits with code 0.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && !encoder.copyError &&
        lastLogLine(encoder).empty())
        return true;
    error = encoderFailure(encoder, "ffmpeg could not finish the video", status);
    return false;
}

void abortVideoEncoder(VideoEncoder &encoder) {
    if (encoder.frames >= 0) close(encoder.frames);
    encoder.frames = -1;
    stopEncoder(encoder);
    waitForEncoder(encoder);
    if (encoder.log >= 0) close(encoder.log);
    encoder.log = -1;
}
