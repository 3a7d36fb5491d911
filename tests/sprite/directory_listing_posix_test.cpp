// The sprite directory search when the directory fails part-way: a listing
// that cannot be finished registers nothing and LoadSprites returns 0, as for
// a directory without sprites; it never throws.
//
// The failure is made by standing in for the C library's readdir in this test
// program: once armed, the n-th call fails with ENOENT, which is what reading
// on from a directory that was removed meanwhile gives.
#include <dirent.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cerrno>

#include "sprite/registry.h"
#include "sprite_test_support.h"

namespace {

int ReaddirCallsBeforeFailure = 0;  // 0: never fail

}  // namespace

extern "C" struct dirent* readdir(DIR* directory) {
    using Readdir = struct dirent* (*)(DIR*);
    static const Readdir next = reinterpret_cast<Readdir>(dlsym(RTLD_NEXT, "readdir"));
    if (ReaddirCallsBeforeFailure > 0 && --ReaddirCallsBeforeFailure == 0) {
        errno = ENOENT;
        return nullptr;
    }
    return next(directory);
}

namespace {

using DirectoryListingTest = SpriteDirectoryTest;

TEST_F(DirectoryListingTest, FailedListingRegistersNothing) {
    for (const char* name : {"one", "two"}) {
        WritePng(dir.path() / (std::string(name) + ".png"), 2, 2,
                 std::vector<uint32_t>(4, 0xFF000000u));
        WriteText(dir.path() / (std::string(name) + ".spr"),
                  std::string("s\n") + name + "\nw\n2\nh\n2\no\n0\nh\nNONE\nd\nNONE\ns\nNONE\n");
    }
    // The listing reads six entries (".", "..", two sheets, two information
    // files) and then the end: a failure at any of these seven calls, the
    // first inside the opening of the directory and the others while stepping
    // through it.
    for (int failing = 1; failing <= 7; ++failing) {
        SCOPED_TRACE("failing call " + std::to_string(failing));
        FreeSprites();
        ReaddirCallsBeforeFailure = failing;
        int32_t count = -1;
        ::testing::internal::CaptureStdout();
        EXPECT_NO_THROW(count = LoadSprites(dir.prefix()));
        ::testing::internal::GetCapturedStdout();
        ReaddirCallsBeforeFailure = 0;
        EXPECT_EQ(count, 0);
        EXPECT_TRUE(SpriteRegistry.empty());
    }
    FreeSprites();
    EXPECT_EQ(LoadSprites(dir.prefix()), 2);
}

}  // namespace
