// The program's own path, read from /proc/self/exe: the caption and the data
// folder come from it, and a link target too long for the buffer is unknown.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "gfx/platform/backend.h"
#include "gfx/platform/platform.h"

namespace {

TEST(ProgramPathTest, CaptionAndFolderNameThisExecutable) {
    const std::string directory = ProgramDirectory();
    ASSERT_FALSE(directory.empty());
    EXPECT_EQ(directory.back(), '/');
    EXPECT_EQ(ProgramName(), "isoblocks_tests_gfx");
    EXPECT_TRUE(std::filesystem::is_regular_file(directory + ProgramName()));
}

TEST(ProgramPathTest, ATargetThatFillsTheBufferIsUnknown) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("isoblocks_link_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string target = "/some/where/isoblocks";  // 21 bytes; need not exist
    const std::string link = (folder / "link").string();
    std::filesystem::create_symlink(target, link);
    struct Case {
        size_t bufferSize;
        std::string expected;
    } cases[] = {
        {target.size() + 1, target},  // room for the whole target and one byte more
        {target.size(), ""},          // filled: may have been cut short
        {target.size() - 1, ""},
        {1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadLinkTarget(link.c_str(), c.bufferSize), c.expected) << c.bufferSize;
    EXPECT_EQ(ReadLinkTarget((folder / "missing").c_str(), 4096), "");
    std::filesystem::remove_all(folder);
}

}  // namespace
