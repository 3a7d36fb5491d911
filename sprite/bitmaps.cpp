// Depth bitmaps and shadow sheets, each reader with a one-file cache.
#include "sprite/bitmaps.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "gfx/bmp.h"
#include "gfx/platform/platform.h"
#include "png/png.h"
#include "sprite/depth.h"
#include "sprite/registry.h"

namespace {

// A cache holds the last file a reader read, keyed by its whole path (the
// sprite directory plus the name), so another directory never hands out a
// stale file. cellWidth and cellHeight belong to the sheet readers only.
struct FileCache {
    std::string path;       // empty: nothing read yet
    int32_t cellWidth = 0;  // cell size remembered from the sprite that read the file
    int32_t cellHeight = 0;
    ImageBuffer* image = nullptr;  // the file's pixels; null when it could not be read
};

FileCache DepthBitmapCache;           // LoadDepthBitmap
FileCache BitmapSheetCache;           // CutDepthBitmap
FileCache ShadowSheetCache;           // CutShadowImage
std::vector<std::string> Unreadable;  // the files that could not be read, each reported once

uint32_t LittleEndian32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Reads an 8-bit index bitmap whole: a new 8-bit image of the size in its
// header, every pixel the file does not supply at 255. Null, with *why, when
// the file is missing, its header gives no size, its pixel data cannot fit in
// the file (so a header claiming a huge size allocates nothing), or the load fails.
ImageBuffer* ReadIndexBitmap(const std::string& path, std::string* why) {
    std::error_code error;
    const uintmax_t fileSize = std::filesystem::file_size(path, error);
    if (error) {
        *why = error.message();
        return nullptr;
    }
    uint8_t header[BitmapHeaderBytes] = {};
    ReadBitmapHeader(path, header);
    const int32_t width = int32_t(LittleEndian32(header + 18));
    const int32_t height = int32_t(LittleEndian32(header + 22));
    const uint32_t dataOffset = LittleEndian32(header + 10);
    const uint32_t bitsPerPixel = uint32_t(header[28]) | (uint32_t(header[29]) << 8);
    if (width <= 0 || height <= 0 || bitsPerPixel == 0 || bitsPerPixel > 8) {
        *why = "no 1, 4 or 8-bit bitmap of a positive size in its header";
        return nullptr;
    }
    // Stored rows are whole bytes rounded up to 4; all factors fit in 64 bits.
    const uint64_t rowBytes = (uint64_t(width) * bitsPerPixel + 31) / 32 * 4;
    if (uint64_t(dataOffset) + rowBytes * uint64_t(height) > fileSize) {
        *why = std::to_string(fileSize) + " bytes, shorter than its header says";
        return nullptr;
    }
    ImageBuffer* image = CreateImage(width, height, 0xFF, 8);
    if (!image) {
        *why = "out of memory";
        return nullptr;
    }
    if (LoadBmpInto(path, image) != 0) {
        DestroyImage(image);
        *why = "not a bitmap this reader takes";
        return nullptr;
    }
    return image;
}

// Loads a shadow sheet; null with *why when it cannot be read.
ImageBuffer* ReadShadowSheet(const std::string& path, std::string* why) {
    ImageBuffer* image = nullptr;
    const PngStatus status = LoadPngWithStatus(path, &image);
    if (!image) *why = PngStatusName(status);
    return image;
}

// Refills the cache from path unless it already holds that file. The cell size
// comes from the sprite whose call reads the file. A file that cannot be read
// gives one line naming it (`kind` says what it is) and the reason, the
// first time only: the readers of two files may take turns with one cache.
template <typename Reader>
void FillCache(FileCache& cache, const std::string& path, int32_t spriteIndex, const char* kind,
               Reader read) {
    if (cache.path == path) return;
    DestroyImage(cache.image);
    cache.path = path;
    std::string why;
    cache.image = read(path, &why);
    if (!cache.image && std::find(Unreadable.begin(), Unreadable.end(), path) == Unreadable.end()) {
        Unreadable.push_back(path);
        PrintLine("Error: cannot read the " + std::string(kind) + " " + path + " (" + why + ")");
    }
    cache.cellWidth = 0;
    cache.cellHeight = 0;
    if (spriteIndex >= 0 && size_t(spriteIndex) < SpriteRegistry.size()) {
        cache.cellWidth = SpriteRegistry[size_t(spriteIndex)].frameWidth;
        cache.cellHeight = SpriteRegistry[size_t(spriteIndex)].frameHeight;
    }
}

// Top-left corner of frame's cell in the cached sheet, when the whole cell lies
// inside it.
bool FindCell(const FileCache& cache, int32_t frame, int32_t* x0, int32_t* y0) {
    if (!cache.image || frame < 0 || frame >= MaxFrames) return false;
    if (cache.cellWidth < 1 || cache.cellHeight < 1) return false;
    const int64_t x = int64_t(frame % SheetCells) * (int64_t(cache.cellWidth) + 1);
    const int64_t y = int64_t(frame / SheetCells) * (int64_t(cache.cellHeight) + 1);
    if (x + cache.cellWidth > cache.image->width || y + cache.cellHeight > cache.image->height) {
        return false;
    }
    *x0 = int32_t(x);
    *y0 = int32_t(y);
    return true;
}

// A new 16-bit map of the w x h indices at (x0, y0) of an 8-bit image:
// index 255 becomes DepthMarker, any other index its value.
ImageBuffer* MapFromIndices(const ImageBuffer* indices, int32_t x0, int32_t y0, int32_t w,
                            int32_t h) {
    ImageBuffer* map = CreateImage(w, h, 0, 16);
    if (!map) return nullptr;
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* from = ImageRow(indices, y0 + y) + x0;
        uint16_t* to = ImageRow16(map, y);
        for (int32_t x = 0; x < w; ++x) to[x] = from[x] == 255 ? DepthMarker : from[x];
    }
    return map;
}

}  // namespace

