// png/png_write.cpp — pictures: 32-bit pixels as 8-bit RGB or RGBA files,
// filter type 0 on every row, and the files written out.
#include <zlib.h>

#include <cstdio>

#include "gfx/platform/platform.h"
#include "png/png_write.h"

namespace {

// Empty bytes are how the encoders report failure, so they are refused before fopen, whose "wb"
// mode would already have emptied an existing file at this path.
PngWriteStatus WriteFileBytes(const std::string& path, const PngBytes& bytes) {
    if (bytes.empty()) return PngWriteEncodeFailed;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return PngWriteFileFailed;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered bytes may reach the disk only in fclose, so its result counts as much as fwrite's;
    // it runs even after a short write, so the handle is released either way.
    const bool closed = std::fclose(file) == 0;
    if (written && closed) return PngWritten;
    std::remove(path.c_str());
    return PngWriteFileFailed;
}

// The file of 8-bit RGB (colour type 2) or RGBA (6) pixels.
PngBytes EncodePixels(const uint32_t* pixels, int32_t width, int32_t height, int32_t pitchPixels,
                      bool withAlpha) {
    // The caps bound a row at 1 + 2^20 * 4 bytes and the image at about 2^42, which a 64-bit
    // size_t holds. Unsigned sizes that turned negative in the callers' int32_t casts also stop
    // here.
    if (!pixels || width <= 0 || height <= 0 || pitchPixels < width || width > 1 << 20 ||
        height > 1 << 20)
        return {};
    // Each row: the filter byte 0, then red, green, blue (and alpha) of every pixel.
    const size_t channels = withAlpha ? 4 : 3;
    const size_t rowBytes = 1 + size_t(width) * channels;
    PngBytes raw(rowBytes * size_t(height));
    for (int32_t y = 0; y < height; ++y) {
        // Widened before multiplying, as row times pitch can exceed 32 bits; pixels between width
        // and pitch are skipped.
        const uint32_t* row = pixels + size_t(y) * size_t(pitchPixels);
        uint8_t* out = raw.data() + size_t(y) * rowBytes;
        *out++ = 0;
        for (int32_t x = 0; x < width; ++x) {
            *out++ = uint8_t(row[x] >> 16);
            *out++ = uint8_t(row[x] >> 8);
            *out++ = uint8_t(row[x]);
            if (withAlpha) *out++ = uint8_t(row[x] >> 24);
        }
    }
    const PngBytes packed = DeflateBytes(raw, Z_BEST_SPEED);
    // Without this check a failed compression would give a non-empty file with an empty IDAT,
    // which WriteFileBytes would accept.
    if (packed.empty()) return {};
    const uint8_t colourType = withAlpha ? 6 : 2;
    return PngFileBytes(
        {ChunkBytes("IHDR", IhdrData(uint32_t(width), uint32_t(height), 8, colourType)),
         ChunkBytes("IDAT", packed), ChunkBytes("IEND", {})});
}

}  // namespace

PngBytes EncodePngRgb(const uint32_t* pixels, int32_t width, int32_t height, int32_t pitchPixels) {
    return EncodePixels(pixels, width, height, pitchPixels, false);
}

PngBytes EncodePngRgba(const uint32_t* pixels, int32_t width, int32_t height, int32_t pitchPixels) {
    return EncodePixels(pixels, width, height, pitchPixels, true);
}

PngWriteStatus WritePngImage(const std::string& path, const ImageBuffer* image) {
    if (!image || image->bytesPerPixel != 4) return PngWriteNo32BitImage;
    const auto* pixels = reinterpret_cast<const uint32_t*>(ImagePixels(image));
    // The pitch is in bytes but the encoder steps in pixels: a pitch of 32 becomes 8.
    return WriteFileBytes(path, EncodePngRgb(pixels, int32_t(image->width), int32_t(image->height),
                                             int32_t(image->pitch / 4)));
}

PngWriteStatus WritePngScreen(const std::string& path) {
    if (!ScreenPixels()) return PngWriteNoScreen;
    // Only the encoding runs under the lock; the file is written from the finished bytes
    // afterwards, so slow disk access does not hold it.
    const PngBytes bytes = UnderScreenLock(
        [] { return EncodePngRgb(ScreenPixels(), ScreenWidth, ScreenHeight, ScreenWidth); });
    return WriteFileBytes(path, bytes);
}
