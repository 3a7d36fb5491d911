// Conformance: every file of the shared PNG suite and of the benchmark set
// decodes to the width, height and pixel hash listed in its EXPECTED.txt (or
// to null where the list says null), and every file of the must-fail folder
// decodes to null.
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

// EXPECTED.txt: "FILE W H HASH" or "FILE null reason".
std::map<std::string, std::string> ReadExpected(const fs::path& list) {
    std::map<std::string, std::string> expected;
    std::ifstream in(list);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string name, first, height, hash;
        if (!(fields >> name >> first)) continue;
        if (first == "null") {
            expected[name] = "null";
        } else {
            fields >> height >> hash;
            expected[name] = first + " " + height + " " + hash;
        }
    }
    return expected;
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
        ImageBuffer* image = LoadPngImage(entry.path().string());
        EXPECT_EQ(DescribeDecodedImage(image), listed->second) << name;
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
