// png/chunks.cpp — splitting a PNG file into chunks and reading its header,
// palette and transparency.
#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "png/context.h"

namespace {

constexpr uint8_t Signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

uint32_t ReadBig32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
uint16_t ReadBig16(const uint8_t* p) {
    return uint16_t((p[0] << 8) | p[1]);
}

int AppendChunk(PngDecodeContext* context, const PngChunk& chunk) {
    if (context->chunkCount == context->chunkCapacity) {
        const uint32_t capacity = context->chunkCapacity ? context->chunkCapacity * 2 : 16;
        auto* grown = static_cast<PngChunk*>(
            std::realloc(context->chunks, size_t(capacity) * sizeof(PngChunk)));
        if (!grown) return 1;
        context->chunks = grown;
        context->chunkCapacity = capacity;
    }
    context->chunks[context->chunkCount++] = chunk;
    return 0;
}

// Reads every chunk from offset 8 to the end of the file, checking each CRC.
int SplitChunks(PngDecodeContext* context) {
    const uint8_t* bytes = context->fileBytes;
    const uint64_t length = context->fileLength;
    context->readPosition = 8;
    while (context->readPosition < length) {
        const uint64_t start = context->readPosition;
        if (length - start < 8) return 1;
        PngChunk chunk;
        chunk.length = ReadBig32(bytes + start);
        chunk.type = ReadBig32(bytes + start + 4);
        // 64-bit sums: a length near 2^32 cannot wrap past the file's end.
        if (start + uint64_t(chunk.length) + 12 > length) return 1;
        chunk.data = bytes + start + 8;
        chunk.storedCrc = ReadBig32(chunk.data + chunk.length);
        uLong crc = crc32(0, bytes + start + 4, 4);
        crc = crc32(crc, chunk.data, chunk.length);
        if (uint32_t(crc) != chunk.storedCrc) return 1;
        if (AppendChunk(context, chunk)) return 1;
        context->readPosition = uint32_t(start + chunk.length + 12);
    }
    if (context->chunkCount < 3) return 1;
    return context->chunks[context->chunkCount - 1].type == ChunkIEND ? 0 : 1;
}

bool DepthFitsColourType(uint8_t depth, uint8_t colourType) {
    switch (colourType) {
        case ColourGrey:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case ColourPalette:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case ColourRgb:
        case ColourGreyAlpha:
        case ColourRgba:
            return depth == 8 || depth == 16;
        default:
            return false;
    }
}

int ReadHeader(PngDecodeContext* context) {
    const PngChunk& first = context->chunks[0];
    if (first.type != ChunkIHDR || first.length != 13) return 1;
    const uint8_t* d = first.data;
    context->width = ReadBig32(d);
    context->height = ReadBig32(d + 4);
    context->bitDepth = d[8];
    context->colourType = d[9];
    context->compressionMethod = d[10];
    context->filterMethod = d[11];
    context->interlaceMethod = d[12];
    if (context->width == 0 || context->height == 0) return 1;
    if (context->compressionMethod != 0 || context->filterMethod != 0) return 1;
    if (context->interlaceMethod > 1) return 1;
    return DepthFitsColourType(context->bitDepth, context->colourType) ? 0 : 1;
}

uint32_t ComputeFilterUnit(const PngDecodeContext* context) {
    uint32_t unit = context->bitDepth >= 8 ? context->bitDepth / 8u : 1u;
    switch (context->colourType) {
        case ColourRgb:
            return unit * 3;
        case ColourGreyAlpha:
            return unit * 2;
        case ColourRgba:
            return unit * 4;
        default:
            return unit;
    }
}

const PngChunk* FindChunk(const PngDecodeContext* context, uint32_t type) {
    for (uint32_t i = 0; i < context->chunkCount; ++i) {
        if (context->chunks[i].type == type) return &context->chunks[i];
    }
    return nullptr;
}

int ReadPalette(PngDecodeContext* context) {
    if (context->colourType != ColourPalette) return 0;
    const PngChunk* plte = FindChunk(context, ChunkPLTE);
    if (!plte) return 1;
    const uint32_t count = plte->length / 3;  // a remainder is ignored
    if (count > 256) return 1;
    std::memcpy(context->palette, plte->data, size_t(count) * 3);
    context->paletteCount = count;
    return 0;
}

int ReadTransparency(PngDecodeContext* context) {
    const PngChunk* trns = FindChunk(context, ChunkTRNS);
    if (!trns) return 0;
    context->transparency = -1;
    switch (context->colourType) {
        case ColourGrey:
            if (trns->length != 2) return 1;
            context->greyKey = ReadBig16(trns->data);
            return 0;
        case ColourRgb:
            if (trns->length != 6) return 1;
            context->redKey = ReadBig16(trns->data);
            context->greenKey = ReadBig16(trns->data + 2);
            context->blueKey = ReadBig16(trns->data + 4);
            return 0;
        case ColourPalette:
            if (trns->length > 256) return 1;
            std::memcpy(context->paletteAlpha, trns->data, trns->length);
            std::memset(context->paletteAlpha + trns->length, 255, 256 - trns->length);
            return 0;
        default:
            return 1;  // grey with alpha and RGBA carry their own alpha
    }
}

}  // namespace

int ParsePng(PngDecodeContext* context) {
    if (context->fileLength < 8 || std::memcmp(context->fileBytes, Signature, 8) != 0) return 1;
    if (SplitChunks(context)) return 1;
    if (ReadHeader(context)) return 1;
    if (InflateImageData(context)) return 1;
    context->filterUnit = ComputeFilterUnit(context);
    if (ReadPalette(context)) return 1;
    if (ReadTransparency(context)) return 1;
    context->valid = -1;
    return 0;
}

void ReleasePngContext(PngDecodeContext* context) {
    std::free(context->chunks);
    context->chunks = nullptr;
    context->chunkCount = context->chunkCapacity = 0;
    std::free(context->imageData);
    context->imageData = nullptr;
    context->imageDataSize = 0;
}
