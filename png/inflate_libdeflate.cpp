// png/inflate_libdeflate.cpp — the inflate library of the default build:
// libdeflate's whole-buffer zlib decompressor (which checks the Adler-32) and
// its CRC-32. The other choice is png/inflate_zlib.cpp; both give the same
// status for every stream.
#include <libdeflate.h>

#include "png/context.h"

PngStatus InflateZlibStream(const uint8_t* in, size_t inSize, uint8_t* out, size_t capacity,
                            size_t* produced) {
    libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    if (!decompressor) return PngOutOfMemory;
    const libdeflate_result result =
        libdeflate_zlib_decompress(decompressor, in, inSize, out, capacity, produced);
    libdeflate_free_decompressor(decompressor);
    switch (result) {
        case LIBDEFLATE_SUCCESS:
            return PngOk;
        case LIBDEFLATE_INSUFFICIENT_SPACE:
            return PngWrongDataSize;  // the stream holds more than the block
        default:
            return PngInflateFailed;
    }
}

uint32_t ChunkCrc32(uint32_t crc, const uint8_t* data, size_t length) {
    return libdeflate_crc32(crc, data, length);
}
