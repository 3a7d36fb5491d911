// Round trips: random images of every colour type and bit depth, filtered with
// every filter type and stored plain and interlaced, decode to the pixels the
// conversion table gives, computed here sample by sample, through every build
// of the row loops (scalar, SSE2, AVX2) this program has and this processor
// runs. Also holds each vector build's filter loops and walks of two rows
// together to the plain byte loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "png/context.h"
#include "png/filters.h"
#include "png/png.h"
#include "png/png_write.h"
#include "support/vector_builds.h"

namespace {

// UnfilterRow through the plain byte loops.
void UnfilterPlain(uint8_t filterType, uint8_t* out, const uint8_t* in, const uint8_t* previous,
                   size_t length, uint32_t unit) {
    ASSERT_TRUE(SelectVectorBuild(VectorBuild::Scalar));
    ASSERT_EQ(UnfilterRow(filterType, out, in, previous, length, unit), PngOk);
}

struct Format {
    int colourType, depth;
};
const Format Formats[] = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8}, {2, 16}, {3, 1},
                          {3, 2}, {3, 4}, {3, 8}, {4, 8}, {4, 16}, {6, 8}, {6, 16}};

// The pixel the conversion table gives for pixel i of the image.
uint32_t ExpectedPixel(const SampleImage& image, size_t i, const PngBytes& palette,
                       const PngBytes& alpha, bool keyed, const uint16_t key[3]) {
    const int channels = ChannelsOf(image.colourType);
    const uint16_t* s = &image.samples[i * channels];
    auto high = [&](uint16_t v) { return uint32_t(image.depth == 16 ? v >> 8 : v); };
    switch (image.colourType) {
        case 0: {
            const uint32_t grey =
                image.depth == 16 ? s[0] >> 8 : s[0] * (255 / ((1 << image.depth) - 1));
            const uint32_t a = keyed && s[0] == key[0] ? 0 : 255;
            return (a << 24) | grey * 0x010101u;
        }
        case 2: {
            const uint32_t a =
                keyed && s[0] == key[0] && s[1] == key[1] && s[2] == key[2] ? 0 : 255;
            return (a << 24) | (high(s[0]) << 16) | (high(s[1]) << 8) | high(s[2]);
        }
        case 3: {
            const size_t index = s[0];
            uint32_t rgb = 0;
            if (index * 3 + 2 < palette.size()) {
                rgb = (uint32_t(palette[index * 3]) << 16) |
                      (uint32_t(palette[index * 3 + 1]) << 8) | palette[index * 3 + 2];
            }
            const uint32_t a = !keyed ? 255 : index < alpha.size() ? alpha[index] : 255;
            return (a << 24) | rgb;
        }
        case 4:
            return (high(s[1]) << 24) | high(s[0]) * 0x010101u;
        default:
            return (high(s[3]) << 24) | (high(s[0]) << 16) | (high(s[1]) << 8) | high(s[2]);
    }
}

