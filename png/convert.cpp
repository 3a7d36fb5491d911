// png/convert.cpp — turning reconstructed rows into 0xAARRGGBB pixels.
//
// One loop per colour type, depth and keying, chosen once per decode, so the
// hot loops carry no branch on the format. Palette images and grey images of
// 8 bits or fewer go through one 256-entry table of finished pixels. Every
// loop comes in a contiguous form (step 1: non-interlaced rows and the last
// Adam7 pass) and a strided form (the other Adam7 passes). Where the vector
// build in use has a loop for the format (png/kernels.h), that one serves.
#include <cstring>

#include "png/context.h"
#include "png/kernels.h"

namespace {

constexpr uint32_t OpaqueAlpha = 0xFF000000u;

uint32_t Pixel(uint32_t alpha, uint32_t red, uint32_t green, uint32_t blue) {
    return (alpha << 24) | (red << 16) | (green << 8) | blue;
}

// Alpha byte of a keyed pixel: 0 when every sample equals its key.
uint32_t KeyedAlpha(bool matches) {
    return matches ? 0u : OpaqueAlpha;
}

template <bool Contiguous>
void ConvertIndexed8(const uint8_t* row, uint32_t* out, uint32_t count, uint32_t step,
                     const PngConvertTables* tables) {
    const size_t s = Contiguous ? 1 : step;
    uint32_t k = 0;
    if constexpr (Contiguous) {
        // Charts, diagrams and screenshots hold long runs of one index: a
        // group of 8 equal indices is one lookup and a fill the compiler
        // turns into wide stores.
        for (; k + 8 <= count; k += 8) {
            uint64_t group;
            std::memcpy(&group, row + k, 8);
            if (group == row[k] * 0x0101010101010101ull) {
                const uint32_t pixel = tables->indexed[row[k]];
                for (uint32_t j = 0; j < 8; ++j) out[k + j] = pixel;
            } else {
                for (uint32_t j = 0; j < 8; ++j) out[k + j] = tables->indexed[row[k + j]];
            }
        }
    }
    for (; k < count; ++k) out[k * s] = tables->indexed[row[k]];
}

// Depths 1, 2 and 4: 8 / Depth samples per byte, most significant bits first.
// Only `count` samples are converted; the padding bits of the last byte are not.
template <uint32_t Depth, bool Contiguous>
void ConvertIndexedPacked(const uint8_t* row, uint32_t* out, uint32_t count, uint32_t step,
                          const PngConvertTables* tables) {
    const size_t s = Contiguous ? 1 : step;
    constexpr uint32_t PerByte = 8 / Depth;
    constexpr uint32_t Mask = (1u << Depth) - 1;
    uint32_t k = 0;
    for (; k + PerByte <= count; k += PerByte) {
        const uint32_t byte = *row++;
        for (uint32_t j = 0; j < PerByte; ++j) {
            out[(k + j) * s] = tables->indexed[(byte >> (8 - Depth * (j + 1))) & Mask];
        }
    }
    if (k < count) {
        const uint32_t byte = *row;
        for (uint32_t j = 0; k + j < count; ++j) {
            out[(k + j) * s] = tables->indexed[(byte >> (8 - Depth * (j + 1))) & Mask];
        }
    }
}

template <bool Keyed, bool Contiguous>
void ConvertGrey16(const uint8_t* row, uint32_t* out, uint32_t count, uint32_t step,
                   const PngConvertTables* tables) {
    const size_t s = Contiguous ? 1 : step;
    for (uint32_t k = 0; k < count; ++k, row += 2) {
        const uint32_t grey = row[0];
        const uint32_t alpha =
            Keyed ? KeyedAlpha(((grey << 8) | row[1]) == tables->greyKey) : OpaqueAlpha;
        out[k * s] = alpha | grey * 0x010101u;
    }
}

template <bool Keyed, bool Contiguous>
void ConvertRgb8(const uint8_t* row, uint32_t* out, uint32_t count, uint32_t step,
                 const PngConvertTables* tables) {
    const size_t s = Contiguous ? 1 : step;
    for (uint32_t k = 0; k < count; ++k, row += 3) {
        const uint32_t alpha =
            Keyed ? KeyedAlpha(row[0] == tables->redKey && row[1] == tables->greenKey &&
                               row[2] == tables->blueKey)
                  : OpaqueAlpha;
        out[k * s] = alpha | (uint32_t(row[0]) << 16) | (uint32_t(row[1]) << 8) | row[2];
    }
}

template <bool Keyed, bool Contiguous>
void ConvertRgb16(const uint8_t* row, uint32_t* out, uint32_t count, uint32_t step,
                  const PngConvertTables* tables) {
    const size_t s = Contiguous ? 1 : step;
    for (uint32_t k = 0; k < count; ++k, row += 6) {
        uint32_t alpha = OpaqueAlpha;
        if constexpr (Keyed) {
            const uint32_t red = (uint32_t(row[0]) << 8) | row[1];
            const uint32_t green = (uint32_t(row[2]) << 8) | row[3];
            const uint32_t blue = (uint32_t(row[4]) << 8) | row[5];
            alpha = KeyedAlpha(red == tables->redKey && green == tables->greenKey &&
                               blue == tables->blueKey);
        }
        out[k * s] = alpha | (uint32_t(row[0]) << 16) | (uint32_t(row[2]) << 8) | row[4];
    }
}

// Sample stride 1 for 8-bit, 2 for 16-bit (only the high byte is kept).
template <uint32_t Bytes, bool Contiguous>
void ConvertGreyAlpha(const uint8_t* row, uint32_t* out, uint32_t count, uint32_t step,
                      const PngConvertTables*) {
    const size_t s = Contiguous ? 1 : step;
    for (uint32_t k = 0; k < count; ++k, row += 2 * Bytes) {
        out[k * s] = (uint32_t(row[Bytes]) << 24) | uint32_t(row[0]) * 0x010101u;
    }
}

template <bool Contiguous>
void ConvertRgba8(const uint8_t* row, uint32_t* out, uint32_t count, uint32_t step,
                  const PngConvertTables*) {
    const size_t s = Contiguous ? 1 : step;
    for (uint32_t k = 0; k < count; ++k, row += 4) {
        // Bytes R, G, B, A read as a little-endian word are 0xAABBGGRR:
        // swapping the red and blue bytes gives 0xAARRGGBB.
        uint32_t word;
        std::memcpy(&word, row, 4);
        out[k * s] = (word & 0xFF00FF00u) | ((word >> 16) & 0xFFu) | ((word & 0xFFu) << 16);
    }
}

template <bool Contiguous>
void ConvertRgba16(const uint8_t* row, uint32_t* out, uint32_t count, uint32_t step,
                   const PngConvertTables*) {
    const size_t s = Contiguous ? 1 : step;
    for (uint32_t k = 0; k < count; ++k, row += 8) {
        out[k * s] = Pixel(row[6], row[0], row[2], row[4]);
    }
}

// Table of finished pixels for palette images and grey images of depth <= 8.
void FillIndexedTable(const PngDecodeContext* context, PngConvertTables* tables) {
    const bool transparent = context->transparency != 0;
    if (context->colourType == ColourPalette) {
        for (uint32_t i = 0; i < 256; ++i) {
            const uint8_t* rgb = context->palette[i];  // entries PLTE did not give are black
            const uint32_t alpha = transparent ? context->paletteAlpha[i] : 255u;
            tables->indexed[i] = Pixel(alpha, rgb[0], rgb[1], rgb[2]);
        }
        return;
    }
    const uint32_t maximum = (1u << context->bitDepth) - 1;
    const uint32_t scale = 255 / maximum;  // 255, 85, 17 or 1
    for (uint32_t sample = 0; sample <= maximum; ++sample) {
        const bool keyed = transparent && sample == context->greyKey;
        tables->indexed[sample] = KeyedAlpha(keyed) | (sample * scale) * 0x010101u;
    }
}

template <bool Contiguous>
RowConverter ChooseFor(const PngDecodeContext* context, bool keyed) {
    const uint8_t depth = context->bitDepth;
    switch (context->colourType) {
        case ColourGrey:
            if (depth == 16) {
                return keyed ? ConvertGrey16<true, Contiguous> : ConvertGrey16<false, Contiguous>;
            }
            [[fallthrough]];
        case ColourPalette:
            switch (depth) {
                case 1:
                    return ConvertIndexedPacked<1, Contiguous>;
                case 2:
                    return ConvertIndexedPacked<2, Contiguous>;
                case 4:
                    return ConvertIndexedPacked<4, Contiguous>;
                default:
                    return ConvertIndexed8<Contiguous>;
            }
        case ColourRgb:
            if (depth == 16) {
                return keyed ? ConvertRgb16<true, Contiguous> : ConvertRgb16<false, Contiguous>;
            }
            return keyed ? ConvertRgb8<true, Contiguous> : ConvertRgb8<false, Contiguous>;
        case ColourGreyAlpha:
            return depth == 16 ? ConvertGreyAlpha<2, Contiguous> : ConvertGreyAlpha<1, Contiguous>;
        default:
            return depth == 16 ? ConvertRgba16<Contiguous> : ConvertRgba8<Contiguous>;
    }
}

}  // namespace

RowConverter ChooseConverter(const PngDecodeContext* context, uint32_t columnStep,
                             PngConvertTables* tables) {
    std::memset(tables, 0, sizeof(*tables));
    const bool keyed = context->transparency != 0;
    tables->keyed = keyed ? -1 : 0;
    tables->greyKey = context->greyKey;
    tables->redKey = context->redKey;
    tables->greenKey = context->greenKey;
    tables->blueKey = context->blueKey;
    if (context->colourType == ColourPalette ||
        (context->colourType == ColourGrey && context->bitDepth <= 8)) {
        FillIndexedTable(context, tables);
    }
    // The vector build's loops where it has one for this format.
    const VectorConverterTable& vector = ActiveConverterTable();
    if (context->bitDepth == 8 && !keyed) {
        if (context->colourType == ColourRgb && vector.rgb8) return vector.rgb8;
        if (context->colourType == ColourRgba && vector.rgba8) return vector.rgba8;
    }
    if (columnStep == 1 && context->bitDepth == 8 && vector.indexed8 &&
        (context->colourType == ColourPalette || context->colourType == ColourGrey)) {
        return vector.indexed8;
    }
    return columnStep == 1 ? ChooseFor<true>(context, keyed) : ChooseFor<false>(context, keyed);
}
