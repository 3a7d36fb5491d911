// tests/png/png_writer.h — builds PNG files in memory for the decoder tests:
// chunks with correct CRCs, zlib streams, and whole images from samples with
// any filter type and either interlace method.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline void PutBig32(Bytes& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}

inline const Bytes PngSignature = {137, 80, 78, 71, 13, 10, 26, 10};

// One chunk: length, type, data and the CRC over type and data.
inline Bytes Chunk(const std::string& type, const Bytes& data) {
    Bytes out(12 + data.size());
    const uint32_t length = uint32_t(data.size());
    for (int i = 0; i < 4; ++i) {
        out[i] = uint8_t(length >> (24 - 8 * i));
        out[4 + i] = uint8_t(type.at(i));
    }
    std::copy(data.begin(), data.end(), out.begin() + 8);
    const uLong crc = crc32(0, out.data() + 4, uInt(4 + data.size()));
    for (int i = 0; i < 4; ++i) out[8 + data.size() + i] = uint8_t(crc >> (24 - 8 * i));
    return out;
}

inline Bytes IhdrData(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType,
                      uint8_t interlace = 0) {
    Bytes data;
    PutBig32(data, width);
    PutBig32(data, height);
    data.insert(data.end(), {depth, colourType, 0, 0, interlace});
    return data;
}

inline Bytes Deflate(const Bytes& raw) {
    uLongf size = compressBound(uLong(raw.size()));
    Bytes out(size);
    compress2(out.data(), &size, raw.data(), uLong(raw.size()), 9);
    out.resize(size);
    return out;
}

// Signature followed by the given chunks in order.
inline Bytes PngFile(const std::vector<Bytes>& chunks) {
    Bytes out = PngSignature;
    for (const Bytes& chunk : chunks) out.insert(out.end(), chunk.begin(), chunk.end());
    return out;
}

// The usual layout: IHDR, the extra chunks (PLTE, tRNS, ...), one IDAT, IEND.
inline Bytes SimplePng(const Bytes& ihdr, const Bytes& scanlines,
                       const std::vector<Bytes>& extra = {}) {
    std::vector<Bytes> chunks = {Chunk("IHDR", ihdr)};
    chunks.insert(chunks.end(), extra.begin(), extra.end());
    chunks.push_back(Chunk("IDAT", Deflate(scanlines)));
    chunks.push_back(Chunk("IEND", {}));
    return PngFile(chunks);
}

// --- images from samples ----------------------------------------------------

inline int ChannelsOf(int colourType) {
    switch (colourType) {
        case 2:
            return 3;
        case 4:
            return 2;
        case 6:
            return 4;
        default:
            return 1;
    }
}

// An image as plain samples: samples[(y * width + x) * channels + c].
struct SampleImage {
    uint32_t width, height;
    int depth, colourType;
    std::vector<uint16_t> samples;
};

inline uint8_t PaethReference(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return uint8_t(a);
    return uint8_t(pb <= pc ? b : c);
}

// Packs the pixels (x0 + k * dx, y) of one row of a pass into bytes.
inline Bytes PackRow(const SampleImage& image, uint32_t y, uint32_t x0, uint32_t dx) {
    const int channels = ChannelsOf(image.colourType);
    Bytes out;
    uint32_t bitBuffer = 0;
    int bits = 0;
    for (uint32_t x = x0; x < image.width; x += dx) {
        for (int c = 0; c < channels; ++c) {
            const uint16_t s = image.samples[(size_t(y) * image.width + x) * channels + c];
            if (image.depth == 16) {
                out.push_back(uint8_t(s >> 8));
                out.push_back(uint8_t(s));
            } else if (image.depth == 8) {
                out.push_back(uint8_t(s));
            } else {
                bitBuffer = (bitBuffer << image.depth) | s;
                bits += image.depth;
                if (bits == 8) {
                    out.push_back(uint8_t(bitBuffer));
                    bitBuffer = 0;
                    bits = 0;
                }
            }
        }
    }
    if (bits > 0) out.push_back(uint8_t(bitBuffer << (8 - bits)));
    return out;
}

// Filters one row with the given type against the previous row of its pass.
inline Bytes FilterRow(int type, const Bytes& row, const Bytes& previous, size_t unit) {
    Bytes out = {uint8_t(type)};
    for (size_t i = 0; i < row.size(); ++i) {
        const int a = i >= unit ? row[i - unit] : 0;
        const int b = previous.empty() ? 0 : previous[i];
        const int c = (i >= unit && !previous.empty()) ? previous[i - unit] : 0;
        int predictor = 0;
        switch (type) {
            case 1:
                predictor = a;
                break;
            case 2:
                predictor = b;
                break;
            case 3:
                predictor = (a + b) / 2;
                break;
            case 4:
                predictor = PaethReference(a, b, c);
                break;
        }
        out.push_back(uint8_t(row[i] - predictor));
    }
    return out;
}

// The filtered scanlines of the image; row r of each pass uses filter type
// filterOf(r) (any callable giving 0..4).
template <typename FilterChoice>
Bytes Scanlines(const SampleImage& image, bool interlaced, FilterChoice filterOf) {
    static const uint32_t adam7[7][4] = {{0, 0, 8, 8}, {0, 4, 8, 8}, {4, 0, 8, 4}, {0, 2, 4, 4},
                                         {2, 0, 4, 2}, {0, 1, 2, 2}, {1, 0, 2, 1}};
    static const uint32_t single[1][4] = {{0, 0, 1, 1}};
    const size_t unit =
        image.depth < 8 ? 1 : size_t(image.depth / 8 * ChannelsOf(image.colourType));
    Bytes out;
    int rowNumber = 0;
    for (int p = 0; p < (interlaced ? 7 : 1); ++p) {
        const uint32_t* pass = interlaced ? adam7[p] : single[0];
        if (image.width <= pass[1]) continue;
        Bytes previous;
        for (uint32_t y = pass[0]; y < image.height; y += pass[2]) {
            const Bytes row = PackRow(image, y, pass[1], pass[3]);
            const Bytes filtered = FilterRow(filterOf(rowNumber++), row, previous, unit);
            out.insert(out.end(), filtered.begin(), filtered.end());
            previous = row;
        }
    }
    return out;
}
