// png/context.h — the decoder's working records, shared by the files of png/.
//
// Not part of the public interface: callers include png/png.h only. A decode
// runs in three steps over one PngDecodeContext: ParsePng (chunks.cpp) splits
// and checks the chunks and reads the header, palette and transparency;
// InflateImageData (inflate.cpp) joins and decompresses the image data; the
// pass loop in decode.cpp reconstructs each row (filters.cpp) and converts it
// to 0xAARRGGBB pixels (convert.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "png/png.h"

// One chunk of the file. The data is not copied: it points into the file bytes.
struct PngChunk {
    uint32_t length;      // data bytes, read big-endian
    uint32_t type;        // the 4 type bytes as a big-endian word ('IHDR' etc.)
    const uint8_t* data;  // into the file bytes
    uint32_t storedCrc;   // CRC-32 as stored after the data
};

// Chunk types as big-endian words of their 4 letters; compared case included.
constexpr uint32_t ChunkType(const char (&name)[5]) {
    return (uint32_t(uint8_t(name[0])) << 24) | (uint32_t(uint8_t(name[1])) << 16) |
           (uint32_t(uint8_t(name[2])) << 8) | uint32_t(uint8_t(name[3]));
}
constexpr uint32_t ChunkIHDR = ChunkType("IHDR");
constexpr uint32_t ChunkPLTE = ChunkType("PLTE");
constexpr uint32_t ChunkIDAT = ChunkType("IDAT");
constexpr uint32_t ChunkTRNS = ChunkType("tRNS");
constexpr uint32_t ChunkIEND = ChunkType("IEND");

enum PngColourType : uint8_t {
    ColourGrey = 0,
    ColourRgb = 2,
    ColourPalette = 3,
    ColourGreyAlpha = 4,
    ColourRgba = 6,
};

// Largest result block (header excluded) the decoder will produce: 1 GiB, the
// same bound the image allocator enforces. Checked before anything is
// decompressed so a header claiming a huge image costs nothing.
constexpr uint64_t PngMaxResultBytes = uint64_t(1) << 30;

// Deflate cannot expand data by more than 1032 : 1 (a 258-byte match coded in
// two bits). A stream that claims more output than its size allows can never
// produce it, so it is refused before the output block is allocated.
constexpr uint64_t DeflateMaxRatio = 1032;
constexpr uint64_t DeflateRatioSlack = 4096;

struct PngDecodeContext {
    uint32_t width;             // pixels, from IHDR
    uint32_t height;            // rows, from IHDR
    uint8_t bitDepth;           // 1, 2, 4, 8 or 16
    uint8_t colourType;         // PngColourType
    uint8_t compressionMethod;  // must be 0
    uint8_t filterMethod;       // must be 0
    uint8_t interlaceMethod;    // 0 none, 1 Adam7
    uint8_t palette[256][3];    // red, green, blue; entries PLTE did not give stay black
    uint32_t paletteCount;      // entries PLTE gave
    uint8_t* imageData;         // joined IDAT data, then the decompressed scanlines (malloc'd)
    uint32_t imageDataSize;     // bytes in imageData
    int32_t transparency;       // -1 when a tRNS chunk was read, else 0
    uint8_t paletteAlpha[256];  // tRNS alpha per palette entry (255 beyond its length)
    uint16_t greyKey;           // tRNS grey key (colour type 0)
    uint16_t redKey;            // tRNS keys (colour type 2), full 16-bit values
    uint16_t greenKey;
    uint16_t blueKey;
    const uint8_t* fileBytes;  // the whole file, owned by the caller
    uint32_t fileLength;       // bytes in fileBytes
    uint32_t readPosition;     // offset of the next chunk
    uint32_t filterUnit;       // bytes per complete pixel, at least 1
    PngChunk* chunks;          // every chunk in file order (malloc'd, grown by doubling)
    uint32_t chunkCount;       // chunks in use
    uint32_t chunkCapacity;    // chunks allocated
    int32_t valid;             // -1 once every parsing step succeeded
};

