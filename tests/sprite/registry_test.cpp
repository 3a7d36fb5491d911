// LoadSprites over fixture directories: which files register, cutting sheets
// into frames, DepthImages and shadows, lookups, and the failure paths.
#include <gtest/gtest.h>

#include <functional>

#include "sprite/depth.h"
#include "sprite/registry.h"
#include "sprite_test_support.h"

namespace {

// Each test writes PNG sheets and information files into a temporary folder, loads them through
// LoadSprites and reads the result back by name and frame number. Info and WriteSheet produce the
// input, and the fixture's Load and Frame wrap the load and the lookup. All tests share the global
// SpriteRegistry, so the fixture empties it around each one, and tests that load several times
// empty it between rounds. A frame number is row * 25 + column, however few columns the sheet has.
// The last test reads the game's own sprite folder instead of a temporary one.
constexpr uint32_t Key = 0xFFFF00FF;

// An information file; `tail` holds the lines from the height keyword on.
std::string Info(const std::string& sheet, const std::string& width, const std::string& height,
                 const std::vector<std::string>& tail = {"NONE", "", "NONE", "", "NONE"},
                 int offset = 0) {
    std::string text = "sheet\n" + sheet + "\nwidth\n" + width + "\nheight\n" + height +
                       "\noffset\n" + std::to_string(offset) + "\nheight source\n";
    for (const std::string& line : tail) text += line + "\n";
    return text;
}

// A sheet of columns x rows cells of w x h with one-pixel separators (and a
// closing separator when `closed`); cell (r, c) is filled by colour(r, c).
void WriteSheet(const std::filesystem::path& path, int columns, int rows, int w, int h, bool closed,
                const std::function<uint32_t(int r, int c, int x, int y)>& colour) {
    // Each cell takes one extra pixel for its separator, and an open sheet drops the last one: 5 x
    // 3 cells of 3 x 2 give 5 * 4 - 1 = 19 by 3 * 3 - 1 = 8 pixels.
    const int sheetW = columns * (w + 1) - (closed ? 0 : 1),
              sheetH = rows * (h + 1) - (closed ? 0 : 1);
    // The separators are never written below, so they keep this opaque black.
    std::vector<uint32_t> pixels(size_t(sheetW) * sheetH, 0xFF000000);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    // The step from cell to cell is the cell size plus the separator. In the 19
                    // pixel wide sheet of 3 x 2 cells, cell (1, 3) starts at 3 * 19 + 3 * 4 = 69.
                    pixels[size_t(r * (h + 1) + y) * sheetW + c * (w + 1) + x] = colour(r, c, x, y);
                }
            }
        }
    }
    WritePng(path, sheetW, sheetH, pixels);
}

// Makes a colour that names its cell, so a frame cut from the wrong place shows up as a wrong
// value: row 2, column 3 gives 0xFF000203. Both numbers must stay below 256 to keep clear of each
// other and of the alpha.
uint32_t CellColour(int r, int c) {
    return 0xFF000000u | uint32_t(r << 8 | c);
}

class RegistryTest : public EngineTest {
protected:
    // The base set-up runs first, and the registry is then emptied so that index 0 is the first
    // sprite of this test.
    void SetUp() override {
        EngineTest::SetUp();
        FreeSprites();
    }
    // The sprites go before the base class takes down what it set up, the reverse of SetUp.
    void TearDown() override {
        FreeSprites();
        EngineTest::TearDown();
    }

    // LoadSprites with its printed lines in `printed`.
    int32_t Load(std::string* printed = nullptr) {
        ::testing::internal::CaptureStdout();
        const int32_t count = LoadSprites(dir.prefix());
        // The capture has to be ended even when the caller wants no text, since gtest allows only
        // one capture of stdout at a time.
        const std::string out = ::testing::internal::GetCapturedStdout();
        if (printed) *printed = out;
        return count;
    }

    // The frame starts zeroed, so its pointers are null until GetSpriteFrame fills them in.
    // Callers test those pointers to learn whether a frame exists.
    SpriteFrame Frame(const char* name, int32_t number) {
        SpriteFrame frame{};
        GetSpriteFrame(&frame, name, number);
        return frame;
    }

    TempDir dir;
};

TEST_F(RegistryTest, OnlyOrdinaryInfoFilesRegister) {
    std::filesystem::create_directory(dir.path() / "folder.spr");
    // The sheet it names does not exist, so picking this file up would leave an entry behind and
    // print an error.
    WriteText(dir.path() / ".hidden.spr", Info("missing", "8", "8"));
    WriteText(dir.path() / "notes.txt", "");
    EXPECT_EQ(Load(), 0);
    // A count of 0 is not enough: a load stopped by a bad sheet also returns 0, but it leaves its
    // entry in the registry.
    EXPECT_TRUE(SpriteRegistry.empty());

    TempDir other;
    EXPECT_EQ(LoadSprites((other.path() / "absent/").string()), 0);
    EXPECT_TRUE(SpriteRegistry.empty());
}

