// Web display: the page's canvas is the demo window. Its drawing buffer has the chosen
// mode's size; the page goes full screen from the click on "Offend!" and the canvas fills
// the screen, or the page out of full screen. A swap yields to the browser until its next
// frame. Keys and the right button reach the shared window procedure through a
// queue that platformPumpEvents empties, so shared code runs only on the demo's own path.
#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/platform.h"
#include "platform/web/backend.h"

// Whether this browser can make a WebGL 2 context at all: a throwaway canvas is asked.
// clang-format off
EM_JS(int, webHasWebGl2, (), {
    try {
        const context = document.createElement('canvas').getContext('webgl2');
        if (!context) return 0;
        const lose = context.getExtension('WEBGL_lose_context');
        if (lose) lose.loseContext();
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

// The browser draws at the display's rate and tells it nowhere, so it is measured: the
// median of a dozen intervals between animation frames, in whole Hz; 0 when the page is
// hidden (no frames come) or the intervals make no sense.
// clang-format off
EM_ASYNC_JS(int, webMeasureRefreshRate, (), {
    if (document.visibilityState !== 'visible') return 0;
    const times = [];
    await new Promise(resolve => {
        const step = now => {
            times.push(now);
            if (times.length < 13) requestAnimationFrame(step); else resolve();
        };
        requestAnimationFrame(step);
        setTimeout(resolve, 1000);
    });
    const intervals = times.slice(1).map((t, i) => t - times[i]).sort((a, b) => a - b);
    if (intervals.length < 4) return 0;
    const median = intervals[intervals.length >> 1];
    return median > 2 ? Math.round(1000 / median) : 0;
});
// clang-format on

// The modes: the screen's size in device pixels first, then the common 16:9 sizes that
// fit on it, largest first, all at the measured rate. A portrait screen (a phone or tablet
// held upright) lists the landscape sizes first, for the screen turned: its size with width
// and height swapped, the 16:9 sizes that fit on that, and only then its upright size.
// clang-format off
EM_JS(void, webListDisplayModes, (int refreshRate), {
    const display = lumenfalls.display = lumenfalls.display || {};
    const scale = window.devicePixelRatio || 1;
    const width = Math.round(screen.width * scale), height = Math.round(screen.height * scale);
    const wide = Math.max(width, height), high = Math.min(width, height);
    const common = [[3840, 2160], [2560, 1440], [1920, 1080], [1600, 900], [1366, 768],
                    [1280, 720], [1024, 576], [960, 540], [854, 480], [640, 360]];
    display.modes = [[wide, high]].concat(common.filter(m => m[0] <= wide && m[1] <= high));
    if (height > width) display.modes.push([width, height]);
    display.refreshRate = refreshRate;
});
// clang-format on

// clang-format off
EM_JS(int, webDisplayMode, (int number, int *width, int *height, int *refreshRate), {
    const modes = lumenfalls.display.modes;
    if (number < 0 || number >= modes.length) return 0;
    HEAP32[width >> 2] = modes[number][0];
    HEAP32[height >> 2] = modes[number][1];
    HEAP32[refreshRate >> 2] = lumenfalls.display.refreshRate;
    return 1;
});
// clang-format on

const char *platformOpenDisplay() {
    if (!webHasWebGl2()) return "no WebGL 2 (this browser offers none, or it is turned off)";
    webListDisplayModes(webMeasureRefreshRate());
    return nullptr;
}

int platformEnumDisplayMode(int modeNumber, PlatformDisplayMode *mode) {
    return webDisplayMode(modeNumber, &mode->width, &mode->height, &mode->refreshRate);
}

// The measured rate may be 120 or 144 Hz, or 0, where the shared default (1280 x 720 at
// 60 Hz only) would fall back to the whole screen in device pixels, a heavy load on a
// phone's or a fast screen's graphics: the page preselects the largest 16:9 size up to
// 1280 x 720 at whatever rate.
int platformDefaultDisplayMode(PlatformDisplayMode *mode) {
    mode->width = 1280;
    mode->height = 720;
    mode->refreshRate = 0;
    return 1;
}

// Full screen must be asked for inside a user's gesture: the click on "Offend!", or a click
// on the demo out of full screen. Escape leaves full screen in every browser; where the
// page may have Escape itself (keyboard lock) the key reaches the demo, which then ends as
// on the desktop. In full screen a phone or tablet is asked to hold a landscape picture
// turned (where it lets a page lock the orientation), so that it fills the screen.
// clang-format off
EM_JS(void, webDisplayListenForStart, (), {
    const display = lumenfalls.display = lumenfalls.display || {};
    display.lockOrientation = () => {
        const canvas = display.canvas, orientation = screen.orientation;
        if (!document.fullscreenElement || !canvas || canvas.width <= canvas.height) return;
        if (orientation && orientation.lock) orientation.lock('landscape').catch(() => {});
    };
    display.enterFullScreen = () => {
        const page = document.documentElement;
        if (!page.requestFullscreen || document.fullscreenElement) return;
        page.requestFullscreen({navigationUI: 'hide'}).then(() => {
            if (navigator.keyboard && navigator.keyboard.lock)
                navigator.keyboard.lock(['Escape']).catch(() => {});
            display.lockOrientation();
        }, () => {});
    };
    addEventListener('lumenfalls-start', display.enterFullScreen);
});
// clang-format on

// The queue holds [kind, key] pairs numbered as PlatformMessageKind and PlatformKey are:
// kind 1 close, 2 key down, 3 right button; key 0 other, 1 Enter, 2 Escape, 3 Space.
// Browsers leave full screen on their own too (another tab or window brought forward), so
// leaving it ends nothing: the demo plays on in the page, a click or tap on it asks for full
// screen again, and the page's close box (shown out of full screen) closes the window.
// A touch screen has no Space key: there a tap on the demo in full screen (or anywhere on
// it where the browser has no full screen for pages, as on phones that offer it only for
// videos) is Space, and the close box shows in full screen too, as the only way out.
// clang-format off
EM_JS(void, webShowDemoWindow, (const char *title, int width, int height), {
    const display = lumenfalls.display;
    const canvas = display.canvas = document.getElementById('canvas');
    const closeBox = document.getElementById('close-demo');
    display.queue = [];
    canvas.width = width;
    canvas.height = height;
    document.title = UTF8ToString(title);
    document.body.classList.add('playing');
    lumenfalls.page.stage = 'loading';
    display.lockOrientation();
    const keys = {Enter: 1, Escape: 2, ' ': 3};
    const keyDown = event => {
        // The focused close box does its own action on its keys.
        if (event.target === closeBox && (event.key === 'Enter' || event.key === ' ')) return;
        // C copies a link to the moment shown; the demo never sees the key.
        if ((event.key === 'c' || event.key === 'C') && !event.ctrlKey && !event.metaKey &&
            !event.altKey) {
            event.preventDefault();
            if (!event.repeat) lumenfalls.page.copyMoment();
            return;
        }
        const key = keys[event.key] || 0;
        if (key) event.preventDefault();
        display.queue.push([2, key]);  // auto-repeats too: they toggle again on the desktop
    };
    addEventListener('keydown', keyDown);
    canvas.addEventListener('mousedown', event => {
        if (event.button === 2) display.queue.push([3, 0]);
    });
    canvas.addEventListener('contextmenu', event => event.preventDefault());
    // A click's own pointer type is not given by every browser; the press before it says.
    let touched = false;
    canvas.addEventListener('pointerdown', event => {
        touched = event.pointerType === 'touch';
        if (touched) document.body.classList.add('touch');
    });
    canvas.addEventListener('click', () => {
        const fullScreen = !!document.fullscreenElement;
        if (touched && (fullScreen || !document.fullscreenEnabled))
            display.queue.push([2, 3]);
        else if (!fullScreen)
            display.enterFullScreen();
    });
    closeBox.addEventListener('click', () => display.queue.push([1, 0]));
    lumenfalls.page.onEnd(() => {
        display.closed = true;  // the program's next swap waits for ever
        display.queue.length = 0;
        removeEventListener('keydown', keyDown);
        if (navigator.keyboard && navigator.keyboard.unlock) navigator.keyboard.unlock();
        if (display.ticker) display.ticker.terminate();
    });
});
// clang-format on

// The start-up opens the audio device after the last loading-screen frame (and the MIDI
// controllers after it, without a frame), so every swap from then on is the demo's. Called
// by platformAudioOpen, which every start-up calls, muted or not.
// clang-format off
EM_JS(void, webLoadingEnds, (), {
    if (lumenfalls.page.stage === 'loading') lumenfalls.page.stage = 'playing';
});
// clang-format on

void platformCreateDemoWindow(PlatformInstance, const char *title, int width, int height, int) {
    webShowDemoWindow(title, width, height);
}

void platformCreateGlContext() {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = 0;  // the picture is opaque; the page behind it never shows through
    attributes.depth = 1;
    attributes.stencil = 1;
    attributes.antialias = 0;
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context("#canvas", &attributes);
    if (context <= 0) return;
    emscripten_webgl_make_context_current(context);
    webGlContextCreated();
    webWatchGlContext();
}

void *platformGetGlProcAddress(const char *name) { return webGlProcAddress(name); }

// clang-format off
EM_JS(void, webShowCursor, (int visible), {
    lumenfalls.display.canvas.style.cursor = visible ? "" : "none";
});
// clang-format on

void platformShowCursor(int visible) { webShowCursor(visible); }

// The browser shows what was drawn once the page's script yields, so a swap waits for the
// next animation frame, which the browser gives only once the frame before is drawn: the
// loop goes at the graphics card's pace. A hidden page gets no animation frames, and its
// timers are slowed to one call a second or less. There loading yields through a message
// channel, which the browser does not slow, and goes on at full pace; the demo, whose
// frames nobody sees, draws four frames a second on a worker's timer, which is not slowed
// either, so that it ends with the song. Shown again, the page draws at once. A test may
// ask for the pixels of the next frame, read here before they are shown; the count and the
// moment of the swaps are kept for the tests and the benchmark. The demo's moment of the
// frame is kept for a link to it.
// clang-format off
EM_ASYNC_JS(void, webPresentFrame, (double moment), {
    const display = lumenfalls.display;
    display.moment = moment;
    display.presented = (display.presented || 0) + 1;
    display.presentedAt = performance.now();
    if (display.captureNext) {
        const gl = GLctx, width = gl.drawingBufferWidth, height = gl.drawingBufferHeight;
        const pixels = new Uint8Array(width * height * 4);
        gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
        display.captured = {width, height, pixels};
        display.captureNext = false;
    }
    await new Promise(resolve => {
        let done = false;
        const go = () => {
            if (done) return;
            done = true;
            document.removeEventListener('visibilitychange', go);
            if (!display.closed) resolve();  // once the page has ended, never
        };
        document.addEventListener('visibilitychange', go);
        if (!document.hidden) {
            requestAnimationFrame(go);
        } else if (lumenfalls.page.stage !== 'playing') {
            if (!display.channel) {
                display.channel = new MessageChannel();
                display.channel.port1.onmessage = () => display.yielded();
            }
            display.yielded = go;
            display.channel.port2.postMessage(null);
        } else {
            if (display.ticker === undefined) {
                try {
                    const source = 'onmessage = e => setTimeout(() => postMessage(null), e.data);';
                    const url = URL.createObjectURL(new Blob([source], {type: 'text/javascript'}));
                    display.ticker = new Worker(url);
                    display.ticker.onmessage = () => display.ticked();
                } catch (e) {
                    display.ticker = null;
                }
            }
            display.ticked = go;
            if (display.ticker) display.ticker.postMessage(250); else setTimeout(go, 250);
        }
    });
});
// clang-format on

void platformSwapBuffers() { webPresentFrame(demoMoment()); }

// clang-format off
EM_JS(int, webNextDemoMessage, (int *kind, int *key), {
    const message = lumenfalls.display.queue.shift();
    if (!message) return 0;
    HEAP32[kind >> 2] = message[0];
    HEAP32[key >> 2] = message[1];
    return 1;
});
// clang-format on

static_assert(MessageClose == 1 && MessageKeyDown == 2 && MessageRightButtonDown == 3 &&
                  KeyReturn == 1 && KeyEscape == 2 && KeySpace == 3,
              "the page's queue numbers messages and keys as the seam does");

int platformPumpEvents() {
    int kind = 0, key = 0;
    while (webNextDemoMessage(&kind, &key)) {
        PlatformMessage message = {};
        message.kind = (PlatformMessageKind)kind;
        message.key = (PlatformKey)key;
        demoWindowProc(message);
    }
    return 1;
}
