// Writing a replay's picture: a path that cannot be written fails with a
// status and never removes what was at the path before.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "gfx/platform/platform.h"
#include "replay/replay.h"
#include "support/headless_screen.h"

namespace fs = std::filesystem;

namespace {

std::string Contents(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Writes the (blank) screen to path in a child process, which ends with the
// writer's status, so the screen opened here does not outlive the test; with
// closeFirst the screen is closed again before the write.
void ExpectWriteStatus(const fs::path& path, PictureStatus status, bool closeFirst = false) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            EnsureScreenOpen();
            if (closeFirst) CloseScreen();
            std::_Exit(WriteReplayPicture(path.string()));
        },
        testing::ExitedWithCode(int(status)), "")
        << path;
}

TEST(ReplayPicture, WritesAPngWhereThePathIsFree) {
    const fs::path folder = fs::path(testing::TempDir()) / "picture-free";
    fs::remove_all(folder);
    fs::create_directories(folder);
    ExpectWriteStatus(folder / "shot.png", PictureWritten);
    EXPECT_EQ(Contents(folder / "shot.png").substr(1, 3), "PNG");
    fs::remove_all(folder);
}

TEST(ReplayPicture, AfterTheScreenClosedThereIsNoneAndNoFileIsMade) {
    const fs::path folder = fs::path(testing::TempDir()) / "picture-closed";
    fs::remove_all(folder);
    fs::create_directories(folder);
    ExpectWriteStatus(folder / "shot.png", PictureNoScreen, true);
    EXPECT_FALSE(fs::exists(folder / "shot.png"));
    fs::remove_all(folder);
}

TEST(ReplayPicture, UnwritablePathLeavesWhatWasThereUntouched) {
    const fs::path folder = fs::path(testing::TempDir()) / "picture-unwritable";
    fs::remove_all(folder);
    fs::create_directories(folder);

    // A folder where the picture should go: opening it for writing fails,
    // and an empty folder would be removed by a plain remove().
    fs::create_directory(folder / "taken.png");
    ExpectWriteStatus(folder / "taken.png", PictureNotWritten);
    EXPECT_TRUE(fs::is_directory(folder / "taken.png"));

    // A path that opens but cannot be written, for the superuser too: a link
    // to the device that is always full. The link that was there stays.
    fs::create_symlink("/dev/full", folder / "full.png");
    ExpectWriteStatus(folder / "full.png", PictureNotWritten);
    EXPECT_TRUE(fs::is_symlink(folder / "full.png"));

    // A folder that does not exist: nothing is made.
    ExpectWriteStatus(folder / "missing" / "shot.png", PictureNotWritten);
    EXPECT_FALSE(fs::exists(folder / "missing"));
    fs::remove_all(folder);
}

}  // namespace
