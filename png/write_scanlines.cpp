// png/write_scanlines.cpp — images from samples: packing, the five filters
// and the Adam7 passes, written from the format's definitions, apart from
// the decoder's code.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <utility>

#include "png/png_write.h"

namespace {

// One pass of the image: its first pixel and the steps between its rows and
// columns. The whole image is one pass; Adam7 has seven.
struct WritePass {
    uint32_t startRow, startColumn, rowStep, columnStep;
};
constexpr WritePass Whole[1] = {{0, 0, 1, 1}};
// In pass order, which is also the order of the rows in the output. The seven passes together
// visit each pixel once.
constexpr WritePass Adam7[7] = {{0, 0, 8, 8}, {0, 4, 8, 8}, {4, 0, 8, 4}, {0, 2, 4, 4},
                                {2, 0, 4, 2}, {0, 1, 2, 2}, {1, 0, 2, 1}};

// Pixels of the pass in a row, and rows of the pass (0 where it has none).
uint32_t PassColumns(const WritePass& pass, uint32_t width) {
    // Rounds up, so a partly filled step still counts: width 5 with start 4 and step 8 gives (1 +
    // 7) / 8 = 1. The test first keeps the unsigned subtraction from wrapping when the image ends
    // before the pass starts.
    return width <= pass.startColumn
               ? 0
               : (width - pass.startColumn + pass.columnStep - 1) / pass.columnStep;
}
uint32_t PassRows(const WritePass& pass, uint32_t height) {
    return height <= pass.startRow ? 0 : (height - pass.startRow + pass.rowStep - 1) / pass.rowStep;
}

std::span<const WritePass> PassesOf(bool interlaced) {
    // The span only refers to the table, which is fine because both tables live as long as the
    // program.
    if (interlaced) return Adam7;
    return Whole;
}

}  // namespace

int ChannelsOf(int colourType) {
    switch (colourType) {
        case 2:
            return 3;
        case 4:
            return 2;
        case 6:
            return 4;
        // Greyscale (0) and palette (3) images have one sample per pixel.
        default:
            return 1;
    }
}

uint8_t PaethReference(int left, int up, int upperLeft) {
    // Worked in int because p can lie outside a byte, from -255 to 510. For left 10, up 20 and
    // upperLeft 15, p is 15, the distances are 5, 5 and 0, and upperLeft is returned.
    const int p = left + up - upperLeft;
    const int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upperLeft);
    // The order of the tests settles ties: left first, then up, then upperLeft. A decoder settles
    // them the same way, so a change here would spoil the decoded image.
    if (pa <= pb && pa <= pc) return uint8_t(left);
    return uint8_t(pb <= pc ? up : upperLeft);
}

// Takes every dx-th pixel of row y from x0 on, so one routine serves whole rows and Adam7 passes:
// x0 4 and dx 8 in a row 20 wide pick pixels 4 and 12.
PngBytes PackRow(const SampleImage& image, uint32_t y, uint32_t x0, uint32_t dx) {
    const int channels = ChannelsOf(image.colourType);
    PngBytes out;
    uint32_t bitBuffer = 0;
    int bits = 0;
    for (uint32_t x = x0; x < image.width; x += dx) {
        for (int c = 0; c < channels; ++c) {
            // Samples lie row by row with a pixel's channels side by side. The cast makes the
            // index arithmetic size_t before anything is multiplied.
            const uint16_t s = image.samples[(size_t(y) * image.width + x) * channels + c];
            if (image.depth == 16) {
                // 16-bit samples are stored high byte first.
                out.push_back(uint8_t(s >> 8));
                out.push_back(uint8_t(s));
            } else if (image.depth == 8) {
                out.push_back(uint8_t(s));
            } else {
                // The first sample ends up in the highest bits: at depth 4, samples 10 and 11 give
                // 0xAB. There is no mask, so a sample must fit in depth bits or it would alter its
                // neighbours.
                bitBuffer = (bitBuffer << image.depth) | s;
                bits += image.depth;
                // Depths 1, 2 and 4 divide 8, so the count meets 8 exactly and no sample straddles
                // two bytes.
                if (bits == 8) {
                    out.push_back(uint8_t(bitBuffer));
                    bitBuffer = 0;
                    bits = 0;
                }
            }
        }
    }
    // Pads the last byte with zeros on the right: samples 1, 2, 3 at depth 2 leave 27 in 6 bits,
    // written as 27 << 2 = 108.
    if (bits > 0) out.push_back(uint8_t(bitBuffer << (8 - bits)));
    return out;
}