void CheckRoundTrip(std::mt19937& random, const Format& format, uint32_t width, uint32_t height,
                    bool interlaced, int filterMode, const char* kernel) {
    SampleImage image{width, height, format.depth, format.colourType, {}};
    const int channels = ChannelsOf(format.colourType);
    const uint32_t limit = (1u << format.depth) - 1;
    // Few distinct values make colour-key hits likely; many exercise the filters.
    const bool fewValues = random() % 2 == 0;
    for (size_t i = 0; i < size_t(width) * height * channels; ++i) {
        image.samples.push_back(
            uint16_t(fewValues ? (random() % 2) * limit : random() % (limit + 1)));
    }
    std::vector<PngBytes> extra;
    PngBytes palette, alpha;
    bool keyed = false;
    uint16_t key[3] = {0, 0, 0};
    if (format.colourType == 3) {
        // Fewer entries than indices, so some indices fall beyond the palette.
        const size_t entries = 1 + random() % (limit + 1);
        for (size_t i = 0; i < entries * 3; ++i) palette.push_back(uint8_t(random()));
        extra.push_back(ChunkBytes("PLTE", palette));
        if (random() % 2) {
            keyed = true;
            for (size_t i = random() % (entries + 1); i > 0; --i)
                alpha.push_back(uint8_t(random()));
            extra.push_back(ChunkBytes("tRNS", alpha));
        }
    } else if ((format.colourType == 0 || format.colourType == 2) && random() % 2) {
        keyed = true;
        const uint16_t* first = &image.samples[0];  // the first pixel's colour is the key
        PngBytes trns;
        for (int c = 0; c < channels; ++c) {
            key[c] = first[c];
            trns.push_back(uint8_t(key[c] >> 8));
            trns.push_back(uint8_t(key[c]));
        }
        extra.push_back(ChunkBytes("tRNS", trns));
    }

    const PngBytes scanlines = Scanlines(image, interlaced, [&](int row) {
        (void)row;
        return filterMode < 5 ? filterMode : int(random() % 5);
    });
    const PngBytes file = SimplePng(IhdrData(width, height, uint8_t(format.depth),
                                             uint8_t(format.colourType), interlaced ? 1 : 0),
                                    scanlines, extra);
    ImageBuffer* decoded = DecodePngMemory(file.data(), file.size());
    const std::string label = std::string(kernel) + " loops, colour type " +
                              std::to_string(format.colourType) + " depth " +
                              std::to_string(format.depth) + " size " + std::to_string(width) +
                              "x" + std::to_string(height) + (interlaced ? " Adam7" : "") +
                              " filter " + std::to_string(filterMode);
    ASSERT_NE(decoded, nullptr) << label;
    ASSERT_EQ(decoded->width, width);
    ASSERT_EQ(decoded->height, height);
    int wrong = 0;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t want =
                ExpectedPixel(image, size_t(y) * width + x, palette, alpha, keyed, key);
            const uint32_t got = ImageRow32(decoded, int(y))[x];
            if (got != want && wrong++ < 3) {
                ADD_FAILURE() << label << " pixel (" << x << ", " << y << "): " << std::hex << got
                              << " instead of " << want;
            }
        }
    }
    DestroyImage(decoded);
}

TEST(PngRoundTrip, EveryFormatFilterAndInterlace) {
    EachVectorBuild each;
    for (const VectorBuild build : each.Builds()) {
        SelectVectorBuild(build);
        std::mt19937 random(12345);
        // Odd sizes leave partial bytes at low depths and empty Adam7 passes.
        const std::pair<uint32_t, uint32_t> sizes[] = {{1, 1}, {3, 2}, {13, 9}, {40, 17}};
        for (const Format& format : Formats) {
            for (const auto& [width, height] : sizes) {
                for (bool interlaced : {false, true}) {
                    // 5: a random type per row
                    for (int filterMode = 0; filterMode <= 5; ++filterMode) {
                        CheckRoundTrip(random, format, width, height, interlaced, filterMode,
                                       VectorBuildName(build));
                    }
                }
            }
        }
    }
}

// Every vector build of the loops of every filter type against the plain byte
// loops on random rows, including the first row of a pass (previous row all zeros), rows
// of narrow values, which force Paeth ties, and previous rows made of runs of
// one pixel, where the Paeth loops take their Sub shortcut over some stretches
// and not others.
TEST(PngFilters, VectorLoopsMatchPlainLoops) {
    EachVectorBuild each;
    std::mt19937 random(99);
    for (uint8_t filter = 0; filter <= 4; ++filter) {
        for (uint32_t unit : {1u, 2u, 3u, 4u, 6u, 8u}) {
            for (size_t pixels : {1u, 2u, 7u, 64u, 301u}) {
                const size_t length = pixels * unit;
                // Slack after each row as in the decoder's buffers.
                PngBytes previous(length + 16), row(length + 16);
                for (int trial = 0; trial < 20; ++trial) {
                    const int spread = trial % 2 ? 256 : 4;
                    for (auto& b : previous) b = uint8_t(trial < 2 ? 0 : random() % spread);
                    if (trial % 4 == 3) {  // runs of 1 to 80 pixels
                        for (size_t p = 1, run = 0; p < pixels; ++p, --run) {
                            if (run == 0) {
                                run = 1 + random() % 80;
                            } else {
                                std::copy_n(&previous[(p - 1) * unit], unit, &previous[p * unit]);
                            }
                        }
                    }
                    for (auto& b : row) b = uint8_t(random() % spread);
                    // Reconstructed rows go to buffers of their own, as in the
                    // decoder; only the row's bytes count.
                    PngBytes expected(length + 16, 0xA5);
                    UnfilterPlain(filter, expected.data(), row.data(), previous.data(), length,
                                  unit);
                    expected.resize(length);
                    for (const VectorBuild build : each.Builds()) {
                        if (build == VectorBuild::Scalar) continue;
                        SelectVectorBuild(build);
                        PngBytes got(length + 16, 0xA5);
                        ASSERT_EQ(UnfilterRow(filter, got.data(), row.data(), previous.data(),
                                              length, unit),
                                  PngOk);
                        got.resize(length);
                        ASSERT_EQ(got, expected)
                            << VectorBuildName(build) << " loops, filter " << int(filter)
                            << ", unit " << unit << ", " << pixels << " pixels, trial " << trial;
                    }
                }
            }
        }
    }
    PngBytes row(8), previous(8), out(8);
    EXPECT_NE(UnfilterRow(5, out.data(), row.data(), previous.data(), 4, 4), 0);
}

