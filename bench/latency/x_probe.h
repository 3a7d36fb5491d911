// bench/latency/x_probe.h — what the latency benchmark does on its X server:
// starts an Xvfb of its own, finds a program's window, presses keys through
// XTEST, reads a part of the window's pixels through shared memory, and
// times the window's presents from the damage the server reports.
//
// Failure rule: every operation returns false (or an empty result) with a
// line on standard error naming what failed; nothing exits.
//
// Depends on: Xlib with the XTEST, MIT-SHM and DAMAGE extensions.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// Seconds on the monotonic clock, the one the benchmark times everything by.
double NowSeconds();

// Starts Xvfb with one 1920 x 1080 screen on a free display and connects to
// it; sets DISPLAY for the programs started afterwards. False when it fails.
bool StartXServer();
// Disconnects and stops the server.
void StopXServer();

// The top-level window named `name` that is mapped, waiting up to `seconds`; 0 if none.
unsigned long WaitForWindow(const std::string& name, double seconds);

// The window's size in pixels.
bool WindowSize(unsigned long window, int* width, int* height);

// An area of the window whose pixels can be read again and again.
struct PixelProbe {
    int x, y, width, height;     // in window pixels
    std::vector<uint32_t> last;  // the pixels of the last Read, row after row
};

// Prepares reading that area (shared memory of its size). False when the
// server refuses.
bool OpenProbe(unsigned long window, PixelProbe* probe);
void CloseProbe(PixelProbe* probe);
// Reads the area's pixels into probe->last. False when the window has gone.
bool ReadProbe(unsigned long window, PixelProbe* probe);
// The mean brightness (0..255, all channels) of probe->last.
double MeanBrightness(const PixelProbe& probe);

// Presses (down) or releases the key of the X key symbol name ("p") through
// XTEST, at once.
void SendKey(const char* keyName, bool down);

// Times the window's presents for `seconds`: each burst of damage on the
// window (reports less than BurstGapSeconds apart) counts as one present;
// returns the start time of each.
std::vector<double> TimePresents(unsigned long window, double seconds);
constexpr double BurstGapSeconds = 0.002;
