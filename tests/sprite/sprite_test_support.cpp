/*
 * Gives the tests a 640 x 480 screen and depth buffer, pixel access to both, and fixture files
 * built in memory and written to disk. The engine opens once per process; each fixture then takes
 * the screen lock and clears the scene, and clears it again before unlocking, so tests share one
 * engine but start from the same pixels. The directory fixture wraps an emptied registry around
 * that. The PNG and BMP writers both end in WriteText.
 */
#include "sprite_test_support.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <random>

#include "gfx/platform/platform.h"
#include "png/png_write.h"
#include "sprite/engine.h"
#include "sprite/registry.h"
#include "support/headless_screen.h"

// The size is checked because the scene helpers below use 640 and 480 as literals. The fatal
// assertions need a function that returns void.
void OpenTestEngine() {
    EnsureScreenOpen();
    ASSERT_TRUE(ScreenIsOpen());
    ASSERT_EQ(EngineWidth, 640);
    ASSERT_EQ(EngineHeight, 480);
    ASSERT_NE(DepthBuffer, nullptr);
}

uint32_t& ScreenAt(int x, int y) {
    // Screen rows lie end to end, so (3, 2) is element 2 * 640 + 3 = 1283. Coordinates are not
    // checked.
    return ScreenPixels()[y * ScreenWidth + x];
}
uint32_t& DepthAt(int x, int y) {
    return ImageRow32(DepthBuffer, y)[x];
}

void ClearScene(uint32_t screenFill, uint32_t depthFill) {
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            ScreenAt(x, y) = screenFill;
            DepthAt(x, y) = depthFill;
        }
    }
}

std::vector<uint32_t> ScreenCopy() {
    return {ScreenPixels(), ScreenPixels() + 640 * 480};
}

std::vector<uint32_t> DepthCopy() {
    std::vector<uint32_t> copy(640 * 480);
    // Copied row by row, since depth rows are reached through ImageRow32 and need not lie end to
    // end.
    for (int y = 0; y < 480; ++y) std::memcpy(&copy[y * 640], &DepthAt(0, y), 640 * 4);
    return copy;
}

// Both vectors must hold 640 * 480 pixels; their sizes are not checked.
void LoadScene(const std::vector<uint32_t>& screen, const std::vector<uint32_t>& depth) {
    std::memcpy(ScreenPixels(), screen.data(), 640 * 480 * 4);
    for (int y = 0; y < 480; ++y) std::memcpy(&DepthAt(0, y), &depth[y * 640], 640 * 4);
}

OwnedImage MakeImage32(int w, int h, uint32_t fill) {
    return OwnedImage(CreateImage(w, h, fill, 32));
}

OwnedImage MakeImage16(int w, int h, uint16_t fill) {
    OwnedImage image(CreateImage(w, h, 0, 16));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) At16(image.get(), x, y) = fill;
    }
    return image;
}

uint32_t& At32(ImageBuffer* image, int x, int y) {
    return ImageRow32(image, y)[x];
}
uint16_t& At16(ImageBuffer* image, int x, int y) {
    return ImageRow16(image, y)[x];
}

namespace {

// The Presenter thread must be stopped before the process ends.
class CloseScreenAtEnd : public ::testing::Environment {
public:
    void TearDown() override { CloseScreen(); }
};
// Registered during static initialisation, before the tests run. GoogleTest owns the object and
// deletes it, so nothing here may.
[[maybe_unused]] ::testing::Environment* const ScreenCloser =
    ::testing::AddGlobalTestEnvironment(new CloseScreenAtEnd);

}  // namespace

void EngineTest::SetUp() {
    OpenTestEngine();
    LockScreen();
    ClearScene(0xFF000000, 0);
}

void EngineTest::TearDown() {
    // Other tests of this process expect the engine as it was set up.
    ClearScene(0xFF000000, 0);
    UnlockScreen(-1, -1);
}

namespace {

void PutLittleEndian(std::string& out, uint32_t value, int bytes) {
    // Lowest byte first: 1078 is 0x436 and is written as 36 04 00 00.
    for (int i = 0; i < bytes; ++i) out.push_back(char(value >> (8 * i)));
}

}  // namespace

void WritePng(const std::filesystem::path& path, int w, int h,
              const std::vector<uint32_t>& pixels) {
    // Colour type 6 (RGBA, 8 bits), filter 0 on every row.
    const PngBytes file = EncodePngRgba(pixels.data(), w, h, w);
    ASSERT_FALSE(file.empty());
    WriteText(path, std::string(file.begin(), file.end()));
}

void WriteBmp8(const std::filesystem::path& path, int w, int h,
               const std::vector<uint8_t>& indices) {
    // Rounds up to a multiple of 4: a width of 5 gives 8, and 8 stays 8.
    const int rowBytes = (w + 3) & ~3;
    std::string file = "BM";
    // 1078 is the 14-byte file header, the 40-byte info header and 256 palette entries of 4 bytes.
    // A 5 x 2 image makes 1078 + 16 = 1094 bytes.
    PutLittleEndian(file, uint32_t(1078 + rowBytes * h), 4);
    PutLittleEndian(file, 0, 4);
    PutLittleEndian(file, 1078, 4);
    PutLittleEndian(file, 40, 4);
    PutLittleEndian(file, uint32_t(w), 4);
    PutLittleEndian(file, uint32_t(h), 4);
    PutLittleEndian(file, 1, 2);
    PutLittleEndian(file, 8, 2);
    PutLittleEndian(file, 0, 4);  // uncompressed
    PutLittleEndian(file, uint32_t(rowBytes * h), 4);
    PutLittleEndian(file, 2835, 4);
    PutLittleEndian(file, 2835, 4);
    PutLittleEndian(file, 256, 4);
    PutLittleEndian(file, 0, 4);
    // A grey palette: index 5 becomes 0x050505.
    for (int i = 0; i < 256; ++i) PutLittleEndian(file, uint32_t(i * 0x010101), 4);
    // Rows bottom first, each padded to 4 bytes.
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < rowBytes; ++x)
            file.push_back(x < w ? char(indices[size_t(y) * w + x]) : 0);
    }
    WriteText(path, file);
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    // Binary mode keeps image bytes and the CR and LF under test unchanged on every platform. An
    // existing file is replaced.
    std::ofstream out(path, std::ios::binary);
    out << text;
}

TempDir::TempDir() {
    static std::atomic<int> counter;
    std::random_device seed;
    path_ = std::filesystem::temp_directory_path() /
            ("isoblocks-sprite-" + std::to_string(seed()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload reports failure without throwing, which in a destructor would end
    // the process.
    std::filesystem::remove_all(path_, ignored);
}

void SpriteDirectoryTest::SetUp() {
    EngineTest::SetUp();
    FreeSprites();
    // File names are appended directly, so the prefix must end in '/'.
    SpriteDirectory = dir.prefix();
}

void SpriteDirectoryTest::TearDown() {
    // Sprites are released first, while the screen lock is still held.
    FreeSprites();
    EngineTest::TearDown();
}
