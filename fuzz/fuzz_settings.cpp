// fuzz/fuzz_settings.cpp — libFuzzer target for the reader and the writer of
// the settings file.
//
// The input is the file's text. Every message the reader gives names a line;
// the values it takes lie in their ranges; the settings written out again
// read back the same, and so does the input updated with other values.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    GameSettings settings = DefaultSettings;
    for (const std::string& problem : ParseSettings(text, &settings))
        if (problem.rfind("line ", 0) != 0 || problem.size() > 300) std::abort();
    const WindowShape& window = settings.window;
    if ((settings.mute != 0 && settings.mute != -1) || window.width < MinWindowSide ||
        window.width > MaxWindowSide || window.height < MinWindowSide ||
        window.height > MaxWindowSide)
        std::abort();
    GameSettings again = DefaultSettings;
    if (!ParseSettings(FormatSettings(settings), &again).empty() ||
        FormatSettings(again) != FormatSettings(settings))
        std::abort();
    // Written over the input, the changed values read back as written.
    GameSettings changed = settings;
    changed.mute = settings.mute != 0 ? 0 : -1;
    changed.window.width = window.width == MaxWindowSide ? MinWindowSide : window.width + 1;
    const std::string updated = UpdateSettings(text, settings, changed);
    GameSettings read = DefaultSettings;
    ParseSettings(updated, &read);
    if (read.mute != changed.mute || read.window.width != changed.window.width) std::abort();
    return 0;
}
