// png/decode.cpp — the decoder's entry points and its pass loop.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "png/context.h"
#include "png/png.h"

namespace {

// The result block: header, then height rows of pitch bytes. Not zero-filled
// as a whole, since the pass loop writes every pixel (the Adam7 passes together
// cover each one); only the header and each row's padding are cleared here.
// That spares a write over the whole block before the pixels are written.
ImageBuffer* AllocateResult(uint32_t width, uint32_t height) {
    // ParsePng bounded width * 4 rounded to 32 bytes by the 32-bit pitch, and
    // height * pitch by PngMaxResultBytes.
    const uint32_t pitch = uint32_t((uint64_t(width) * 4 + 31) / 32 * 32);
    auto* image = static_cast<ImageBuffer*>(
        std::malloc(sizeof(ImageBuffer) + size_t(height) * size_t(pitch)));
    if (!image) return nullptr;
    std::memset(image, 0, sizeof(ImageBuffer));
    image->type = ImageType;
    image->bytesPerPixel = 4;
    image->width = width;
    image->height = height;
    image->pitch = pitch;
    const size_t padding = pitch - size_t(width) * 4;
    if (padding > 0) {
        for (uint32_t y = 0; y < height; ++y) {
            std::memset(ImageRow(image, int(y)) + size_t(width) * 4, 0, padding);
        }
    }
    return image;
}

// Reconstructs and converts every row of every pass into `result`.
//
// Each row is undone from the inflated data into one of three small row
// buffers, used in turn, against the row before: the inflated block is only
// ever read, so none of it is written back to memory, and the rows being
// worked on stay in the cache. Two successive rows of one filter type are
// undone in one walk where the filter loops allow, into the two buffers the
// row before is not in. A row of filter type 0 needs no undoing and is
// converted where it lies.
PngStatus ReconstructImage(PngDecodeContext* context, ImageBuffer* result) {
    PngPass passes[7];
    const int passCount = DescribePasses(context, passes);
    PngConvertTables tables;

    // A row of zeros (what the first row of each pass is filtered against)
    // and the three row buffers, each with room for the vector loops' reads
    // of up to 4 bytes past its end and writes of 1.
    uint64_t longest = 0;
    for (int p = 0; p < passCount; ++p) {
        if (passes[p].rowLength > longest) longest = passes[p].rowLength;
    }
    const size_t stride = size_t(longest) + 16;
    auto* buffers = static_cast<uint8_t*>(std::calloc(4, stride));
    if (!buffers) return PngOutOfMemory;
    const uint8_t* zeros = buffers;
    // The undone rows go to the row buffers in turn: buffer(0) is the next
    // one, buffer(1) the one after; the row before is in neither.
    uint32_t next = 0;
    auto buffer = [&](uint32_t ahead) { return buffers + (1 + (next + ahead) % 3) * stride; };

    const uint8_t* data = context->imageData;
    const uint32_t unit = context->filterUnit;
    for (int p = 0; p < passCount; ++p) {
        const PngPass& pass = passes[p];
        if (pass.columns == 0) continue;  // such a pass carries no bytes
        const size_t length = size_t(pass.rowLength - 1);
        const RowConverter convert = ChooseConverter(context, pass.columnStep, &tables);
        auto convertRow = [&](const uint8_t* row, uint32_t y) {
            convert(row, ImageRow32(result, int(y)) + pass.startColumn, pass.columns,
                    pass.columnStep, &tables);
        };
        const uint8_t* previous = zeros;
        uint32_t y = pass.startRow;
        for (uint32_t r = 0; r < pass.rows; ++r, y += pass.rowStep) {
            const uint8_t filterType = data[0];
            const uint8_t* row = data + 1;
            if (r + 1 < pass.rows && data[pass.rowLength] == filterType &&
                UnfilterRowPair(filterType, buffer(0), row, buffer(1), data + pass.rowLength + 1,
                                previous, length, unit)) {
                convertRow(buffer(0), y);
                convertRow(buffer(1), y + pass.rowStep);
                previous = buffer(1);
                next = (next + 2) % 3;
                data += 2 * pass.rowLength;
                ++r;
                y += pass.rowStep;
                continue;
            }
            if (filterType != 0) {
                if (const PngStatus status =
                        UnfilterRow(filterType, buffer(0), row, previous, length, unit)) {
                    std::free(buffers);
                    return status;
                }
                row = buffer(0);
                next = (next + 1) % 3;
            }
            convertRow(row, y);
            previous = row;
            data += pass.rowLength;
        }
    }
    std::free(buffers);
    return PngOk;
}

}  // namespace

