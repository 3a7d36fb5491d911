// game/recording.h — reading and writing recorded games.
//
// `isoblocks --record FILE` writes, and `isoblocks --replay FILE` and
// `isoblocks-shot --replay FILE` play back, a text file of this form (how the
// game keeps to it is in game/key_snapshot.h):
//
//   isoblocks-recording 1      the format and its version; a newer one is refused
//   seed 3735928559            the random generator's seed, 0..4294967295
//   f 16667 +up +alt           a frame: its length in microseconds, then the keys
//   f 16702 -alt                 that changed since the last look (+ down, - up)
//   k +p                       a look at the keys without a frame: a paused step,
//                                or a poll of the wait at the game-over message
//   end                        the last line: without it the file is cut short
//
// Each step line is one look of the game at its keys, in the order the game
// took them; a frame's line comes before the looks taken inside that frame.
// Keys are esc, alt, space, up, left, right, down, p, m and enter; a change
// must change the key. Lines after the second may be blank or start with '#'.
// Numbers are plain digits. Played back, each look's keys and each frame's
// length are the recorded ones, so the same blocks, clears and score follow.
//
// This module only turns the text into steps and steps into text; the game
// records and plays back with it (game/key_snapshot.h), and the shot tool
// runs recordings headless (RunRecording, replay/replay.h). It needs no other
// game module, only the key names of gfx/platform/platform.h.
//
// Failure rule: ParseRecording refuses a file that is not a recording, is of
// a newer format, is corrupt or truncated, with a one-line message in *error
// that names the line. Writing reports a failed write once, at the end.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

constexpr int RecordingFormat = 1;  // the format this game writes and the newest it reads
constexpr int64_t MaxFrameMicroseconds = 3'600'000'000;  // one hour: longer frames are cut to it

// One change of a key between two looks at the keys.
struct KeyChange {
    uint8_t scancode;  // PC set-1, one of the keys the game reads
    bool down;
};

// One look of the game at its keys: the start of a frame (which also has a
// length) or of a paused step, or one poll of the wait at the game-over message.
struct RecordedStep {
    int64_t frameMicroseconds;  // the frame's length; -1 for a look without a frame
    uint32_t firstChange;       // index of its first change in Recording::changes
    uint32_t changeCount;
    int32_t line;  // line of the file it came from, for messages
};

struct Recording {
    uint32_t seed = 0;  // the random generator's seed
    std::vector<RecordedStep> steps;
    std::vector<KeyChange> changes;
};

// The keys a recording names, with their names in the file.
struct RecordedKey {
    const char* name;
    int scancode;
};
extern const RecordedKey RecordedKeys[10];

// Scancode of a key's name in RecordedKeys; -1 for any other text.
int RecordedKeyScancode(std::string_view name);

// Parses a whole recording. False with a message "line N: ..." in *error when
// the text is not a complete recording this game can read.
bool ParseRecording(const std::string& text, Recording* recording, std::string* error);

// Reads and parses the file; the message names the file and the line.
bool ReadRecording(const std::string& path, Recording* recording, std::string* error);

// The text of a step line: "f US +key -key" for a frame, "k +key" for a look.
std::string FormatStepLine(int64_t frameMicroseconds, const KeyChange* changes, size_t count);

// The header lines for a seed, and the last line.
std::string FormatRecordingHeader(uint32_t seed);
constexpr const char* RecordingEndLine = "end\n";
