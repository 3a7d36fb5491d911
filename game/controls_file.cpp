// The keys and buttons the player binds, read from the settings file (the
// desktop's; a page keeps no file).
#include <ini.h>
#include <strings.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "game/controls.h"
#include "gfx/excerpt.h"

namespace {

constexpr size_t LongestName = 40;  // longer than any key's or button's name

struct ParseState {
    ControlChoices* choices;
    std::vector<std::string>* problems;
};

// A name a key could have: printable and short. Anything else is quoted
// escaped here, so the platform layer's messages only ever quote plain names.
bool PlainName(const std::string& name) {
    if (name.size() > LongestName) return false;
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
            return false;
    return true;
}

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

// inih's handler: takes the lines of [keys] and [gamepad] and passes over the
// rest (the kept settings are game/settings.cpp's). Always 1: a bad line is
// reported here and costs nothing else.
int TakeBinding(void* user, const char* section, const char* name, const char* value) {
    ParseState& state = *static_cast<ParseState*>(user);
    const std::string where = section;
    if (where != "keys" && where != "gamepad") return 1;
    std::vector<ControlRequest>& requests =
        where == "keys" ? state.choices->keys : state.choices->buttons;
    for (ControlRequest& request : requests) {
        if (strcasecmp(request.action.c_str(), name) != 0) continue;
        request.named = true;
        request.names.clear();
        for (const std::string& part : SplitNames(value)) {
            if (PlainName(part))
                request.names.push_back(part);
            else
                state.problems->push_back(where + "." + request.action + ": " + Excerpt(part) +
                                          " is no name of a key or button");
        }
        return 1;
    }
    state.problems->push_back(where + "." + Excerpt(name) +
                              ": no such action; the actions are left, right, up, down, turn, "
                              "drop, pause, mute, quit, play again and full screen");
    return 1;
}

}  // namespace

ControlChoices ParseControlChoices(const std::string& text, std::vector<std::string>* problems) {
    ControlChoices choices = DefaultControlChoices();
    ParseState state{&choices, problems};
    ini_parse_string(text.c_str(), TakeBinding, &state);
    return choices;
}

void StartControls(const std::string& path) {
    std::string text;
    if (!path.empty()) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream read;
        if (file) read << file.rdbuf();
        if (file) text = read.str();
    }
    std::vector<std::string> problems;
    ApplyControlChoices(ParseControlChoices(text, &problems), &problems);
    for (const std::string& problem : problems)
        std::fprintf(stderr, "isoblocks: the settings %s, %s\n", path.c_str(), problem.c_str());
}