bool IsNameInsideDirectory(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    // Components between slashes; a backslash is an ordinary character here.
    for (size_t start = 0; start <= name.size();) {
        const size_t end = std::min(name.find('/', start), name.size());
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

bool ReadBitmapHeader(const std::string& path, uint8_t* buffer) {
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        // A short file fills only its own length; the rest keeps the caller's bytes.
        (void)std::fread(buffer, 1, BitmapHeaderBytes, file);
        std::fclose(file);
    }
    return true;
}

ImageBuffer* LoadDepthBitmap(const std::string& name) {
    if (!IsNameInsideDirectory(name)) return nullptr;
    FillCache(DepthBitmapCache, SpriteDirectory + name + ".bmp", -1, "depth bitmap",
              ReadIndexBitmap);
    const ImageBuffer* bitmap = DepthBitmapCache.image;
    if (!bitmap) return nullptr;
    return MapFromIndices(bitmap, 0, 0, int32_t(bitmap->width), int32_t(bitmap->height));
}

ImageBuffer* CutDepthBitmap(const std::string& name, int32_t spriteIndex, int32_t frame) {
    if (!IsNameInsideDirectory(name)) return nullptr;
    FillCache(BitmapSheetCache, SpriteDirectory + name + ".bmp", spriteIndex, "depth bitmap",
              ReadIndexBitmap);
    int32_t x0 = 0, y0 = 0;
    if (!FindCell(BitmapSheetCache, frame, &x0, &y0)) return nullptr;
    return MapFromIndices(BitmapSheetCache.image, x0, y0, BitmapSheetCache.cellWidth,
                          BitmapSheetCache.cellHeight);
}

ImageBuffer* CutShadowImage(const std::string& name, int32_t spriteIndex, int32_t frame) {
    if (!IsNameInsideDirectory(name)) return nullptr;
    FillCache(ShadowSheetCache, SpriteDirectory + name + ".png", spriteIndex, "shadow sheet",
              ReadShadowSheet);
    int32_t x0 = 0, y0 = 0;
    if (!FindCell(ShadowSheetCache, frame, &x0, &y0)) return nullptr;
    const int32_t w = ShadowSheetCache.cellWidth, h = ShadowSheetCache.cellHeight;
    ImageBuffer* shadow = CreateImage(w, h, std::nullopt, 0);
    if (!shadow) return nullptr;
    if (GrabImage(ShadowSheetCache.image, x0, y0, x0 + w - 1, y0 + h - 1, shadow) != 0) {
        DestroyImage(shadow);
        return nullptr;
    }
    return shadow;
}

void FreeBitmapCaches() {
    for (FileCache* cache : {&DepthBitmapCache, &BitmapSheetCache, &ShadowSheetCache}) {
        DestroyImage(cache->image);
        *cache = FileCache{};
    }
    Unreadable.clear();
}
