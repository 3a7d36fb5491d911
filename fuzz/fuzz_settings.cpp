// fuzz/fuzz_settings.cpp — libFuzzer target for the reader of the settings file.
//
// The input is the file's text. The reader must accept it or refuse it with a
// message naming a line; accepted values must lie in their ranges, and the
// settings written out again must read back the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    GameSettings settings = DefaultSettings;
    std::string error;
    if (!ParseSettings(text, &settings, &error)) {
        if (error.rfind("line ", 0) != 0) std::abort();
        return 0;
    }
    const WindowShape& window = settings.window;
    if ((settings.mute != 0 && settings.mute != -1) || window.width < MinWindowSide ||
        window.width > MaxWindowSide || window.height < MinWindowSide ||
        window.height > MaxWindowSide)
        std::abort();
    GameSettings again = DefaultSettings;
    if (!ParseSettings(FormatSettings(settings), &again, &error) || again.mute != settings.mute ||
        again.window.width != window.width || again.window.height != window.height ||
        again.window.fullScreen != window.fullScreen)
        std::abort();
    return 0;
}
