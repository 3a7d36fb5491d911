// Key to screen: the game in a real window on an X server of its own, timed
// from a key pressed through XTEST to the first present that shows it.
//
// For each way of presenting (SDL's renderer, the window surface) and each
// pacing (unpaced, --fps-limit 60, --vsync, --fps-limit 120, and full screen
// at --fps-limit 60) the game is started afresh and P is pressed again and
// again at random moments between frames. P pauses the game and the frame
// that reads it dims the whole picture, which no animation of the game can
// mimic, so the first read of the board's middle whose mean brightness is a
// quarter away from the read before the press marks the key's frame on the
// screen. The pixels are read every 0.1 ms; P again resumes (not timed).
// Then, without keys, the game plays for 10 s while the CPU time of each of
// its threads is counted and its presents are timed from the damage the
// server reports; the resident memory is read at the end.
//
// The floor, measured in the same run: the game's own frame time (every
// stored scene replayed headless in this process, each RunFrame timed), and
// bench_latency_echo, a window that presents a new picture at each P straight
// from its event wait, timed the same way for each way of presenting.
//
//   bench_latency [--presses N] [--runs N] [--only PATH] [--game FILE]
//
// Prints one table per run: per path and mode the presses timed, their
// minimum, median and 95th percentile (nearest rank) in milliseconds, the
// whole process's CPU in percent of one core with its busiest threads, the
// presents per second and the standard deviation of the intervals between
// them, and the resident memory.
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/latency/frame_time.h"
#include "bench/latency/x_probe.h"
#include "bench/percentile.h"

namespace {

constexpr double PollSeconds = 0.0001;  // between two reads of the window's pixels
constexpr double GiveUpSeconds = 0.5;   // a press not seen by then counts as missed
constexpr double PlaySeconds = 10.0;    // of play for the CPU and the presents
constexpr double ChangeShare = 0.25;    // of the mean brightness that marks the key's frame

struct Path {
    const char* name;
    std::vector<std::pair<const char*, const char*>> environment;
};

// The game chooses its way by itself; these force each. The SDL variables
// make a build without the surface path present in software too.
const Path Paths[] = {
    {"renderer", {{"ISOBLOCKS_PRESENT", "renderer"}}},
    {"surface",
     {{"ISOBLOCKS_PRESENT", "surface"},
      {"SDL_RENDER_DRIVER", "software"},
      {"SDL_FRAMEBUFFER_ACCELERATION", "0"}}},
};

struct Mode {
    const char* name;
    std::vector<std::string> arguments;
};

const Mode Modes[] = {
    {"default", {"--window"}},
    {"--fps-limit 60", {"--window", "--fps-limit", "60"}},
    {"--vsync", {"--window", "--vsync"}},
    {"--fps-limit 120", {"--window", "--fps-limit", "120"}},
    {"full screen 60", {"--fullscreen", "--fps-limit", "60"}},
};

struct Row {
    std::vector<double> latencies;  // seconds of each press seen
    int missed = 0;
    double cpuPercent = -1;  // whole process, of one core
    std::string threads;     // the busiest threads' shares
    double presentsPerSecond = -1;
    double intervalSd = -1;  // seconds
    double residentMiB = -1;
    std::string failure;  // why the row has no figures
};

void SleepSeconds(double seconds) {
    if (seconds <= 0) return;
    timespec span{time_t(seconds), long(std::fmod(seconds, 1.0) * 1e9)};
    nanosleep(&span, nullptr);
}

void SleepUntil(double at) {
    timespec when{time_t(at), long(std::fmod(at, 1.0) * 1e9)};
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, nullptr);
}

