// Recorded games as text: the parser and the line formats.
#include "game/recording.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "gfx/decimal.h"
#include "gfx/excerpt.h"
#include "gfx/platform/files.h"
#include "gfx/platform/platform.h"

const RecordedKey RecordedKeys[RecordedKeyCount] = {
    {"esc", KeyEscape},  {"alt", KeyAlt},   {"space", KeySpace}, {"up", KeyUp}, {"left", KeyLeft},
    {"right", KeyRight}, {"down", KeyDown}, {"p", KeyP},         {"m", KeyM},   {"enter", KeyEnter},
};

namespace {

constexpr const char* FormatName = "isoblocks-recording";
constexpr size_t MaxLineLength = 256;  // far more than any line the game writes
constexpr size_t ReadChunk = 1 << 16;  // bytes read from the file at a time

// A whole decimal number of digits only (no sign, no blank) in [0, high].
bool ParseCount(const std::string& text, int64_t high, int64_t* value) {
    return ReadDecimal(text, 0, high, value);
}

const char* KeyName(int scancode) {
    for (const RecordedKey& key : RecordedKeys)
        if (key.scancode == scancode) return key.name;
    return "?";
}

std::string At(int line, const std::string& message) {
    return "line " + std::to_string(line) + ": " + message;
}

void PutNumber(std::vector<uint8_t>& out, uint64_t value) {
    for (; value >= 0x80; value >>= 7) out.push_back(uint8_t(value | 0x80));
    out.push_back(uint8_t(value));
}

uint64_t GetNumber(const std::vector<uint8_t>& in, size_t* offset) {
    uint64_t value = 0;
    for (int shift = 0; *offset < in.size() && shift < 64; shift += 7) {
        const uint8_t byte = in[(*offset)++];
        value |= uint64_t(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) break;
    }
    return value;
}

// A packed step: its length + 1 (0: no frame) as a number of 7-bit groups;
// a byte with the count of changes (low four bits) and the lines since the
// step before less one (high four bits, 15: the lines follow as a number);
// then a byte a change, the scancode with the top bit set for down.
constexpr uint32_t LongGap = 15;

void PackStep(Recording* recording, const RecordedStep& step, int32_t previousLine) {
    std::vector<uint8_t>& out = recording->packed;
    PutNumber(out, uint64_t(step.frameMicroseconds + 1));
    const uint32_t gap = uint32_t(step.line - previousLine);
    const uint32_t shortGap = std::min(gap - 1, LongGap);
    out.push_back(uint8_t(step.changeCount | shortGap << 4));
    if (shortGap == LongGap) PutNumber(out, gap);
    for (uint32_t i = 0; i < step.changeCount; ++i)
        out.push_back(uint8_t(step.changes[i].scancode | (step.changes[i].down ? 0x80 : 0)));
    ++recording->stepCount;
}

// The reader's state between lines.
struct Parser {
    Recording* recording;
    bool down[128] = {};
    bool ended = false;
    int32_t number = 0;  // lines taken
    int32_t lastStepLine = 2;
};

// The changes "+key" / "-key" after a step's first words; each must change the
// key from the state held in down[], and a key may change once. False with *error set.
bool ParseChanges(std::istringstream& words, Parser& parser, RecordedStep* step,
                  std::string* error) {
    std::string word;
    bool changed[128] = {};
    while (words >> word) {
        const int scancode =
            word.size() > 1 ? RecordedKeyScancode(std::string_view(word).substr(1)) : -1;
        if ((word[0] != '+' && word[0] != '-') || scancode < 0) {
            *error = At(parser.number,
                        "expected a key change such as +up or -space, got " + Excerpt(word));
            return false;
        }
        const bool goesDown = word[0] == '+';
        if (changed[scancode]) {
            *error = At(parser.number, word.substr(1) + " changes twice in one step");
            return false;
        }
        if (parser.down[scancode] == goesDown) {
            *error =
                At(parser.number, word.substr(1) + " is already " + (goesDown ? "down" : "up"));
            return false;
        }
        changed[scancode] = true;
        parser.down[scancode] = goesDown;
        step->changes[step->changeCount++] = {uint8_t(scancode), goesDown};
    }
    return true;
}

// Takes the next whole line (without its line break). False with *error at a bad one.
bool TakeLine(Parser& parser, std::string line, std::string* error) {
    const int32_t number = ++parser.number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > MaxLineLength) {
        *error = At(number, "longer than " + std::to_string(MaxLineLength) +
                                " characters: " + Excerpt(line));
        return false;
    }
    std::istringstream words(line);
    std::string first;
    if (number > 2 && (!(words >> first) || first[0] == '#')) return true;  // blank or comment
    if (parser.ended) {
        *error = At(number, "text after the \"end\" line");
        return false;
    }
    if (number == 1) {
        std::string name, version, extra;
        int64_t format = 0;
        if (!(words >> name >> version) || name != FormatName || (words >> extra) ||
            !ParseCount(version, 1'000'000, &format) || format == 0) {
            *error = At(number, "not an isoblocks recording (expected \"isoblocks-recording 1\")");
            return false;
        }
        if (format > RecordingFormat) {
            *error = At(number, "recording format " + version + " is newer than this game reads (" +
                                    std::to_string(RecordingFormat) + ")");
            return false;
        }
        return true;
    }
    if (number == 2) {
        std::string keyword, value, extra;
        int64_t seed = 0;
        if (!(words >> keyword >> value) || keyword != "seed" || (words >> extra) ||
            !ParseCount(value, 0xFFFFFFFF, &seed)) {
            *error = At(number, "expected \"seed N\" with N in 0..4294967295");
            return false;
        }
        parser.recording->seed = uint32_t(seed);
        return true;
    }
    if (first == "end") {
        std::string extra;
        if (words >> extra) {
            *error = At(number, "text after \"end\"");
            return false;
        }
        parser.ended = true;
        return true;
    }
    RecordedStep step;
    step.line = number;
    if (first == "f") {
        std::string length;
        if (!(words >> length) ||
            !ParseCount(length, MaxFrameMicroseconds, &step.frameMicroseconds)) {
            *error = At(number, "expected \"f MICROSECONDS\" with a length of 0.." +
                                    std::to_string(MaxFrameMicroseconds));
            return false;
        }
    } else if (first != "k") {
        *error = At(number, "expected a step (\"f\" or \"k\") or \"end\", got " + Excerpt(first));
        return false;
    }
    if (!ParseChanges(words, parser, &step, error)) return false;
    PackStep(parser.recording, step, parser.lastStepLine);
    parser.lastStepLine = number;
    return true;
}

