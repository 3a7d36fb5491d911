// fuzz/fuzz_controls.cpp — libFuzzer target for the keys and buttons the
// player binds in the settings file ([keys] and [gamepad]).
//
// The input is the file's text. Whatever it holds, once the bindings are made
// every action with default keys or buttons still has one, so the game can
// always be played and quit, and no message quotes a control byte.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/controls.h"
#include "gfx/platform/backend.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> problems;
    ApplyControlChoices(ParseControlChoices(text, &problems), &problems);
    for (const ControlDevice device : {ControlKeys, ControlButtons}) {
        int count = 0;
        const ControlDefault* defaults = BackendDefaultControls(device, &count);
        for (int i = 0; i < count; ++i)
            if (BoundControlNames(device, defaults[i].scancode).empty()) std::abort();
    }
    for (const std::string& problem : problems)
        for (const char c : problem)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
    return 0;
}