// Both rows are unfiltered bytes, and unit is the distance back to the matching byte of the pixel
// on the left. An empty previous stands for the missing row above and reads as zeros; otherwise it
// must be at least as long as row.
PngBytes FilterRow(int type, const PngBytes& row, const PngBytes& previous, size_t unit) {
    PngBytes out = {uint8_t(type)};
    for (size_t i = 0; i < row.size(); ++i) {
        const int a = i >= unit ? row[i - unit] : 0;
        const int b = previous.empty() ? 0 : previous[i];
        const int c = (i >= unit && !previous.empty()) ? previous[i - unit] : 0;
        // Stays 0 for type 0, which therefore copies the row.
        int predictor = 0;
        switch (type) {
            case 1:
                predictor = a;
                break;
            case 2:
                predictor = b;
                break;
            case 3:
                // The sum is an int, so it keeps its ninth bit until halved: 255 and 255 average
                // to 255.
                predictor = (a + b) / 2;
                break;
            case 4:
                predictor = PaethReference(a, b, c);
                break;
        }
        // The difference wraps modulo 256: 5 - 10 is stored as 251, and a decoder adding 10 gets
        // back to 5.
        out.push_back(uint8_t(row[i] - predictor));
    }
    return out;
}

namespace {

// The row filtered with the type whose bytes, read as signed, have the
// smallest sum of absolute values.
PngBytes SmallestFilteredRow(const PngBytes& row, const PngBytes& previous, size_t unit) {
    PngBytes best;
    // The highest possible start lets type 0 win the first comparison, so best is never returned
    // empty.
    uint64_t bestScore = UINT64_MAX;
    for (int type = 0; type <= 4; ++type) {
        PngBytes candidate = FilterRow(type, row, previous, unit);
        uint64_t score = 0;
        // Starts at 1 to leave the type byte out of the score. A byte of 251 reads as -5 and adds
        // 5.
        for (size_t i = 1; i < candidate.size(); ++i)
            score += uint64_t(std::abs(int(int8_t(candidate[i]))));
        // Strictly less, so the lowest type wins a tie.
        if (score < bestScore) {
            bestScore = score;
            best = std::move(candidate);
        }
    }
    return best;
}

}  // namespace

PngBytes Scanlines(const SampleImage& image, bool interlaced,
                   const std::function<int(int)>& filterOf) {
    // Bytes per whole pixel, as FilterRow needs: 6 for 16-bit RGB. Below 8 bits pixels share
    // bytes, and the step is one byte.
    const size_t unit =
        image.depth < 8 ? 1 : size_t(image.depth / 8 * ChannelsOf(image.colourType));
    PngBytes out;
    // Counts on through all passes, so filterOf is asked once per written row, in output order.
    int rowNumber = 0;
    for (const WritePass& pass : PassesOf(interlaced)) {
        // A pass without columns must write nothing at all; otherwise its rows would still leave
        // their type bytes. ScanlineBytes skips the same passes.
        if (PassColumns(pass, image.width) == 0) continue;
        // Starts empty for each pass, because filters do not reach back into the pass before.
        PngBytes previous;
        for (uint32_t y = pass.startRow; y < image.height; y += pass.rowStep) {
            const PngBytes row = PackRow(image, y, pass.startColumn, pass.columnStep);
            const int type = filterOf(rowNumber++);
            const PngBytes filtered = type == AdaptiveFilter
                                          ? SmallestFilteredRow(row, previous, unit)
                                          : FilterRow(type, row, previous, unit);
            out.insert(out.end(), filtered.begin(), filtered.end());
            // Keeps the unfiltered row, since the next row's predictions are made from original
            // bytes.
            previous = row;
        }
    }
    return out;
}

// Gives the length of what Scanlines produces for the same shape, without packing anything. Each
// row is rounded up to whole bytes plus its type byte: 10 columns by 2 rows at 1 bit take 2 * (2 +
// 1) = 6 bytes.
size_t ScanlineBytes(uint32_t width, uint32_t height, int depth, int colourType, bool interlaced) {
    const size_t bitsPerPixel = size_t(depth) * size_t(ChannelsOf(colourType));
    size_t total = 0;
    for (const WritePass& pass : PassesOf(interlaced)) {
        const size_t columns = PassColumns(pass, width);
        if (columns == 0) continue;
        total += PassRows(pass, height) * ((columns * bitsPerPixel + 7) / 8 + 1);
    }
    return total;
}
