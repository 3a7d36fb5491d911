// The kept settings: finding, reading and writing settings.ini.
#include "game/settings.h"

#include <ini.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>
#include <utility>

#include "game/controls.h"
#include "game/key_snapshot.h"
#include "game/options.h"
#include "game/sounds.h"
#include "gfx/excerpt.h"

namespace fs = std::filesystem;

namespace {

constexpr double LookInterval = 0.25;  // seconds between two looks for changes

std::string KeptPath;       // empty: nothing is kept
GameSettings Kept;          // as this game last read or wrote the file
GameSettings LastSeen;      // the game's own state at the last look
bool SizePending;           // the window's size changed at the last look and may go on changing
double LastLookTime;        // ClockSeconds of that look
bool ReportedWriteFailure;  // the line about a failed write was printed

// One pass of inih over a settings text. inih is handed the text a line at a
// time (NextLine), so the line each value came from is known; a line inih
// must not see (a control byte, or too long for its buffer) reaches it empty.
struct Scan {
    std::string_view text;
    size_t next = 0;  // offset of the next line in text
    int line = 0;     // number of the line inih was handed last
    GameSettings* settings = nullptr;
    std::vector<std::string> problems;
    int firstDamaged = 0;         // the first damaged line, 0 for none
    std::string damage;           // what is wrong with it
    std::vector<bool> dropped;    // by line - 1: damaged before inih saw it
    std::vector<int> valueLines;  // by SettingValues row: its last line, 0 for none
    std::vector<std::pair<std::string, int>> sectionEnds;  // each section's last line
};

void NoteDamage(Scan& scan, int line, std::string what) {
    if (scan.firstDamaged != 0 && scan.firstDamaged <= line) return;
    scan.firstDamaged = line;
    scan.damage = std::move(what);
}

void NoteSectionLine(Scan& scan, std::string_view section) {
    for (auto& [name, end] : scan.sectionEnds) {
        if (name != section) continue;
        end = scan.line;
        return;
    }
    scan.sectionEnds.emplace_back(section, scan.line);
}

// Where a value's delimiter ("=" or ":"), or in a section's header ("[" at
// the start) its "]", stands in a line as inih reads it: before any inline
// comment; npos when there is none. (An indented "[" line is not taken: to
// inih it may be more of the value above.)
size_t DelimiterAt(std::string_view line, bool section) {
    constexpr size_t None = std::string_view::npos;
    if (section && (line.empty() || line[0] != '[')) return None;
    const size_t comment = std::min(line.find(" ;"), line.find("\t;"));
    const size_t at = section ? line.find(']') : line.find_first_of("=:");
    return at < comment ? at : None;
}

// What makes a line one inih must not see, or null.
const char* LineDamage(std::string_view line, size_t room) {
    for (const char c : line) {
        if (c == '\0') return "a NUL byte";
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r') || c == 0x7F)
            return "a control byte";
    }
    return line.size() + 2 > room ? "a line too long" : nullptr;
}

// inih's reader: the next line of scan.text, as fgets would give it.
char* NextLine(char* buffer, int size, void* stream) {
    Scan& scan = *static_cast<Scan*>(stream);
    if (scan.next >= scan.text.size()) return nullptr;
    size_t end = scan.text.find('\n', scan.next);
    if (end == std::string_view::npos) end = scan.text.size();
    std::string_view line = scan.text.substr(scan.next, end - scan.next);
    scan.next = end + 1;
    ++scan.line;
    const char* damage = LineDamage(line, size_t(size));
    scan.dropped.push_back(damage != nullptr);
    if (damage) {
        NoteDamage(scan, scan.line, damage);
        line = {};
    }
    const size_t close = DelimiterAt(line, true);
    if (close != std::string_view::npos) NoteSectionLine(scan, line.substr(1, close - 1));
    if (!line.empty()) std::memcpy(buffer, line.data(), line.size());
    buffer[line.size()] = '\n';
    buffer[line.size() + 1] = '\0';
    return buffer;
}

// inih's handler: one "key = value" of a section. Every line is taken: a bad
// value is this module's to report, not inih's.
int TakeValue(void* user, const char* section, const char* name, const char* value) {
    Scan& scan = *static_cast<Scan*>(user);
    NoteSectionLine(scan, section);
    for (size_t i = 0; i < SettingValueCount; ++i) {
        const SettingValue& entry = SettingValues[i];
        if (std::strcmp(section, entry.section) != 0 || std::strcmp(name, entry.name) != 0)
            continue;
        scan.valueLines[i] = scan.line;
        if (entry.read(value, scan.settings)) return 1;
        // The last line of a value decides, so a bad one brings back the default.
        const std::string standard = entry.write(DefaultSettings);
        entry.read(standard.c_str(), scan.settings);
        scan.problems.push_back("line " + std::to_string(scan.line) + ": bad value for " + section +
                                "." + name + ", " + Excerpt(value) + " (should be " +
                                entry.expected + "); using its default, " + standard);
        return 1;
    }
    return 1;
}

Scan ScanSettings(const std::string& text, GameSettings* settings) {
    Scan scan;
    scan.text = text;
    scan.settings = settings;
    scan.valueLines.assign(SettingValueCount, 0);
    const int badLine = ini_parse_stream(NextLine, &scan, TakeValue, &scan);
    if (badLine > 0) NoteDamage(scan, badLine, "not a section, a key = value or a comment");
    if (scan.firstDamaged != 0)
        scan.problems.push_back("line " + std::to_string(scan.firstDamaged) + ": damaged (" +
                                scan.damage + "); the line is skipped");
    return scan;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// Whether a line added after line `line` (1-based) would take in a line
// below it: inih reads a line that starts with a blank as going on with the
// last value it read, through lines it cannot read, up to the next section
// or value.
bool WouldContinue(const std::vector<std::string>& lines, const Scan& scan, size_t line) {
    for (size_t i = line; i < lines.size(); ++i) {
        if (i < scan.dropped.size() && scan.dropped[i]) continue;
        const std::string& next = lines[i];
        const size_t first = next.find_first_not_of(" \t\r");
        if (first == std::string::npos || next[first] == ';' || next[first] == '#') continue;
        if (first != 0) return true;
        // A section or a value takes what follows; a line inih cannot read does not.
        if (DelimiterAt(next, next[0] == '[') != std::string::npos) return false;
    }
    return false;
}

std::string ValueLine(const SettingValue& entry, const GameSettings& settings) {
    return std::string(entry.name) + " = " + entry.write(settings);
}

// The whole file at path into *text; false when it is not there (nor its
// folder) or cannot be read, with *error the reason only in the second case.
bool ReadText(const std::string& path, std::string* text, std::string* error) {
    std::error_code code;
    const bool there = fs::exists(path, code);
    if (!there && (!code || code == std::errc::not_a_directory)) return false;
    if (fs::is_directory(path, code)) {
        *error = std::make_error_code(std::errc::is_a_directory).message();
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    std::ostringstream whole;
    if (file) whole << file.rdbuf();
    if (!file) {
        *error = std::strerror(errno);
        return false;
    }
    *text = whole.str();
    return true;
}

void Report(const std::string& line) {
    std::fprintf(stderr, "isoblocks: %s\n", line.c_str());
}

GameSettings CurrentState() {
    GameSettings state = Kept;
    state.mute = SoundMuted != 0 ? -1 : 0;
    state.window = CurrentWindowShape();
    // Within what the reader takes, whatever size the window system gave.
    state.window.width = std::clamp(state.window.width, MinWindowSide, MaxWindowSide);
    state.window.height = std::clamp(state.window.height, MinWindowSide, MaxWindowSide);
    return state;
}

bool Differ(const GameSettings& a, const GameSettings& b) {
    for (size_t i = 0; i < SettingValueCount; ++i)
        if (SettingValues[i].write(a) != SettingValues[i].write(b)) return true;
    return false;
}

// Kept with what the player changed since the last look. A new size waits
// for a look that finds it unchanged, unless `final`.
GameSettings TakeChanges(bool final) {
    const GameSettings now = CurrentState();
    GameSettings wanted = Kept;
    // A replay's M is the recording's, not the player's.
    if (now.mute != LastSeen.mute && KeySourceMode != KeysPlayback) wanted.mute = now.mute;
    if (now.window.fullScreen != LastSeen.window.fullScreen)
        wanted.window.fullScreen = now.window.fullScreen;
    const bool resized =
        now.window.width != LastSeen.window.width || now.window.height != LastSeen.window.height;
    if (resized) SizePending = true;
    if (SizePending && (final || !resized)) {
        wanted.window.width = now.window.width;
        wanted.window.height = now.window.height;
        SizePending = false;
    }
    LastSeen = now;
    return wanted;
}

// Writes what differs between Kept and wanted, which becomes Kept.
void Keep(const GameSettings& wanted) {
    if (!Differ(wanted, Kept)) return;
    std::string error;
    if (!SaveSettings(KeptPath, Kept, wanted, &error) && !ReportedWriteFailure) {
        ReportedWriteFailure = true;
        Report(error);
    }
    Kept = wanted;
}

void KeepChanges(bool final) {
    Keep(TakeChanges(final));
}

}  // namespace

std::string SettingsPath() {
    // A relative XDG_CONFIG_HOME is passed over in favour of HOME. With neither usable the path is
    // empty, which turns keeping off.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') return std::string(config) + "/isoblocks/settings.ini";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::string(home) + "/.config/isoblocks/settings.ini";
    return std::string();
}

std::vector<std::string> ParseSettings(const std::string& text, GameSettings* settings) {
    return ScanSettings(text, settings).problems;
}

std::string FormatSettings(const GameSettings& settings) {
    std::string text = "# isoblocks settings, written by the game when they change\n";
    const char* section = "";
    for (size_t i = 0; i < SettingValueCount; ++i) {
        const SettingValue& entry = SettingValues[i];
        if (std::strcmp(entry.section, section) != 0)
            text.append("[").append(entry.section) += "]\n";
        section = entry.section;
        text += ValueLine(entry, settings) + "\n";
    }
    return text;
}

std::string UpdateSettings(const std::string& text, const GameSettings& from,
                           const GameSettings& to) {
    GameSettings unused = DefaultSettings;
    const Scan scan = ScanSettings(text, &unused);
    std::vector<std::string> lines = SplitLines(text);
    std::vector<std::string> added(lines.size() + 1);  // by line: the lines that go after it
    std::vector<std::pair<std::string, std::string>> newSections;  // name, its lines
    for (size_t i = 0; i < SettingValueCount; ++i) {
        const SettingValue& entry = SettingValues[i];
        if (entry.write(from) == entry.write(to)) continue;
        const std::string line = ValueLine(entry, to) + "\n";
        if (scan.valueLines[i] > 0) {
            lines[size_t(scan.valueLines[i]) - 1] = ValueLine(entry, to);
            continue;
        }
        bool placed = false;
        for (const auto& [name, end] : scan.sectionEnds) {
            // Not before an indented line, which inih would take as more of
            // the added value (the section is then added again at the end).
            if (name != entry.section || WouldContinue(lines, scan, size_t(end))) continue;
            added[size_t(end)] += line;
            placed = true;
        }
        for (auto& [name, body] : newSections) {
            if (placed || name != entry.section) continue;
            body += line;
            placed = true;
        }
        if (!placed) newSections.emplace_back(entry.section, line);
    }
    std::string result = added[0];
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i < scan.dropped.size() && scan.dropped[i]) continue;
        result += lines[i] + "\n" + added[i + 1];
    }
    for (const auto& [name, body] : newSections) result += "[" + name + "]\n" + body;
    return result;
}