// Names are stored in upper case and end at the first dot, so Tree.old.spr and tree.spr both
// become TREE. Lookup ignores case but wants the whole name: "blocks" and "TREE.OLD" find nothing.
// Capitals sort before small letters, which puts Tree.old.spr ahead of tree.spr.
TEST_F(RegistryTest, NamesAndLookups) {
    WriteSheet(dir.path() / "sheet.png", 1, 1, 4, 4, false,
               [](int, int, int, int) { return 0xFF102030u; });
    // Mixed case on disk: the file the listing found is the one read.
    WriteText(dir.path() / "Block.spr", Info("sheet", "4", "4"));
    WriteText(dir.path() / "tree.spr", Info("sheet", "4", "4"));
    WriteText(dir.path() / "Tree.old.spr", Info("sheet", "2", "2"));
    WriteText(dir.path() / "upper.SPR", Info("sheet", "4", "4"));
    std::string printed;
    ASSERT_EQ(Load(&printed), 4);
    EXPECT_EQ(printed, "");
    // Sorted by file name: Block.spr, Tree.old.spr, tree.spr, upper.SPR.
    ASSERT_EQ(SpriteRegistry.size(), 4u);
    EXPECT_EQ(SpriteRegistry[0].name, "BLOCK");
    EXPECT_EQ(SpriteRegistry[0].frameWidth, 4);
    struct Case {
        const char* name;
        int32_t index;
    };
    for (const Case& c :
         {Case{"block", 0}, Case{"Block", 0}, Case{"BLOCK", 0}, Case{"tree", 1}, Case{"upper", 3},
          Case{"blocks", -1}, Case{"", -1}, Case{"TREE.OLD", -1}}) {
        EXPECT_EQ(FindSprite(c.name), c.index) << c.name;
    }
    // The first of two equal names wins: Tree.old.spr, cut in 2 x 2 cells.
    EXPECT_EQ(Frame("tree", 0).image->width, 2u);

    // Frame numbers run from 0 to 24 * 25 + 24 = 624, so 625 is the first one past the end.
    for (const int32_t number : {-1, 625, 1000000}) {
        const SpriteFrame f = Frame("block", number);
        EXPECT_EQ(f.image, nullptr);
        EXPECT_EQ(f.depthImage, nullptr);
        EXPECT_EQ(f.shadowImage, nullptr);
    }
    const SpriteFrame unknown = Frame("nothing", 0);
    EXPECT_EQ(unknown.image, nullptr);
    EXPECT_EQ(unknown.depthImage, nullptr);
}

// The last column is width / 33 - 1, rounded. 98 gives 1.97, so index 2 and three cells; 32 gives
// -0.03, so index 0 and one cell; 16 gives -0.52, so -1 and none. 83 gives 1.52 and asks for index
// 2, but that cell would span pixels 66 to 97; 82 gives 1.48 and stops at index 1.
TEST_F(RegistryTest, ColumnsOfASheet) {
    struct Case {
        int sheetWidth;
        int columns;  // frames in row 0
    };
    // Frame width 32: 98 and 99 hold three cells, 32 one, 16 none; at 83 the
    // rounding asks for a third cell that does not fit.
    for (const Case& c :
         {Case{98, 3}, Case{99, 3}, Case{32, 1}, Case{16, 0}, Case{83, 2}, Case{82, 2}}) {
        SCOPED_TRACE(c.sheetWidth);
        // Each round loads a sprite of the same name, and the first of equal names wins, so an
        // entry left from the previous width could answer the lookups.
        FreeSprites();
        std::vector<uint32_t> pixels(size_t(c.sheetWidth) * 4);
        // Each pixel holds its own x, so a frame's corners tell where it was cut: column 2 must
        // run from 66 to 97.
        for (int x = 0; x < c.sheetWidth; ++x) {
            for (int y = 0; y < 4; ++y)
                pixels[size_t(y) * c.sheetWidth + x] = 0xFF000000u | uint32_t(x);
        }
        WritePng(dir.path() / "wide.png", c.sheetWidth, 4, pixels);
        WriteText(dir.path() / "wide.spr", Info("wide", "32", "4"));
        ASSERT_EQ(Load(), 1);
        for (int column = 0; column < 25; ++column) {
            const SpriteFrame f = Frame("wide", column);
            ASSERT_EQ(f.image != nullptr, column < c.columns) << "column " << column;
            if (f.image) {
                EXPECT_EQ(At32(f.image, 0, 0), 0xFF000000u | uint32_t(column * 33));
                EXPECT_EQ(At32(f.image, 31, 3), 0xFF000000u | uint32_t(column * 33 + 31));
            }
        }
    }
}

