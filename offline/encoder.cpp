// Runs ffmpeg with posix_spawn and an argument vector, feeding it through a pipe. The
// rows are turned top first here, so ffmpeg needs no filter for it.
#include "offline/encoder.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <strings.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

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

static int waitForEncoder(VideoEncoder &encoder) {
    int status = 0;
    while (waitpid(encoder.pid, &status, 0) < 0 && errno == EINTR) {
    }
    encoder.pid = -1;
    return status;
}

bool startVideoEncoder(VideoEncoder &encoder, const std::string &ffmpeg, const char *finalPath,
                       const char *outPath, const char *wavPath, int width, int height, int fps,
                       std::string &error) {
    size_t length = strlen(finalPath);
    bool mp4 = length >= 4 && !strcasecmp(finalPath + length - 4, ".mp4");
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string rate = std::to_string(fps);
    // "file:" keeps ffmpeg from reading a name as an option ("-...") or a protocol
    // ("concat:..."): whatever the names hold, they stay local files.
    const std::string soundInput = std::string("file:") + wavPath;
    const std::string videoOutput = std::string("file:") + outPath;
    // The frames are sRGB as the screen shows them; they are stored as HD video usually
    // is (BT.709 colours, limited range, 4:2:0) and tagged so, so players show the same.
    // clang-format off
    std::vector<const char *> arguments = {
        ffmpeg.c_str(), "-hide_banner", "-loglevel", "error", "-nostdin", "-y",
        "-f", "rawvideo", "-pixel_format", "rgba", "-video_size", size.c_str(),
        "-framerate", rate.c_str(), "-i", "pipe:0",
        "-f", "wav", "-i", soundInput.c_str(),
        "-map", "0:v:0", "-map", "1:a:0",
        "-vf", "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p",
        "-c:v", "libx264", "-preset", "medium", "-crf", "18",
        "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709",
        "-color_range", "tv"};
    // clang-format on
    if (mp4) {
        for (const char *argument :
             {"-c:a", "aac", "-b:a", "256k", "-movflags", "+faststart", "-f", "mp4"})
            arguments.push_back(argument);
    } else {
        for (const char *argument : {"-c:a", "flac", "-f", "matroska"})
            arguments.push_back(argument);
    }
    arguments.push_back(videoOutput.c_str());
    arguments.push_back(nullptr);

    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe to ffmpeg: ") + strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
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
    close(ends[0]);
    if (result != 0) {
        close(ends[1]);
        encoder.pid = -1;
        error = "cannot start " + ffmpeg + ": " + strerror(result);
        return false;
    }
    encoder.frames = ends[1];
    encoder.width = width;
    encoder.height = height;
    return true;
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
    if (writeErrno == EPIPE) {
        error = "ffmpeg stopped reading frames: it " + describeEnd(waitForEncoder(encoder));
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
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    error = "ffmpeg could not finish the video: it " + describeEnd(status);
    return false;
}

void abortVideoEncoder(VideoEncoder &encoder) {
    if (encoder.frames >= 0) close(encoder.frames);
    encoder.frames = -1;
    if (encoder.pid > 0) {
        kill(encoder.pid, SIGTERM);
        waitForEncoder(encoder);
    }
}