// Starts program with arguments under the environment; its pid, or -1.
pid_t Start(const std::string& program, const std::vector<std::string>& arguments, const Path& path,
            const std::string& configFolder) {
    std::fflush(stdout);  // or the child would print what is buffered once more
    const pid_t pid = fork();
    if (pid != 0) return pid;
    for (const auto& [name, value] : path.environment) setenv(name, value, 1);
    setenv("XDG_CONFIG_HOME", configFolder.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // no sound device here; the game's sound is not timed
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // The game's own lines (a refused option's usage, SDL's complaints) would
    // break up the table.
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    execv(program.c_str(), argv.data());
    _exit(127);
}

void Stop(pid_t pid) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

bool Exited(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

// Clock ticks of CPU time of each thread of pid, by thread id, with its name.
struct ThreadTime {
    std::string name;
    long ticks;
};
std::map<int, ThreadTime> ThreadTimes(pid_t pid) {
    std::map<int, ThreadTime> times;
    const std::string folder = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream stat(entry.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const size_t close = text.rfind(')');
        const size_t open = text.find('(');
        if (close == std::string::npos || open == std::string::npos) continue;
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        long utime = 0, stime = 0;
        for (int index = 3; fields >> field; ++index) {
            if (index == 14) utime = std::stol(field);
            if (index == 15) {
                stime = std::stol(field);
                break;
            }
        }
        const int tid = std::stoi(entry.path().filename().string());
        times[tid] = {text.substr(open + 1, close - open - 1), utime + stime};
    }
    // The game's own threads carry the program's name: the first is the
    // game's, the other the Presenter.
    const auto main = times.find(pid);
    const std::string program = main != times.end() ? main->second.name : "";
    for (auto& [tid, time] : times)
        if (time.name == program) time.name = tid == pid ? "game" : "presenter";
    return times;
}

double ResidentMiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

// Presses P once and waits for the picture to change by ChangeShare of its
// brightness; the seconds from the press to the first read that shows it, or
// a negative number when none did within GiveUpSeconds. Releases P.
double TimePress(unsigned long window, PixelProbe* probe) {
    if (!ReadProbe(window, probe)) return -1;
    const double before = MeanBrightness(*probe);
    const double start = NowSeconds();
    SendKey("p", true);
    double seen = -1;
    for (int poll = 1; NowSeconds() - start < GiveUpSeconds; ++poll) {
        if (!ReadProbe(window, probe)) break;
        const double at = NowSeconds();
        if (std::fabs(MeanBrightness(*probe) - before) > ChangeShare * before) {
            seen = at - start;
            break;
        }
        SleepUntil(start + poll * PollSeconds);
    }
    SendKey("p", false);
    return seen;
}

// The area of the page's board middle (256..384 x 300..364) in the window's
// pixels, where the picture of the page is fitted with its aspect kept.
PixelProbe BoardProbe(unsigned long window) {
    int width = 640, height = 480;
    WindowSize(window, &width, &height);
    const double scale = std::min(width / 640.0, height / 480.0);
    const int left = int((width - 640 * scale) / 2), top = int((height - 480 * scale) / 2);
    return PixelProbe{
        left + int(256 * scale), top + int(300 * scale), int(128 * scale), int(64 * scale), {}};
}

// Waits until the window shows a picture (not black); false after 10 s.
bool WaitForPicture(unsigned long window, PixelProbe* probe) {
    const double end = NowSeconds() + 10;
    while (NowSeconds() < end) {
        if (ReadProbe(window, probe) && MeanBrightness(*probe) > 4) return true;
        SleepSeconds(0.01);
    }
    return false;
}

// Times `presses` presses of P in the program running as pid, whose window is
// called `name`. A game is paused by each press and resumed again.
void TimePresses(pid_t pid, unsigned long window, bool resume, int presses, std::mt19937* random,
                 Row* row) {
    PixelProbe probe = BoardProbe(window);
    if (!OpenProbe(window, &probe)) {
        row->failure = "cannot read the window";
        return;
    }
    if (!WaitForPicture(window, &probe)) row->failure = "no picture within 10 s";
    SleepSeconds(0.5);  // past the start-up's first frames
    std::uniform_real_distribution<double> gap(0.03, 0.13);
    for (int attempt = 0;
         row->failure.empty() && int(row->latencies.size()) < presses && attempt < 2 * presses;
         ++attempt) {
        SleepSeconds(gap(*random));  // a random moment between the frames
        const double seconds = TimePress(window, &probe);
        if (seconds >= 0)
            row->latencies.push_back(seconds);
        else
            ++row->missed;
        if (Exited(pid)) row->failure = "the program ended";
        if (resume && seconds >= 0) {
            SleepSeconds(0.05);
            TimePress(window, &probe);
        }
    }
    CloseProbe(&probe);
}

// Counts the CPU of each thread and times the presents over PlaySeconds.
void MeasurePlay(pid_t pid, unsigned long window, Row* row) {
    const auto before = ThreadTimes(pid);
    const double start = NowSeconds();
    const std::vector<double> presents = TimePresents(window, PlaySeconds);
    const auto after = ThreadTimes(pid);
    const double elapsed = NowSeconds() - start;
    const double tick = double(sysconf(_SC_CLK_TCK));
    std::vector<std::pair<double, std::string>> shares;
    double total = 0;
    for (const auto& [tid, time] : after) {
        const auto was = before.find(tid);
        const long ticks = time.ticks - (was == before.end() ? 0 : was->second.ticks);
        const double percent = 100.0 * double(ticks) / tick / elapsed;
        total += percent;
        shares.emplace_back(percent, time.name);
    }
    std::sort(shares.rbegin(), shares.rend());
    // Each thread that used a noticeable share; the rest (a GL driver's many
    // idle workers) summed up.
    char text[64];
    double rest = 0;
    int others = 0;
    for (size_t i = 0; i < shares.size(); ++i) {
        if (i >= 6 || shares[i].first < 0.5) {
            rest += shares[i].first;
            ++others;
            continue;
        }
        std::snprintf(text, sizeof text, "%s%s %.1f", i ? ", " : "", shares[i].second.c_str(),
                      shares[i].first);
        row->threads += text;
    }
    std::snprintf(text, sizeof text, "%s%d others %.1f", row->threads.empty() ? "" : ", ", others,
                  rest);
    if (others > 0) row->threads += text;
    row->cpuPercent = total;
    if (presents.size() >= 2) {
        row->presentsPerSecond = double(presents.size() - 1) / (presents.back() - presents.front());
        std::vector<double> intervals;
        for (size_t i = 1; i < presents.size(); ++i)
            intervals.push_back(presents[i] - presents[i - 1]);
        double mean = 0, squares = 0;
        for (double interval : intervals) mean += interval / double(intervals.size());
        for (double interval : intervals) squares += (interval - mean) * (interval - mean);
        row->intervalSd = std::sqrt(squares / double(intervals.size()));
    }
    row->residentMiB = ResidentMiB(pid);
}

Row MeasureGame(const std::string& game, const Path& path, const Mode& mode, int presses,
                std::mt19937* random) {
    Row row;
    char folder[] = "/tmp/bench-latency-XXXXXX";
    if (!mkdtemp(folder)) {
        row.failure = "no temporary folder";
        return row;
    }
    std::vector<std::string> arguments{"--seed", "7"};
    arguments.insert(arguments.end(), mode.arguments.begin(), mode.arguments.end());
    const pid_t pid = Start(game, arguments, path, folder);
    const unsigned long window = WaitForWindow("isoblocks", 10);
    if (Exited(pid))
        row.failure = "the game ended at once (option not offered?)";
    else if (window == 0)
        row.failure = "no window within 10 s";
    if (row.failure.empty()) TimePresses(pid, window, true, presses, random, &row);
    if (row.failure.empty()) {
        SleepSeconds(0.3);
        MeasurePlay(pid, window, &row);
    }
    Stop(pid);
    std::filesystem::remove_all(folder);
    return row;
}

Row MeasureFloor(const std::string& echo, const Path& path, int presses, std::mt19937* random) {
    Row row;
    const pid_t pid = Start(echo, {path.name}, path, "/tmp");
    const unsigned long window = WaitForWindow("isoblocks-echo", 10);
    if (window == 0)
        row.failure = "no window within 10 s";
    else
        TimePresses(pid, window, false, presses, random, &row);
    Stop(pid);
    return row;
}

void PrintRow(const char* path, const char* mode, const Row& row) {
    std::printf("%-9s %-16s", path, mode);
    if (!row.failure.empty() || row.latencies.empty()) {
        std::printf(" %s\n", row.failure.empty() ? "no press seen" : row.failure.c_str());
        std::fflush(stdout);
        return;
    }
    std::printf(" %3zu/%-3d %6.2f %6.2f %6.2f", row.latencies.size(),
                int(row.latencies.size()) + row.missed, 1e3 * Percentile(row.latencies, 0),
                1e3 * Percentile(row.latencies, 0.5), 1e3 * Percentile(row.latencies, 0.95));
    if (row.cpuPercent >= 0)
        std::printf(" %6.1f %8.1f %7.2f %7.1f  %s", row.cpuPercent, row.presentsPerSecond,
                    1e3 * row.intervalSd, row.residentMiB, row.threads.c_str());
    std::printf("\n");
    std::fflush(stdout);
}

int Whole(const char* text, int low, int high) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < low || value > high) {
        std::fprintf(stderr, "bench_latency: expected a whole number %d..%d, got %s\n", low, high,
                     text);
        std::exit(2);
    }
    return int(value);
}

}  // namespace

