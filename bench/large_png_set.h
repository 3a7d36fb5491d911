// bench/large_png_set.h — the PNG decode benchmark's own set of large images,
// made at run time from fixed seeds, so every run and every machine decodes
// the same bytes without storing tens of megabytes. The kinds are those the
// shared set lacks:
//   - a 3840 x 2160 flat-colour chart (grid, bars, boxes, lines), compressed
//     at zlib's strongest level: long runs, where inflating is slowest per
//     byte of input;
//   - the same chart as an 8-bit palette image;
//   - a 2048 x 2048 RGBA image with real, smoothly varying alpha;
//   - a 2400 x 1600 photo-like RGB image, Adam7-interlaced.
// Rows are filtered the way common encoders do (AdaptiveFilter of the
// project's PNG writer).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "png/png_write.h"

namespace large_png_set {

using Bytes = PngBytes;

struct NamedFile {
    std::string name;
    Bytes bytes;
};

// An 8-bit image of `channels` bytes per pixel (1 for palette indices).
struct Picture {
    uint32_t width, height, channels;
    Bytes pixels;  // rows top-down, width * channels bytes each
};

inline Bytes EncodePicture(const Picture& picture, uint8_t colourType, bool interlaced, int level,
                           const Bytes& palette = {}) {
    const SampleImage image{picture.width, picture.height, 8, colourType,
                            std::vector<uint16_t>(picture.pixels.begin(), picture.pixels.end())};
    const Bytes packed =
        DeflateBytes(Scanlines(image, interlaced, [](int) { return AdaptiveFilter; }), level);
    std::vector<Bytes> chunks = {ChunkBytes(
        "IHDR", IhdrData(picture.width, picture.height, 8, colourType, interlaced ? 1 : 0))};
    if (!palette.empty()) chunks.push_back(ChunkBytes("PLTE", palette));
    // IDAT chunks of 64 KiB, as common encoders write them.
    for (size_t at = 0; at < packed.size(); at += 65536) {
        const size_t end = std::min(packed.size(), at + 65536);
        chunks.push_back(
            ChunkBytes("IDAT", Bytes(packed.begin() + long(at), packed.begin() + long(end))));
    }
    chunks.push_back(ChunkBytes("IEND", {}));
    return PngFileBytes(chunks);
}

// A small deterministic generator (xorshift64*): the same numbers everywhere.
struct Random {
    uint64_t state;
    uint32_t Next() {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return uint32_t((state * 0x2545F4914F6CDD1Dull) >> 32);
    }
};

// Smooth noise in 0..255: random values on a grid `cell` pixels apart,
// bilinearly interpolated.
struct ValueNoise {
    uint32_t cell, columns;
    std::vector<uint8_t> grid;
    ValueNoise(uint32_t width, uint32_t height, uint32_t cellSize, Random& random)
        : cell(cellSize), columns(width / cellSize + 2) {
        grid.resize(size_t(columns) * (height / cellSize + 2));
        for (auto& value : grid) value = uint8_t(random.Next());
    }
    int At(uint32_t x, uint32_t y) const {
        const uint32_t gx = x / cell, gy = y / cell, fx = x % cell, fy = y % cell;
        const int v00 = grid[size_t(gy) * columns + gx], v01 = grid[size_t(gy) * columns + gx + 1];
        const int v10 = grid[size_t(gy + 1) * columns + gx];
        const int v11 = grid[size_t(gy + 1) * columns + gx + 1];
        const int top = v00 * int(cell - fx) + v01 * int(fx);
        const int bottom = v10 * int(cell - fx) + v11 * int(fx);
        return (top * int(cell - fy) + bottom * int(fy)) / int(cell * cell);
    }
};

// The chart as palette indices, and the palette.
inline Picture MakeChart(Bytes* palette) {
    const uint32_t width = 3840, height = 2160;
    static const uint8_t colours[][3] = {
        {255, 255, 255}, {225, 225, 225}, {0, 0, 0},       {31, 119, 180}, {255, 127, 14},
        {44, 160, 44},   {214, 39, 40},   {148, 103, 189}, {140, 86, 75},  {227, 119, 194},
        {127, 127, 127}, {188, 189, 34},  {23, 190, 207},  {250, 240, 200}};
    palette->clear();
    for (const auto& colour : colours) palette->insert(palette->end(), colour, colour + 3);
    Picture chart{width, height, 1, Bytes(size_t(width) * height, 0)};
    auto fill = [&](uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, uint8_t index) {
        for (uint32_t y = y0; y < y1 && y < height; ++y) {
            for (uint32_t x = x0; x < x1 && x < width; ++x) {
                chart.pixels[size_t(y) * width + x] = index;
            }
        }
    };
    for (uint32_t x = 200; x < width - 100; x += 80) fill(x, 100, x + 2, height - 200, 1);
    for (uint32_t y = 100; y < height - 200; y += 80) fill(200, y, width - 100, y + 2, 1);
    Random random{12345};
    for (uint32_t bar = 0; bar < 24; ++bar) {
        const uint32_t x = 260 + bar * 140, top = 300 + random.Next() % 1500;
        fill(x, top, x + 100, height - 200, uint8_t(3 + bar % 10));
        fill(x, top, x + 100, top + 4, 2);
    }
    for (uint32_t box = 0; box < 10; ++box) {  // legend
        fill(3300, 150 + box * 60, 3340, 190 + box * 60, uint8_t(3 + box));
        fill(3360, 160 + box * 60, 3360 + 120 + random.Next() % 200, 180 + box * 60, 2);
    }
    fill(2400, 1200, 3600, 1800, 13);  // a note panel with "text" strokes
    for (uint32_t line = 0; line < 12; ++line) {
        for (uint32_t word = 0, x = 2440; word < 12 && x < 3550; ++word) {
            const uint32_t length = 30 + random.Next() % 90;
            fill(x, 1240 + line * 45, x + length, 1262 + line * 45, 2);
            x += length + 20;
        }
    }
    uint32_t y = 1500;  // a thick polyline across the plot
    for (uint32_t x = 200; x < width - 100; x += 4) {
        y = y + random.Next() % 9 - 4;
        if (y < 200 || y > 1900) y = 1500;
        fill(x, y, x + 4, y + 6, 6);
    }
    fill(196, 100, 200, height - 196, 2);  // axes
    fill(196, height - 200, width - 100, height - 196, 2);
    return chart;
}

inline Picture PaletteToRgb(const Picture& indexed, const Bytes& palette) {
    Picture rgb{indexed.width, indexed.height, 3, Bytes(indexed.pixels.size() * 3)};
    for (size_t i = 0; i < indexed.pixels.size(); ++i) {
        for (int c = 0; c < 3; ++c) rgb.pixels[i * 3 + c] = palette[indexed.pixels[i] * 3 + c];
    }
    return rgb;
}

inline Picture MakeAlphaImage() {
    const uint32_t width = 2048, height = 2048;
    Random random{777};
    const ValueNoise coarse(width, height, 256, random), fine(width, height, 32, random);
    Picture image{width, height, 4, Bytes(size_t(width) * height * 4)};
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* p = &image.pixels[(size_t(y) * width + x) * 4];
            const int shade = (coarse.At(x, y) * 3 + fine.At(x, y)) / 4;
            p[0] = uint8_t(shade);
            p[1] = uint8_t((x * 255) / width);
            p[2] = uint8_t(255 - shade / 2);
            // Soft-edged blobs of partial cover over a transparent ground.
            const int cover = coarse.At(height - 1 - y, x) * 2 - 200 + int(random.Next() % 5);
            p[3] = uint8_t(cover < 0 ? 0 : cover > 255 ? 255 : cover);
        }
    }
    return image;
}