// The last index is side / (cell + 1) - 1 rounded half to even: with one-pixel
// cells, sheets of 3, 5, 7 and 9 pixels end at 0.5, 1.5, 2.5 and 3.5, so they
// hold 1, 3, 3 and 5 cells, across and down alike.
TEST_F(RegistryTest, LastCellIndexRoundsHalfToEven) {
    struct Case {
        int side;
        int cells;
    };
    for (const Case& c : {Case{3, 1}, Case{5, 3}, Case{7, 3}, Case{9, 5}}) {
        for (const bool across : {true, false}) {
            SCOPED_TRACE(std::to_string(c.side) + (across ? " across" : " down"));
            FreeSprites();
            // The entry is made by hand to test the cutting without any files. The registry was
            // just emptied, so this is index 0, the one passed to CutSpriteSheet.
            SpriteSet& sprite = SpriteRegistry.emplace_back();
            sprite.name = "DOTS";
            sprite.frameWidth = 1;
            sprite.frameHeight = 1;
            // The other side is 2 pixels: one cell either way.
            OwnedImage sheet = MakeImage32(across ? c.side : 2, across ? 2 : c.side, 0xFF000000u);
            CutSpriteSheet(0, sheet.get());
            for (int k = 0; k < SheetCells; ++k) {
                // Going down stays in column 0, where the frame numbers are a whole row apart.
                const int m = across ? k : k * SheetCells;
                // At 7 pixels a fourth cell would still fit at pixel 6, but 2.5 rounds to 2 and
                // the cut ends after three.
                EXPECT_EQ(SpriteRegistry[0].frames[m] != nullptr, k < c.cells) << "cell " << k;
            }
        }
    }
}

// A name may lead into a subfolder of the sprite directory.
TEST_F(RegistryTest, SheetInASubfolder) {
    std::filesystem::create_directory(dir.path() / "art");
    // Two dots inside a name are not a step to the parent folder, so this one is accepted while
    // "../s" in FailuresOfOneSprite is refused.
    WritePng(dir.path() / "art" / "a..b.png", 4, 4, std::vector<uint32_t>(16, 0xFF102030u));
    WriteText(dir.path() / "sub.spr", Info("art/a..b", "4", "4"));
    ASSERT_EQ(Load(), 1);
    const SpriteFrame f = Frame("sub", 0);
    ASSERT_NE(f.image, nullptr);
    EXPECT_EQ(At32(f.image, 3, 3), 0xFF102030u);
}

TEST_F(RegistryTest, FrameNumbersEmptyCellsAndPixels) {
    // 5 columns x 3 rows of 3 x 2 cells without a closing separator.
    WriteSheet(dir.path() / "grid.png", 5, 3, 3, 2, false, [](int r, int c, int x, int y) {
        if (r == 0 && c == 1) return Key;  // empty cell
        if (r == 0 && c == 2)
            return x == 1 && y == 1 ? 0x00FF00FFu : Key;     // one clear magenta pixel
        // Only the left column of this cell is half transparent; its other pixels fall through to
        // the cell colour, which the loop below reads at (2, 1).
        if (r == 0 && c == 3 && x == 0) return 0x80123456u;  // half alpha is kept
        return CellColour(r, c);
    });
    WriteText(dir.path() / "grid.spr", Info("grid", "3", "2"));
    ASSERT_EQ(Load(), 1);

    // These are the filled cells at both ends of each row: 28 is row 1, column 3, and 54 is row 2,
    // column 4.
    for (const int number : {0, 3, 4, 25, 28, 50, 54}) {
        const SpriteFrame f = Frame("grid", number);
        ASSERT_NE(f.image, nullptr) << number;
        ASSERT_NE(f.depthImage, nullptr) << number;
        EXPECT_EQ(f.shadowImage, nullptr);
        EXPECT_EQ(f.image->width, 3u);
        EXPECT_EQ(f.image->height, 2u);
        EXPECT_EQ(At32(f.image, 2, 1), CellColour(number / 25, number % 25)) << number;
        // No source writes the halves: they keep the fill, depth 255 and height -1.
        EXPECT_EQ(At32(f.depthImage, 1, 1), 0xFFFF00FFu);
    }
    EXPECT_EQ(At32(Frame("grid", 28).image, 0, 0), CellColour(1, 3));
    EXPECT_EQ(At32(Frame("grid", 50).image, 0, 0), CellColour(2, 0));
    EXPECT_EQ(At32(Frame("grid", 3).image, 0, 1), 0x80123456u);

    const SpriteFrame empty = Frame("grid", 1);
    EXPECT_EQ(empty.image, nullptr);
    EXPECT_EQ(empty.depthImage, nullptr);
    EXPECT_EQ(empty.shadowImage, nullptr);
    // A single pixel that differs from Key, here in its alpha alone, is enough for the cell to
    // count as a frame.
    const SpriteFrame clear = Frame("grid", 2);
    ASSERT_NE(clear.image, nullptr);
    EXPECT_EQ(At32(clear.image, 1, 1), 0x00FF00FFu);
    EXPECT_EQ(At32(clear.image, 0, 0), Key);
    EXPECT_EQ(Frame("grid", 5).image, nullptr);   // column 5 does not exist
    EXPECT_EQ(Frame("grid", 75).image, nullptr);  // nor row 3
}

