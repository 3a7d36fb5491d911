// isoblocks-shot: runs the game on the headless backend and writes the screen as a PNG.
//
// The run is a replay (replay/replay.h): the random generator gets the given
// seed, every frame advances the clock by the same length, and keys go down
// and up on the frames a script names; or the run is a game recorded with
// `isoblocks --record`. Used for tests, screenshots and bug reports.
//
//   isoblocks-shot [--seed S] [--frame-ms MS] [--frames N] [--keys FILE]...
//                  [--key FRAME:KEY:down|up]... [--board FILE] [--symbols] [--data DIR]
//                  [--out FILE]
//   isoblocks-shot --replay FILE [--symbols] [--data DIR] [--out FILE]
//
// --symbols draws the cells with their colour symbols, as the game's --symbols does.
//
// A key script has one event per line, "FRAME KEY down|up", applied before
// that frame (frames count from 0); '#' starts a comment. KEY is esc, alt,
// space, up, left, right, down or a decimal scancode. Events of the key
// scripts come before those of --key. The run stops after N frames or after
// the frame in which the game asked to quit, and the screen as it stands then
// is written (default isoblocks-shot.png).
//
// A board file sets settled cells before the first frame, so a scene need
// not be played up to: 21 lines for b = 0..20, each of 21 characters for
// a = 0..20, '.' for an empty cell and '1'..'5' for a colour; optional
// "Fallspeed N" and "NextBlockSpeed N" lines after them set the starting speeds.
//
// The game-over message is drawn over the last frame and then drawn over by
// the next one, so it would never be seen at the end of a run: when the game
// ends by a game over, the tool writes the screen as it stood while the
// message waited for Esc, and releases the wait itself by holding Esc.
//
// --replay runs a game recorded with `isoblocks --record FILE` (format in
// game/recording.h) to its end and writes its last frame; the recording
// brings its own seed, frame lengths and keys. It runs as fast as it can:
// recorded pauses and waits take no time. A recording cut short runs to its
// last whole line, with one line saying so.
//
// Exit status 0 when the picture was written (or --help asked for), 1 otherwise.
#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "game/assets.h"
#include "game/options.h"
#include "game/recording.h"
#include "gfx/platform/platform.h"
#include "replay/replay.h"

namespace {

// A --key value "FRAME:KEY:down|up" as an event; false when malformed.
bool ParseKeyOption(const std::string& value, KeyEvent* event) {
    std::string parts[3];
    std::istringstream fields(value);
    for (std::string& part : parts) std::getline(fields, part, ':');
    return ParseKeyEvent(parts[0], parts[1], parts[2], event);
}

// Accepts a finite number above zero, written as digits with an optional
// fraction and exponent: no leading '+' or blank, nothing after it. The
// message names what is wrong with anything else.
const CLI::Validator AboveZero(
    [](const std::string& value) {
        double number = 0;
        const char* end = value.data() + value.size();
        const auto [stop, status] = std::from_chars(value.data(), end, number);
        if (status == std::errc::result_out_of_range) return "out of range: " + value;
        if (status != std::errc() || stop != end || !std::isfinite(number))
            return "not a number: " + value;
        return number > 0 ? std::string() : "must be above 0, got " + value;
    },
    "ABOVE 0");

// A whole number in low..high written in plain decimal (CheckDecimal).
CLI::Validator Decimal(int64_t low, int64_t high) {
    return CLI::Validator([low, high](std::string& text) { return CheckDecimal(&text, low, high); },
                          "");
}

// An existing file; says nothing in the help beyond the option's FILE.
const CLI::Validator ReadableFile = CLI::Validator(CLI::ExistingFile).description("");

}  // namespace

int main(int argc, char** argv) {
    Replay replay;
    double frameMs = 20;
    std::vector<std::string> keyScripts, keyOptions;
    std::string board, data, recordingPath, output = "isoblocks-shot.png";

    CLI::App app{"Runs isoblocks on the headless backend and writes the screen as a PNG."};
    app.add_option("--seed", replay.seed, "seed of the random generator")
        ->transform(Decimal(0, 4294967295))
        ->capture_default_str();
    app.add_option("--frame-ms", frameMs, "milliseconds the clock advances before every frame")
        ->check(AboveZero)
        ->capture_default_str();
    app.add_option("--frames", replay.frames, "frames to run")
        ->transform(Decimal(1, 1'000'000'000))
        ->capture_default_str();
    app.add_option("--keys", keyScripts, "key script: lines of \"FRAME KEY down|up\"")
        ->check(ReadableFile)
        ->type_name("FILE");
    app.add_option("--key", keyOptions, "one key event")
        ->check(CLI::Validator(
            [](const std::string& value) {
                KeyEvent event;
                return ParseKeyOption(value, &event) ? std::string()
                                                     : "expected FRAME:KEY:down|up, got " + value;
            },
            ""))
        ->type_name("FRAME:KEY:down|up");
    const std::string side = std::to_string(PlayfieldSide);
    app.add_option("--board", board,
                   "board file: " + side + " lines of " + side + " cells, '.' or 1.." +
                       std::to_string(ColourCount))
        ->check(ReadableFile)
        ->type_name("FILE");
    CLI::Option* recorded =
        app.add_option("--replay", recordingPath, "a game recorded with isoblocks --record")
            ->check(ReadableFile)
            ->type_name("FILE");
    for (const char* scripted : {"--seed", "--frame-ms", "--frames", "--keys", "--key", "--board"})
        recorded->excludes(scripted);
    app.add_flag("--symbols", replay.symbols, "draw the cells with their colour symbols");
    app.add_option("--data", data, "folder of the game's art (default: data/ beside the tool)")
        ->type_name("DIR");
    app.add_option("--out", output, "PNG file to write")->type_name("FILE")->capture_default_str();
    // The parser reports a bad or missing value by throwing; it ends here,
    // printing the message (or the help) the parser made.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error) == 0 ? 0 : 1;
    }

    replay.frameSeconds = frameMs / 1000.0;
    std::string error;
    Recording recording;
    if (!recordingPath.empty() && !ReadRecording(recordingPath, &recording, &error)) {
        std::fprintf(stderr, "isoblocks-shot: %s\n", error.c_str());
        return 1;
    }
    const std::string cut = CutShortLine(recordingPath, recording);
    if (!cut.empty()) std::fprintf(stderr, "isoblocks-shot: %s\n", cut.c_str());
    for (const std::string& script : keyScripts) {
        if (!ReadKeyScript(script, &replay, &error)) {
            std::fprintf(stderr, "isoblocks-shot: %s\n", error.c_str());
            return 1;
        }
    }
    for (const std::string& value : keyOptions) {
        KeyEvent event;
        ParseKeyOption(value, &event);  // checked by the parser
        replay.events.push_back(event);
    }
    if (!board.empty() && !ReadBoardFile(board, &replay, &error)) {
        std::fprintf(stderr, "isoblocks-shot: %s\n", error.c_str());
        return 1;
    }
    if (!data.empty()) GameDataDirectory = data.back() == '/' ? data : data + "/";

    if (recordingPath.empty())
        RunReplay(replay);
    else
        RunRecording(recording, replay.symbols);
    const PictureStatus status = WriteReplayPicture(output);
    CloseScreen();
    if (status != PictureWritten)
        std::fprintf(stderr, "isoblocks-shot: cannot write %s: %s\n", output.c_str(),
                     PictureStatusText(status));
    return status == PictureWritten ? 0 : 1;
}