inline Picture MakePhoto() {
    const uint32_t width = 2400, height = 1600;
    Random random{4242};
    const ValueNoise sky(width, height, 400, random), detail(width, height, 24, random);
    const ValueNoise texture(width, height, 6, random);
    Picture image{width, height, 3, Bytes(size_t(width) * height * 3)};
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* p = &image.pixels[(size_t(y) * width + x) * 3];
            const int base = sky.At(x, y), grain = int(random.Next() % 7) - 3;
            const int d = (detail.At(x, y) - 128) / 3 + (texture.At(x, y) - 128) / 8;
            const int channels[3] = {base + d + grain, base * 3 / 4 + d + 30 + grain,
                                     base / 2 + d + 60 + grain};
            for (int c = 0; c < 3; ++c) {
                p[c] = uint8_t(channels[c] < 0 ? 0 : channels[c] > 255 ? 255 : channels[c]);
            }
        }
    }
    return image;
}

// The whole set, in a fixed order.
inline std::vector<NamedFile> MakeLargeSet() {
    Bytes palette;
    const Picture chart = MakeChart(&palette);
    std::vector<NamedFile> files;
    files.push_back(
        {"chart-3840x2160-rgb.png", EncodePicture(PaletteToRgb(chart, palette), 2, false, 9)});
    files.push_back({"chart-3840x2160-palette.png", EncodePicture(chart, 3, false, 9, palette)});
    files.push_back({"alpha-2048x2048-rgba.png", EncodePicture(MakeAlphaImage(), 6, false, 6)});
    files.push_back({"photo-2400x1600-adam7.png", EncodePicture(MakePhoto(), 2, true, 6)});
    return files;
}

}  // namespace large_png_set
