// png/decode.cpp — the decoder's entry points and its pass loop.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "png/context.h"
#include "png/png.h"

namespace {

// Reconstructs and converts every row of every pass into `result`. The rows
// are undone in place in the decompressed data, which belongs to this call.
// 0 on success, non-zero for a filter type above 4.
int ReconstructImage(PngDecodeContext* context, ImageBuffer* result) {
    PngPass passes[7];
    const int passCount = DescribePasses(context, passes);
    PngConvertTables tables;
    const RowConverter convert = ChooseConverter(context, &tables);

    // The first row of each pass is filtered against a row of zeros.
    uint64_t longest = 0;
    for (int p = 0; p < passCount; ++p) {
        if (passes[p].rowLength > longest) longest = passes[p].rowLength;
    }
    auto* zeros = static_cast<uint8_t*>(std::calloc(1, size_t(longest)));
    if (!zeros) return 1;

    uint8_t* data = context->imageData;
    for (int p = 0; p < passCount; ++p) {
        const PngPass& pass = passes[p];
        if (pass.columns == 0) continue;  // such a pass carries no bytes
        const size_t length = size_t(pass.rowLength - 1);
        const uint8_t* previous = zeros;
        uint32_t y = pass.startRow;
        for (uint32_t r = 0; r < pass.rows; ++r, y += pass.rowStep) {
            uint8_t* row = data + 1;
            if (UnfilterRow(data[0], row, previous, length, context->filterUnit)) {
                std::free(zeros);
                return 1;
            }
            convert(row, ImageRow32(result, int(y)) + pass.startColumn, pass.columns,
                    pass.columnStep, &tables);
            previous = row;
            data += pass.rowLength;
        }
    }
    std::free(zeros);
    return 0;
}

}  // namespace

ImageBuffer* DecodePngMemory(const uint8_t* bytes, size_t length) {
    if (!bytes || length < 49) return nullptr;
    if (length > UINT32_MAX) return nullptr;  // offsets in the file are 32-bit

    PngDecodeContext context;
    std::memset(&context, 0, sizeof(context));
    context.fileBytes = bytes;
    context.fileLength = uint32_t(length);
    if (ParsePng(&context)) {
        ReleasePngContext(&context);
        return nullptr;
    }
    // The parse bounded width * 4 rounded to 32 bytes by the 32-bit pitch.
    const uint32_t pitch = uint32_t((uint64_t(context.width) * 4 + 31) / 32 * 32);
    ImageBuffer* result = AllocateImageBlock(context.width, context.height, 4, pitch);
    if (!result || ReconstructImage(&context, result)) {
        DestroyImage(result);
        result = nullptr;
    }
    ReleasePngContext(&context);
    return result;
}

ImageBuffer* LoadPngImage(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return nullptr;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    // Lengths beyond 32 bits cannot be decoded; a directory reports such a size.
    if (size <= 0 || uint64_t(size) > UINT32_MAX || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return nullptr;
    }
    auto* bytes = static_cast<uint8_t*>(std::calloc(1, size_t(size)));
    if (!bytes) {
        std::fclose(file);
        return nullptr;
    }
    const size_t got = std::fread(bytes, 1, size_t(size), file);
    std::fclose(file);
    ImageBuffer* result = got == size_t(size) ? DecodePngMemory(bytes, got) : nullptr;
    std::free(bytes);
    return result;
}
