// The game's command line: what each option sets, and the command lines that
// end the program at once (help and version with 0, faults with 2).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/options.h"

namespace {

// Feeds made-up command lines to the game's option parser and checks what comes back. The tests
// reach the parser through Parse, which puts a program name in front of the words, calls
// ParseOptions and returns its verdict, exit code and filled options as one value. CheckDecimal is
// also called directly, so that its exact messages can be compared. Where printed text matters,
// the call to Parse sits between the start and the end of a gtest output capture.
struct Parsed {
    bool play;
    int exitCode;
    ProgramOptions options;
};

// The list is taken by value, so the inserted program name stays out of the caller's copy. No null
// pointer follows the last word: the parser has to go by the count.
Parsed Parse(std::vector<const char*> words) {
    words.insert(words.begin(), "isoblocks");
    // The braces set exitCode to 0, so it is defined even for command lines where the parser does
    // not write it.
    Parsed parsed{};
    parsed.play = ParseOptions(int(words.size()), words.data(), &parsed.options, &parsed.exitCode);
    return parsed;
}

// "isoblocks N.N\n" or "isoblocks N.N.N\n".
bool IsVersionLine(const std::string& line) {
    const std::string prefix = "isoblocks ";
    // The prefix test comes first and proves the line is not empty, which back() requires.
    if (line.rfind(prefix, 0) != 0 || line.back() != '\n') return false;
    // The final 1 is the newline: "isoblocks 1.2\n" has 14 characters, less 10 for the prefix and
    // 1, leaves the 3 of "1.2".
    const std::string number = line.substr(prefix.size(), line.size() - prefix.size() - 1);
    int dots = 0;
    for (size_t i = 0; i < number.size(); ++i) {
        if (number[i] == '.') {
            // A dot needs a digit on both sides: "1." fails at index 1 and "1..2" at index 2.
            // Testing i == 0 first keeps number[i - 1] inside the string.
            if (i == 0 || i + 1 == number.size() || number[i - 1] == '.') return false;
            ++dots;
        } else if (number[i] < '0' || number[i] > '9') {
            return false;
        }
    }
    return !number.empty() && (dots == 1 || dots == 2);
}

TEST(Options, NoArgumentsPlayWithTheDefaults) {
    const Parsed parsed = Parse({});
    EXPECT_TRUE(parsed.play);
    EXPECT_EQ(parsed.options.seed, NoSeed);
    EXPECT_EQ(parsed.options.window, WindowFromSettings);
    EXPECT_EQ(parsed.options.mute, 0);
    EXPECT_EQ(parsed.options.fpsLimit, PacingFromSettings);
    EXPECT_EQ(parsed.options.vsync, 0);
    EXPECT_TRUE(parsed.options.recordPath.empty());
    EXPECT_TRUE(parsed.options.replayPath.empty());
}

TEST(Options, EachOptionSetsItsField) {
    // 4294967295 is the largest seed accepted; one more is refused in the faults below.
    const Parsed parsed = Parse({"--seed", "4294967295", "--fullscreen", "--mute", "--fps-limit",
                                 "120", "--record", "game.txt"});
    ASSERT_TRUE(parsed.play);
    EXPECT_EQ(parsed.options.seed, 4294967295);
    EXPECT_EQ(parsed.options.window, WindowFullScreen);
    // Switches that are on read -1, not 1; off is 0.
    EXPECT_EQ(parsed.options.mute, -1);
    EXPECT_EQ(parsed.options.fpsLimit, 120);
    EXPECT_EQ(parsed.options.recordPath, "game.txt");
    EXPECT_EQ(Parse({"--window"}).options.window, WindowWindowed);
    EXPECT_EQ(Parse({"--fps-limit", "0"}).options.fpsLimit, 0);  // back to unpaced
    // --vsync also sets the frame limit to 0 instead of leaving PacingFromSettings, and combining
    // it with --fps-limit is a fault.
    const Parsed vsync = Parse({"--vsync"});
    EXPECT_EQ(vsync.options.vsync, -1);
    EXPECT_EQ(vsync.options.fpsLimit, 0);
    EXPECT_EQ(Parse({"--seed", "0"}).options.seed, 0);
    EXPECT_EQ(Parse({"--symbols"}).options.symbols, -1);
    // -1 lies outside 0..100, so a missing option differs from a real volume of 0.
    EXPECT_EQ(Parse({}).options.volume, -1) << "no --volume: the settings decide";
    EXPECT_EQ(Parse({"--volume", "0"}).options.volume, 0);
    EXPECT_EQ(Parse({"--volume", "100"}).options.volume, 100);
    // --replay needs a file that is there.
    const Parsed replay = Parse({"--replay", ISOBLOCKS_SOURCE_DIR "/CMakeLists.txt"});
    EXPECT_TRUE(replay.play);
    EXPECT_EQ(replay.options.replayPath, ISOBLOCKS_SOURCE_DIR "/CMakeLists.txt");
}

// Every number is plain decimal: leading zeros are not octal, a base prefix
// or a sign is refused, and the message says which of the two went wrong.
TEST(Options, NumbersArePlainDecimal) {
    // Read as octal, "010" would give 8.
    EXPECT_EQ(Parse({"--seed", "010"}).options.seed, 10);
    EXPECT_EQ(Parse({"--seed", "08"}).options.seed, 8);
    EXPECT_EQ(Parse({"--seed", "0004294967295"}).options.seed, 4294967295);
    EXPECT_EQ(Parse({"--fps-limit", "0100"}).options.fpsLimit, 100);
    EXPECT_EQ(Parse({"--volume", "010"}).options.volume, 10);
    const struct {
        const char* value;
        // 64 bits hold the whole seed range. The longest value below exceeds even these, yet must
        // be reported as out of range.
        int64_t low, high;
        const char* message;
    } refused[] = {
        {"0x10", 0, 4294967295, "\"0x10\" is not a number"},
        {"abc", 0, 4294967295, "\"abc\" is not a number"},
        {"+5", 0, 4294967295, "\"+5\" is not a number"},
        {"1e3", 0, 4294967295, "\"1e3\" is not a number"},
        {" 5", 0, 4294967295, "\" 5\" is not a number"},
        {"", 0, 4294967295, "\"\" is not a number"},
        {"4294967296", 0, 4294967295, "\"4294967296\" is out of range 0..4294967295"},
        {"99999999999999999999999", 0, 4294967295,
         "\"99999999999999999999999\" is out of range 0..4294967295"},
        {"-1", 0, 4294967295, "\"-1\" is out of range 0..4294967295"},
        {"0", 1, 1000, "\"0\" is out of range 1..1000"},
    };
    for (const auto& test : refused) {
        // CheckDecimal gets a pointer to the text, so each value goes in as a separate string that
        // can be compared afterwards.
        std::string text = test.value;
        EXPECT_EQ(CheckDecimal(&text, test.low, test.high), test.message);
        EXPECT_EQ(text, test.value) << "a refused value is left as it was";
    }
}

TEST(Options, HelpAndVersionEndWithZero) {
    for (const char* word : {"--help", "-h", "--version"}) {
        // gtest allows one capture of a stream at a time, so each round must collect its output
        // before the next begins.
        testing::internal::CaptureStdout();
        const Parsed parsed = Parse({word});
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(parsed.play) << word;
        EXPECT_EQ(parsed.exitCode, 0) << word;
        if (std::string(word) == "--version")
            EXPECT_TRUE(IsVersionLine(out)) << out;
        else
            EXPECT_NE(out.find("Space"), std::string::npos) << "the controls are in the help";
    }
}

TEST(Options, FaultsEndWithTwoAndTheUsageOnStandardError) {
    // The rows that pair --replay with --record or --seed name a file that exists, so the refusal
    // comes from the combination and not from a missing file.
    const std::vector<std::vector<const char*>> faults = {
        {"--bogus"},
        {"extra"},
        {"--seed"},
        {"--seed", "-1"},
        {"--seed", "4294967296"},
        {"--seed", "12x"},
        {"--seed", "0x10"},
        {"--fps-limit", "-1"},
        {"--fps-limit", "1001"},
        {"--vsync", "--fps-limit", "60"},
        {"--fps-limit", "fast"},
        {"--volume", "101"},
        {"--volume", "loud"},
        {"--fullscreen", "--window"},
        {"--record", "a.txt", "--replay", ISOBLOCKS_SOURCE_DIR "/CMakeLists.txt"},
        {"--seed", "3", "--replay", ISOBLOCKS_SOURCE_DIR "/CMakeLists.txt"},
        {"--replay", "/nonexistent/recording.txt"},
    };
    for (const auto& words : faults) {
        testing::internal::CaptureStderr();
        const Parsed parsed = Parse(words);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(parsed.play) << words[0];
        EXPECT_EQ(parsed.exitCode, 2) << words[0];
        // Position 0 means nothing may be printed ahead of the fault message; the usage text can
        // follow anywhere after it.
        EXPECT_EQ(err.rfind("isoblocks: ", 0), 0u) << err;
        EXPECT_NE(err.find("Usage: isoblocks"), std::string::npos) << err;
    }
}

}  // namespace
