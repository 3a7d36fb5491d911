// Reading sprite information files: the line table, numbers, keywords, the
// three messages, and refused file names.
#include <gtest/gtest.h>

#include "sprite/registry.h"
#include "sprite_test_support.h"

namespace {

// Each Read call appends one more record to the registry and rewrites the same Thing.spr, so a
// loop over cases leaves the earlier records behind and works on the last one. The base fixture
// empties the registry before and after the test and points SpriteDirectory at the fresh
// directory.
class InfoTest : public SpriteDirectoryTest {
protected:
    // Writes the file, reads it into a new record and returns the record;
    // `printed` receives the lines printed meanwhile.
    const SpriteSet& Read(const std::string& text, std::string* printed) {
        WriteText(dir.path() / "Thing.spr", text);
        SpriteSet& sprite = SpriteRegistry.emplace_back();
        sprite.name = "THING";
        // A bare name: the reader puts SpriteDirectory in front of it, as the message expected in
        // MissingFileKeepsTheEmptyRecord shows.
        sprite.infoFileName = "Thing.spr";
        ::testing::internal::CaptureStdout();
        // The reader takes an index, so the record must be in the registry first; a size of 1
        // gives index 0.
        ReadSpriteInfo(int32_t(SpriteRegistry.size()) - 1);
        *printed = ::testing::internal::GetCapturedStdout();
        return SpriteRegistry.back();
    }
};

// A file with every line given, joined by LF.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    // The last line gets its LF too, and an empty string becomes an empty line that still counts
    // in the line numbers.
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
    // A shadow read from an image sets this flag to -1, not 1; without one, Keywords expects 0.
    EXPECT_EQ(s.hasShadow, -1);
}

// A tie goes to the even neighbour: 32.5 gives 32 but 33.5 gives 34. Leading spaces are skipped
// and reading stops at the first character that does not fit, so "12px" gives 12, while "- 3" and
// a leading tab give 0. A value too large for int32_t ends at 2147483647.
TEST_F(InfoTest, NumbersRoundHalfToEven) {
    struct Case {
        const char* line;
        int32_t value;
    };
    const Case cases[] = {
        {"32.5", 32}, {"33.5", 34}, {"   7", 7}, {"-2.5", -2}, {"12px", 12},
        {"abc", 0},   {"", 0},      {".5", 0},   {"1.5", 2},   {"99999999999", 2147483647},
        {"+4.49", 4}, {"- 3", 0},   {"\t32", 0}, {" \t32", 0}};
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
        // The sources are expected as plain numbers: 0 for NONE, 1 for AUTO, 2 for SINGLEIMAGE and
        // 3 for IMAGESHEET.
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
         "Error: Thing.spr line 10: \"  bogus \" is not a height source (NONE, AUTO, SINGLEIMAGE "
         "or IMAGESHEET)\n"},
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
        {"a tab is not a space around a keyword",
         {"\tAUTO", "", "AUTO\t", "", "\tSINGLEIMAGE", "shade"},
         0,
         0,
         0,
         0,
         "",
         "",
         "",
         "Error: Thing.spr line 10: \"\\tAUTO\" is not a height source (NONE, AUTO, SINGLEIMAGE or "
         "IMAGESHEET)\n"},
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

// Only a name that could reach outside the sprite directory is refused, with
// the engine's error line; an empty name is no file and prints nothing.
TEST_F(InfoTest, FileNamesMustStayInTheDirectory) {
    struct Case {
        std::string line;
        std::string kept;  // the name stored; empty when refused or empty
        bool refused;
    };
    // Refused are a leading '/' and a ".." that is a whole part between slashes. Outer spaces are
    // trimmed first, so " .. " is refused, while "a..b" is kept. A backslash does not separate
    // parts, and a tab is not trimmed.
    const Case cases[] = {
        {"../up", "", true},
        {"/etc/passwd", "", true},
        {"a/../b", "", true},
        {"sub/..", "", true},
        {"..", "", true},
        {" .. ", "", true},
        {"a..b", "a..b", false},
        {"a..b.png", "a..b.png", false},
        {"sub/name", "sub/name", false},
        {"./here", "./here", false},
        {"sub\\name", "sub\\name", false},
        {"..\\up", "..\\up", false},
        {"\tname ", "\tname", false},
        {"", "", false},
        {"   ", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string printed;
        const SpriteSet& s =
            Read(Lines({"", c.line, "", "8", "", "8", "", "0", "", "SINGLEIMAGE", c.line, "",
                        "IMAGESHEET", c.line, "", "IMAGESHEET", c.line}),
                 &printed);
        EXPECT_EQ(s.sheetName, c.kept);
        EXPECT_EQ(s.heightImageName, c.kept);
        EXPECT_EQ(s.depthImageName, c.kept);
        EXPECT_EQ(s.shadowImageName, c.kept);
        EXPECT_EQ(s.depthSource, SourceImageSheet);  // the keywords still count
        std::string lines;
        for (const char* number : {"2", "11", "14", "17"}) {
            if (c.refused)
                lines += std::string("Error: Thing.spr line ") + number + ": \"" + c.line +
                         "\" names a file outside the sprite folder\n";
        }
        EXPECT_EQ(printed, lines);
    }
}

TEST_F(InfoTest, MissingFileKeepsTheEmptyRecord) {
    SpriteSet& sprite = SpriteRegistry.emplace_back();
    sprite.name = "GONE";
    sprite.infoFileName = "gone.spr";
    ::testing::internal::CaptureStdout();
    // Index 0 is this record because SetUp emptied the registry.
    ReadSpriteInfo(0);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    // Searching backwards from position 0 makes this a starts-with test; the text after the last
    // colon is not compared.
    EXPECT_EQ(printed.rfind("Error opening sprite info file " + SpriteDirectory + "gone.spr: ", 0),
              0u)
        << printed;
    EXPECT_EQ(SpriteRegistry[0].sheetName, "");
    EXPECT_EQ(SpriteRegistry[0].frameWidth, 0);
}

}  // namespace
