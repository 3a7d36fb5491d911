// The keys and frame lengths the rules see: live, recorded or played back.
#include "game/key_snapshot.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "game/options.h"
#include "gfx/platform/platform.h"
#include "sprite/engine.h"

int32_t KeySourceMode;

namespace {

bool SnapshotDown[128];  // the keys as the last look saw them

// Recording.
constexpr double FlushInterval = 1.0;  // seconds: a recording killed loses at most this much
std::FILE* RecordFile;
std::string RecordPath;
bool WriteFailed;  // reported when it happened; the program ends with 1 (RecordingFailed)
double LastFlush;  // ClockSeconds of the last flush of RecordFile
bool StepOpen;     // a step's look is taken; its line waits for the frame length
std::vector<KeyChange> StepChanges;  // the changes of that look
std::string LooksInStep;             // lines of the looks taken inside the open step

// Playback.
Recording Played;
std::string PlaybackPath;               // for messages; empty for a recording handed over in memory
RecordingCursor NextStep;               // where the next recorded step is read
RecordedStep Step;                      // the step read last (line 3 before any)
int64_t PendingFrameMicroseconds = -1;  // the length of the step begun, until the frame takes it
double LastFrameSeconds;                // the length the last frame took; 0 after a look
bool PlaybackOver;                      // stopped: every look shows Esc alone held
bool PlayingInWindow;  // played in the game's window, at its pace; else headless, at once

// The first failure of a write says so at once; the rest of the recording is dropped.
void NoteWriteFailure() {
    if (WriteFailed) return;
    WriteFailed = true;
    std::fprintf(stderr,
                 "isoblocks: cannot write the recording %s: %s; the game goes on unrecorded\n",
                 RecordPath.c_str(), std::strerror(errno));
}

void Write(const std::string& text) {
    if (!RecordFile || WriteFailed) return;
    if (std::fwrite(text.data(), 1, text.size(), RecordFile) != text.size())
        return NoteWriteFailure();
    const double now = ClockSeconds();
    if (now - LastFlush < FlushInterval) return;
    LastFlush = now;
    if (std::fflush(RecordFile) != 0) NoteWriteFailure();
}

// Takes a look at the real keyboard; the keys that changed since the last look.
std::vector<KeyChange> LookAtKeyboard() {
    std::vector<KeyChange> changes;
    for (const RecordedKey& key : RecordedKeys) {
        const bool down = KeyHeld(key.scancode) != 0;
        if (down == SnapshotDown[key.scancode]) continue;
        SnapshotDown[key.scancode] = down;
        changes.push_back({uint8_t(key.scancode), down});
    }
    return changes;
}

// Writes the open step as a look without a frame, followed by its looks.
void CloseOpenStep() {
    if (!StepOpen) return;
    Write(FormatStepLine(-1, StepChanges.data(), StepChanges.size()) + LooksInStep);
    StepOpen = false;
    LooksInStep.clear();
}

void StopPlayback() {
    PlaybackOver = true;
    PendingFrameMicroseconds = -1;
    std::fill(std::begin(SnapshotDown), std::end(SnapshotDown), false);
    SnapshotDown[KeyEscape] = true;  // the game ends as on Esc
}

// The game asked for a look or a length the recording has not got at this point.
void WentApart(int line) {
    const std::string where = PlaybackPath.empty() ? "recording" : PlaybackPath;
    std::fprintf(stderr,
                 "isoblocks: %s:%d: the game no longer follows the recording here; "
                 "the replay stops\n",
                 where.c_str(), line);
    StopPlayback();
}

// Applies the next recorded look; false once playback is over.
const RecordedStep* NextRecordedLook() {
    if (PlaybackOver) return nullptr;
    if (KeyHeld(KeyEscape) != 0 || !NextRecordedStep(Played, &NextStep, &Step)) {
        StopPlayback();  // Esc on the real keyboard, or the recording is over
        return nullptr;
    }
    for (uint32_t i = 0; i < Step.changeCount; ++i)
        SnapshotDown[Step.changes[i].scancode] = Step.changes[i].down;
    return &Step;
}

}  // namespace

int GameKeyHeld(int scancode) {
    if (KeySourceMode == KeysLive) return KeyHeld(scancode);
    return scancode >= 0 && scancode < 128 && SnapshotDown[scancode] ? -1 : 0;
}

void BeginKeyStep() {
    if (KeySourceMode == KeysRecording) {
        CloseOpenStep();
        StepChanges = LookAtKeyboard();
        StepOpen = true;
    } else if (KeySourceMode == KeysPlayback) {
        LastFrameSeconds = 0;
        if (PendingFrameMicroseconds >= 0) return WentApart(Step.line);
        const RecordedStep* step = NextRecordedLook();
        if (step) PendingFrameMicroseconds = step->frameMicroseconds;
    }
}