TEST_F(RegistryTest, CellsBeyondTheTwentyFifthColumnAreDropped) {
    // The sheet is 27 * 3 = 81 pixels wide, so the rounding gives 81 / 3 - 1 = 26 and all 27 cells
    // fit. Only the limit of 25 per row holds the cut back; without it column 25 would land on
    // frame 25, which belongs to row 1.
    WriteSheet(dir.path() / "long.png", 27, 1, 2, 2, true,
               [](int r, int c, int, int) { return CellColour(r, c); });
    WriteText(dir.path() / "long.spr", Info("long", "2", "2"));
    ASSERT_EQ(Load(), 1);
    EXPECT_EQ(At32(Frame("long", 24).image, 0, 0), CellColour(0, 24));
    EXPECT_EQ(Frame("long", 25).image, nullptr);  // row 1, column 0: not column 25
}

TEST_F(RegistryTest, AutoHalvesAndSingleShadow) {
    WriteSheet(dir.path() / "auto.png", 2, 1, 4, 6, false,
               [](int, int, int x, int y) { return x == 3 && y == 5 ? 0x00FF00FFu : 0xFF445566u; });
    // The shadow image is 3 x 2 while the cells are 4 x 6: it keeps its own size and is not cut.
    WritePng(dir.path() / "drop.png", 3, 2, std::vector<uint32_t>(6, 0xFF000000));
    WriteText(dir.path() / "auto.spr",
              Info("auto", "4", "6", {"AUTO", "", "AUTO", "", "SINGLEIMAGE", "drop"}, 2));
    ASSERT_EQ(Load(), 1);
    for (const int number : {0, 1}) {
        const SpriteFrame f = Frame("auto", number);
        ASSERT_NE(f.depthImage, nullptr);
        for (int y = 0; y < 6; ++y) {
            // The offset of 2 is taken from the row, and only the depth stops at 0: row 0 gives
            // height -2 and depth 0, row 5 gives 3 and 3.
            EXPECT_EQ(At32(f.depthImage, 0, y), DepthPixel(y - 2, std::max(y - 2, 0))) << y;
        }
        // The pixel with zero alpha gets the marker in both halves, although its row would
        // otherwise give 3 and 3.
        EXPECT_EQ(At32(f.depthImage, 3, 5), DepthPixel(DepthMarker, DepthMarker));
        ASSERT_NE(f.shadowImage, nullptr);
        EXPECT_EQ(f.shadowImage->width, 3u);
    }
    // Every frame has its own copy of a single shadow image.
    EXPECT_NE(Frame("auto", 0).shadowImage, Frame("auto", 1).shadowImage);
    const SpriteSet& sprite = SpriteRegistry[0];
    // The flag is -1 when set, so a comparison with 1 would fail.
    EXPECT_EQ(sprite.hasShadow, -1);
    EXPECT_EQ(sprite.shadowWidth, 3);
    EXPECT_EQ(sprite.shadowHeight, 2);
}

TEST_F(RegistryTest, UnloadableSheetStopsTheLoad) {
    WriteSheet(dir.path() / "good.png", 1, 1, 2, 2, false,
               [](int, int, int, int) { return 0xFF000000u; });
    WriteText(dir.path() / "a.spr", Info("good", "2", "2"));
    WriteText(dir.path() / "b.spr", Info("missing", "2", "2"));
    WriteText(dir.path() / "c.spr", Info("good", "2", "2"));
    std::string printed;
    // One unloadable sheet turns the whole result into 0, although sprite a was loaded before it.
    EXPECT_EQ(Load(&printed), 0);
    EXPECT_EQ(printed, "Error loading png file " + dir.prefix() + "missing.png (unreadable)\n");
    // The sprites registered so far stay; the search ended at b.
    ASSERT_EQ(SpriteRegistry.size(), 2u);
    EXPECT_NE(Frame("a", 0).image, nullptr);
    EXPECT_EQ(FindSprite("c"), -1);
}