// Splits bytes into lines across the chunks they come in, keeping at most
// MaxLineLength + 1 characters of a line.
struct LineSplitter {
    std::string line;
};

bool Feed(LineSplitter& splitter, Parser& parser, std::string_view bytes, std::string* error) {
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        const std::string_view part = bytes.substr(0, end);
        splitter.line.append(
            part.substr(0, MaxLineLength + 1 - std::min(splitter.line.size(), MaxLineLength + 1)));
        if (end == std::string_view::npos) return true;
        if (!TakeLine(parser, std::move(splitter.line), error)) return false;
        splitter.line.clear();
        bytes.remove_prefix(end + 1);
    }
    return true;
}

// After the last byte: the last line if it has no line break, and the checks
// of the whole.
bool Finish(LineSplitter& splitter, Parser& parser, std::string* error) {
    // A last line without its line break was cut in two, unless it is the
    // "end" line. A header line so cut is read only to refuse what is not a
    // recording: even a seed that reads may have lost its last digits.
    const int32_t whole = parser.number;
    std::string last = splitter.line;
    if (!last.empty() && last.back() == '\r') last.pop_back();
    if (!last.empty() && (whole < 2 || last == "end") && !TakeLine(parser, last, error))
        return false;
    if (whole < 2) {
        *error = whole == 0 && last.empty()
                     ? At(1, "empty file, not an isoblocks recording")
                     : At(2, "the recording ends before its \"seed\" line is whole");
        return false;
    }
    if (!parser.ended) parser.recording->cutShortAfter = whole;
    return true;
}

}  // namespace

int RecordedKeyScancode(std::string_view name) {
    for (const RecordedKey& key : RecordedKeys)
        if (name == key.name) return key.scancode;
    return -1;
}

bool NextRecordedStep(const Recording& recording, RecordingCursor* cursor, RecordedStep* step) {
    const std::vector<uint8_t>& in = recording.packed;
    if (cursor->offset >= in.size()) return false;
    step->frameMicroseconds = int64_t(GetNumber(in, &cursor->offset)) - 1;
    const uint8_t counts = cursor->offset < in.size() ? in[cursor->offset++] : 0;
    const uint32_t shortGap = counts >> 4;
    const uint32_t gap =
        shortGap == LongGap ? uint32_t(GetNumber(in, &cursor->offset)) : shortGap + 1;
    cursor->line += int32_t(gap);
    step->line = cursor->line;
    step->changeCount = std::min<uint32_t>(counts & 15, RecordedKeyCount);
    for (uint32_t i = 0; i < step->changeCount; ++i) {
        const uint8_t byte = cursor->offset < in.size() ? in[cursor->offset++] : 0;
        step->changes[i] = {uint8_t(byte & 0x7F), (byte & 0x80) != 0};
    }
    return true;
}

bool ParseRecording(const std::string& text, Recording* recording, std::string* error) {
    *recording = Recording();
    Parser parser{recording};
    LineSplitter splitter;
    return Feed(splitter, parser, text, error) && Finish(splitter, parser, error);
}

bool ReadRecording(const std::string& path, Recording* recording, std::string* error) {
    *recording = Recording();
    std::ifstream file(FilePath(path), std::ios::binary);
    if (!file) {
        *error = "cannot read recording " + path;
        return false;
    }
    Parser parser{recording};
    LineSplitter splitter;
    std::string chunk(ReadChunk, '\0');
    bool good = true;
    while (good && file) {
        file.read(chunk.data(), std::streamsize(chunk.size()));
        good = Feed(splitter, parser, std::string_view(chunk.data(), size_t(file.gcount())), error);
    }
    if (good && file.bad()) {
        *error = "cannot read recording " + path + " to its end";
        return false;
    }
    if (!good || !Finish(splitter, parser, error)) {
        *error = path + ": " + *error;
        return false;
    }
    recording->packed.shrink_to_fit();
    return true;
}

std::string CutShortLine(const std::string& path, const Recording& recording) {
    if (recording.cutShortAfter == 0) return std::string();
    return path + ": cut short after line " + std::to_string(recording.cutShortAfter) +
           " (no \"end\" line); it plays back to there";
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
