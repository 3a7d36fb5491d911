// Reading replays: key names, key scripts and board files.
#include <charconv>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <system_error>

#include "game/recording.h"
#include "gfx/platform/platform.h"
#include "replay/replay.h"

namespace {

// Highest speed a board file may set. A board file stands for a moment of a
// real game, where Fallspeed stays at most 30 and NextBlockSpeed at most 8;
// the limit leaves room for trying faster games while keeping a dropped
// block's speed (20 times Fallspeed) and the ramp's step far inside int32.
constexpr long BoardFileSpeedLimit = 1000;

const std::string Side = std::to_string(PlayfieldSide);
const std::string Colours = "1.." + std::to_string(ColourCount);

// A whole decimal number in [low, high]: digits only, with an optional '-'.
// A leading '+' or blank, trailing characters, a value that does not fit in a
// long and one outside the range are all refused (false).
bool ParseWhole(const std::string& text, long low, long high, long* value) {
    const char* end = text.data() + text.size();
    const auto [stop, status] = std::from_chars(text.data(), end, *value);
    return status == std::errc() && stop == end && *value >= low && *value <= high;
}

}  // namespace

int KeyScancode(const std::string& name) {
    const int named = RecordedKeyScancode(name);
    if (named >= 0) return named;
    long number = 0;
    return ParseWhole(name, 0, 127, &number) ? int(number) : -1;
}

bool ParseKeyEvent(const std::string& frame, const std::string& key, const std::string& state,
                   KeyEvent* event) {
    if (!ParseWhole(frame, 0, std::numeric_limits<long>::max(), &event->frame)) return false;
    event->scancode = KeyScancode(key);
    if (event->scancode < 0 || (state != "down" && state != "up")) return false;
    event->down = state == "down";
    return true;
}

bool ReadKeyScript(const std::string& path, Replay* replay, std::string* error) {
    std::ifstream file(path);
    if (!file) {
        *error = "cannot read key script " + path;
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string frame, key, state, extra;
        if (!(words >> frame)) continue;
        KeyEvent event;
        if (!(words >> key >> state) || (words >> extra) ||
            !ParseKeyEvent(frame, key, state, &event)) {
            *error = path + ":" + std::to_string(number) + ": expected \"FRAME KEY down|up\"";
            return false;
        }
        replay->events.push_back(event);
    }
    return true;
}

bool ReadBoardFile(const std::string& path, Replay* replay, std::string* error) {
    std::ifstream file(path);
    if (!file) {
        *error = "cannot read board file " + path;
        return false;
    }
    std::string line;
    for (int b = 0; b < PlayfieldSide; ++b) {
        const bool read = bool(std::getline(file, line));
        if (!read || line.size() != size_t(PlayfieldSide)) {
            *error = path + ":" + std::to_string(b + 1) + ": expected " + Side + " lines of " +
                     Side + " cells, found " +
                     (read ? std::to_string(line.size()) + " characters" : "the end of the file");
            return false;
        }
        for (int a = 0; a < PlayfieldSide; ++a) {
            const char cell = line[size_t(a)];
            if (cell != '.' && (cell < '1' || cell > '0' + ColourCount)) {
                *error = path + ":" + std::to_string(b + 1) + ": cell " + std::to_string(a) +
                         " is not '.' or " + Colours;
                return false;
            }
            replay->settled[a][b] = CellCode(cell == '.' ? 0 : cell - '0');
        }
    }
    for (int number = PlayfieldSide + 1; std::getline(file, line); ++number) {
        std::istringstream words(line);
        std::string name, value, extra;
        if (!(words >> name)) continue;
        long speed = 0;
        int32_t* target = name == "Fallspeed"        ? &replay->fallspeed
                          : name == "NextBlockSpeed" ? &replay->nextBlockSpeed
                                                     : nullptr;
        if (!target || !(words >> value) || (words >> extra) ||
            !ParseWhole(value, 1, BoardFileSpeedLimit, &speed)) {
            *error = path + ":" + std::to_string(number) +
                     ": expected \"Fallspeed N\" or \"NextBlockSpeed N\" (N 1.." +
                     std::to_string(BoardFileSpeedLimit) + ")";
            return false;
        }
        *target = int32_t(speed);
    }
    return true;
}
