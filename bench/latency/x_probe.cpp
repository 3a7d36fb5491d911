// The benchmark's X server and its probes: keys through XTEST, pixels through
// MIT-SHM, presents through DAMAGE.
#include "bench/latency/x_probe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Runs a private Xvfb as a child process and talks to it over one connection held in file-level
// state. StartXServer has to succeed first, because the window, key, pixel and timing functions
// use that connection as it stands. OpenProbe sets up the single segment and image that ReadProbe
// copies from, so one probe is open at a time. CloseProbe belongs before StopXServer, since its
// detach request travels over the same connection.
pid_t ServerPid;
Display* Connection;  // the benchmark's one connection to its server
XShmSegmentInfo Segment;
XImage* ProbeImage;

// Windows come and go while they are looked at (a program opening its
// window, one that ended); the request that met a gone window just fails.
int IgnoreError(Display* /*display*/, XErrorEvent* /*error*/) {
    // Xlib ignores this value. Replacing the default handler is what counts, as that one ends the
    // process.
    return 0;
}

// The constant false lets callers report and fail in a single return statement.
bool Complain(const char* what) {
    std::fprintf(stderr, "bench_latency: %s\n", what);
    return false;
}

// The window named `name` among root's children (and their children, where a
// window manager has framed them), or 0.
Window FindNamed(Window parent, const std::string& name, int depth) {
    Window root = 0, parentOut = 0, *children = nullptr;
    unsigned int count = 0;
    // A window that vanished during the walk ends only its own branch.
    if (!XQueryTree(Connection, parent, &root, &parentOut, &children, &count)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        char* title = nullptr;
        XWindowAttributes attributes{};
        if (XFetchName(Connection, children[i], &title) && title && name == title &&
            XGetWindowAttributes(Connection, children[i], &attributes) &&
            attributes.map_state == IsViewable)
            found = children[i];
        if (title) XFree(title);
        // Depth counts the further levels: starting at the root with 2, the search reaches
        // children, grandchildren and great-grandchildren.
        if (found == 0 && depth > 0) found = FindNamed(children[i], name, depth - 1);
    }
    if (children) XFree(children);
    return found;
}

}  // namespace

double NowSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

bool StartXServer() {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return Complain("cannot make a pipe");
    ServerPid = fork();
    if (ServerPid == 0) {
        close(pipeEnds[0]);
        const std::string fd = std::to_string(pipeEnds[1]);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 2);
        // Xvfb picks a free display and writes its number to the inherited pipe end.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24",
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        // Reached only if exec failed; _exit skips the exit handlers and stdio buffers copied from
        // the parent.
        _exit(127);
    }
    // With the parent's write end closed, read returns 0 if the child dies before writing, instead
    // of blocking forever.
    close(pipeEnds[1]);
    char number[32] = {};
    const ssize_t got = read(pipeEnds[0], number, sizeof number - 1);
    close(pipeEnds[0]);
    if (ServerPid < 0 || got <= 0) return Complain("Xvfb did not start (is it installed?)");
    std::string display = ":";
    // Cuts at the newline: "7\n" becomes ":7". The byte kept back in the read leaves the text
    // zero-terminated.
    display.append(number, strcspn(number, "\n"));
    setenv("DISPLAY", display.c_str(), 1);
    Connection = XOpenDisplay(display.c_str());
    if (!Connection) return Complain("cannot connect to the Xvfb started");
    XSetErrorHandler(IgnoreError);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(Connection, &event, &error, &major, &minor) ||
        !XShmQueryExtension(Connection) || !XDamageQueryExtension(Connection, &event, &error))
        return Complain("the X server lacks XTEST, MIT-SHM or DAMAGE");
    return true;
}

void StopXServer() {
    if (Connection) XCloseDisplay(Connection);
    Connection = nullptr;
    // The guard matters: kill with 0 or -1 would signal a whole group of processes, not one
    // server.
    if (ServerPid > 0) {
        kill(ServerPid, SIGTERM);
        // Reaps the child, so the server has ended on return.
        waitpid(ServerPid, nullptr, 0);
    }
    ServerPid = 0;
}

unsigned long WaitForWindow(const std::string& name, double seconds) {
    const double end = NowSeconds() + seconds;
    // Looks every 10 ms; a wait of zero seconds returns 0 without looking.
    while (NowSeconds() < end) {
        const Window window = FindNamed(DefaultRootWindow(Connection), name, 2);
        if (window != 0) return window;
        usleep(10000);
    }
    return 0;
}

bool WindowSize(unsigned long window, int* width, int* height) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(Connection, window, &attributes)) return false;
    *width = attributes.width;
    *height = attributes.height;
    return true;
}

