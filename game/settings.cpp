// The kept settings: finding, reading and writing settings.ini.
#include "game/settings.h"

#include <ini.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "game/key_snapshot.h"
#include "game/options.h"
#include "game/preferences.h"
#include "game/sounds.h"

namespace fs = std::filesystem;

namespace {

constexpr double LookInterval = 0.25;  // seconds between two looks for changes

std::string KeptPath;       // empty: nothing is kept
GameSettings Kept;          // as the file has them (or will, once written)
GameSettings LastSeen;      // the game's own state at the last look
double LastLookTime;        // ClockSeconds of that look
bool ReportedWriteFailure;  // the line about a failed write was printed

}  // namespace

bool ParseSettingBoolean(const char* value, bool* result) {
    static const char* const words[][2] = {
        {"true", "false"}, {"yes", "no"}, {"on", "off"}, {"1", "0"}};
    for (const auto& pair : words) {
        for (int i = 0; i < 2; ++i) {
            if (std::strcmp(value, pair[i]) != 0) continue;
            *result = i == 0;
            return true;
        }
    }
    return false;
}

namespace {

bool ParseSide(const char* value, int* result) {
    char* end = nullptr;
    if (*value < '0' || *value > '9') return false;  // no sign, no blank
    const long number = std::strtol(value, &end, 10);
    if (*end != '\0' || number < MinWindowSide || number > MaxWindowSide) return false;
    *result = int(number);
    return true;
}

struct ParseState {
    GameSettings* settings;
    std::string problem;  // what was wrong with the first bad line
};

// inih's handler: one "key = value" of a section; 0 marks the line as bad.
int TakeValue(void* user, const char* section, const char* name, const char* value) {
    ParseState& state = *static_cast<ParseState*>(user);
    GameSettings& settings = *state.settings;
    const std::string where = std::string(section) + "." + name;
    bool flag = false;
    bool good = true;
    if (where == "sound.mute") {
        good = ParseSettingBoolean(value, &flag);
        if (good) settings.mute = flag ? -1 : 0;
    } else if (where == "window.fullscreen") {
        good = ParseSettingBoolean(value, &flag);
        if (good) settings.window.fullScreen = flag;
    } else if (where == "window.width") {
        good = ParseSide(value, &settings.window.width);
    } else if (where == "window.height") {
        good = ParseSide(value, &settings.window.height);
    }
    if (!good && state.problem.empty())
        state.problem = "bad value for " + where + ": \"" + value + "\"";
    return good ? 1 : 0;
}

void Report(const std::string& line) {
    std::fprintf(stderr, "isoblocks: %s\n", line.c_str());
}

GameSettings CurrentState() {
    return GameSettings{SoundMuted != 0 ? -1 : 0, CurrentWindowShape()};
}

// Takes into Kept what the player changed since LastSeen; true when anything did.
bool TakeChanges() {
    const GameSettings now = CurrentState();
    bool changed = false;
    // A replay's M is the recording's, not the player's.
    if (now.mute != LastSeen.mute && KeySourceMode != KeysPlayback) {
        Kept.mute = now.mute;
        changed = true;
    }
    if (now.window.fullScreen != LastSeen.window.fullScreen) {
        Kept.window.fullScreen = now.window.fullScreen;
        changed = true;
    }
    if (now.window.width != LastSeen.window.width || now.window.height != LastSeen.window.height) {
        Kept.window.width = now.window.width;
        Kept.window.height = now.window.height;
        changed = true;
    }
    LastSeen = now;
    return changed;
}

void WriteKept() {
    std::string error;
    if (SaveSettings(KeptPath, Kept, &error) || ReportedWriteFailure) return;
    ReportedWriteFailure = true;
    Report(error);
}

}  // namespace

std::string SettingsPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') return std::string(config) + "/isoblocks/settings.ini";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::string(home) + "/.config/isoblocks/settings.ini";
    return std::string();
}

bool ParseSettings(const std::string& text, GameSettings* settings, std::string* error) {
    ParseState state{settings, std::string()};
    const int line = ini_parse_string(text.c_str(), TakeValue, &state);
    if (line == 0) return true;
    *error = "line " + std::to_string(line) + ": " +
             (state.problem.empty() ? std::string("not a section, a key = value or a comment")
                                    : state.problem);
    return false;
}

std::string FormatSettings(const GameSettings& settings) {
    std::ostringstream text;
    text << "# isoblocks settings, written by the game when they change\n"
         << "[sound]\nmute = " << (settings.mute != 0 ? "true" : "false") << "\n"
         << "[window]\nfullscreen = " << (settings.window.fullScreen ? "true" : "false") << "\n"
         << "width = " << settings.window.width << "\n"
         << "height = " << settings.window.height << "\n";
    return text.str();
}

bool LoadSettings(const std::string& path, GameSettings* settings, std::string* error) {
    *settings = DefaultSettings;
    std::error_code code;
    if (!fs::exists(path, code) && !code) return true;
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    if (file) text << file.rdbuf();
    if (!file || fs::is_directory(path, code)) {
        *error = "cannot read the settings " + path + "; using the defaults";
        return false;
    }
    GameSettings read = DefaultSettings;
    std::string problem;
    if (!ParseSettings(text.str(), &read, &problem)) {
        *error = "the settings " + path + " are damaged (" + problem + "); using the defaults";
        return false;
    }
    *settings = read;
    return true;
}

bool SaveSettings(const std::string& path, const GameSettings& settings, std::string* error) {
    const fs::path target(path);
    std::error_code code;
    fs::create_directories(target.parent_path(), code);
    const fs::path temporary =
        target.parent_path() / (target.filename().string() + ".tmp-" + std::to_string(getpid()));
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << FormatSettings(settings);
        file.close();
        if (!file) {
            fs::remove(temporary, code);
            *error = "cannot keep the settings in " + path + " (cannot write " +
                     temporary.string() + ")";
            return false;
        }
    }
    fs::rename(temporary, target, code);
    if (code) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        *error = "cannot keep the settings in " + path + " (" + code.message() + ")";
        return false;
    }
    return true;
}

void StartSettings() {
    KeptPath = SettingsPath();
    std::string error;
    if (!KeptPath.empty() && !LoadSettings(KeptPath, &Kept, &error)) Report(error);
    if (KeptPath.empty()) Kept = DefaultSettings;
    StartWithSettings(Kept);
    StartPreferences(KeptPath);  // the choices the game reads but never writes
    LastSeen = CurrentState();
    LastLookTime = ClockSeconds();
    if (!KeptPath.empty()) AddExitHandler(SaveSettingsAtExit);
}

void KeepSettingsCurrent() {
    if (KeptPath.empty()) return;
    const double now = ClockSeconds();
    if (now - LastLookTime < LookInterval) return;
    LastLookTime = now;
    if (TakeChanges()) WriteKept();
}

void SaveSettingsAtExit() {
    if (!KeptPath.empty() && TakeChanges()) WriteKept();
}
