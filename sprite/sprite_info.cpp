// Reading a sprite information file into its registry record.
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <istream>
#include <limits>
#include <sstream>

#include "gfx/excerpt.h"
#include "gfx/platform/platform.h"
#include "sprite/bitmaps.h"
#include "sprite/registry.h"

namespace {

// Characters kept of one line; the rest of a longer line is read and dropped,
// so a file without line breaks cannot make the reader hold all of it.
constexpr size_t LineLimit = 4096;

// Lines of a text ending at CR, LF or CR LF; past the end, empty lines.
class LineReader {
public:
    explicit LineReader(std::istream& in) : in_(in) {}

    // The number of the line Next returned last.
    int Number() const { return number_; }

    std::string Next() {
        ++number_;
        std::string line;
        for (;;) {
            const int ch = in_.get();
            if (ch == std::char_traits<char>::eof()) break;
            if (ch == '\n') break;
            if (ch == '\r') {
                if (in_.peek() == '\n') in_.get();
                break;
            }
            if (line.size() < LineLimit) line.push_back(char(ch));
        }
        return line;
    }

private:
    std::istream& in_;
    int number_ = 0;
};

// Spaces only: a tab or any other character is part of a keyword, name or
// number line's text.
std::string Trim(const std::string& text) {
    size_t first = 0, last = text.size();
    while (first < last && text[first] == ' ') ++first;
    while (last > first && text[last - 1] == ' ') --last;
    return text.substr(first, last - first);
}

std::string Keyword(const std::string& line) {
    std::string word = Trim(line);
    for (char& ch : word) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return word;
}

// Source code of a keyword, or -1 for any other text.
int32_t SourceCode(const std::string& keyword) {
    if (keyword == "NONE") return SourceNone;
    if (keyword == "AUTO") return SourceAuto;
    if (keyword == "SINGLEIMAGE") return SourceSingleImage;
    if (keyword == "IMAGESHEET") return SourceImageSheet;
    return -1;
}

// A decimal number after leading spaces ([sign] digits [. digits]), rounded
// to the nearest integer with halves to even and kept within int32; 0 when the
// line does not start with one.
int32_t ReadNumber(const std::string& line) {
    size_t at = 0;
    while (at < line.size() && line[at] == ' ') ++at;
    const size_t start = at;
    if (at < line.size() && (line[at] == '+' || line[at] == '-')) ++at;
    size_t digits = 0;
    while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at]))) ++at, ++digits;
    if (at < line.size() && line[at] == '.') {
        ++at;
        while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at])))
            ++at, ++digits;
    }
    if (digits == 0) return 0;
    const double value = std::strtod(line.substr(start, at - start).c_str(), nullptr);
    // nearbyint rounds in the default mode: to nearest, halves to even.
    const double rounded = std::nearbyint(value);
    if (rounded <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (rounded >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return int32_t(rounded);
}

// The engine's error line about the line just read: "Error: FILE line N:
// "TEXT" ISSUE".
void ReportLine(const SpriteSet& sprite, const LineReader& lines, const std::string& text,
                const char* issue) {
    PrintLine("Error: " + InfoFileName(sprite) + " line " + std::to_string(lines.Number()) + ": " +
              Excerpt(text) + " " + issue);
}

// A file name line, trimmed. A name that could reach outside the sprite
// directory is refused with the engine's error line; an empty name names no
// file and says nothing.
std::string ReadFileName(const SpriteSet& sprite, const LineReader& lines,
                         const std::string& line) {
    std::string name = Trim(line);
    if (name.empty() || IsNameInsideDirectory(name)) return name;
    ReportLine(sprite, lines, line, "names a file outside the sprite folder");
    return {};
}

// Fills the record from the lines of an information file.
void ParseSpriteInfo(std::istream& in, SpriteSet& sprite) {
    LineReader lines(in);
    const auto fileName = [&sprite, &lines](const std::string& line) {
        return ReadFileName(sprite, lines, line);
    };

    lines.Next();
    sprite.sheetName = fileName(lines.Next());
    lines.Next();
    sprite.frameWidth = ReadNumber(lines.Next());
    lines.Next();
    sprite.frameHeight = ReadNumber(lines.Next());
    lines.Next();
    sprite.autoOffset = ReadNumber(lines.Next());
    lines.Next();

    const std::string heightLine = lines.Next();
    const int32_t height = SourceCode(Keyword(heightLine));
    if (height < 0) {
        ReportLine(sprite, lines, heightLine,
                   "is not a height source (NONE, AUTO, SINGLEIMAGE or IMAGESHEET)");
    } else {
        sprite.heightSource = height;
        if (height >= SourceSingleImage) sprite.heightImageName = fileName(lines.Next());
    }
    lines.Next();

    // Unknown depth keywords are passed over without a message.
    const int32_t depth = SourceCode(Keyword(lines.Next()));
    if (depth >= 0) {
        sprite.depthSource = depth;
        if (depth >= SourceSingleImage) sprite.depthImageName = fileName(lines.Next());
    }
    lines.Next();

    // Shadows come from a file or not at all: "AUTO" and unknown words are passed over.
    const std::string shadow = Keyword(lines.Next());
    if (shadow == "NONE") {
        sprite.hasShadow = 0;
    } else if (shadow == "SINGLEIMAGE" || shadow == "IMAGESHEET") {
        sprite.hasShadow = -1;
        sprite.shadowSource = SourceCode(shadow);
        sprite.shadowImageName = fileName(lines.Next());
    }
}

}  // namespace

void ReadSpriteInfo(int32_t index) {
    if (index < 0 || size_t(index) >= SpriteRegistry.size()) return;
    SpriteSet& sprite = SpriteRegistry[size_t(index)];
    // The file the directory listing found: file names are case-sensitive here,
    // so the upper-cased sprite name would not find it.
    const std::string path = SpriteDirectory + InfoFileName(sprite);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        PrintLine("Error opening sprite info file " + path + ": " + std::strerror(errno));
        return;
    }
    ParseSpriteInfo(in, sprite);
}

void ReadSpriteInfoText(int32_t index, std::string_view text) {
    if (index < 0 || size_t(index) >= SpriteRegistry.size()) return;
    std::istringstream in{std::string(text)};
    ParseSpriteInfo(in, SpriteRegistry[size_t(index)]);
}
