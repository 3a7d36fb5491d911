// fuzz/fuzz_preferences.cpp — libFuzzer target for the player's choices in
// the settings file (colour symbols, volume, keys and buttons).
//
// The input is the file's text. Whatever it holds, the volume lies in its
// range, and once the bindings are made every action with default keys or
// buttons still has one, so the game can always be played and quit.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/preferences.h"
#include "gfx/platform/backend.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> problems;
    const Preferences preferences = ParsePreferences(text, &problems);
    if (preferences.volume < 0 || preferences.volume > MaxVolume) std::abort();
    ApplyPreferences(preferences, &problems);
    for (const ControlDevice device : {ControlKeys, ControlButtons}) {
        int count = 0;
        const ControlDefault* defaults = BackendDefaultControls(device, &count);
        for (int i = 0; i < count; ++i)
            if (BoundControlNames(device, defaults[i].scancode).empty()) std::abort();
    }
    return 0;
}
