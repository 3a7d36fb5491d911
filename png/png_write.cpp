// A small PNG writer (8-bit RGB, filter 0 on every row) for tools and tests.
#include "png/png_write.h"

#include <zlib.h>

#include <cstdio>
#include <vector>

#include "gfx/platform.h"

namespace {

void PutBigEndian(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}

// Appends one chunk: length, type, data and the CRC of type and data.
void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    PutBigEndian(out, uint32_t(data.size()));
    const size_t typeStart = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + typeStart, uInt(out.size() - typeStart));
    PutBigEndian(out, uint32_t(crc));
}

int WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return 1;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 1;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    if (written && closed) return 0;
    std::remove(path.c_str());
    return 1;
}

}  // namespace

std::vector<uint8_t> EncodePngRgb(const uint32_t* pixels, int32_t width, int32_t height,
                                  int32_t pitchPixels) {
    if (!pixels || width <= 0 || height <= 0 || pitchPixels < width || width > 1 << 20 ||
        height > 1 << 20)
        return {};
    // Each row: the filter byte 0, then red, green, blue of every pixel.
    const size_t rowBytes = 1 + size_t(width) * 3;
    std::vector<uint8_t> raw(rowBytes * size_t(height));
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* row = pixels + size_t(y) * size_t(pitchPixels);
        uint8_t* out = raw.data() + size_t(y) * rowBytes;
        *out++ = 0;
        for (int32_t x = 0; x < width; ++x) {
            *out++ = uint8_t(row[x] >> 16);
            *out++ = uint8_t(row[x] >> 8);
            *out++ = uint8_t(row[x]);
        }
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), Z_BEST_SPEED) != Z_OK)
        return {};
    packed.resize(packedSize);

    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBigEndian(header, uint32_t(width));
    PutBigEndian(header, uint32_t(height));
    header.insert(header.end(),
                  {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, filter set 0, no interlace
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", packed);
    PutChunk(file, "IEND", {});
    return file;
}

int WritePngImage(const std::string& path, const ImageBuffer* image) {
    if (!image || image->bytesPerPixel != 4) return 1;
    const auto* pixels = reinterpret_cast<const uint32_t*>(ImagePixels(image));
    return WriteFileBytes(path, EncodePngRgb(pixels, int32_t(image->width), int32_t(image->height),
                                             int32_t(image->pitch / 4)));
}

int WritePngScreen(const std::string& path) {
    if (!ScreenPixels()) return 1;
    const bool tookLock = BeginScreenOperation();
    std::vector<uint8_t> bytes =
        EncodePngRgb(ScreenPixels(), ScreenWidth, ScreenHeight, ScreenWidth);
    EndScreenOperationUnchanged(tookLock);
    return WriteFileBytes(path, bytes);
}
