// Conformance: every file of the shared PNG suite and of the benchmark set
// decodes to the width, height and pixel hash listed in its EXPECTED.txt (or
// to null where the list says null, for the reason the list names), and every
// file of the must-fail folder decodes to null for the reason its list names.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "png/pixel_hash.h"
#include "png/png.h"

namespace {

namespace fs = std::filesystem;

// EXPECTED.txt: "FILE W H HASH" or "FILE null REASON".
std::map<std::string, std::string> ReadExpected(const fs::path& list) {
    std::map<std::string, std::string> expected;
    std::ifstream in(list);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string name, first, height, hash;
        if (!(fields >> name >> first)) continue;
        if (first == "null") {
            std::string reason;
            fields >> reason;
            expected[name] = "null " + reason;
        } else {
            fields >> height >> hash;
            expected[name] = first + " " + height + " " + hash;
        }
    }
    return expected;
}

// The shared lists name the reasons for a refusal in the suite's own words,
// each word the statuses that are its fault ("depth": a bit depth that does
// not fit the colour type, or no colour type at all); the must-fail list uses
// the decoder's names (PngStatusName). A file refused for any other reason
// than its listed one fails.
bool IsListedReason(PngStatus status, const std::string& word) {
    static const std::map<std::string, std::vector<PngStatus>> SuiteWords = {
        {"sig", {PngBadSignature}},
        {"crc", {PngCrcMismatch}},
        {"no-idat", {PngMissingIdat}},
        {"depth", {PngBadBitDepth, PngBadColourType}},
    };
    const auto suite = SuiteWords.find(word);
    if (suite == SuiteWords.end()) return word == PngStatusName(status);
    return std::find(suite->second.begin(), suite->second.end(), status) != suite->second.end();
}

void CheckFolderAgainstList(const fs::path& folder) {
    const auto expected = ReadExpected(folder / "EXPECTED.txt");
    ASSERT_FALSE(expected.empty()) << "no EXPECTED.txt in " << folder;
    size_t checked = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".png") continue;
        const std::string name = entry.path().filename().string();
        const auto listed = expected.find(name);
        ASSERT_NE(listed, expected.end()) << name << " is not listed in EXPECTED.txt";
        ImageBuffer* image = nullptr;
        const PngStatus status = LoadPngWithStatus(entry.path().string(), &image);
        // A refusal is described by its listed word when it is that reason.
        const std::string listedWord = listed->second.substr(listed->second.find(' ') + 1);
        const std::string got = image ? DescribeDecodedImage(image)
                                      : "null " + (IsListedReason(status, listedWord)
                                                       ? listedWord
                                                       : std::string(PngStatusName(status)));
        EXPECT_EQ(got, listed->second) << name;
        DestroyImage(image);
        ++checked;
    }
    EXPECT_EQ(checked, expected.size()) << "files listed in EXPECTED.txt are missing";
}

TEST(PngConformance, EverySuiteFileMatchesItsListedResult) {
    CheckFolderAgainstList(fs::path(ISOBLOCKS_TESTDATA_DIR) / "pngsuite");
}

TEST(PngConformance, EveryBenchmarkImageMatchesItsListedResult) {
    CheckFolderAgainstList(fs::path(ISOBLOCKS_TESTDATA_DIR) / "pngbench");
}

// Broken files kept as regression cases (hostile headers, former fuzzer
// finds), each with the reason it is refused for.
TEST(PngConformance, EveryMustFailFileIsRefusedForItsListedReason) {
    CheckFolderAgainstList(fs::path(ISOBLOCKS_SOURCE_DIR) / "tests/png/must-fail");
}

}  // namespace
