// The web page's process entry: main runs once the page has loaded the program. A test
// may narrow the song that loading renders with the URL parameter test-song=FROM,TO
// (seconds), since a software renderer takes minutes for the whole song.
#include <emscripten.h>

#include "platform/platform.h"
#include "platform/web/backend.h"

// 1 and the span when the page's address asks for one.
// clang-format off
EM_JS(int, webTestSongSpan, (double *from, double *to), {
    const span = new URLSearchParams(location.search).get('test-song');
    const parts = span ? span.split(',').map(Number) : [];
    if (parts.length !== 2 || !parts.every(Number.isFinite)) return 0;
    HEAPF64[from >> 3] = parts[0];
    HEAPF64[to >> 3] = parts[1];
    return 1;
});
// clang-format on

int main() {
    webDisplayListenForStart();
    webAudioListenForStart();
    webMidiListenForStart();
    double from = 0.0, to = 0.0;
    if (webTestSongSpan(&from, &to)) limitSongRender(from, to);
    platformExitProcess(demoEntry(nullptr, 0, nullptr));
}
