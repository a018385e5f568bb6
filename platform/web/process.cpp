// Web process end: the page takes the place of the ended process. It stops every part
// (the sound, the keys, MIDI), leaves full screen, shows the log again and says how the
// demo ended, with a button that loads the page afresh. The program then waits forever:
// nothing of it runs again.
#include <emscripten.h>

#include <cstdio>

#include "platform/platform.h"
#include "platform/web/backend.h"

// clang-format off
EM_JS(void, webShowError, (const char *message), {
    lumenfalls.page.showError(UTF8ToString(message));
});
// clang-format on

void platformShowError(const char *message) { webShowError(message); }

// The page's end (index.html), which an abort of the program shares.
// clang-format off
EM_JS(void, webEndPage, (int code), { lumenfalls.page.end(code); });
// clang-format on

// Never returns: the program's stack is put aside and never taken up again.
// clang-format off
EM_ASYNC_JS(void, webHalt, (), { await new Promise(() => {}); });
// clang-format on

void platformExitProcess(int code) {
    fflush(stdout);
    webFlushConsole();
    webEndPage(code);
    for (;;) webHalt();
}
