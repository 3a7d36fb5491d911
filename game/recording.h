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
// must change the key, and a step changes a key at most once. Lines after the
// second may be blank or start with '#'. Numbers are plain digits. Played
// back, each look's keys and each frame's length are the recorded ones, so
// the same blocks, clears and score follow.
//
// A recording cut short (the game killed, the display lost, the disk full)
// has no "end" line, and its last line may be cut in two: it is read up to
// its last whole line and plays back to there (CutShortLine says so).
//
// This module only turns the text into steps and steps into text; the game
// records and plays back with it (game/key_snapshot.h), and the shot tool
// runs recordings headless (RunRecording, replay/replay.h). It needs no other
// game module, only the key names of gfx/platform/platform.h. A recording is
// read from the file a line at a time and kept packed, a few bytes a step (3
// for a frame without changes), so a long one needs little memory.
//
// Failure rule: ParseRecording refuses a file that is not a recording, is of
// a newer format or is corrupt, at its first bad line, with a one-line message
// in *error that names the line and quotes at most a short escaped excerpt.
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

constexpr size_t RecordedKeyCount = 10;  // the keys a recording names

// One look of the game at its keys: the start of a frame (which also has a
// length) or of a paused step, or one poll of the wait at the game-over
// message; as read back from a Recording (NextRecordedStep).
struct RecordedStep {
    int64_t frameMicroseconds = -1;  // the frame's length; -1 for a look without a frame
    int32_t line = 0;                // line of the file it came from, for messages
    uint32_t changeCount = 0;
    KeyChange changes[RecordedKeyCount] = {};
};

// A recording as read: its seed and its steps, packed.
struct Recording {
    uint32_t seed = 0;            // the random generator's seed
    std::vector<uint8_t> packed;  // the steps in order, a few bytes each
    size_t stepCount = 0;
    int32_t cutShortAfter = 0;  // 0: complete; else its last whole line (no "end" line)
};

// Where the next step of a recording is read from; a new one reads the first.
struct RecordingCursor {
    size_t offset = 0;
    int32_t line = 2;  // the line of the step read last (the header's two lines before any)
};

// The step at *cursor into *step, moving the cursor on; false after the last.
bool NextRecordedStep(const Recording& recording, RecordingCursor* cursor, RecordedStep* step);

// The keys a recording names, with their names in the file.
struct RecordedKey {
    const char* name;
    int scancode;
};
extern const RecordedKey RecordedKeys[RecordedKeyCount];

// Scancode of a key's name in RecordedKeys; -1 for any other text.
int RecordedKeyScancode(std::string_view name);

// Parses a recording. False with a message "line N: ..." in *error when the
// text is not a recording this game can read; true for one cut short too.
bool ParseRecording(const std::string& text, Recording* recording, std::string* error);

// Reads and parses the file a line at a time, stopping at the first bad line;
// the message names the file and the line.
bool ReadRecording(const std::string& path, Recording* recording, std::string* error);

// For a recording cut short, the line saying so ("PATH: cut short after line
// N (no "end" line); it plays back to there"); empty for a complete one.
std::string CutShortLine(const std::string& path, const Recording& recording);

// The text of a step line: "f US +key -key" for a frame, "k +key" for a look.
std::string FormatStepLine(int64_t frameMicroseconds, const KeyChange* changes, size_t count);

// The header lines for a seed, and the last line.
std::string FormatRecordingHeader(uint32_t seed);
constexpr const char* RecordingEndLine = "end\n";
