// Recorded games as text: the parser and the line formats.
#include "game/recording.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "gfx/platform/platform.h"

const RecordedKey RecordedKeys[10] = {
    {"esc", KeyEscape},  {"alt", KeyAlt},   {"space", KeySpace}, {"up", KeyUp}, {"left", KeyLeft},
    {"right", KeyRight}, {"down", KeyDown}, {"p", KeyP},         {"m", KeyM},   {"enter", KeyEnter},
};

namespace {

constexpr const char* FormatName = "isoblocks-recording";

// A whole decimal number of digits only (no sign, no blank) in [0, high].
bool ParseCount(const std::string& text, int64_t high, int64_t* value) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    const auto [end, status] = std::from_chars(first, last, *value);
    return status == std::errc() && end == last && *value >= 0 && *value <= high;
}

const char* KeyName(int scancode) {
    for (const RecordedKey& key : RecordedKeys)
        if (key.scancode == scancode) return key.name;
    return "?";
}

std::string At(int line, const std::string& message) {
    return "line " + std::to_string(line) + ": " + message;
}

// The changes "+key" / "-key" after a step's first words; each must change the
// key from the state held in down[]. False with *error set.
bool ParseChanges(std::istringstream& words, int line, bool down[128], Recording* recording,
                  std::string* error) {
    std::string word;
    while (words >> word) {
        const int scancode =
            word.size() > 1 ? RecordedKeyScancode(std::string_view(word).substr(1)) : -1;
        if ((word[0] != '+' && word[0] != '-') || scancode < 0) {
            *error = At(line, "expected a key change such as +up or -space, got \"" + word + "\"");
            return false;
        }
        const bool goesDown = word[0] == '+';
        if (down[scancode] == goesDown) {
            *error = At(line, word.substr(1) + " is already " + (goesDown ? "down" : "up"));
            return false;
        }
        down[scancode] = goesDown;
        recording->changes.push_back({uint8_t(scancode), goesDown});
    }
    return true;
}

}  // namespace

int RecordedKeyScancode(std::string_view name) {
    for (const RecordedKey& key : RecordedKeys)
        if (name == key.name) return key.scancode;
    return -1;
}

bool ParseRecording(const std::string& text, Recording* recording, std::string* error) {
    *recording = Recording();
    std::istringstream lines(text);
    std::string line;
    bool down[128] = {};
    bool ended = false;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string first;
        if (number > 2 && (!(words >> first) || first[0] == '#')) continue;  // blank or comment
        if (ended) {
            *error = At(number, "text after the \"end\" line");
            return false;
        }
        if (number == 1) {
            std::string name, version, extra;
            int64_t format = 0;
            if (!(words >> name >> version) || name != FormatName || (words >> extra) ||
                !ParseCount(version, 1'000'000, &format) || format == 0) {
                *error =
                    At(number, "not an isoblocks recording (expected \"isoblocks-recording 1\")");
                return false;
            }
            if (format > RecordingFormat) {
                *error =
                    At(number, "recording format " + version + " is newer than this game reads (" +
                                   std::to_string(RecordingFormat) + ")");
                return false;
            }
            continue;
        }
        if (number == 2) {
            std::string keyword, value, extra;
            int64_t seed = 0;
            if (!(words >> keyword >> value) || keyword != "seed" || (words >> extra) ||
                !ParseCount(value, 0xFFFFFFFF, &seed)) {
                *error = At(number, "expected \"seed N\" with N in 0..4294967295");
                return false;
            }
            recording->seed = uint32_t(seed);
            continue;
        }
        if (first == "end") {
            std::string extra;
            if (words >> extra) {
                *error = At(number, "text after \"end\"");
                return false;
            }
            ended = true;
            continue;
        }
        RecordedStep step{-1, uint32_t(recording->changes.size()), 0, number};
        if (first == "f") {
            std::string length;
            if (!(words >> length) ||
                !ParseCount(length, MaxFrameMicroseconds, &step.frameMicroseconds)) {
                *error = At(number, "expected \"f MICROSECONDS\" with a length of 0.." +
                                        std::to_string(MaxFrameMicroseconds));
                return false;
            }
        } else if (first != "k") {
            *error =
                At(number, "expected a step (\"f\" or \"k\") or \"end\", got \"" + first + "\"");
            return false;
        }
        if (!ParseChanges(words, number, down, recording, error)) return false;
        step.changeCount = uint32_t(recording->changes.size() - step.firstChange);
        recording->steps.push_back(step);
    }
    if (number < 2) {
        *error = At(number + 1, number == 0 ? "empty file, not an isoblocks recording"
                                            : "the recording ends before its \"seed\" line");
        return false;
    }
    if (!ended) {
        *error = At(number + 1, "the recording ends without its \"end\" line (cut short?)");
        return false;
    }
    return true;
}

bool ReadRecording(const std::string& path, Recording* recording, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *error = "cannot read recording " + path;
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (!ParseRecording(text.str(), recording, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}

std::string FormatStepLine(int64_t frameMicroseconds, const KeyChange* changes, size_t count) {
    std::string line = frameMicroseconds >= 0 ? "f " + std::to_string(frameMicroseconds) : "k";
    for (size_t i = 0; i < count; ++i) {
        line += changes[i].down ? " +" : " -";
        line += KeyName(changes[i].scancode);
    }
    return line + "\n";
}

std::string FormatRecordingHeader(uint32_t seed) {
    return std::string(FormatName) + " " + std::to_string(RecordingFormat) + "\nseed " +
           std::to_string(seed) + "\n";
}
