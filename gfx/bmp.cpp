// gfx/bmp.cpp — loading 8-bit palette BMP files into index images.
#include "gfx/bmp.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr size_t HeaderBytes = 54;  // 14-byte file header + 40-byte information header

uint32_t ReadLittle32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint16_t ReadLittle16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}

// Writes the first `count` indices of one stored row into `out`, one byte per
// pixel; 1- and 4-bit rows keep their first pixel in the highest bits.
void UnpackRow(const uint8_t* row, uint32_t bitsPerPixel, uint32_t count, uint8_t* out) {
    switch (bitsPerPixel) {
        case 8:
            for (uint32_t x = 0; x < count; ++x) out[x] = row[x];
            break;
        case 4:
            for (uint32_t x = 0; x < count; ++x) out[x] = (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
            break;
        default:
            for (uint32_t x = 0; x < count; ++x) out[x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
            break;
    }
}

}  // namespace

BmpStatus LoadBmpFromMemory(const uint8_t* bytes, size_t length, ImageBuffer* target) {
    if (!bytes || length < HeaderBytes) return BmpBadHeader;
    if (bytes[0] != 'B' || bytes[1] != 'M' || ReadLittle32(bytes + 14) != 40) return BmpBadHeader;
    const uint32_t dataOffset = ReadLittle32(bytes + 10);
    const int32_t width = int32_t(ReadLittle32(bytes + 18));
    const int32_t height = int32_t(ReadLittle32(bytes + 22));
    const uint32_t bitsPerPixel = ReadLittle16(bytes + 28);
    const uint32_t compression = ReadLittle32(bytes + 30);
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8) return BmpUnsupportedDepth;
    if (compression != 0) return BmpCompressed;
    if (width < 0 || height < 0) return BmpNegativeSize;
    if (!target || target->bytesPerPixel != 1) return BmpTargetNot8Bit;

    // The palette entries (4 bytes each) between the headers and the pixel
    // data are passed over; the rows start right after them.
    const uint64_t paletteBytes = dataOffset > HeaderBytes ? (dataOffset - HeaderBytes) / 4 * 4 : 0;
    if (paletteBytes > length - HeaderBytes) return BmpTruncated;
    size_t position = HeaderBytes + size_t(paletteBytes);

    // Row size in bytes, rounded up to a multiple of 4. Width < 2^31 and
    // depth <= 8 keep the bit count below 2^34.
    const uint64_t rowBytes = (uint64_t(width) * bitsPerPixel + 31) / 32 * 4;
    const uint32_t copyWidth = uint32_t(width) < target->width ? uint32_t(width) : target->width;
    const uint32_t copyHeight =
        uint32_t(height) < target->height ? uint32_t(height) : target->height;

    // Rows are stored bottom first: the first copyHeight image rows are the
    // last copyHeight stored. The rows below the target are read past in one
    // step (a width of 0 gives rows of 0 bytes).
    const uint64_t skipped = uint64_t(uint32_t(height) - copyHeight) * rowBytes;
    if (skipped > length - position) return BmpTruncated;
    position += size_t(skipped);
    for (uint32_t j = copyHeight; j-- > 0;) {
        if (rowBytes > length - position) return BmpTruncated;
        UnpackRow(bytes + position, bitsPerPixel, copyWidth, ImageRow(target, int(j)));
        position += size_t(rowBytes);
    }
    return BmpLoaded;
}

BmpStatus LoadBmpInto(const std::string& path, ImageBuffer* target) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return BmpNoFile;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    // No index image comes near 4 GiB; a directory reports a size beyond it.
    if (size < 0 || uint64_t(size) > UINT32_MAX || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return BmpNoFile;
    }
    auto* bytes = static_cast<uint8_t*>(std::malloc(size_t(size) + 1));
    if (!bytes) {
        std::fclose(file);
        return BmpNoFile;
    }
    const size_t got = std::fread(bytes, 1, size_t(size), file);
    std::fclose(file);
    const BmpStatus status =
        got == size_t(size) ? LoadBmpFromMemory(bytes, got, target) : BmpNoFile;
    std::free(bytes);
    return status;
}