bool OpenProbe(unsigned long /*window*/, PixelProbe* probe) {
    const int screen = DefaultScreen(Connection);
    ProbeImage = XShmCreateImage(Connection, DefaultVisual(Connection, screen),
                                 unsigned(DefaultDepth(Connection, screen)), ZPixmap, nullptr,
                                 &Segment, unsigned(probe->width), unsigned(probe->height));
    if (!ProbeImage) return Complain("cannot make a shared-memory image");
    // The size comes from the image's own row length, which may include padding.
    Segment.shmid =
        shmget(IPC_PRIVATE, size_t(ProbeImage->bytes_per_line) * probe->height, IPC_CREAT | 0600);
    Segment.shmaddr = ProbeImage->data = static_cast<char*>(shmat(Segment.shmid, nullptr, 0));
    Segment.readOnly = False;
    if (Segment.shmaddr == reinterpret_cast<char*>(-1) || !XShmAttach(Connection, &Segment))
        return Complain("cannot share memory with the X server");
    // Makes sure the server has handled the attach before the segment is marked for removal.
    XSync(Connection, False);
    shmctl(Segment.shmid, IPC_RMID, nullptr);  // goes once both sides have let go
    // ReadProbe copies into this without resizing, so width and height must stay fixed while the
    // probe is open.
    probe->last.assign(size_t(probe->width) * probe->height, 0);
    return true;
}

void CloseProbe(PixelProbe* /*probe*/) {
    if (!ProbeImage) return;
    XShmDetach(Connection, &Segment);
    XSync(Connection, False);
    shmdt(Segment.shmaddr);
    // The pixels lived in the segment just detached, so the image must not keep pointing at them.
    ProbeImage->data = nullptr;
    XDestroyImage(ProbeImage);
    ProbeImage = nullptr;
}

bool ReadProbe(unsigned long window, PixelProbe* probe) {
    if (!XShmGetImage(Connection, window, ProbeImage, probe->x, probe->y, AllPlanes)) return false;
    for (int row = 0; row < probe->height; ++row) {
        const auto* from =
            reinterpret_cast<const uint32_t*>(ProbeImage->data + row * ProbeImage->bytes_per_line);
        // Row by row, because source rows may be padded while the copy is packed at four bytes a
        // pixel.
        std::memcpy(&probe->last[size_t(row) * probe->width], from, size_t(probe->width) * 4);
    }
    return true;
}

double MeanBrightness(const PixelProbe& probe) {
    if (probe.last.empty()) return 0;
    double sum = 0;
    for (uint32_t pixel : probe.last)
        sum += double((pixel >> 16) & 0xFF) + double((pixel >> 8) & 0xFF) + double(pixel & 0xFF);
    // One pixel 0x00FF8000 gives (255 + 128 + 0) / 3, about 127.7; the top byte is ignored.
    return sum / (3.0 * double(probe.last.size()));
}

void SendKey(const char* keyName, bool down) {
    const KeyCode code = XKeysymToKeycode(Connection, XStringToKeysym(keyName));
    XTestFakeKeyEvent(Connection, code, down ? True : False, CurrentTime);
    // Xlib buffers requests, so without the flush the key could wait for a later call.
    XFlush(Connection);
}

std::vector<double> TimePresents(unsigned long window, double seconds) {
    std::vector<double> presents;
    int eventBase = 0, errorBase = 0;
    XDamageQueryExtension(Connection, &eventBase, &errorBase);
    // Raw reports keep arriving without the damage having to be subtracted after each one.
    const Damage damage = XDamageCreate(Connection, window, XDamageReportRawRectangles);
    XSync(Connection, False);
    const double end = NowSeconds() + seconds;
    double lastReport = -1;
    while (true) {
        const double now = NowSeconds();
        if (now >= end) break;
        pollfd wait{ConnectionNumber(Connection), POLLIN, 0};
        // Rounding up keeps the last fraction of a millisecond from becoming a zero timeout that
        // spins.
        poll(&wait, 1, int((end - now) * 1000) + 1);
        while (XPending(Connection) > 0) {
            XEvent event;
            XNextEvent(Connection, &event);
            if (event.type != eventBase + XDamageNotify) continue;
            const double at = NowSeconds();
            // Gaps run from the previous report, not the burst's start: reports at 0, 1.5, 3 and
            // 10 ms give presents at 0 and 10.
            if (lastReport < 0 || at - lastReport >= BurstGapSeconds) presents.push_back(at);
            lastReport = at;
        }
    }
    XDamageDestroy(Connection, damage);
    XSync(Connection, False);
    return presents;
}
