// The keys and frame lengths the rules see: live, recorded or played back.
#include "game/key_snapshot.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "game/options.h"
#include "gfx/platform/platform.h"
#include "sprite/engine.h"

int32_t KeySourceMode;

namespace {

bool SnapshotDown[128];  // the keys as the last look saw them

// Recording.
std::FILE* RecordFile;
std::string RecordPath;
bool WriteFailed;
bool StepOpen;                       // a step's look is taken; its line waits for the frame length
std::vector<KeyChange> StepChanges;  // the changes of that look
std::string LooksInStep;             // lines of the looks taken inside the open step

// Playback.
Recording Played;
std::string PlaybackPath;               // for messages; empty for a recording handed over in memory
size_t NextStep;                        // index into Played.steps
int64_t PendingFrameMicroseconds = -1;  // the length of the step begun, until the frame takes it
double LastFrameSeconds;                // the length the last frame took; 0 after a look
bool PlaybackOver;                      // stopped: every look shows Esc alone held

void Write(const std::string& text) {
    if (RecordFile && std::fwrite(text.data(), 1, text.size(), RecordFile) != text.size())
        WriteFailed = true;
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
    if (KeyHeld(KeyEscape) != 0 || NextStep == Played.steps.size()) {
        StopPlayback();  // Esc on the real keyboard, or the recording is over
        return nullptr;
    }
    const RecordedStep& step = Played.steps[NextStep++];
    for (uint32_t i = 0; i < step.changeCount; ++i) {
        const KeyChange& change = Played.changes[step.firstChange + i];
        SnapshotDown[change.scancode] = change.down;
    }
    return &step;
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
        if (PendingFrameMicroseconds >= 0) return WentApart(Played.steps[NextStep - 1].line);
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
            WentApart(NextStep > 0 ? Played.steps[NextStep - 1].line : 3);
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
        Options.seed = recording.seed;
        StartPlayback(recording);
        PlaybackPath = Options.replayPath;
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
    Write(FormatRecordingHeader(uint32_t(Options.seed)));
    KeySourceMode = KeysRecording;
    AddExitHandler(FinishRecording);
    return true;
}

void StartPlayback(const Recording& recording) {
    Played = recording;
    PlaybackPath.clear();
    NextStep = 0;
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

double PlaybackFrameSeconds() {
    return KeySourceMode == KeysPlayback ? LastFrameSeconds : 0.0;
}

void FinishRecording() {
    if (!RecordFile) return;
    CloseOpenStep();
    Write(RecordingEndLine);
    if (std::fclose(RecordFile) != 0) WriteFailed = true;
    RecordFile = nullptr;
    KeySourceMode = KeysLive;
    if (WriteFailed)
        std::fprintf(stderr, "isoblocks: the recording %s could not be written in full\n",
                     RecordPath.c_str());
}
