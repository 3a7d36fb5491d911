// The command line: CLI11 parses it into ProgramOptions.
#include "game/options.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <limits>

#include "gfx/decimal.h"
#include "gfx/excerpt.h"

// ISOBLOCKS_VERSION: the project's version, passed by the build (game/CMakeLists.txt).

ProgramOptions Options;

namespace {

// Fixed text that DescribeOptions sets as the footer, so it ends both the --help output and the
// usage printed after a bad command line. Bindings changed in the settings file do not alter it.
constexpr const char* Controls =
    "Controls:\n"
    "  Arrow keys   move the block (two together: diagonally)\n"
    "  Alt          turn the block\n"
    "  Space        drop the block\n"
    "  P            pause and go on\n"
    "  M            sound effects off and on\n"
    "  F11          full screen and back\n"
    "  Enter        play again at the game-over message\n"
    "  Esc          quit (stops a replay)\n"
    "Other keys and gamepad buttons can be bound in the settings file\n"
    "(~/.config/isoblocks/settings.ini), one line per action in a [keys] or\n"
    "[gamepad] section, with SDL's key or controller button names:\n"
    "  [keys]\n"
    "  turn = X, Left Alt\n"
    "  [gamepad]\n"
    "  drop = a\n"
    "Actions: left, right, up, down, turn, drop, pause, mute, quit, play again,\n"
    "full screen. An action not named keeps the keys above.\n";

// A CLI11 check of a decimal number in low..high (CheckDecimal).
CLI::Validator Decimal(int64_t low, int64_t high) {
    // CLI11 takes an empty result as a pass and any other text as the error. The lambda takes the
    // text by reference and transform keeps what it writes there, so 010 reaches the number
    // conversion as 10. The empty description adds nothing to the N shown in the help.
    return CLI::Validator([low, high](std::string& text) { return CheckDecimal(&text, low, high); },
                          "");
}

// Fills app with the options; the parsed values land in *options.
void DescribeOptions(CLI::App& app, ProgramOptions* options) {
    app.set_version_flag("--version", "isoblocks " ISOBLOCKS_VERSION, "print the version and exit");
    app.footer(Controls);
    app.add_option("--seed", options->seed,
                   "seed of the random generator, for a game that can be played again")
        ->transform(Decimal(0, std::numeric_limits<uint32_t>::max()))
        ->type_name("N");
    CLI::Option* fullScreen = app.add_flag_callback(
        "--fullscreen", [options] { options->window = WindowFullScreen; }, "start full screen");
    CLI::Option* window = app.add_flag_callback(
        "--window", [options] { options->window = WindowWindowed; }, "start in a window");
    // CLI11 records an exclusion on both options, so one call refuses the pair in either order.
    fullScreen->excludes(window);
    app.add_flag_callback(
        "--mute", [options] { options->mute = -1; }, "start with the sound effects off");
    CLI::Option* fpsLimit =
        app.add_option("--fps-limit", options->fpsLimit,
                       "frames per second at most, the loop sleeping between frames; 0: as "
                       "fast as it can (the default); kept for the next runs")
            ->transform(Decimal(0, MaxFramesPerSecond))
            ->type_name("N");
    app.add_flag_callback(
           "--vsync",
           [options] {
               options->vsync = -1;
               // The field starts as PacingFromSettings; 0 marks the pacing as chosen here, so the
               // kept limit does not apply. --fps-limit cannot overwrite it, as the two exclude
               // each other.
               options->fpsLimit = 0;
           },
           "frames at the display's refresh rate; kept for the next runs")
        ->excludes(fpsLimit);
    app.add_flag_callback(
        "--symbols", [options] { options->symbols = -1; },
        "mark each colour's cells with a symbol of their own");
    app.add_option("--volume", options->volume, "loudness of the sound effects, 0..100")
        ->transform(Decimal(0, MaxVolume))
        ->type_name("N");
    CLI::Option* record =
        app.add_option("--record", options->recordPath, "record the game into FILE")
            ->type_name("FILE");
    // A missing file is refused during parsing, before any window opens. Clearing the check's
    // description keeps the help at plain FILE.
    CLI::Option* replay =
        app.add_option("--replay", options->replayPath, "play back the game recorded in FILE")
            ->check(CLI::Validator(CLI::ExistingFile).description(""))
            ->type_name("FILE");
    record->excludes(replay);
    // A recording carries its own seed.
    app.get_option("--seed")->excludes(replay);
}

}  // namespace

std::string CheckDecimal(std::string* text, int64_t low, int64_t high) {
    const std::string range =
        " is out of range " + std::to_string(low) + ".." + std::to_string(high);
    // A lone "-" does not count as negative, so the digit search below starts at it and reports
    // "not a number".
    const bool negative = text->size() > 1 && (*text)[0] == '-';
    const size_t digits = text->find_first_not_of("0123456789", negative ? 1 : 0);
    // The empty text needs its own test, since a search in it finds no wrong character either.
    if (text->empty() || digits != std::string::npos) return Excerpt(*text) + " is not a number";
    int64_t value = 0;
    // A minus before digits is a number, but refused whatever low is: "-5" gives "out of range",
    // and so does "-0".
    if (negative || !ReadDecimal(*text, low, high, &value)) return Excerpt(*text) + range;
    *text = std::to_string(value);
    return std::string();
}

std::string UsageText() {
    // The options bind to this object's fields by address, so it is declared before app and
    // outlives it. Nothing is parsed, so it keeps its defaults.
    ProgramOptions unused;
    CLI::App app{"A falling-block puzzle on an isometric board.", "isoblocks"};
    DescribeOptions(app, &unused);
    return app.help();
}

bool ParseOptions(int argc, const char* const* argv, ProgramOptions* options, int* exitCode) {
    CLI::App app{"A falling-block puzzle on an isometric board.", "isoblocks"};
    // Fields whose options are not given keep their defaults, such as NoSeed or volume -1, which
    // later tell "not given" from a real 0.
    DescribeOptions(app, options);
    // The parser reports help, the version and every fault by throwing; each
    // ends here as a status.
    try {
        // CLI11 derives the help and version exceptions from ParseError, so their handlers must
        // stand before the general one; otherwise --help would end with status 2 on standard
        // error.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(app.help().c_str(), stdout);
        *exitCode = 0;
        return false;
    } catch (const CLI::CallForVersion&) {
        std::printf("isoblocks %s\n", ISOBLOCKS_VERSION);
        *exitCode = 0;
        return false;
    } catch (const CLI::ParseError& error) {
        std::fprintf(stderr, "isoblocks: %s\n\n%s", error.what(), app.help().c_str());
        *exitCode = 2;
        return false;
    }
    *exitCode = 0;
    return true;
}
