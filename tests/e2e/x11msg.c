/* Sends window-manager messages to a window, for the end-to-end tests. There is no
 * window manager under the tests' Xvfb, and xdotool cannot send these messages:
 * its windowclose destroys the window and its windowkill cuts the client's
 * connection, but a user who closes a window makes the window manager send
 * WM_DELETE_WINDOW. lib.sh compiles this file at test time (it needs only libX11).
 *
 *   x11msg close WINDOW            sends WM_PROTOCOLS/WM_DELETE_WINDOW, as a window
 *                                  manager does when the user closes the window
 *   x11msg ping WINDOW COUNT SECS  sends COUNT _NET_WM_PING messages one after the
 *                                  other, each after the answer to the one before;
 *                                  exit 0 when all are answered, 1 when one is not
 *                                  answered within SECS seconds or the window is
 *                                  destroyed first
 *
 * SDL and GTK answer a ping from their event loop, after reading every X event that
 * came before it (keys, clicks): an answer shows that the program is alive and has
 * read that input. The pings carry a running number so that a late answer to an
 * earlier ping is not taken for the current one. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <sys/time.h>

static Display *display;
static Atom wmProtocols;

static void sendProtocol(Window window, Atom protocol, long data1, long data2) {
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = wmProtocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)protocol;
    event.xclient.data.l[1] = data1;
    event.xclient.data.l[2] = data2;
    /* An empty event mask sends the event to the client that created the window. */
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

static double now(void) {
    struct timeval time;
    gettimeofday(&time, NULL);
    return time.tv_sec + time.tv_usec / 1e6;
}

/* Waits for the answer to the ping numbered `number`: the same message sent back to
 * the root window. 1 when it came, 0 on timeout, -1 when the window was destroyed
 * (its program ended) before it answered. */
static int awaitPong(Window window, Atom ping, long number, double deadline) {
    Window root = DefaultRootWindow(display);
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ClientMessage && event.xclient.window == root &&
                event.xclient.message_type == wmProtocols && event.xclient.format == 32 &&
                (Atom)event.xclient.data.l[0] == ping && event.xclient.data.l[1] == number &&
                (Window)event.xclient.data.l[2] == window)
                return 1;
            if (event.type == DestroyNotify && event.xdestroywindow.window == window) return -1;
        }
        double left = deadline - now();
        if (left <= 0) return 0;
        int fd = ConnectionNumber(display);
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        struct timeval wait;
        wait.tv_sec = (long)left;
        wait.tv_usec = (long)((left - (long)left) * 1e6);
        if (select(fd + 1, &readable, NULL, NULL, &wait) < 0 && errno != EINTR) return 0;
    }
}

int main(int argc, char **argv) {
    if (argc < 3 || (strcmp(argv[1], "close") != 0 && strcmp(argv[1], "ping") != 0) ||
        (strcmp(argv[1], "ping") == 0 && argc < 5)) {
        fprintf(stderr, "usage: x11msg close WINDOW | x11msg ping WINDOW COUNT SECONDS\n");
        return 2;
    }
    display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "x11msg: cannot open display %s\n", XDisplayName(NULL));
        return 2;
    }
    Window window = (Window)strtoul(argv[2], NULL, 0);
    wmProtocols = XInternAtom(display, "WM_PROTOCOLS", False);

    if (strcmp(argv[1], "close") == 0) {
        sendProtocol(window, XInternAtom(display, "WM_DELETE_WINDOW", False), CurrentTime, 0);
        return 0;
    }

    Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    int count = atoi(argv[3]);
    double seconds = atof(argv[4]);
    /* The answers go to the root window; SubstructureNotify is enough to receive them
     * (SubstructureRedirect belongs to a window manager and would change the test). */
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    for (int i = 1; i <= count; i++) {
        sendProtocol(window, ping, i, (long)window);
        int answer = awaitPong(window, ping, i, now() + seconds);
        if (answer == 0)
            fprintf(stderr, "x11msg: window 0x%lx did not answer ping %d of %d within %g s\n",
                    window, i, count, seconds);
        if (answer < 0)
            fprintf(stderr, "x11msg: window 0x%lx was destroyed before it answered ping %d of %d\n",
                    window, i, count);
        if (answer != 1) return 1;
    }
    return 0;
}