const char* PngStatusName(PngStatus status) {
    switch (status) {
        case PngOk:
            return "ok";
        case PngUnreadable:
            return "unreadable";
        case PngTooShort:
            return "too-short";
        case PngBadSignature:
            return "bad-signature";
        case PngTruncatedChunk:
            return "truncated-chunk";
        case PngCrcMismatch:
            return "crc-mismatch";
        case PngTooFewChunks:
            return "too-few-chunks";
        case PngMissingIhdr:
            return "missing-ihdr";
        case PngMissingIdat:
            return "missing-idat";
        case PngMissingIend:
            return "missing-iend";
        case PngBadHeaderLength:
            return "bad-header-length";
        case PngZeroWidth:
            return "zero-width";
        case PngZeroHeight:
            return "zero-height";
        case PngBadCompressionMethod:
            return "bad-compression-method";
        case PngBadFilterMethod:
            return "bad-filter-method";
        case PngBadInterlaceMethod:
            return "bad-interlace-method";
        case PngBadColourType:
            return "bad-colour-type";
        case PngBadBitDepth:
            return "bad-bit-depth";
        case PngBadPalette:
            return "bad-palette";
        case PngBadTransparency:
            return "bad-transparency";
        case PngTooLarge:
            return "too-large";
        case PngInflateFailed:
            return "inflate-failed";
        case PngWrongDataSize:
            return "wrong-data-size";
        case PngBadFilterType:
            return "bad-filter-type";
        case PngOutOfMemory:
            return "out-of-memory";
    }
    return "unknown";
}

PngStatus DecodePngWithStatus(const uint8_t* bytes, size_t length, ImageBuffer** result) {
    *result = nullptr;
    if (!bytes || length < 49) return PngTooShort;
    if (length > UINT32_MAX) return PngTooLarge;  // offsets in the file are 32-bit

    PngDecodeContext context;
    std::memset(&context, 0, sizeof(context));
    context.fileBytes = bytes;
    context.fileLength = uint32_t(length);
    PngStatus status = ParsePng(&context);
    if (status == PngOk) {
        ImageBuffer* image = AllocateResult(context.width, context.height);
        status = image ? ReconstructImage(&context, image) : PngOutOfMemory;
        if (status == PngOk) {
            *result = image;
        } else {
            DestroyImage(image);
        }
    }
    ReleasePngContext(&context);
    return status;
}

ImageBuffer* DecodePngMemory(const uint8_t* bytes, size_t length) {
    ImageBuffer* result = nullptr;
    DecodePngWithStatus(bytes, length, &result);
    return result;
}

PngStatus LoadPngWithStatus(const std::string& path, ImageBuffer** result) {
    *result = nullptr;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return PngUnreadable;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    // Lengths beyond 32 bits cannot be decoded; a directory reports such a size.
    if (size <= 0 || uint64_t(size) > UINT32_MAX || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return PngUnreadable;
    }
    auto* bytes = static_cast<uint8_t*>(std::calloc(1, size_t(size)));
    if (!bytes) {
        std::fclose(file);
        return PngOutOfMemory;
    }
    const size_t got = std::fread(bytes, 1, size_t(size), file);
    std::fclose(file);
    const PngStatus status =
        got == size_t(size) ? DecodePngWithStatus(bytes, got, result) : PngUnreadable;
    std::free(bytes);
    return status;
}

ImageBuffer* LoadPngImage(const std::string& path) {
    ImageBuffer* result = nullptr;
    LoadPngWithStatus(path, &result);
    return result;
}