bool LoadSettings(const std::string& path, GameSettings* settings,
                  std::vector<std::string>* problems) {
    *settings = DefaultSettings;
    std::string text, error;
    if (!ReadText(path, &text, &error)) {
        if (!error.empty())
            problems->push_back("cannot read the settings " + path + " (" + error +
                                "); using the defaults");
        return error.empty();
    }
    for (const std::string& problem : ParseSettings(text, settings))
        problems->push_back("the settings " + path + ", " + problem);
    return true;
}

bool SaveSettings(const std::string& path, const GameSettings& from, const GameSettings& to,
                  std::string* error) {
    std::string text;
    if (ReadText(path, &text, error)) {
        text = UpdateSettings(text, from, to);
    } else if (error->empty()) {
        text = FormatSettings(to);
    } else {
        *error = "cannot keep the settings in " + path + " (" + *error + ")";
        return false;
    }
    const fs::path target(path);
    std::error_code code;
    fs::create_directories(target.parent_path(), code);
    const fs::path temporary =
        target.parent_path() / (target.filename().string() + ".tmp-" + std::to_string(getpid()));
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << text;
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
    std::vector<std::string> problems;
    Kept = DefaultSettings;
    if (!KeptPath.empty()) LoadSettings(KeptPath, &Kept, &problems);
    for (const std::string& problem : problems) Report(problem);
    const bool pacingGiven = Options.fpsLimit != PacingFromSettings;
    StartWithSettings(Kept);
    if (pacingGiven && !KeptPath.empty()) {
        GameSettings wanted = Kept;
        wanted.fpsLimit = Options.fpsLimit;
        wanted.vsync = Options.vsync;
        Keep(wanted);
    }
    StartControls(KeptPath);  // the keys and buttons the player bound, read on their own
    LastSeen = CurrentState();
    LastLookTime = ClockSeconds();
    if (!KeptPath.empty()) AddExitHandler(SaveSettingsAtExit);
}

void KeepSettingsCurrent() {
    if (KeptPath.empty()) return;
    const double now = ClockSeconds();
    if (now - LastLookTime < LookInterval) return;
    LastLookTime = now;
    KeepChanges(false);
}

void SaveSettingsAtExit() {
    if (!KeptPath.empty()) KeepChanges(true);
}
