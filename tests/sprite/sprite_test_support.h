// Shared helpers of the sprite engine tests: the headless engine, scene
// access, owned images, and fixture files (PNG and 8-bit BMP) written on demand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gfx/image.h"
#include "gfx/platform/platform.h"
#include "sprite/depth.h"
#include "support/vector_builds.h"

struct ImageDeleter {
    void operator()(ImageBuffer* image) const { DestroyImage(image); }
};
using OwnedImage = std::unique_ptr<ImageBuffer, ImageDeleter>;

// Opens the headless 640 x 480 screen once per process and gives the engine
// its size and a DepthBuffer.
void OpenTestEngine();

// Fills every screen pixel and every DepthBuffer pixel.
void ClearScene(uint32_t screenFill, uint32_t depthFill);
uint32_t& ScreenAt(int x, int y);
uint32_t& DepthAt(int x, int y);
std::vector<uint32_t> ScreenCopy();
std::vector<uint32_t> DepthCopy();
// Screen and DepthBuffer from two 640 x 480 copies.
void LoadScene(const std::vector<uint32_t>& screen, const std::vector<uint32_t>& depth);

// A 32-bit image filled with `fill`; pixel (x, y) through At32.
OwnedImage MakeImage32(int w, int h, uint32_t fill);
OwnedImage MakeImage16(int w, int h, uint16_t fill);
uint32_t& At32(ImageBuffer* image, int x, int y);
uint16_t& At16(ImageBuffer* image, int x, int y);

// Depth pixel from its halves.
constexpr uint32_t DepthPixel(int height, int depth) {
    return (uint32_t(uint16_t(height)) << 16) | uint16_t(depth);
}

// Test fixture holding the screen lock and a clean scene, as the game draws.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Files: a PNG of 32-bit 0xAARRGGBB pixels (row-major, w * h), and an 8-bit
// BMP with a 256-entry palette whose pixel values are the given indices.
void WritePng(const std::filesystem::path& path, int w, int h, const std::vector<uint32_t>& pixels);
void WriteBmp8(const std::filesystem::path& path, int w, int h,
               const std::vector<uint8_t>& indices);
void WriteText(const std::filesystem::path& path, const std::string& text);

// A fresh empty directory under the system's temporary folder, removed at
// destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    // The directory as the engine takes it: with a trailing '/'.
    std::string prefix() const { return path_.string() + "/"; }

private:
    std::filesystem::path path_;
};

// Tests over a fresh sprite directory: the registry and the readers' caches
// start empty and are released afterwards.
class SpriteDirectoryTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;
    TempDir dir;
};
