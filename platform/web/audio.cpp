// Web audio output: the one written buffer becomes one AudioBuffer played by one source
// node of the page's audio context, with wave-out semantics. The position is derived from
// the context's clock at the output (what is being heard), smoothed between the clock's
// steps by the page's clock, never going back, frozen while paused; a pause suspends the
// context, whose clock then stands still too.
#include <emscripten.h>

#include "platform/platform.h"
#include "platform/web/backend.h"

// The context is made (or resumed) inside the click on "Offend!": browsers let a page start
// sound only from a user's gesture. It runs at the song's rate, 44100 Hz, so that the
// browser's own resampler, not a source node's, meets the device's rate. When the program
// ends, however it ends, the context is closed and the sound stops.
// clang-format off
EM_JS(void, webAudioListenForStart, (), {
    const audio = lumenfalls.audio = lumenfalls.audio || {};
    lumenfalls.page.onEnd(() => {
        audio.opened = false;
        if (audio.context) audio.context.close().catch(() => {});
    });
    addEventListener('lumenfalls-start', () => {
        try {
            if (!audio.context) {
                const Context = window.AudioContext || window.webkitAudioContext;
                audio.context = new Context({sampleRate: 44100, latencyHint: 'playback'});
            }
            audio.context.resume().catch(() => {});
        } catch (e) {
            audio.context = null;
        }
    });
});
// clang-format on

// 0, or 2 (the wave-out "no device") when no running context can be had within a second.
// Until it is opened, the other calls do nothing, as on a device that is not open. Once
// the page has ended it waits for ever.
// clang-format off
EM_ASYNC_JS(int, webAudioOpen, (int sampleRate, int channels), {
    const audio = lumenfalls.audio = lumenfalls.audio || {};
    if (lumenfalls.page.stage === 'ended') await new Promise(() => {});
    try {
        if (!audio.context) {
            const Context = window.AudioContext || window.webkitAudioContext;
            audio.context = new Context({sampleRate, latencyHint: 'playback'});
        }
        if (audio.context.state !== 'running')
            await Promise.race([audio.context.resume(), new Promise(r => setTimeout(r, 1000))]);
    } catch (e) {
    }
    if (!audio.context || audio.context.state !== 'running') {
        if (audio.context) audio.context.close().catch(() => {});
        audio.context = null;
        audio.opened = false;
        return 2;
    }
    Object.assign(audio, {opened: true, rate: sampleRate, channels, source: null, frames: 0,
                          start: 0, last: 0, paused: false, pausedPosition: 0});
    return 0;
});
// clang-format on

int platformAudioOpen(int sampleRate, int channels) {
    webLoadingEnds();
    return webAudioOpen(sampleRate, channels);
}

// clang-format off
EM_JS(void, webAudioReset, (), {
    const audio = lumenfalls.audio;
    if (!audio || !audio.opened) return;
    if (audio.source) {
        audio.source.stop();
        audio.source.disconnect();
    }
    Object.assign(audio, {source: null, frames: 0, last: 0, pausedPosition: 0});
});
// clang-format on

void platformAudioReset() { webAudioReset(); }

// The interleaved 16-bit samples are copied into the AudioBuffer's float channels. While
// the user's pause is in force the context is suspended and the source starts with it.
// `written` tells a test where in memory the played samples are.
// clang-format off
EM_JS(void, webAudioWrite, (const int16_t *samples, uint32_t frames), {
    const audio = lumenfalls.audio;
    if (!audio || !audio.opened) return;
    if (audio.source) {
        audio.source.stop();
        audio.source.disconnect();
    }
    const buffer = audio.context.createBuffer(audio.channels, Math.max(frames, 1), audio.rate);
    const first = samples >> 1;
    for (let channel = 0; channel < audio.channels; channel++) {
        const data = buffer.getChannelData(channel);
        for (let i = 0, at = first + channel; i < frames; i++, at += audio.channels)
            data[i] = HEAP16[at] / 32768;
    }
    const source = audio.context.createBufferSource();
    source.buffer = buffer;
    source.connect(audio.context.destination);
    audio.start = audio.context.currentTime;
    source.start(audio.start);
    Object.assign(audio, {source, frames, last: 0, pausedPosition: 0});
    audio.written = {samples, frames};
});
// clang-format on

void platformAudioWrite(const int16_t *samples, uint32_t frames) { webAudioWrite(samples, frames); }

// A test may hold the position at a number of frames (lumenfalls.audio.held) to see the
// demo at an exact time.
// clang-format off
EM_JS(uint32_t, webAudioPosition, (), {
    const audio = lumenfalls.audio;
    if (!audio || !audio.source) return 0;
    if (audio.held !== undefined && audio.held !== null) return audio.held >>> 0;
    if (audio.paused) return audio.pausedPosition >>> 0;
    const context = audio.context;
    let time = context.currentTime;
    if (context.getOutputTimestamp) {
        const stamp = context.getOutputTimestamp();
        if (stamp.performanceTime > 0) {
            const since = Math.max(0, performance.now() - stamp.performanceTime) / 1000;
            time = Math.min(time, stamp.contextTime + since);
        }
    }
    let position = Math.floor((time - audio.start) * audio.rate);
    position = Math.min(Math.max(position, audio.last, 0), audio.frames);
    audio.last = position;
    return position >>> 0;
});
// clang-format on

uint32_t platformAudioPosition() { return webAudioPosition(); }

// The position at the pause stays the position until the restart.
// clang-format off
EM_JS(void, webAudioPause, (uint32_t position), {
    const audio = lumenfalls.audio;
    if (!audio || !audio.opened || audio.paused) return;
    audio.pausedPosition = position;
    audio.paused = true;
    audio.context.suspend().catch(() => {});
});
// clang-format on

void platformAudioPause() { webAudioPause(webAudioPosition()); }

// clang-format off
EM_JS(void, webAudioRestart, (), {
    const audio = lumenfalls.audio;
    if (!audio || !audio.opened || !audio.paused) return;
    audio.paused = false;
    audio.context.resume().catch(() => {});
});
// clang-format on

void platformAudioRestart() { webAudioRestart(); }