int main(int argc, char** argv) {
    int presses = 30, runs = 1;
    std::string game = ISOBLOCKS_GAME, only;
    bool usable = true;
    for (int i = 1; i < argc && usable; i += 2) {
        const std::string option = argv[i];
        usable = i + 1 < argc;
        if (!usable) break;
        if (option == "--presses")
            presses = Whole(argv[i + 1], 1, 1000);
        else if (option == "--runs")
            runs = Whole(argv[i + 1], 1, 100);
        else if (option == "--game")
            game = argv[i + 1];
        else if (option == "--only")
            only = argv[i + 1];
        else
            usable = false;
    }
    if (!usable) {
        std::fprintf(stderr,
                     "usage: bench_latency [--presses N] [--runs N] [--only renderer|surface] "
                     "[--game FILE]\n");
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    double frameMedian = 0, frameP99 = 0;
    if (!MeasureFrameTime(&frameMedian, &frameP99)) return 1;
    if (!StartXServer()) return 1;
    std::mt19937 random(31);
    for (int run = 1; run <= runs; ++run) {
        std::printf("run %d of %d: %s, key P to first changed frame, %d presses a mode\n", run,
                    runs, game.c_str(), presses);
        std::printf("floor: the game's frame (RunFrame, headless) median %.1f us, p99 %.1f us\n",
                    frameMedian, frameP99);
        std::printf("%-9s %-16s %7s %6s %6s %6s %6s %8s %7s %7s  %s\n", "path", "mode", "seen",
                    "min", "median", "p95", "cpu%", "present/s", "sd ms", "rss MiB",
                    "busiest threads (cpu%)");
        for (const Path& path : Paths) {
            if (!only.empty() && only != path.name) continue;
            PrintRow(path.name, "floor (echo)",
                     MeasureFloor(ISOBLOCKS_ECHO, path, presses, &random));
            for (const Mode& mode : Modes)
                PrintRow(path.name, mode.name, MeasureGame(game, path, mode, presses, &random));
        }
    }
    StopXServer();
    return 0;
}
