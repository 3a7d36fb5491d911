// The program's own path, from the system: the caption and the data folder
// come from it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gfx/platform/backend.h"
#include "gfx/platform/files.h"
#include "gfx/platform/platform.h"

namespace {

TEST(ProgramPathTest, CaptionAndFolderNameThisExecutable) {
    const std::string directory = ProgramDirectory();
    ASSERT_FALSE(directory.empty());
    EXPECT_EQ(directory.back(), '/');
    EXPECT_EQ(directory.find('\\'), std::string::npos) << directory;
    EXPECT_EQ(ProgramName(), "isoblocks_tests_gfx");
    // The file itself, with the extension the caption leaves out on Windows.
    const std::string file = directory + ProgramName();
    EXPECT_TRUE(std::filesystem::is_regular_file(FilePath(file)) ||
                std::filesystem::is_regular_file(FilePath(file + ".exe")))
        << file;
}

}  // namespace
