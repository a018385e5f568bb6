// Web console: the page's log panel, beside the browser's console. The runtime hands every
// complete line of standard output to the page (index.html writes it to both), so each
// line arrives whole and in order; a line still without its line break waits for it.
#include <emscripten.h>

#include "platform/platform.h"
#include "platform/web/backend.h"

void platformOpenConsole() {
    // clang-format off
    EM_ASM(document.getElementById('log').hidden = false;);
    // clang-format on
}

// Hands on the part of a line that standard output still holds.
void webFlushConsole() {
    // clang-format off
    EM_ASM({
        const buffers = typeof SYSCALLS !== 'undefined' && SYSCALLS.buffers;
        if (buffers && buffers[1] && buffers[1].length) {
            out(UTF8ArrayToString(buffers[1], 0));
            buffers[1].length = 0;
        }
    });
    // clang-format on
}
