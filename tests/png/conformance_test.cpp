// Conformance: every file of the shared PNG suite and of the benchmark set
// decodes to the width, height and pixel hash listed in its EXPECTED.txt (or
// to null where the list says null, for the reason the list names), and every
// file of the must-fail folder decodes to null.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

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

// The lists name reasons in their own short words; each maps to ours.
std::string ListedReason(PngStatus status) {
    switch (status) {
        case PngBadSignature:
            return "sig";
        case PngCrcMismatch:
            return "crc";
        case PngBadHeader:
            return "depth";
        case PngMissingIdat:
            return "no-idat";
        default:
            return PngStatusName(status);
    }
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
        const std::string got =
            image ? DescribeDecodedImage(image) : "null " + ListedReason(status);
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

// Broken files kept as regression cases (hostile headers, former fuzzer finds).
TEST(PngConformance, EveryMustFailFileGivesNull) {
    const fs::path folder = fs::path(ISOBLOCKS_SOURCE_DIR) / "tests/png/must-fail";
    size_t checked = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".png") continue;
        ImageBuffer* image = LoadPngImage(entry.path().string());
        EXPECT_EQ(image, nullptr) << entry.path().filename();
        DestroyImage(image);
        ++checked;
    }
    EXPECT_GT(checked, 0u);
}

}  // namespace
