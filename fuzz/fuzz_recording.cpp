// fuzz/fuzz_recording.cpp — libFuzzer target for the reader of recorded games.
//
// The input is the text of a recording. The parser must refuse it with a
// message naming a line, or accept it; an accepted recording, written out
// again line by line, must parse to the same steps and changes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/recording.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Recording recording;
    std::string error;
    if (!ParseRecording(text, &recording, &error)) {
        if (error.rfind("line ", 0) != 0) std::abort();  // every refusal names its line
        return 0;
    }
    std::string again = FormatRecordingHeader(recording.seed);
    for (const RecordedStep& step : recording.steps) {
        if (size_t(step.firstChange) + step.changeCount > recording.changes.size()) std::abort();
        again += FormatStepLine(step.frameMicroseconds, recording.changes.data() + step.firstChange,
                                step.changeCount);
    }
    again += RecordingEndLine;
    Recording reread;
    if (!ParseRecording(again, &reread, &error) || reread.seed != recording.seed ||
        reread.steps.size() != recording.steps.size() ||
        reread.changes.size() != recording.changes.size())
        std::abort();
    for (size_t i = 0; i < recording.steps.size(); ++i)
        if (reread.steps[i].frameMicroseconds != recording.steps[i].frameMicroseconds) std::abort();
    for (size_t i = 0; i < recording.changes.size(); ++i)
        if (reread.changes[i].scancode != recording.changes[i].scancode ||
            reread.changes[i].down != recording.changes[i].down)
            std::abort();
    return 0;
}