// The loops that walk two Average or two Paeth rows together against the
// plain loop run twice, on rows long enough for the walk in step and rows too
// short for it, with rows above of random, narrow and run-made values. In the
// run-made trials the first row's filtered bytes are zero, so a Paeth
// result repeats too and both rows take the Sub stretches in some chunks and
// not in others.
TEST(PngFilters, RowPairsMatchTwoPlainRows) {
    EachVectorBuild each;
    std::mt19937 random(7);
    for (uint8_t filter : {3, 4}) {
        for (uint32_t unit : {3u, 4u}) {
            for (size_t pixels : {1u, 2u, 33u, 64u, 65u, 130u, 301u}) {
                const size_t length = pixels * unit;
                PngBytes previous(length + 16), first(length + 16), second(length + 16);
                for (int trial = 0; trial < 12; ++trial) {
                    const int spread = trial % 3 == 1 ? 4 : 256;
                    for (auto& b : previous) b = uint8_t(trial == 0 ? 0 : random() % spread);
                    for (auto& b : first) b = uint8_t(random() % spread);
                    for (auto& b : second) b = uint8_t(random() % spread);
                    if (trial % 3 == 2) {
                        for (size_t p = 1, run = 0; p < pixels; ++p, --run) {
                            if (run == 0) {
                                run = 1 + random() % 80;
                            } else {
                                std::copy_n(&previous[(p - 1) * unit], unit, &previous[p * unit]);
                            }
                        }
                        std::fill(first.begin(), first.end(), 0);
                        for (auto& b : second) b = random() % 8 == 0 ? b : 0;
                    }
                    PngBytes expected(length + 16, 0xA5), nextExpected(length + 16, 0xA5);
                    UnfilterPlain(filter, expected.data(), first.data(), previous.data(), length,
                                  unit);
                    UnfilterPlain(filter, nextExpected.data(), second.data(), expected.data(),
                                  length, unit);
                    expected.resize(length);
                    nextExpected.resize(length);
                    for (const VectorBuild build : each.Builds()) {
                        if (build == VectorBuild::Scalar) continue;
                        SelectVectorBuild(build);
                        PngBytes got(length + 16, 0xA5), nextGot(length + 16, 0xA5);
                        if (!UnfilterRowPair(filter, got.data(), first.data(), nextGot.data(),
                                             second.data(), previous.data(), length, unit)) {
                            continue;  // this build walks rows one at a time
                        }
                        got.resize(length);
                        nextGot.resize(length);
                        ASSERT_EQ(got, expected)
                            << VectorBuildName(build) << " loops, filter " << int(filter)
                            << ", unit " << unit << ", " << pixels << " pixels, trial " << trial;
                        ASSERT_EQ(nextGot, nextExpected)
                            << VectorBuildName(build) << " loops, filter " << int(filter)
                            << ", unit " << unit << ", " << pixels << " pixels, trial " << trial;
                    }
                }
            }
        }
    }
}

TEST(PngFilters, PaethPredictorTieOrder) {
    // left, up, upper left -> predictor. Ties go to left first, then to up.
    struct Case {
        int left, up, upperLeft, expected;
    };
    const Case cases[] = {
        {20, 10, 10, 20},    // left exact
        {10, 20, 10, 20},    // up exact
        {0, 255, 128, 128},  // upper left nearest
        {2, 8, 6, 2},        // left and upper left tie: left
        {8, 2, 6, 2},        // up and upper left tie: up
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PaethPredictor(c.left, c.up, c.upperLeft), uint8_t(c.expected))
            << c.left << " " << c.up << " " << c.upperLeft;
    }
}

}  // namespace
