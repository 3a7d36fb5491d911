// The player's choices read from the settings file (the desktop's; a page
// keeps no file).
#include <ini.h>
#include <strings.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "game/preferences.h"
#include "game/settings.h"

namespace {

struct ParseState {
    Preferences* preferences;
    std::vector<std::string>* problems;
};

// The comma-separated names of a [keys] or [gamepad] value, each without the
// blanks around it; an empty value names none.
std::vector<std::string> SplitNames(const std::string& value) {
    std::vector<std::string> names;
    std::istringstream parts(value);
    for (std::string part; std::getline(parts, part, ',');) {
        const size_t first = part.find_first_not_of(" \t");
        if (first == std::string::npos) continue;
        names.push_back(part.substr(first, part.find_last_not_of(" \t") - first + 1));
    }
    return names;
}

// A volume: plain decimal digits, 0..MaxVolume.
bool ParseVolume(const char* value, int32_t* volume) {
    int32_t number = 0;
    if (*value == '\0') return false;
    for (const char* digit = value; *digit != '\0'; ++digit) {
        if (*digit < '0' || *digit > '9') return false;
        number = number * 10 + (*digit - '0');
        if (number > MaxVolume) return false;
    }
    *volume = number;
    return true;
}

bool TakeBinding(std::vector<ControlRequest>* requests, const char* name, const char* value) {
    for (ControlRequest& request : *requests) {
        if (strcasecmp(request.action.c_str(), name) != 0) continue;
        request.named = true;
        request.names = SplitNames(value);
        return true;
    }
    return false;
}

// inih's handler: takes the keys of the preferences and passes over the rest
// (the kept settings are game/settings.cpp's). Always 1: a bad value is
// reported here and costs nothing else.
int TakePreference(void* user, const char* section, const char* name, const char* value) {
    ParseState& state = *static_cast<ParseState*>(user);
    Preferences& preferences = *state.preferences;
    const std::string where = std::string(section) + "." + name;
    bool good = true;
    if (where == "display.symbols") {
        good = ParseSettingBoolean(value, &preferences.symbols);
    } else if (where == "sound.volume") {
        good = ParseVolume(value, &preferences.volume);
    } else if (std::string(section) == "keys" || std::string(section) == "gamepad") {
        std::vector<ControlRequest>* requests =
            std::string(section) == "keys" ? &preferences.keys : &preferences.buttons;
        if (!TakeBinding(requests, name, value))
            state.problems->push_back(where +
                                      ": no such action; the actions are left, right, "
                                      "up, down, turn, drop, pause, mute, quit, play "
                                      "again and full screen");
        return 1;
    }
    if (!good)
        state.problems->push_back("bad value for " + where + ": \"" + value +
                                  "\"; using the default");
    return 1;
}

}  // namespace

Preferences ParsePreferences(const std::string& text, std::vector<std::string>* problems) {
    Preferences preferences = DefaultPreferences();
    ParseState state{&preferences, problems};
    ini_parse_string(text.c_str(), TakePreference, &state);
    return preferences;
}

void StartPreferences(const std::string& path) {
    std::string text;
    if (!path.empty()) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream read;
        if (file) read << file.rdbuf();
        if (file) text = read.str();
    }
    std::vector<std::string> problems;
    const Preferences preferences = ParsePreferences(text, &problems);
    ApplyPreferences(preferences, &problems);
    for (const std::string& problem : problems)
        std::fprintf(stderr, "isoblocks: the settings %s: %s\n", path.c_str(), problem.c_str());
}
