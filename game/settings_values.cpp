// The values of the settings file, one row each: key, reader and writer.
#include <cstring>

#include "game/options.h"
#include "game/settings.h"
#include "gfx/decimal.h"

namespace {

// Matches the whole text, case included, so "True" or "yes " is refused. Within a pair the first
// word means true: "on" is found at i == 0 and gives true, "0" at i == 1 and gives false. On a
// refusal *flag keeps its old value, as SettingValue::read promises.
bool ReadFlag(const char* text, bool* flag) {
    static const char* const words[][2] = {
        {"true", "false"}, {"yes", "no"}, {"on", "off"}, {"1", "0"}};
    for (const auto& pair : words) {
        for (int i = 0; i < 2; ++i) {
            if (std::strcmp(text, pair[i]) != 0) continue;
            *flag = i == 0;
            return true;
        }
    }
    return false;
}

// The same for a flag the game keeps as -1 (set) or 0.
bool ReadFlag(const char* text, int32_t* flag) {
    bool set = false;
    // The local bool picks the other overload, and *flag is written only once the word is known to
    // be good.
    if (!ReadFlag(text, &set)) return false;
    *flag = set ? -1 : 0;
    return true;
}

std::string FlagText(bool flag) {
    return flag ? "true" : "false";
}

// Digits only (no sign, no blank), in low..high.
bool ReadWhole(const char* text, int low, int high, int* value) {
    // Read into a local first, so a refused text leaves *value alone; low and high are ints, so a
    // number between them survives the narrowing.
    int64_t number = 0;
    if (!ReadDecimal(text, low, high, &number)) return false;
    *value = int(number);
    return true;
}

}  // namespace

// Rows of one section must stay together: FormatSettings starts a new header whenever the section
// differs from the row before. Each write must give text its own read accepts, since TakeValue
// restores a default by passing the written text back through read.
const SettingValue SettingValues[] = {
    {"sound", "mute", "true or false",
     [](const char* text, GameSettings* settings) { return ReadFlag(text, &settings->mute); },
     [](const GameSettings& settings) { return FlagText(settings.mute != 0); }},
    {"sound", "volume", "a whole number 0..100",
     [](const char* text, GameSettings* settings) {
         // The range in the row's message is typed by hand and has to change along with MaxVolume.
         return ReadWhole(text, 0, MaxVolume, &settings->volume);
     },
     [](const GameSettings& settings) { return std::to_string(settings.volume); }},
    {"window", "fullscreen", "true or false",
     [](const char* text, GameSettings* settings) {
         return ReadFlag(text, &settings->window.fullScreen);
     },
     [](const GameSettings& settings) { return FlagText(settings.window.fullScreen); }},
    {"window", "width", "a whole number 100..16384",
     [](const char* text, GameSettings* settings) {
         return ReadWhole(text, MinWindowSide, MaxWindowSide, &settings->window.width);
     },
     [](const GameSettings& settings) { return std::to_string(settings.window.width); }},
    {"window", "height", "a whole number 100..16384",
     [](const char* text, GameSettings* settings) {
         return ReadWhole(text, MinWindowSide, MaxWindowSide, &settings->window.height);
     },
     [](const GameSettings& settings) { return std::to_string(settings.window.height); }},
    {"video", "fps_limit", "a whole number 0..1000",
     [](const char* text, GameSettings* settings) {
         return ReadWhole(text, 0, MaxFramesPerSecond, &settings->fpsLimit);
     },
     [](const GameSettings& settings) { return std::to_string(settings.fpsLimit); }},
    {"video", "vsync", "true or false",
     [](const char* text, GameSettings* settings) { return ReadFlag(text, &settings->vsync); },
     [](const GameSettings& settings) { return FlagText(settings.vsync != 0); }},
    {"display", "symbols", "true or false",
     [](const char* text, GameSettings* settings) { return ReadFlag(text, &settings->symbols); },
     [](const GameSettings& settings) { return FlagText(settings.symbols); }},
};
// Counted here because the header declares the array without a size.
const size_t SettingValueCount = std::size(SettingValues);
