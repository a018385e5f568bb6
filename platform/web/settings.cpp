// Web settings window: an HTML form drawn from the shared control table, at the table's
// places inside a window frame with the caption and a close box. Each use of a control is
// queued as (control id, selection) and handed to the shared settings rules by the
// window's message loop, which waits for the browser between messages. The combo boxes
// are drop-down lists: a page has no editable combo box, so no selection is ever -1 and
// no command carries typed text.
// Enter presses "Offend!" and Escape closes the window, as a web form's user expects; Enter
// on a focused button (the close box, "Offend!") does that button's own action. Each combo
// box's caption is its label, so that it is the box's name to a screen reader. A link to
// a moment (#t=SECONDS or #t=SCENE in the address) preselects that moment once the window
// shows, and again whenever the address's moment changes while it is shown.
#include <emscripten.h>

#include "platform/platform.h"

// Messages are [kind, control id, selection]: kind 0 a command, 1 a close request, 2 the
// address's moment to be read.
// clang-format off
EM_JS(void, webCreateSettingsControl,
      (int kind, const char *text, int x, int y, int width, int height, int id), {
    const settings = lumenfalls.settings = lumenfalls.settings || {queue: [], controls: {}};
    const caption = UTF8ToString(text);
    // The loop wakes in a task of its own, after the event's default action: a check box's
    // click is undone at the end of its dispatch, after anything run within it.
    const send = message => {
        settings.queue.push(message);
        setTimeout(() => settings.wake && settings.wake());
    };
    if (kind === 0) {  // the window: a frame with the caption and a close box
        const frame = settings.window = document.createElement('section');
        frame.className = 'settings-window';
        frame.style.width = width + 'px';
        frame.style.height = height + 'px';
        frame.setAttribute('aria-label', caption);
        const bar = document.createElement('header');
        const title = document.createElement('h1');
        title.textContent = caption;
        const close = document.createElement('button');
        close.className = 'close';
        close.type = 'button';
        close.textContent = '\u00d7';
        close.title = close.ariaLabel = 'Close';
        close.addEventListener('click', () => send([1, 0, -1]));
        bar.append(title, close);
        settings.client = document.createElement('div');
        settings.client.className = 'client';
        frame.append(bar, settings.client);
        frame.hidden = true;
        document.getElementById('settings').append(frame);
        return;
    }
    let control;
    if (kind === 1) {  // a label, the caption of the combo box that follows it
        control = settings.caption = document.createElement('label');
        control.textContent = caption;
    } else if (kind === 2) {  // a combo box, named by the label before it
        control = document.createElement('select');
        control.addEventListener('change', () => send([0, id, control.selectedIndex]));
        if (settings.caption) settings.caption.htmlFor = 'control-' + id;
        settings.caption = null;
    } else if (kind === 3) {  // a check box that the program checks itself
        control = document.createElement('label');
        const box = document.createElement('input');
        box.type = 'checkbox';
        box.addEventListener('click', event => {
            event.preventDefault();
            send([0, id, -1]);
        });
        control.append(box, caption);
        control.box = box;
    } else {  // the start button, which is the user's gesture for full screen and sound
        control = document.createElement('button');
        control.type = 'button';
        control.textContent = caption;
        control.style.height = height + 'px';
        control.addEventListener('click', () => {
            dispatchEvent(new Event('lumenfalls-start'));
            send([0, id, -1]);
        });
        settings.startButton = control;
    }
    control.style.left = x + 'px';
    control.style.top = y + 'px';
    control.style.width = width + 'px';
    if (id) {
        control.id = 'control-' + id;
        settings.controls[id] = control;
    }
    settings.client.append(control);
});
// clang-format on

void platformCreateSettingsControl(PlatformInstance, const SettingsControl &control) {
    webCreateSettingsControl(control.kind, control.text, control.x, control.y, control.width,
                             control.height, control.id);
}

static_assert(ControlWindow == 0 && ControlLabel == 1 && ControlComboBox == 2 &&
                  ControlCheckBox == 3 && ControlStartButton == 4,
              "the page numbers the control kinds as the seam does");

// clang-format off
EM_JS(void, webAddComboItem, (int id, const char *text), {
    const box = lumenfalls.settings.controls[id];
    if (box) box.add(new Option(UTF8ToString(text), String(box.options.length)));
});
// clang-format on

void platformAddComboItem(int controlId, const char *text) { webAddComboItem(controlId, text); }

