// Linux audio output: one SDL audio device playing the one written buffer, with
// wave-out semantics, and a playback position derived from the callback's progress
// and the time since its last call (SDL2 reports no device latency).
#include <cstring>

#include "platform/linux/backend.h"
#include "platform/platform.h"

// Results in the numbering of the wave-out errors, so that the log reads alike.
static const int audioErrorBadDeviceId = 2;  // no device could be opened
static const int audioErrorNoDriver = 6;     // SDL's audio subsystem did not start

static const int audioBufferFrames = 1024;  // sample frames per callback

static struct {
    SDL_AudioDeviceID device;  // 0 when no device is open
    int sampleRate;            // sample frames per second
    int frameBytes;            // bytes per sample frame
    Uint32 bufferFrames;       // sample frames the device asks for per callback
    bool paused;               // between platformAudioPause and platformAudioRestart
    uint64_t pausedPosition;   // sample frames: the position frozen by the pause
    uint64_t lastPosition;     // sample frames: the last position reported, never undercut
    Uint64 pausedAt;           // performance counter at the pause

    // Shared with the callback on SDL's audio thread: the main thread touches these
    // only while it holds the device lock, which SDL holds around every callback.
    const int16_t *samples;  // the written buffer, null after a reset
    Uint32 frames;           // sample frames in samples
    Uint32 cursor;           // sample frames of samples handed out so far
    uint64_t handedOut;      // sample frames handed to the device since the write, silence included
    Uint64 handedAt;         // performance counter at the last callback, 0 before the first
} audio;

// Copies the next stretch of the buffer into the device and silence past its end.
// Silence still counts as handed out, so that the derived position reaches the end
// of the buffer and stays there once it has played.
static void fillAudio(void *, Uint8 *stream, int length) {
    Uint32 wanted = (Uint32)length / (Uint32)audio.frameBytes;
    Uint32 copied = 0;
    if (audio.samples && audio.cursor < audio.frames) {
        copied = audio.frames - audio.cursor;
        if (copied > wanted) copied = wanted;
        memcpy(stream, (const Uint8 *)audio.samples + (size_t)audio.cursor * audio.frameBytes,
               (size_t)copied * audio.frameBytes);
        audio.cursor += copied;
    }
    memset(stream + (size_t)copied * audio.frameBytes, 0,
           (size_t)length - (size_t)copied * audio.frameBytes);
    if (audio.samples) {
        audio.handedOut += wanted;
        audio.handedAt = SDL_GetPerformanceCounter();
    }
}

// Sample frames heard since the write, from the state of the last callback: what it
// handed out, advanced by the time since then, at most one buffer beyond it, less
// the one buffer the device is still playing. Call with the device locked.
static uint64_t derivedPosition() {
    if (!audio.samples || audio.handedAt == 0) return 0;
    Uint64 now = SDL_GetPerformanceCounter();
    double seconds = now > audio.handedAt
                         ? (double)(now - audio.handedAt) / (double)SDL_GetPerformanceFrequency()
                         : 0.0;
    double ahead = seconds * audio.sampleRate;
    uint64_t heard =
        audio.handedOut + (ahead < audio.bufferFrames ? (uint64_t)ahead : audio.bufferFrames);
    heard = heard > audio.bufferFrames ? heard - audio.bufferFrames : 0;
    return heard < audio.frames ? heard : audio.frames;
}

int platformAudioOpen(int sampleRate, int channels) {
    if (audio.device) SDL_CloseAudioDevice(audio.device);
    audio = {};
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        // As for the video: Ctrl+C and SIGTERM must end the process at once.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return audioErrorNoDriver;
    }
    SDL_AudioSpec wanted = {};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = (Uint8)channels;
    wanted.samples = audioBufferFrames;
    wanted.callback = fillAudio;
    SDL_AudioSpec obtained = {};
    // No changes allowed: SDL converts to whatever the hardware wants, so the callback
    // always sees this format and the position counts frames of this rate.
    audio.device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (!audio.device) return audioErrorBadDeviceId;
    audio.sampleRate = sampleRate;
    audio.frameBytes = channels * 2;
    audio.bufferFrames = obtained.samples ? obtained.samples : audioBufferFrames;
    return 0;
}

void platformAudioReset() {
    if (!audio.device) return;
    // The device is stopped rather than paused by the user: a later write starts it
    // again unless the user's pause is in force, which a reset leaves as it is.
    SDL_PauseAudioDevice(audio.device, 1);
    SDL_LockAudioDevice(audio.device);
    audio.samples = nullptr;
    audio.frames = 0;
    audio.cursor = 0;
    audio.handedOut = 0;
    audio.handedAt = 0;
    SDL_UnlockAudioDevice(audio.device);
    audio.pausedPosition = 0;
    audio.lastPosition = 0;
}

void platformAudioWrite(const int16_t *samples, uint32_t frames) {
    if (!audio.device) return;
    SDL_LockAudioDevice(audio.device);
    audio.samples = samples;
    audio.frames = frames;
    audio.cursor = 0;
    audio.handedOut = 0;
    audio.handedAt = 0;
    SDL_UnlockAudioDevice(audio.device);
    audio.pausedPosition = 0;
    audio.lastPosition = 0;
    if (!audio.paused) SDL_PauseAudioDevice(audio.device, 0);
}

uint32_t platformAudioPosition() {
    if (!audio.device) return 0;
    if (audio.paused) return (uint32_t)audio.pausedPosition;
    SDL_LockAudioDevice(audio.device);
    uint64_t position = derivedPosition();
    SDL_UnlockAudioDevice(audio.device);
    // Callbacks of exactly one buffer never step back; this holds the clock should
    // SDL ever ask for less.
    if (position < audio.lastPosition) position = audio.lastPosition;
    audio.lastPosition = position;
    return (uint32_t)position;
}

void platformAudioPause() {
    if (!audio.device || audio.paused) return;
    // Once SDL has paused the device no callback runs, so the position frozen here
    // and the moment of the pause stay consistent with the callback's state.
    SDL_PauseAudioDevice(audio.device, 1);
    audio.pausedPosition = platformAudioPosition();
    audio.pausedAt = SDL_GetPerformanceCounter();
    audio.paused = true;
}

void platformAudioRestart() {
    if (!audio.device || !audio.paused) return;
    audio.paused = false;
    SDL_LockAudioDevice(audio.device);
    bool queued = audio.samples != nullptr;
    // The time spent paused is no playback: moving the last callback's moment past it
    // lets the position go on from the frozen value. The buffer the device still held
    // at the pause played out meanwhile, so the next callback moves the position on
    // by up to that buffer (23 ms), back in step with the sound.
    if (audio.handedAt != 0) audio.handedAt += SDL_GetPerformanceCounter() - audio.pausedAt;
    SDL_UnlockAudioDevice(audio.device);
    if (queued) SDL_PauseAudioDevice(audio.device, 0);
}
