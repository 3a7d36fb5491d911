// fuzz/fuzz_recording.cpp — libFuzzer target for the reader of recorded games.
//
// The input is the text of a recording. The parser must refuse it with a
// message naming a line, or accept it (cut short or whole); an accepted
// recording, written out again step by step, must parse to the same steps.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/recording.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Recording recording;
    std::string error;
    if (!ParseRecording(text, &recording, &error)) {
        if (error.rfind("line ", 0) != 0) std::abort();  // every refusal names its line
        return 0;
    }
    // Written out again step by step, it reads back to the same steps.
    std::string again = FormatRecordingHeader(recording.seed);
    RecordingCursor cursor;
    RecordedStep step;
    std::vector<RecordedStep> steps;
    while (NextRecordedStep(recording, &cursor, &step)) {
        if (step.changeCount > RecordedKeyCount) std::abort();
        for (uint32_t i = 0; i < step.changeCount; ++i)
            if (step.changes[i].scancode >= 128) std::abort();
        again += FormatStepLine(step.frameMicroseconds, step.changes, step.changeCount);
        steps.push_back(step);
    }
    if (steps.size() != recording.stepCount) std::abort();
    again += RecordingEndLine;
    Recording reread;
    if (!ParseRecording(again, &reread, &error) || reread.seed != recording.seed ||
        reread.stepCount != recording.stepCount || reread.cutShortAfter != 0)
        std::abort();
    RecordingCursor second;
    for (const RecordedStep& expected : steps) {
        if (!NextRecordedStep(reread, &second, &step) ||
            step.frameMicroseconds != expected.frameMicroseconds ||
            step.changeCount != expected.changeCount)
            std::abort();
        for (uint32_t i = 0; i < step.changeCount; ++i)
            if (step.changes[i].scancode != expected.changes[i].scancode ||
                step.changes[i].down != expected.changes[i].down)
                std::abort();
    }
    return 0;
}