void LookAtKeys() {
    if (KeySourceMode == KeysRecording) {
        const std::vector<KeyChange> changes = LookAtKeyboard();
        const std::string line = FormatStepLine(-1, changes.data(), changes.size());
        if (StepOpen)
            LooksInStep += line;
        else
            Write(line);
    } else if (KeySourceMode == KeysPlayback) {
        const RecordedStep* step = NextRecordedLook();
        if (step && step->frameMicroseconds >= 0) WentApart(step->line);
    }
}

void TakeFrameLength() {
    if (KeySourceMode == KeysRecording) {
        const int64_t microseconds =
            std::clamp<int64_t>(std::llround(FrameDelta * 1e6), 0, MaxFrameMicroseconds);
        FrameDelta = double(microseconds) / 1e6;
        const std::vector<KeyChange> none;
        const std::vector<KeyChange>& changes = StepOpen ? StepChanges : none;
        Write(FormatStepLine(microseconds, changes.data(), changes.size()) + LooksInStep);
        StepOpen = false;
        LooksInStep.clear();
    } else if (KeySourceMode == KeysPlayback) {
        if (PendingFrameMicroseconds >= 0) {
            FrameDelta = double(PendingFrameMicroseconds) / 1e6;
            LastFrameSeconds = FrameDelta;
            PendingFrameMicroseconds = -1;
        } else if (PlaybackOver) {
            FrameDelta = 0;  // the frame that ends the replay moves nothing
        } else {
            WentApart(Step.line);
            FrameDelta = 0;
        }
    }
}

bool StartKeySource() {
    std::string error;
    if (!Options.replayPath.empty()) {
        Recording recording;
        if (!ReadRecording(Options.replayPath, &recording, &error)) {
            std::fprintf(stderr, "isoblocks: %s\n", error.c_str());
            return false;
        }
        const std::string cut = CutShortLine(Options.replayPath, recording);
        if (!cut.empty()) std::fprintf(stderr, "isoblocks: %s\n", cut.c_str());
        Options.seed = recording.seed;
        StartPlayback(std::move(recording));
        PlaybackPath = Options.replayPath;
        PlayingInWindow = true;
        return true;
    }
    if (Options.recordPath.empty()) return true;
    // The clock's whole seconds, as SeedRandom would take them, written down.
    if (Options.seed == NoSeed) Options.seed = int64_t(ClockSeconds()) & 0xFFFFFFFF;
    RecordFile = std::fopen(Options.recordPath.c_str(), "w");
    if (!RecordFile) {
        std::fprintf(stderr, "isoblocks: cannot write the recording %s: %s\n",
                     Options.recordPath.c_str(), std::strerror(errno));
        return false;
    }
    RecordPath = Options.recordPath;
    LastFlush = ClockSeconds();
    Write(FormatRecordingHeader(uint32_t(Options.seed)));
    KeySourceMode = KeysRecording;
    AddExitHandler(FinishRecording);
    return true;
}

void StartPlayback(Recording recording) {
    Played = std::move(recording);
    PlaybackPath.clear();
    NextStep = RecordingCursor();
    Step = RecordedStep();
    Step.line = 3;
    PlayingInWindow = false;
    PendingFrameMicroseconds = -1;
    LastFrameSeconds = 0;
    PlaybackOver = false;
    std::fill(std::begin(SnapshotDown), std::end(SnapshotDown), false);
    KeySourceMode = KeysPlayback;
}

void UseLiveKeys() {
    if (KeySourceMode == KeysPlayback) KeySourceMode = KeysLive;
    Played = {};
}

void PauseBetweenLooks(int milliseconds) {
    if (KeySourceMode != KeysPlayback || PlayingInWindow) SleepMilliseconds(milliseconds);
}

bool PlaybackInWindow() {
    return KeySourceMode == KeysPlayback && PlayingInWindow;
}

bool RecordingFailed() {
    return WriteFailed;
}

double PlaybackFrameSeconds() {
    return KeySourceMode == KeysPlayback ? LastFrameSeconds : 0.0;
}

void FinishRecording() {
    if (!RecordFile) return;
    CloseOpenStep();
    Write(RecordingEndLine);
    if (std::fclose(RecordFile) != 0 && !WriteFailed) NoteWriteFailure();
    RecordFile = nullptr;
    KeySourceMode = KeysLive;
}
