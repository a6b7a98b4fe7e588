/* map-timer PROGRAM [ARGUMENT...]: starts PROGRAM on the X display of $DISPLAY and prints
 *
 *   map_ms=…  peak_rss_mb=…
 *
 * the time from the start to the first top-level window the program maps (an X event, not a poll),
 * and the program's peak resident memory, read when it is ended SETTLE_MS milliseconds after that
 * (default 1500), so that the first screen is whole. The display must show nothing else: any
 * top-level window mapped there counts. Exit code 1 when no window is mapped within 20 seconds. */
#define _GNU_SOURCE
#include <X11/Xlib.h>

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double nowMs(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

/* Waits up to `limitMs` for a top-level map; its time, or a negative number. */
static double waitForMap(Display* display, double start, double limitMs)
{
    const int fd = ConnectionNumber(display);
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            /* Menus, tooltips and splash helpers that bypass the window manager do not count. */
            if (event.type == MapNotify && !event.xmap.override_redirect)
                return nowMs() - start;
        }
        const double left = limitMs - (nowMs() - start);
        if (left <= 0)
            return -1;
        struct pollfd wait = {fd, POLLIN, 0};
        if (poll(&wait, 1, (int)left + 1) < 0 && errno != EINTR)
            return -1;
    }
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        fputs("usage: map-timer PROGRAM [ARGUMENT...]\n", stderr);
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fputs("map-timer: no X display\n", stderr);
        return 2;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    const char* settle = getenv("SETTLE_MS");
    const int settleMs = settle ? atoi(settle) : 1500;

    const double start = nowMs();
    const pid_t child = fork();
    if (child < 0)
        return 2;
    if (child == 0) {
        close(ConnectionNumber(display));
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    const double mapped = waitForMap(display, start, 20000);
    if (mapped >= 0)
        usleep((useconds_t)settleMs * 1000);
    kill(child, SIGTERM);
    int status = 0;
    struct rusage usage;
    for (int i = 0; i < 40; ++i) { /* two seconds to end, then it is killed */
        if (wait4(child, &status, WNOHANG, &usage) == child)
            goto ended;
        usleep(50000);
    }
    kill(child, SIGKILL);
    wait4(child, &status, 0, &usage);
ended:
    if (mapped < 0) {
        fprintf(stderr, "map-timer: %s mapped no window\n", argv[1]);
        return 1;
    }
    printf("map_ms=%.1f peak_rss_mb=%.1f\n", mapped, (double)usage.ru_maxrss / 1024.0);
    return 0;
}