// Two kinds of failure are told apart. A frame size that cannot be cut, or that no cell of the
// sheet fits, still counts the sprite and gives 1; a sheet that is missing, refused or undecodable
// gives 0. In every case the entry is registered and has no frames.
TEST_F(RegistryTest, FailuresOfOneSprite) {
    struct Case {
        const char* name;
        std::string info;
        int32_t count;
        std::string printed;
    };
    WriteSheet(dir.path() / "s.png", 2, 2, 4, 4, false,
               [](int, int, int, int) { return 0xFF000000u; });
    // The file is there but does not decode, so the reason in brackets differs from the
    // "unreadable" of a missing file.
    WriteText(dir.path() / "broken.png", "\x89PNG but not really");
    const Case cases[] = {
        {"frame width 0", Info("s", "0", "4"), 1,
         "Error: frame size 0 x 4 of sprite ONE cannot be cut\n"},
        {"no numbers at all", Info("s", "", ""), 1,
         "Error: frame size 0 x 0 of sprite ONE cannot be cut\n"},
        {"negative height", Info("s", "4", "-3"), 1,
         "Error: frame size 4 x -3 of sprite ONE cannot be cut\n"},
        {"cells larger than the sheet", Info("s", "400", "400"), 1, ""},
        {"huge cells", Info("s", "2000000000", "2000000000"), 1, ""},
        {"empty info file", "", 0,
         "Error: one.spr line 10: \"\" is not a height source (NONE, AUTO, SINGLEIMAGE or "
         "IMAGESHEET)\nError loading png file: one.spr names no image sheet\n"},
        {"sheet outside the directory", Info("../s", "4", "4"), 0,
         "Error: one.spr line 2: \"../s\" names a file outside the sprite folder\n"
         "Error loading png file: one.spr names no image sheet\n"},
        {"sheet that does not decode", Info("broken", "4", "4"), 0,
         "Error loading png file " + dir.prefix() + "broken.png (too-short)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreeSprites();
        WriteText(dir.path() / "one.spr", c.info);
        std::string printed;
        EXPECT_EQ(Load(&printed), c.count);
        EXPECT_EQ(printed, c.printed);
        ASSERT_EQ(SpriteRegistry.size(), 1u);
        for (int m = 0; m < MaxFrames; ++m) ASSERT_EQ(SpriteRegistry[0].frames[m], nullptr);
    }
}

}  // namespace

namespace {

// The game's own art, as the game loads it at start-up: every frame the
// game fetches is there, with a DepthImage of its size.
TEST_F(RegistryTest, TheGamesSpritesLoad) {
    ::testing::internal::CaptureStdout();
    // Load is tied to the temporary folder, so this test captures the output itself.
    const int32_t count = LoadSprites(std::string(ISOBLOCKS_SOURCE_DIR) + "/data/sprites/");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_GE(count, 5);
    struct Needed {
        const char* name;
        std::vector<int32_t> frames;
        bool shadow;
    };
    // The border frames trace a diamond on the sheet, clockwise from its left corner: 50 is row 2,
    // column 0; 26 is row 1, column 1; 2 is row 0, column 2; and so on round to 76 at row 3,
    // column 1.
    const Needed needed[] = {
        {"bottom", {0}, false},
        {"block", {0, 1, 2, 3, 4}, true},
        {"border", {50, 26, 2, 28, 54, 78, 102, 76}, false},
        {"glow", {0}, false},
        {"glow2", {0, 1, 2, 3}, false},
    };
    for (const Needed& n : needed) {
        for (const int32_t number : n.frames) {
            SCOPED_TRACE(std::string(n.name) + " " + std::to_string(number));
            const SpriteFrame f = Frame(n.name, number);
            ASSERT_NE(f.image, nullptr);
            ASSERT_NE(f.depthImage, nullptr);
            EXPECT_EQ(f.image->width, f.depthImage->width);
            EXPECT_EQ(f.image->height, f.depthImage->height);
            // A false flag asks for nothing: a shadow on such a sprite would not fail the test.
            if (n.shadow) {
                EXPECT_NE(f.shadowImage, nullptr);
            }
        }
    }
}

}  // namespace
