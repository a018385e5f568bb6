// Windows audio output: the default wave-out device, one header covering the whole
// buffer, and the device's own sample position. No result is examined: a device
// that failed to open leaves a null handle, on which every later call does nothing.
#include <windows.h>
// After windows.h, which it needs; WIN32_LEAN_AND_MEAN would leave it out there.
#include <mmsystem.h>

#include "platform/platform.h"

static HWAVEOUT waveOutHandle;
static WAVEHDR waveHeader;                    // the only header ever written
static MMTIME waveTime = {TIME_SAMPLES, {}};  // position queries, always in samples

int platformAudioOpen(int sampleRate, int channels) {
    waveOutHandle = nullptr;
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = (WORD)channels;
    format.nSamplesPerSec = (DWORD)sampleRate;
    format.nAvgBytesPerSec = (DWORD)(channels * sampleRate * 2);
    format.nBlockAlign = (WORD)(channels * 2);
    format.wBitsPerSample = 16;
    format.cbSize = 0;
    return (int)waveOutOpen(&waveOutHandle, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL);
}

void platformAudioReset() { waveOutReset(waveOutHandle); }

void platformAudioWrite(const int16_t *samples, uint32_t frames) {
    waveHeader.lpData = (LPSTR)samples;
    waveHeader.dwBufferLength = frames * 4;  // bytes: 16-bit stereo frames
    // The header's own size: 32 bytes in a 32-bit program but 48 in this 64-bit one,
    // and winmm refuses a size smaller than its WAVEHDR, which would leave the demo
    // silent with its clock standing still.
    waveOutPrepareHeader(waveOutHandle, &waveHeader, sizeof waveHeader);
    waveOutWrite(waveOutHandle, &waveHeader, sizeof waveHeader);
}

uint32_t platformAudioPosition() {
    waveOutGetPosition(waveOutHandle, &waveTime, sizeof waveTime);  // 12 bytes
    return waveTime.u.sample;
}

void platformAudioPause() { waveOutPause(waveOutHandle); }

void platformAudioRestart() { waveOutRestart(waveOutHandle); }
