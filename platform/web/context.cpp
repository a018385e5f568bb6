// The WebGL context's losses. A browser may take a page's context away (a reset or a hang
// of the graphics card, too many contexts on the machine) and, when the page says it wants
// it back (preventDefault on the loss), give it back empty. The canvas's two events are
// recorded here; platformGlContextState reports them to shared code, which stops the
// loading or rebuilds what the frames need. A context that has not come back within ten
// seconds is taken to be gone.
#include <emscripten.h>

#include "platform/platform.h"
#include "platform/web/backend.h"

// clang-format off
EM_JS(void, webWatchGlContext, (), {
    const context = lumenfalls.display.context = {lostAt: 0, restored: false};
    const canvas = document.getElementById('canvas');
    canvas.addEventListener('webglcontextlost', event => {
        event.preventDefault();  // asks the browser to give the context back
        context.lostAt = context.lostAt || performance.now();
    });
    canvas.addEventListener('webglcontextrestored', () => {
        context.lostAt = 0;
        context.restored = true;
    });
});
// clang-format on

// 0 current, 1 lost, 2 restored (once), 3 gone: the numbers of PlatformGlContext. A loss
// shows in isContextLost at once, before its event arrives.
// clang-format off
EM_JS(int, webGlContextState, (), {
    const context = lumenfalls.display.context;
    if (!context || !GLctx) return 0;
    if (GLctx.isContextLost()) {
        context.lostAt = context.lostAt || performance.now();
        return performance.now() - context.lostAt > 10000 ? 3 : 1;
    }
    if (!context.restored) return 0;
    context.restored = false;
    // The GL layer enables its extensions once a context; the returned one has none.
    GL.currentContext.initExtensionsDone = false;
    GL.initExtensions(GL.currentContext);
    return 2;
});
// clang-format on

static_assert(GlContextCurrent == 0 && GlContextLost == 1 && GlContextRestored == 2 &&
                  GlContextGone == 3,
              "the page numbers the context's states as the seam does");

PlatformGlContext platformGlContextState() {
    PlatformGlContext state = (PlatformGlContext)webGlContextState();
    if (state == GlContextRestored) webGlContextCreated();  // the GL layer's own objects
    return state;
}
