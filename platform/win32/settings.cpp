// Windows settings window: a plain top-level window with standard child controls and
// no dialog manager, so Tab and Enter do nothing special and the user works with the
// mouse. Each use of a control goes to the shared settings rules as (id, selection), and
// with the edit field's text when a combo box has no selected item.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/platform.h"

static struct {
    HWND window;
    HWND controls[32];                     // by control id
    SettingsControlKind controlKinds[32];  // by control id
} win32Settings;

static int isControlId(int controlId) { return controlId > 0 && controlId < 32; }

// Every control use is reported whatever its notification code; the default
// processing follows for every message.
static LRESULT CALLBACK settingsWindowMessage(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
    PlatformMessage translated = {};
    switch (message) {
    case WM_CLOSE:
        translated.kind = MessageClose;
        settingsWindowProc(translated);
        break;
    case WM_COMMAND: {
        translated.kind = MessageCommand;
        translated.controlId = LOWORD(wParam);
        translated.selection = -1;
        HWND sender = (HWND)lParam;
        std::string text;
        if (sender && isControlId(translated.controlId) &&
            win32Settings.controlKinds[translated.controlId] == ControlComboBox) {
            translated.selection = (int)SendMessageA(sender, CB_GETCURSEL, 0, 0);
            // No selected item: the user typed into the edit field (CB_ERR is -1).
            if (translated.selection < 0) {
                text.resize((size_t)GetWindowTextLengthA(sender) + 1);
                text.resize((size_t)GetWindowTextA(sender, &text[0], (int)text.size()));
                translated.text = text.c_str();
            }
        }
        settingsWindowProc(translated);
        break;
    }
    default: break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

static const char *controlClassOf(SettingsControlKind kind) {
    switch (kind) {
    case ControlLabel: return "Static";
    case ControlComboBox: return "ComboBox";
    default: return "Button";
    }
}

static DWORD controlStyleOf(SettingsControlKind kind) {
    switch (kind) {
    case ControlComboBox: return WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | CBS_HASSTRINGS;
    case ControlCheckBox: return WS_CHILD | WS_VISIBLE | BS_CHECKBOX;
    case ControlStartButton: return WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON;
    default: return WS_CHILD | WS_VISIBLE;
    }
}

void platformCreateSettingsControl(PlatformInstance instance, const SettingsControl &control) {
    HINSTANCE module = (HINSTANCE)instance;
    if (control.kind == ControlWindow) {
        WNDCLASSA windowClass;
        memset(&windowClass, 0, sizeof windowClass);
        windowClass.lpfnWndProc = settingsWindowMessage;
        windowClass.hInstance = module;
        // Without a brush the default erase paints nothing and the controls stand on
        // whatever the screen held; the button face is the system's dialog colour.
        windowClass.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = "Settings";
        RegisterClassA(&windowClass);
        // Created hidden: it is shown once all its controls are in place.
        win32Settings.window =
            CreateWindowExA(0, "Settings", control.text, WS_OVERLAPPEDWINDOW, control.x, control.y,
                            control.width, control.height, NULL, NULL, module, NULL);
        return;
    }
    HWND child =
        CreateWindowExA(0, controlClassOf(control.kind), control.text, controlStyleOf(control.kind),
                        control.x, control.y, control.width, control.height, win32Settings.window,
                        (HMENU)(intptr_t)control.id, module, NULL);
    if (isControlId(control.id)) {
        win32Settings.controls[control.id] = child;
        win32Settings.controlKinds[control.id] = control.kind;
    }
}

static HWND controlWindow(int controlId) {
    return isControlId(controlId) ? win32Settings.controls[controlId] : NULL;
}

void platformAddComboItem(int controlId, const char *text) {
    SendMessageA(controlWindow(controlId), CB_ADDSTRING, 0, (LPARAM)text);
}

void platformSetComboSelection(int controlId, int index) {
    SendMessageA(controlWindow(controlId), CB_SETCURSEL, (WPARAM)index, 0);
}

void platformSetCheckBox(int controlId, int checked) {
    SendMessageA(controlWindow(controlId), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void platformRunSettingsWindow() {
    ShowWindow(win32Settings.window, SW_SHOWNORMAL);
    UpdateWindow(win32Settings.window);
    // Ends on the quit message posted by platformEndSettingsWindow (or if GetMessageA fails).
    MSG message;
    memset(&message, 0, sizeof message);
    while (GetMessageA(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void platformEndSettingsWindow() {
    DestroyWindow(win32Settings.window);
    PostQuitMessage(0);
}
