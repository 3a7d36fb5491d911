// png/inflate_zlib.cpp — the inflate library when the build chooses zlib
// (ISOBLOCKS_INFLATE=zlib): one uncompress call and zlib's crc32. Gives the
// same status as png/inflate_libdeflate.cpp for every stream.
#include <zlib.h>

#include "png/context.h"

PngStatus InflateZlibStream(const uint8_t* in, size_t inSize, uint8_t* out, size_t capacity,
                            size_t* produced) {
    // The caller bounds both sizes by 2^32 - 1, which uLong holds.
    uLongf size = uLongf(capacity);
    const int status = uncompress(out, &size, in, uLong(inSize));
    *produced = size_t(size);
    switch (status) {
        case Z_OK:
            return PngOk;
        case Z_BUF_ERROR:
            return PngWrongDataSize;  // the output block filled up before the stream ended
        case Z_MEM_ERROR:
            return PngOutOfMemory;
        default:
            return PngInflateFailed;
    }
}

uint32_t ChunkCrc32(uint32_t crc, const uint8_t* data, size_t length) {
    // Chunk lengths are below 2^31, which uInt holds.
    return uint32_t(crc32(crc, data, uInt(length)));
}