// Setting the selection from the program sends no change event, as CB_SETCURSEL sends none.
// clang-format off
EM_JS(void, webSetComboSelection, (int id, int index), {
    const box = lumenfalls.settings.controls[id];
    if (box) box.selectedIndex = index;
});
// clang-format on

void platformSetComboSelection(int controlId, int index) { webSetComboSelection(controlId, index); }

// clang-format off
EM_JS(void, webSetCheckBox, (int id, int checked), {
    const control = lumenfalls.settings.controls[id];
    if (control) control.box.checked = !!checked;
});
// clang-format on

void platformSetCheckBox(int controlId, int checked) { webSetCheckBox(controlId, checked); }

// The window's keys listen on the whole document while it is shown, and stop with it:
// when "Offend!" ends it, and when the page ends (the window closed, an abort).
// clang-format off
EM_JS(void, webShowSettingsWindow, (), {
    const settings = lumenfalls.settings;
    settings.window.hidden = false;
    settings.keys = event => {
        if (event.key === 'Escape') {
            event.preventDefault();
            settings.queue.push([1, 0, -1]);
            setTimeout(() => settings.wake && settings.wake());
        } else if (event.key === 'Enter') {
            const target = event.target;
            if (target instanceof HTMLButtonElement) {  // the button's own click, once
                if (event.repeat) event.preventDefault();
                return;
            }
            if (!settings.window.contains(target) && target !== document.body) return;
            event.preventDefault();
            if (!event.repeat) settings.startButton.click();
        }
    };
    settings.moment = () => {
        settings.queue.push([2, 0, -1]);
        setTimeout(() => settings.wake && settings.wake());
    };
    settings.stopKeys = () => {
        document.removeEventListener('keydown', settings.keys);
        removeEventListener('hashchange', settings.moment);
    };
    document.addEventListener('keydown', settings.keys);
    addEventListener('hashchange', settings.moment);
    settings.moment();
    // The page's own controls (the MIDI box) join the form before "Offend!".
    dispatchEvent(new CustomEvent('lumenfalls-form', {detail: {client: settings.client,
                                                               before: settings.startButton}}));
    lumenfalls.page.onEnd(() => {
        settings.stopKeys();
        settings.wake = null;  // a wait of the window's loop is never ended
    });
    settings.startButton.focus();
});
// clang-format on

// Waits until a message is queued; once the page has ended, for ever.
// clang-format off
EM_ASYNC_JS(void, webWaitForSettingsMessage, (), {
    const settings = lumenfalls.settings;
    if (lumenfalls.page.stage === 'ended') await new Promise(() => {});
    if (settings.queue.length) return;
    await new Promise(resolve => settings.wake = resolve);
    settings.wake = null;
});
// clang-format on

// clang-format off
EM_JS(int, webNextSettingsMessage, (int *kind, int *id, int *selection), {
    const message = lumenfalls.settings.queue.shift();
    if (!message) return 0;
    HEAP32[kind >> 2] = message[0];
    HEAP32[id >> 2] = message[1];
    HEAP32[selection >> 2] = message[2];
    return 1;
});
// clang-format on

// The moment the address links to (#t=...), decoded, into text; 0 when it names none.
// clang-format off
EM_JS(int, webLinkMoment, (char *text, int size), {
    const moment = new URLSearchParams(location.hash.slice(1)).get('t');
    if (moment === null) return 0;
    stringToUTF8(moment, text, size);
    return 1;
});
// clang-format on

static bool settingsWindowOpen = false;

void platformRunSettingsWindow() {
    settingsWindowOpen = true;
    webShowSettingsWindow();
    while (settingsWindowOpen) {
        int kind = 0, id = 0, selection = -1;
        if (!webNextSettingsMessage(&kind, &id, &selection)) {
            webWaitForSettingsMessage();
            continue;
        }
        if (kind == 2) {
            char moment[256];
            if (webLinkMoment(moment, sizeof moment)) chooseStartMoment(moment);
            continue;
        }
        PlatformMessage message = {};
        message.kind = kind == 0 ? MessageCommand : MessageClose;
        message.controlId = id;
        message.selection = selection;
        settingsWindowProc(message);
    }
}

// clang-format off
EM_JS(void, webEndSettingsWindow, (), {
    const settings = lumenfalls.settings;
    settings.stopKeys();
    settings.window.remove();
    settings.queue.length = 0;
});
// clang-format on

void platformEndSettingsWindow() {
    settingsWindowOpen = false;
    webEndSettingsWindow();
}
