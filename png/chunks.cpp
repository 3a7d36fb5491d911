// png/chunks.cpp — splitting a PNG file into chunks and reading its header,
// palette and transparency.
#include <cstdlib>
#include <cstring>

#include "png/context.h"

namespace {

// Turns the bytes of a PNG file into a filled decode context, stopping at the first fault.
// ParsePng drives the steps: the file is split into a chunk list, the header is taken from the
// first entry, the image data is inflated, and the palette and transparency are then looked up in
// the same list. The header has to come before those lookups because they branch on the colour
// type. List entries point into the file bytes, so those must stay alive while the list is used.
constexpr uint8_t Signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

// The casts come before the shifts because a byte promotes to signed int, where a top byte of 128
// or more shifted by 24 would not fit.
uint32_t ReadBig32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
uint16_t ReadBig16(const uint8_t* p) {
    return uint16_t((p[0] << 8) | p[1]);
}

// Grows the list 16, 32, 64 and so on. The context must arrive with a null list and zero capacity,
// as realloc of null then makes the first allocation.
PngStatus AppendChunk(PngDecodeContext* context, const PngChunk& chunk) {
    if (context->chunkCount == context->chunkCapacity) {
        const uint32_t capacity = context->chunkCapacity ? context->chunkCapacity * 2 : 16;
        auto* grown = static_cast<PngChunk*>(
            std::realloc(context->chunks, size_t(capacity) * sizeof(PngChunk)));
        // The old block is still held by the context here, so ReleasePngContext can free it after
        // a failed growth.
        if (!grown) return PngOutOfMemory;
        context->chunks = grown;
        context->chunkCapacity = capacity;
    }
    context->chunks[context->chunkCount++] = chunk;
    return PngOk;
}

// Reads every chunk from offset 8 to the end of the file, checking each CRC.
PngStatus SplitChunks(PngDecodeContext* context) {
    const uint8_t* bytes = context->fileBytes;
    const uint64_t length = context->fileLength;
    context->readPosition = 8;
    while (context->readPosition < length) {
        const uint64_t start = context->readPosition;
        // The loop condition keeps this subtraction from wrapping. A tail of 1 to 7 bytes cannot
        // hold a length and a type.
        if (length - start < 8) return PngTruncatedChunk;
        PngChunk chunk;
        chunk.length = ReadBig32(bytes + start);
        chunk.type = ReadBig32(bytes + start + 4);
        // 64-bit sums: a length near 2^32 cannot wrap past the file's end.
        if (start + uint64_t(chunk.length) + 12 > length) return PngTruncatedChunk;
        chunk.data = bytes + start + 8;
        chunk.storedCrc = ReadBig32(chunk.data + chunk.length);
        // The CRC covers the type and the data but not the length field, so it is run over the 4
        // type bytes first and continued over the data.
        const uint32_t crc =
            ChunkCrc32(ChunkCrc32(0, bytes + start + 4, 4), chunk.data, chunk.length);
        if (crc != chunk.storedCrc) return PngCrcMismatch;
        if (const PngStatus status = AppendChunk(context, chunk)) return status;
        // The cast loses nothing: the sum was checked against the file length, which is itself
        // 32-bit.
        context->readPosition = uint32_t(start + chunk.length + 12);
    }
    // ReadHeader relies on this check when it takes chunks[0] without looking at the count.
    if (context->chunkCount < 3) return PngTooFewChunks;
    return context->chunks[context->chunkCount - 1].type == ChunkIEND ? PngOk : PngMissingIend;
}

bool KnownColourType(uint8_t colourType) {
    return colourType == ColourGrey || colourType == ColourRgb || colourType == ColourPalette ||
           colourType == ColourGreyAlpha || colourType == ColourRgba;
}

// For a known colour type.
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

PngStatus ReadHeader(PngDecodeContext* context) {
    const PngChunk& first = context->chunks[0];
    if (first.type != ChunkIHDR) return PngMissingIhdr;
    // Checked before the fields are read, since they reach up to d[12].
    if (first.length != 13) return PngBadHeaderLength;
    const uint8_t* d = first.data;
    context->width = ReadBig32(d);
    context->height = ReadBig32(d + 4);
    context->bitDepth = d[8];
    context->colourType = d[9];
    context->compressionMethod = d[10];
    context->filterMethod = d[11];
    context->interlaceMethod = d[12];
    // The fields in file order: the first one out of range names the fault.
    if (context->width == 0) return PngZeroWidth;
    if (context->height == 0) return PngZeroHeight;
    if (!KnownColourType(context->colourType)) return PngBadColourType;
    if (!DepthFitsColourType(context->bitDepth, context->colourType)) return PngBadBitDepth;
    if (context->compressionMethod != 0) return PngBadCompressionMethod;
    if (context->filterMethod != 0) return PngBadFilterMethod;
    if (context->interlaceMethod > 1) return PngBadInterlaceMethod;
    return PngOk;
}

// Samples under 8 bits count as one byte, so 1-bit grey gives 1, while 16-bit RGBA gives 2 * 4 =
// 8, the largest result.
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

// The first match in file order wins, so later duplicates are ignored. The pointer goes into the
// context's list and would dangle if AppendChunk grew it afterwards.
const PngChunk* FindChunk(const PngDecodeContext* context, uint32_t type) {
    for (uint32_t i = 0; i < context->chunkCount; ++i) {
        if (context->chunks[i].type == type) return &context->chunks[i];
    }
    return nullptr;
}

// Other colour types succeed without their PLTE being looked at; for indexed images a missing one
// is a fault.
PngStatus ReadPalette(PngDecodeContext* context) {
    if (context->colourType != ColourPalette) return PngOk;
    const PngChunk* plte = FindChunk(context, ChunkPLTE);
    if (!plte) return PngBadPalette;
    const uint32_t count = plte->length / 3;  // a remainder is ignored
    // 256 entries fill the palette array exactly, so this bounds the copy below.
    if (count > 256) return PngBadPalette;
    std::memcpy(context->palette, plte->data, size_t(count) * 3);
    context->paletteCount = count;
    return PngOk;
}

PngStatus ReadTransparency(PngDecodeContext* context) {
    const PngChunk* trns = FindChunk(context, ChunkTRNS);
    if (!trns) return PngOk;
    // Set before the length checks, so it may be -1 even when this returns a fault.
    context->transparency = -1;
    switch (context->colourType) {
        case ColourGrey:
            if (trns->length != 2) return PngBadTransparency;
            context->greyKey = ReadBig16(trns->data);
            return PngOk;
        case ColourRgb:
            if (trns->length != 6) return PngBadTransparency;
            context->redKey = ReadBig16(trns->data);
            context->greenKey = ReadBig16(trns->data + 2);
            context->blueKey = ReadBig16(trns->data + 4);
            return PngOk;
        case ColourPalette:
            if (trns->length > 256) return PngBadTransparency;
            std::memcpy(context->paletteAlpha, trns->data, trns->length);
            // A 3-byte chunk sets entries 0 to 2 and leaves the other 253 opaque; at 256 bytes
            // nothing is left to fill.
            std::memset(context->paletteAlpha + trns->length, 255, 256 - trns->length);
            return PngOk;
        default:
            return PngBadTransparency;  // grey with alpha and RGBA carry their own alpha
    }
}

}  // namespace

// The context should start zeroed: the chunk list fields are read before being set here, and
// transparency is written only when a tRNS chunk exists. On a fault the chunks gathered so far
// remain in the context.
PngStatus ParsePng(PngDecodeContext* context) {
    // The length test comes first so that the comparison never reads past a shorter file.
    if (context->fileLength < 8 || std::memcmp(context->fileBytes, Signature, 8) != 0) {
        return PngBadSignature;
    }
    if (const PngStatus status = SplitChunks(context)) return status;
    if (const PngStatus status = ReadHeader(context)) return status;
    if (const PngStatus status = InflateImageData(context)) return status;
    context->filterUnit = ComputeFilterUnit(context);
    if (const PngStatus status = ReadPalette(context)) return status;
    if (const PngStatus status = ReadTransparency(context)) return status;
    context->valid = -1;
    return PngOk;
}

// Works after a failed or partial parse too, since free accepts null, and clearing the pointers
// makes a second call harmless. The file bytes belong to the caller and are left alone.
void ReleasePngContext(PngDecodeContext* context) {
    std::free(context->chunks);
    context->chunks = nullptr;
    context->chunkCount = context->chunkCapacity = 0;
    std::free(context->imageData);
    context->imageData = nullptr;
    context->imageDataSize = 0;
}
