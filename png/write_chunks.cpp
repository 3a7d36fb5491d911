// png/write_chunks.cpp — PNG files piece by piece: signature, chunks with
// their CRCs, the header's data, zlib streams.
#include <zlib.h>

#include "png/png_write.h"

// The eight bytes every PNG file starts with; PngFileBytes puts them ahead of the first chunk.
const PngBytes PngSignature = {137, 80, 78, 71, 13, 10, 26, 10};

// Appends the highest byte first, the byte order PNG uses for its numbers: 300 (0x12C) becomes 0,
// 0, 1, 44.
void PutBig32(PngBytes& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}

uint32_t PngCrc(const uint8_t* bytes, size_t length) {
    // crc32_z takes a size_t length, so a chunk of any size is covered.
    return uint32_t(crc32_z(0, bytes, length));
}

PngBytes ChunkBytes(const std::string& type, const PngBytes& data) {
    PngBytes out;
    // Twelve bytes surround the data: the length, the type and the CRC, four each.
    out.reserve(12 + data.size());
    PutBig32(out, uint32_t(data.size()));
    // Exactly four characters are taken: at() throws for a shorter type, and anything after the
    // fourth is ignored.
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(type.at(size_t(i))));
    out.insert(out.end(), data.begin(), data.end());
    // The CRC covers type and data but not the length field, hence the start at offset 4.
    PutBig32(out, PngCrc(out.data() + 4, 4 + data.size()));
    return out;
}

PngBytes IhdrData(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType,
                  uint8_t interlace) {
    PngBytes data;
    PutBig32(data, width);
    PutBig32(data, height);
    // The two zeros are the compression and filter methods, the only values PNG defines. The
    // header comes to 13 bytes.
    data.insert(data.end(), {depth, colourType, 0, 0, interlace});
    return data;
}

PngBytes DeflateBytes(const PngBytes& raw, int level) {
    uLongf size = compressBound(uLong(raw.size()));
    PngBytes out(size);
    // size goes in as the capacity and comes back as the length used, so out is trimmed below. An
    // empty result means failure, since even empty input compresses to a few bytes.
    if (compress2(out.data(), &size, raw.data(), uLong(raw.size()), level) != Z_OK) return {};
    out.resize(size);
    return out;
}

PngBytes PngFileBytes(const std::vector<PngBytes>& chunks) {
    PngBytes out = PngSignature;
    for (const PngBytes& chunk : chunks) out.insert(out.end(), chunk.begin(), chunk.end());
    return out;
}

PngBytes SimplePng(const PngBytes& ihdr, const PngBytes& scanlines,
                   const std::vector<PngBytes>& extra, int level) {
    std::vector<PngBytes> chunks = {ChunkBytes("IHDR", ihdr)};
    // The extra chunks go in as they are, between IHDR and IDAT, so each must already be framed by
    // ChunkBytes.
    chunks.insert(chunks.end(), extra.begin(), extra.end());
    chunks.push_back(ChunkBytes("IDAT", DeflateBytes(scanlines, level)));
    chunks.push_back(ChunkBytes("IEND", {}));
    return PngFileBytes(chunks);
}
