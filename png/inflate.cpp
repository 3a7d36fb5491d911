// png/inflate.cpp — row sizes, the expected data size and the one-call
// decompression of the joined image data.
#include <cstdlib>
#include <cstring>

#include "png/context.h"

namespace {

// Adam7: start row, start column, row increment, column increment per pass.
constexpr uint32_t Adam7[7][4] = {
    {0, 0, 8, 8}, {0, 4, 8, 8}, {4, 0, 8, 4}, {0, 2, 4, 4},
    {2, 0, 4, 2}, {0, 1, 2, 2}, {1, 0, 2, 1},
};

uint32_t ChannelCount(uint8_t colourType) {
    switch (colourType) {
        case ColourRgb:
            return 3;
        case ColourGreyAlpha:
            return 2;
        case ColourRgba:
            return 4;
        default:
            return 1;
    }
}

void FillPass(const PngDecodeContext* context, PngPass* pass, uint32_t startRow,
              uint32_t startColumn, uint32_t rowStep, uint32_t columnStep) {
    pass->startRow = startRow;
    pass->startColumn = startColumn;
    pass->rowStep = rowStep;
    pass->columnStep = columnStep;
    // 64-bit arithmetic: width and height may be as large as 2^32 - 1.
    const uint64_t width = context->width, height = context->height;
    pass->columns =
        width <= startColumn ? 0 : uint32_t((width + columnStep - startColumn - 1) / columnStep);
    pass->rows = height <= startRow ? 0 : uint32_t((height + rowStep - startRow - 1) / rowStep);
    if (pass->columns == 0) {
        pass->rowLength = 0;
        return;
    }
    // columns < 2^32 and depth <= 16, so the product stays below 2^36.
    const uint64_t bytes = (uint64_t(pass->columns) * context->bitDepth + 7) / 8;
    pass->rowLength = bytes * ChannelCount(context->colourType) + 1;
}

}  // namespace

int DescribePasses(const PngDecodeContext* context, PngPass* passes) {
    if (context->interlaceMethod == 0) {
        FillPass(context, &passes[0], 0, 0, 1, 1);
        return 1;
    }
    for (int p = 0; p < 7; ++p) {
        FillPass(context, &passes[p], Adam7[p][0], Adam7[p][1], Adam7[p][2], Adam7[p][3]);
    }
    return 7;
}

uint64_t ExpectedDataSize(const PngDecodeContext* context) {
    PngPass passes[7];
    const int count = DescribePasses(context, passes);
    uint64_t total = 0;
    for (int p = 0; p < count; ++p) {
        // Each factor is checked below 2^32 first, so the product fits 64 bits
        // and the running sum of at most seven such bounded terms cannot wrap.
        if (passes[p].rowLength > UINT32_MAX) return UINT64_MAX;
        const uint64_t bytes = passes[p].rowLength * passes[p].rows;
        if (bytes > UINT32_MAX) return UINT64_MAX;
        total += bytes;
    }
    return total > UINT32_MAX ? UINT64_MAX : total;
}

PngStatus InflateImageData(PngDecodeContext* context) {
    uint64_t joinedSize = 0;
    uint32_t idatCount = 0;
    const PngChunk* lastIdat = nullptr;
    for (uint32_t i = 0; i < context->chunkCount; ++i) {
        if (context->chunks[i].type != ChunkIDAT) continue;
        joinedSize += context->chunks[i].length;
        lastIdat = &context->chunks[i];
        ++idatCount;
    }
    if (joinedSize == 0) return PngMissingIdat;

    // The result block is bounded before anything is allocated: width * 4
    // rounded up to 32 must fit the 32-bit pitch field, and height * pitch the
    // decoder's result limit.
    const uint64_t pitch = (uint64_t(context->width) * 4 + 31) / 32 * 32;
    if (pitch > UINT32_MAX || pitch * context->height > PngMaxResultBytes) return PngTooLarge;

    const uint64_t expected = ExpectedDataSize(context);
    if (expected == UINT64_MAX) return PngTooLarge;
    // A stream this short can never inflate to E bytes, so inflating would
    // fail anyway; refusing here avoids allocating for a header that lies.
    if (expected > joinedSize * DeflateMaxRatio + DeflateRatioSlack) return PngWrongDataSize;

    // Capacity E * 1.2 + 12 rounded to the nearest integer: 6E/5 is never
    // exactly halfway, so (12E + 5) / 10 rounds it. E < 2^32 keeps this in range.
    // The bytes beyond E are not only room for a stream that runs long: the
    // vector filter loops read up to 4 bytes past the last row (see
    // png/filter_lanes.h), so the capacity may never shrink to E.
    const uint64_t capacity = (12 * expected + 5) / 10 + 12;

    // A single IDAT chunk is inflated where it lies in the file; several are
    // joined into one block first, as the library wants the whole stream.
    const uint8_t* stream = lastIdat->data;
    uint8_t* joined = nullptr;
    if (idatCount > 1) {
        joined = static_cast<uint8_t*>(std::malloc(size_t(joinedSize)));
        if (!joined) return PngOutOfMemory;
        size_t offset = 0;
        for (uint32_t i = 0; i < context->chunkCount; ++i) {
            const PngChunk& chunk = context->chunks[i];
            if (chunk.type != ChunkIDAT) continue;
            std::memcpy(joined + offset, chunk.data, chunk.length);
            offset += chunk.length;
        }
        stream = joined;
    }

    // Not zero-filled: only the E bytes the stream fills are ever used.
    auto* output = static_cast<uint8_t*>(std::malloc(size_t(capacity)));
    if (!output) {
        std::free(joined);
        return PngOutOfMemory;
    }
    size_t produced = 0;
    PngStatus status =
        InflateZlibStream(stream, size_t(joinedSize), output, size_t(capacity), &produced);
    std::free(joined);
    if (status == PngOk && produced != expected) status = PngWrongDataSize;
    if (status != PngOk) {
        std::free(output);
        return status;
    }
    context->imageData = output;
    context->imageDataSize = uint32_t(expected);
    return PngOk;
}