// One pass of the image: the whole image, or one of the seven Adam7 passes.
struct PngPass {
    uint32_t startRow, startColumn;  // first pixel of the pass
    uint32_t rowStep, columnStep;    // increments between its rows and columns
    uint32_t columns;                // pixels per row of the pass (0: no bytes at all)
    uint32_t rows;                   // rows of the pass
    uint64_t rowLength;              // bytes per row, filter-type byte included
};

// Splits the file into chunks, checks every CRC, reads IHDR, PLTE and tRNS.
// PngOk, or the first fault; the chunk list is left for the caller to release
// with ReleasePngContext.
PngStatus ParsePng(PngDecodeContext* context);

// Joins the IDAT data and decompresses it into context->imageData, which must
// then hold exactly the expected number of bytes.
PngStatus InflateImageData(PngDecodeContext* context);

// The library under the decoder, chosen by the build (ISOBLOCKS_INFLATE):
// png/inflate_libdeflate.cpp or png/inflate_zlib.cpp.
//
// Inflates one whole zlib stream into out[0, capacity) and sets *produced:
// PngOk for a complete stream with a good Adler-32, PngWrongDataSize when it
// holds more than `capacity` bytes, PngInflateFailed for a broken stream,
// PngOutOfMemory. Both sizes are below 2^32.
PngStatus InflateZlibStream(const uint8_t* in, size_t inSize, uint8_t* out, size_t capacity,
                            size_t* produced);
// The CRC-32 of PNG chunks continued over `length` more bytes (start from 0).
uint32_t ChunkCrc32(uint32_t crc, const uint8_t* data, size_t length);

// Fills passes[0..count) for the context's header; count is 1 or 7.
int DescribePasses(const PngDecodeContext* context, PngPass* passes);

// Expected decompressed size E, or UINT64_MAX when it does not fit 32 bits.
uint64_t ExpectedDataSize(const PngDecodeContext* context);

// Frees the chunk list and the image data.
void ReleasePngContext(PngDecodeContext* context);

// Undoes the filter of one row: `in` holds `length` bytes after the
// filter-type byte, and `out` receives the reconstructed row (it needs 1 byte
// of room past its end, and `in` and `previous` may be read up to 4 bytes
// past theirs); `previous` is the reconstructed previous row of the pass (all
// zeros for the first row). `unit` is the filter unit in bytes (1..8). PngOk,
// or PngBadFilterType for a filter type above 4.
PngStatus UnfilterRow(uint8_t filterType, uint8_t* out, const uint8_t* in, const uint8_t* previous,
                      size_t length, uint32_t unit);

// Undoes two successive rows of one filter type in one walk, as two calls of
// UnfilterRow would (`nextIn` into `nextOut` against `out`), where this build
// and processor have such a loop (Average and Paeth rows of 3- and 4-byte
// units): false when they have not, and nothing was done.
bool UnfilterRowPair(uint8_t filterType, uint8_t* out, const uint8_t* in, uint8_t* nextOut,
                     const uint8_t* nextIn, const uint8_t* previous, size_t length, uint32_t unit);

// Converts one reconstructed row of `count` pixels into 0xAARRGGBB words,
// stored at out[0], out[step], out[2 * step], ... Chosen once per decode.
using RowConverter = void (*)(const uint8_t* row, uint32_t* out, uint32_t count, uint32_t step,
                              const struct PngConvertTables* tables);

// Lookup data prepared once per decode for the converters.
struct PngConvertTables {
    // Pixel for each palette index or low-depth grey sample.
    uint32_t indexed[256];
    uint16_t greyKey;  // colour keys, full 16-bit values
    uint16_t redKey, greenKey, blueKey;
    int32_t keyed;  // -1 when the colour key applies
};

// Picks the converter for the context's colour type and depth and for rows
// whose pixels lie `columnStep` apart, and fills the tables; null never happens
// for a valid context.
RowConverter ChooseConverter(const PngDecodeContext* context, uint32_t columnStep,
                             PngConvertTables* tables);
