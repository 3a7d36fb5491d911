// Reading sprite information files: the line table, numbers, keywords, the
// three messages, and refused file names.
#include <gtest/gtest.h>

#include "sprite/registry.h"
#include "sprite_test_support.h"

namespace {

class InfoTest : public SpriteDirectoryTest {
protected:
    // Writes the file, reads it into a new record and returns the record;
    // `printed` receives the lines printed meanwhile.
    const SpriteSet& Read(const std::string& text, std::string* printed) {
        WriteText(dir.path() / "Thing.spr", text);
        SpriteSet& sprite = SpriteRegistry.emplace_back();
        sprite.name = "THING";
        sprite.infoFileName = "Thing.spr";
        ::testing::internal::CaptureStdout();
        ReadSpriteInfo(int32_t(SpriteRegistry.size()) - 1);
        *printed = ::testing::internal::GetCapturedStdout();
        return SpriteRegistry.back();
    }
};

// A file with every line given, joined by LF.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST_F(InfoTest, ReadsEveryField) {
    std::string printed;
    const SpriteSet& s = Read(Lines({"sheet:", "  blocks  ", "w", "24", "h", "12", "offset", "3",
                                     "height", "SINGLEIMAGE", " hmap ", "depth", "imagesheet",
                                     "dsheet", "shadow", "ImageSheet", "shade", "not read"}),
                              &printed);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(s.sheetName, "blocks");
    EXPECT_EQ(s.frameWidth, 24);
    EXPECT_EQ(s.frameHeight, 12);
    EXPECT_EQ(s.autoOffset, 3);
    EXPECT_EQ(s.heightSource, SourceSingleImage);
    EXPECT_EQ(s.heightImageName, "hmap");
    EXPECT_EQ(s.depthSource, SourceImageSheet);
    EXPECT_EQ(s.depthImageName, "dsheet");
    EXPECT_EQ(s.shadowSource, SourceImageSheet);
    EXPECT_EQ(s.shadowImageName, "shade");
    EXPECT_EQ(s.hasShadow, -1);
}

TEST_F(InfoTest, NumbersRoundHalfToEven) {
    struct Case {
        const char* line;
        int32_t value;
    };
    const Case cases[] = {
        {"32.5", 32}, {"33.5", 34}, {"   7", 7}, {"-2.5", -2}, {"12px", 12},
        {"abc", 0},   {"", 0},      {".5", 0},   {"1.5", 2},   {"99999999999", 2147483647},
        {"+4.49", 4}, {"- 3", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string printed;
        const SpriteSet& s = Read(
            Lines({"", "sheet", "", c.line, "", "1", "", "0", "", "NONE", "", "NONE", "", "NONE"}),
            &printed);
        EXPECT_EQ(s.frameWidth, c.value);
    }
}

TEST_F(InfoTest, Keywords) {
    struct Case {
        const char* name;
        std::vector<std::string> tail;  // lines 10 on
        int32_t height, depth, shadowSource, hasShadow;
        std::string heightName, depthName, shadowName, printed;
    };
    const Case cases[] = {
        {"auto with spaces, any case",
         {" auto ", "", "Auto", "", "none"},
         1,
         1,
         0,
         0,
         "",
         "",
         "",
         ""},
        {"unknown height keyword: next line is the ignored one",
         {"  bogus ", "hmap?", "SINGLEIMAGE", "dmap", "", "NONE"},
         0,
         2,
         0,
         0,
         "",
         "dmap",
         "",
         "Error:   bogus \n"},
        {"unknown depth keyword is silent, no name read",
         {"NONE", "", "sometimes", "", "SINGLEIMAGE", "shade"},
         0,
         0,
         2,
         -1,
         "",
         "",
         "shade",
         ""},
        {"shadow AUTO is passed over",
         {"NONE", "", "NONE", "", "AUTO", "shade"},
         0,
         0,
         0,
         0,
         "",
         "",
         "",
         ""},
        {"shadow single image",
         {"NONE", "", "NONE", "", "singleimage", "  one  "},
         0,
         0,
         2,
         -1,
         "",
         "",
         "one",
         ""},
        {"height image sheet", {"IMAGESHEET", "hs", "", "NONE"}, 3, 0, 0, 0, "hs", "", "", ""},
        {"file ends early", {"AUTO"}, 1, 0, 0, 0, "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = {"", "sheet", "", "8", "", "8", "", "0", ""};
        lines.insert(lines.end(), c.tail.begin(), c.tail.end());
        std::string printed;
        const SpriteSet& s = Read(Lines(lines), &printed);
        EXPECT_EQ(s.heightSource, c.height);
        EXPECT_EQ(s.depthSource, c.depth);
        EXPECT_EQ(s.shadowSource, c.shadowSource);
        EXPECT_EQ(s.hasShadow, c.hasShadow);
        EXPECT_EQ(s.heightImageName, c.heightName);
        EXPECT_EQ(s.depthImageName, c.depthName);
        EXPECT_EQ(s.shadowImageName, c.shadowName);
        EXPECT_EQ(printed, c.printed);
    }
}

TEST_F(InfoTest, LineEndings) {
    for (const char* end : {"\r", "\r\n", "\n"}) {
        std::string text;
        for (const char* line : {"x", "sheet", "x", "16", "x", "8", "x", "2", "x", "AUTO", "x",
                                 "NONE", "x", "SINGLEIMAGE", "shade"}) {
            text += std::string(line) + end;
        }
        std::string printed;
        const SpriteSet& s = Read(text, &printed);
        EXPECT_EQ(s.sheetName, "sheet");
        EXPECT_EQ(s.frameWidth, 16);
        EXPECT_EQ(s.frameHeight, 8);
        EXPECT_EQ(s.autoOffset, 2);
        EXPECT_EQ(s.heightSource, 1);
        EXPECT_EQ(s.shadowImageName, "shade");
    }
}

TEST_F(InfoTest, FileNamesMustStayInTheDirectory) {
    for (const std::string bad : {"../up", "sub/name", "sub\\name", "", "   ", "a..b"}) {
        SCOPED_TRACE(bad);
        std::string printed;
        const SpriteSet& s = Read(Lines({"", bad, "", "8", "", "8", "", "0", "", "SINGLEIMAGE", bad,
                                         "", "IMAGESHEET", bad, "", "IMAGESHEET", bad}),
                                  &printed);
        EXPECT_EQ(s.sheetName, "");
        EXPECT_EQ(s.heightImageName, "");
        EXPECT_EQ(s.depthImageName, "");
        EXPECT_EQ(s.shadowImageName, "");
        EXPECT_EQ(s.depthSource, SourceImageSheet);  // the keywords still count
        const std::string line = "Error: " + bad + "\n";
        EXPECT_EQ(printed, line + line + line + line);
    }
}

TEST_F(InfoTest, MissingFileKeepsTheEmptyRecord) {
    SpriteSet& sprite = SpriteRegistry.emplace_back();
    sprite.name = "GONE";
    sprite.infoFileName = "gone.spr";
    ::testing::internal::CaptureStdout();
    ReadSpriteInfo(0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Error opening sprite info file.\n");
    EXPECT_EQ(SpriteRegistry[0].sheetName, "");
    EXPECT_EQ(SpriteRegistry[0].frameWidth, 0);
}

}  // namespace
