// The seam between the demo and the operating system: everything the demo asks of
// the system, at the granularity of Win32 and winmm. Each backend, a folder under
// platform/ listed in cmake/backends.cmake, implements all of it, one file for each part
// below (audio.cpp, console.cpp, display.cpp, midi.cpp, process.cpp, settings.cpp,
// watch.cpp); shared code never calls SDL, GTK, ALSA, Win32 or the browser itself.
// Shared code defines the few functions the backends call: the program's entry and the
// window procedures.
#pragma once

#include <cstdint>

// The module instance handle (HINSTANCE on Windows, null elsewhere).
typedef void *PlatformInstance;

// ---- Defined by shared code, called by the backend ------------------------------

// The program: start-up, loading and the demo. A backend's process entry (main, WinMain)
// calls it once and ends the process with the code it returns.
// The arguments are the command line's words after the program's name.
int demoEntry(PlatformInstance instance, int argumentCount, char **arguments);

// Narrows the song that loading renders to the music blocks that overlap from to to
// (seconds); the rest of it stays silent. For tests on software renderers, where the
// whole song takes minutes. Called before demoEntry; the demo renders all of it.
void limitSongRender(double from, double to);

// Preselects the moment that text names, as a link to the demo gives it: seconds of demo
// time (within the demo) or a scene's name as the Scene box lists it, in any case and with
// any spacing. The Scene box shows the scene of that moment and the demo starts there. Any
// other text is logged and keeps the choice made before. Called while the settings window
// is shown.
void chooseStartMoment(const char *text);

// The moment a link to the demo as it plays starts at: the time of the frame shown, in
// seconds, or 0 once the demo has reached its end.
double demoMoment();

// ---- Messages the backends hand to the shared window procedures -------------

enum PlatformMessageKind {
    MessageCommand,         // a settings control was used: controlId, selection, text
    MessageClose,           // the user asked to close the window
    MessageKeyDown,         // a key went down (auto-repeats included): key
    MessageRightButtonDown  // the right mouse button went down
};

// The keys the demo window acts on; the ones after KeySpace move through time in the
// makers' mode only.
enum PlatformKey {
    KeyOther,
    KeyReturn,
    KeyEscape,
    KeySpace,
    KeyLeft,
    KeyRight,
    KeyPageUp,
    KeyPageDown,
    KeyHome,
    KeyL,
    KeyComma,
    KeyPeriod
};

struct PlatformMessage {
    PlatformMessageKind kind;
    int controlId;  // MessageCommand: the control's id
    int selection;  // MessageCommand: the combo box's selected item, -1 for none
    // MessageCommand from a combo box without a selected item: the text of its edit field
    // (what the user typed), valid during the call; null otherwise.
    const char *text;
    PlatformKey key;  // MessageKeyDown
};

// Defined by shared code, called by the backend from its event handling.
void settingsWindowProc(const PlatformMessage &message);
void demoWindowProc(const PlatformMessage &message);

// ---- Console (console.cpp) ----------------------------------------------------

// Opens a console for the log and points stdin, stdout and stderr at it.
void platformOpenConsole();

// ---- Display (display.cpp) ----------------------------------------------------

struct PlatformDisplayMode {
    int width;        // pixels
    int height;       // pixels
    int refreshRate;  // Hz, 0 when the system does not say
};

// Null when the display can be used, else a short text saying what is missing.
const char *platformOpenDisplay();

// Mode number modeNumber of the primary display in the system's own order,
// duplicates included: 1 and *mode filled, or 0 past the last mode.
int platformEnumDisplayMode(int modeNumber, PlatformDisplayMode *mode);

// Where the system has a default mode of its own: 1, and *mode the largest size to
// preselect; shared code then preselects the largest listed mode of that shape within it,
// at whatever refresh rate. 0 where the shared default holds (1280 x 720 at 60 Hz only).
int platformDefaultDisplayMode(PlatformDisplayMode *mode);

// Creates the borderless demo window at (0, 0) of width x height pixels, shows it
// and switches the display to that size at refreshRate. If the switch fails the
// window keeps the chosen size in the current mode.
void platformCreateDemoWindow(PlatformInstance instance, const char *title, int width, int height,
                              int refreshRate);

// Creates a legacy (compatibility) GL context on the demo window, 32-bit colour,
// 24-bit depth, 8-bit stencil, double buffered, and makes it current.
void platformCreateGlContext();

// The address of a GL entry point by name, null if the system has none.
void *platformGetGlProcAddress(const char *name);

// What became of the GL context since the last call. A browser may take a page's context
// away (a reset of the graphics card, too many contexts) and give it back empty; a
// desktop context is never lost, so the desktop backends always say GlContextCurrent.
enum PlatformGlContext {
    GlContextCurrent,   // usable, with everything made in it
    GlContextLost,      // lost for now: nothing drawn or read in it means anything
    GlContextRestored,  // back, once, at the first call after its return: everything made
                        // in it before is gone and is to be made again
    GlContextGone,      // lost and not coming back
};
PlatformGlContext platformGlContextState();

