// Windows display: the display modes, the full-screen popup window with its mode
// switch, the legacy WGL context, and the demo window's messages translated for
// the shared window procedure.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdint>
#include <cstring>

#include "platform/platform.h"

// The record layout the mode calls are made with: dmSize tells the system which
// version of the record it is given.
static_assert(sizeof(DEVMODEA) == 156, "DEVMODEA must be the 156-byte record");
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "PIXELFORMATDESCRIPTOR must be 40 bytes");

static HWND demoWindow = NULL;
// The class owns its device context (CS_OWNDC), so this stays valid for the window's life.
static HDC deviceContext = NULL;
static HGLRC renderContext = NULL;

const char *platformOpenDisplay() {
    // On a scaled desktop the chosen mode's pixels must be real pixels, not scaled ones.
    SetProcessDPIAware();
    return nullptr;
}

int platformEnumDisplayMode(int modeNumber, PlatformDisplayMode *mode) {
    // Negative numbers would read as the special "current" and "registry" modes.
    if (modeNumber < 0) return 0;
    DEVMODEA devmode;
    memset(&devmode, 0, sizeof devmode);
    devmode.dmSize = sizeof devmode;
    if (!EnumDisplaySettingsA(NULL, (DWORD)modeNumber, &devmode)) return 0;
    mode->width = (int)devmode.dmPelsWidth;
    mode->height = (int)devmode.dmPelsHeight;
    mode->refreshRate = (int)devmode.dmDisplayFrequency;
    return 1;
}

// The desktop's default is the shared one: 1280 x 720 at 60 Hz where the system lists it.
int platformDefaultDisplayMode(PlatformDisplayMode *) { return 0; }

static PlatformKey platformKeyOf(WPARAM virtualKey) {
    switch (virtualKey) {
    case VK_RETURN: return KeyReturn;
    case VK_ESCAPE: return KeyEscape;
    case VK_SPACE: return KeySpace;
    case VK_LEFT: return KeyLeft;
    case VK_RIGHT: return KeyRight;
    case VK_PRIOR: return KeyPageUp;
    case VK_NEXT: return KeyPageDown;
    case VK_HOME: return KeyHome;
    case 'L': return KeyL;
    case VK_OEM_COMMA: return KeyComma;
    case VK_OEM_PERIOD: return KeyPeriod;
    default: return KeyOther;
    }
}

// Hands the demo's few messages to shared code; every message, handled or not, then
// gets the default processing.
static LRESULT CALLBACK demoWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    PlatformMessage translated = {};
    switch (message) {
    case WM_KEYDOWN:  // auto-repeats included: they toggle again like fresh presses
        translated.kind = MessageKeyDown;
        translated.key = platformKeyOf(wParam);
        demoWindowProc(translated);
        break;
    case WM_RBUTTONDOWN:
        translated.kind = MessageRightButtonDown;
        demoWindowProc(translated);
        break;
    case WM_CLOSE:
        translated.kind = MessageClose;
        demoWindowProc(translated);
        break;
    default: break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void platformCreateDemoWindow(PlatformInstance instance, const char *title, int width, int height,
                              int refreshRate) {
    WNDCLASSEXA windowClass;
    memset(&windowClass, 0, sizeof windowClass);
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = demoWindowMessage;
    windowClass.hInstance = (HINSTANCE)instance;
    windowClass.hIcon = LoadIconA(NULL, IDI_WINLOGO);
    windowClass.hCursor = LoadCursorA(NULL, IDC_ARROW);
    windowClass.lpszClassName = "Velomir Demo Window";
    RegisterClassExA(&windowClass);

    demoWindow = CreateWindowExA(0, "Velomir Demo Window", title, WS_POPUP | WS_VISIBLE, 0, 0,
                                 width, height, NULL, NULL, (HINSTANCE)instance, NULL);

    // Only size and rate change; a full-screen change is undone by the system when the
    // process ends. If it fails the window stays at the chosen size in the current mode.
    DEVMODEA mode;
    memset(&mode, 0, sizeof mode);
    mode.dmSize = sizeof mode;
    mode.dmPelsWidth = (DWORD)width;
    mode.dmPelsHeight = (DWORD)height;
    mode.dmDisplayFrequency = (DWORD)refreshRate;
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
    ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN);

    ShowWindow(demoWindow, SW_SHOWNORMAL);
    UpdateWindow(demoWindow);
}

void platformCreateGlContext() {
    PIXELFORMATDESCRIPTOR format;
    memset(&format, 0, sizeof format);
    format.nSize = sizeof format;
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = 32;
    format.cDepthBits = 24;
    format.cStencilBits = 8;
    format.iLayerType = PFD_MAIN_PLANE;

    deviceContext = GetDC(demoWindow);
    int formatIndex = ChoosePixelFormat(deviceContext, &format);
    SetPixelFormat(deviceContext, formatIndex, &format);
    renderContext = wglCreateContext(deviceContext);
    wglMakeCurrent(deviceContext, renderContext);
}

void *platformGetGlProcAddress(const char *name) {
    PROC address = wglGetProcAddress(name);
    // Some drivers report a missing function as a small number or -1 instead of null.
    intptr_t value = (intptr_t)address;
    if (value == 0 || value == 1 || value == 2 || value == 3 || value == -1) {
        // The OpenGL 1.1 functions are exported by the system library itself and are
        // not returned by wglGetProcAddress.
        HMODULE library = GetModuleHandleA("opengl32.dll");
        address = library ? GetProcAddress(library, name) : NULL;
    }
    return (void *)address;
}

// A desktop GL context is never taken away.
PlatformGlContext platformGlContextState() { return GlContextCurrent; }

void platformShowCursor(int visible) { ShowCursor(visible ? TRUE : FALSE); }

void platformSwapBuffers() { SwapBuffers(deviceContext); }

int platformPumpEvents() {
    MSG message;
    memset(&message, 0, sizeof message);
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
        // Later messages stay queued for the next call.
        if (message.message == WM_QUIT) return 0;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 1;
}