void platformShowCursor(int visible);
void platformSwapBuffers();

// Hands every queued event of the demo window to demoWindowProc. Returns 0 when a
// quit message was taken from the queue (later events stay queued), 1 otherwise.
int platformPumpEvents();

// ---- Settings window (settings.cpp) -------------------------------------------

enum SettingsControlKind {
    ControlWindow,      // the settings window itself; text is its caption
    ControlLabel,       // static text
    ControlComboBox,    // editable drop-down list
    ControlCheckBox,    // check box that the program checks itself
    ControlStartButton  // the default push button
};

struct SettingsControl {
    SettingsControlKind kind;
    const char *text;
    int x, y;           // pixels: screen coordinates for the window, client ones for controls
    int width, height;  // pixels; a combo box's height includes its drop-down list
    int id;             // control id reported in MessageCommand, 0 for none
};

// Creates the settings window (the first call, kind ControlWindow, created hidden)
// or one of its controls, in the order of the calls.
void platformCreateSettingsControl(PlatformInstance instance, const SettingsControl &control);
// Appends one item to the combo box controlId (CB_ADDSTRING).
void platformAddComboItem(int controlId, const char *text);
// Selects item index of the combo box controlId (CB_SETCURSEL).
void platformSetComboSelection(int controlId, int index);
// Checks (1) or clears (0) the check box controlId (BM_SETCHECK).
void platformSetCheckBox(int controlId, int checked);
// Shows the window and runs its message loop until platformEndSettingsWindow.
void platformRunSettingsWindow();
// Destroys the settings window and ends its message loop.
void platformEndSettingsWindow();

// ---- Audio output, wave-out semantics (audio.cpp) ------------------------------

// Opens the default device for 16-bit PCM; 0 on success, else the system's error.
int platformAudioOpen(int sampleRate, int channels);
// Stops playback, drops the queued buffer and sets the position back to 0.
void platformAudioReset();
// Queues the one buffer to play: frames interleaved sample frames, kept by the caller.
void platformAudioWrite(const int16_t *samples, uint32_t frames);
// Sample frames played since the last reset, wrapping at 2^32.
uint32_t platformAudioPosition();
void platformAudioPause();
void platformAudioRestart();

// ---- MIDI (midi.cpp) -----------------------------------------------------------

// An open MIDI device as the system names it (HMIDIIN or HMIDIOUT on Windows).
typedef struct PlatformMidiDevice *PlatformMidiHandle;

// The calling convention of the system's callbacks (CALLBACK on Windows).
#ifdef _WIN32
#define PLATFORM_CALLBACK __stdcall
#else
#define PLATFORM_CALLBACK
#endif

// The callback's message for a short message received (MIM_DATA); the system may
// call with others (open, close, long data, errors), which carry no short message.
enum { PlatformMidiData = 0x3C3 };

// An input device's callback, in the form winmm calls it: the device, the message,
// the instance data given at open (always 0 here), then for PlatformMidiData the
// short message packed as status | data1 << 8 | data2 << 16 and the milliseconds
// since the device was started. On Windows the backend hands it to winmm as it is.
typedef void(PLATFORM_CALLBACK *PlatformMidiInProc)(PlatformMidiHandle device, unsigned message,
                                                    uintptr_t instance, uintptr_t param1,
                                                    uintptr_t param2);

int platformMidiInCount();
// Copies the product name of input device index into name; 0 on success.
int platformMidiInName(int index, char *name, int nameSize);
// Opens input device index with its callback and instance data 0, then starts it;
// 0 on success. The device stays open and started until the process ends.
int platformMidiInOpen(int index, PlatformMidiInProc callback);
int platformMidiOutCount();
int platformMidiOutName(int index, char *name, int nameSize);
// Opens output device index into *device, without a callback; 0 on success.
int platformMidiOutOpen(int index, PlatformMidiHandle *device);

// ---- Process (process.cpp) -----------------------------------------------------

// Shows a fatal error where the user will see it besides the console (a message
// box on Windows); the caller has already written it to the log.
void platformShowError(const char *message);

// Ends the process at once with the exit code; nothing is cleaned up.
[[noreturn]] void platformExitProcess(int code);

// ---- Source folders (watch.cpp) --------------------------------------------------

// The folder that holds the running program's file, into path (zero-terminated, at
// most size bytes); 0 when it is not known or does not fit.
int platformProgramFolder(char *path, int size);

// Adds folder and the folders below it to the watched ones, for files written, made,
// renamed or removed; 0 on success.
int platformWatchFolder(const char *folder);

// 1 when anything changed in the watched folders since the last call, else 0.
int platformFolderChanged();
