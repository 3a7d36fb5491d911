// bench/png_decode.cpp — decode time of the project's PNG decoder over the
// benchmark image set, side by side with the usual libraries when the build
// found them (ISOBLOCKS_HAVE_LIBPNG, ISOBLOCKS_HAVE_SPNG, ISOBLOCKS_HAVE_STB).
//
// Every decoder turns every file of the set, held in memory, into 8-bit RGBA
// (the others) or 0xAARRGGBB words (ours), allocating and freeing its result
// each time. Before timing, each decoder's pixels are compared with ours and
// ours with the set's EXPECTED.txt, so the figures compare the same work.
// After the runs it prints the total per decoder and ours as a ratio of each.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "png/pixel_hash.h"
#include "png/png.h"

#include <zlib.h>

#if defined(ISOBLOCKS_HAVE_LIBPNG)
#include <png.h>

#include <csetjmp>
#endif
#if defined(ISOBLOCKS_HAVE_SPNG)
#include <spng.h>
#endif
#if defined(ISOBLOCKS_HAVE_STB)
#include <stb_image.h>
#endif

namespace {

struct BenchFile {
    std::string name;
    std::vector<uint8_t> bytes;
};

std::vector<BenchFile> Files;

std::string BenchFolder() {
    if (const char* folder = std::getenv("ISOBLOCKS_PNGBENCH")) return folder;
    return std::string(ISOBLOCKS_TESTDATA_DIR) + "/pngbench";
}

bool LoadFiles() {
    std::error_code error;
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(BenchFolder(), error)) {
        if (entry.path().extension() == ".png") paths.push_back(entry.path());
    }
    std::sort(paths.begin(), paths.end());
    for (const auto& path : paths) {
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        Files.push_back({path.filename().string(), std::move(bytes)});
    }
    return !Files.empty();
}

// An RGBA8 picture as another library returns it, for the exactness check.
struct Rgba {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4, rows top-down
};

// --- ours -----------------------------------------------------------------
void DecodeOurs(const BenchFile& file) {
    ImageBuffer* image = DecodePngMemory(file.bytes.data(), file.bytes.size());
    benchmark::DoNotOptimize(image);
    DestroyImage(image);
}

// --- libpng, classic interface, every format expanded to 8-bit RGBA -------
#if defined(ISOBLOCKS_HAVE_LIBPNG)
struct MemoryReader {
    const uint8_t* data;
    size_t size, offset;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (count > reader->size - reader->offset) png_error(png, "read past end");
    std::memcpy(out, reader->data + reader->offset, count);
    reader->offset += count;
}

bool DecodeLibpng(const BenchFile& file, Rgba* keep) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    MemoryReader reader{file.bytes.data(), file.bytes.size(), 0};
    uint8_t* pixels = nullptr;
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::free(pixels);
        return false;
    }
    png_set_read_fn(png, &reader, ReadFromMemory);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const uint32_t width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    const size_t stride = png_get_rowbytes(png, info);
    pixels = static_cast<uint8_t*>(std::malloc(stride * height));
    rows.resize(height);
    for (uint32_t y = 0; y < height; ++y) rows[y] = pixels + y * stride;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    if (keep) *keep = Rgba{width, height, std::vector<uint8_t>(pixels, pixels + stride * height)};
    benchmark::DoNotOptimize(pixels);
    std::free(pixels);
    return true;
}
#endif

// --- spng ------------------------------------------------------------------
#if defined(ISOBLOCKS_HAVE_SPNG)
bool DecodeSpng(const BenchFile& file, Rgba* keep) {
    spng_ctx* context = spng_ctx_new(0);
    spng_set_png_buffer(context, file.bytes.data(), file.bytes.size());
    size_t size = 0;
    spng_ihdr header{};
    bool ok = spng_get_ihdr(context, &header) == 0 &&
              spng_decoded_image_size(context, SPNG_FMT_RGBA8, &size) == 0;
    uint8_t* pixels = ok ? static_cast<uint8_t*>(std::malloc(size)) : nullptr;
    ok = ok && pixels &&
         spng_decode_image(context, pixels, size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) == 0;
    if (ok && keep)
        *keep = Rgba{header.width, header.height, std::vector<uint8_t>(pixels, pixels + size)};
    benchmark::DoNotOptimize(pixels);
    std::free(pixels);
    spng_ctx_free(context);
    return ok;
}
#endif

// --- stb_image -------------------------------------------------------------
#if defined(ISOBLOCKS_HAVE_STB)
bool DecodeStb(const BenchFile& file, Rgba* keep) {
    int width = 0, height = 0, channels = 0;
    uint8_t* pixels = stbi_load_from_memory(file.bytes.data(), int(file.bytes.size()), &width,
                                            &height, &channels, 4);
    if (!pixels) return false;
    if (keep) {
        *keep = Rgba{uint32_t(width), uint32_t(height),
                     std::vector<uint8_t>(pixels, pixels + size_t(width) * height * 4)};
    }
    benchmark::DoNotOptimize(pixels);
    stbi_image_free(pixels);
    return true;
}
#endif

// --- the floor: zlib's uncompress alone on the joined image data ----------
struct JoinedStream {
    std::vector<uint8_t> compressed;
    size_t inflatedCapacity;
};
std::vector<JoinedStream> Streams;

void PrepareStreams() {
    for (const BenchFile& file : Files) {
        JoinedStream stream{{}, 0};
        const std::vector<uint8_t>& b = file.bytes;
        for (size_t at = 8; at + 12 <= b.size();) {
            const size_t length = (size_t(b[at]) << 24) | (size_t(b[at + 1]) << 16) |
                                  (size_t(b[at + 2]) << 8) | b[at + 3];
            if (std::memcmp(&b[at + 4], "IHDR", 4) == 0) {
                const size_t width = (size_t(b[at + 8]) << 24) | (size_t(b[at + 9]) << 16) |
                                     (size_t(b[at + 10]) << 8) | b[at + 11];
                const size_t height = (size_t(b[at + 12]) << 24) | (size_t(b[at + 13]) << 16) |
                                      (size_t(b[at + 14]) << 8) | b[at + 15];
                stream.inflatedCapacity = (width * 8 + 1) * height + 64;  // room for any format
            }
            if (std::memcmp(&b[at + 4], "IDAT", 4) == 0) {
                stream.compressed.insert(stream.compressed.end(), b.begin() + long(at + 8),
                                         b.begin() + long(at + 8 + length));
            }
            at += length + 12;
        }
        Streams.push_back(std::move(stream));
    }
}

void UncompressOnly(benchmark::State& state) {
    for (auto _ : state) {
        for (const JoinedStream& stream : Streams) {
            auto* out = static_cast<uint8_t*>(std::malloc(stream.inflatedCapacity));
            uLongf size = uLongf(stream.inflatedCapacity);
            uncompress(out, &size, stream.compressed.data(), uLong(stream.compressed.size()));
            benchmark::DoNotOptimize(out);
            std::free(out);
        }
    }
}

// Compares another library's RGBA bytes with our 0xAARRGGBB words.
bool SamePixels(const BenchFile& file, const Rgba& other) {
    ImageBuffer* ours = DecodePngMemory(file.bytes.data(), file.bytes.size());
    bool same = ours && ours->width == other.width && ours->height == other.height;
    for (uint32_t y = 0; same && y < ours->height; ++y) {
        const uint32_t* row = ImageRow32(ours, int(y));
        const uint8_t* theirs = other.pixels.data() + size_t(y) * other.width * 4;
        for (uint32_t x = 0; same && x < ours->width; ++x, theirs += 4) {
            const uint32_t word = (uint32_t(theirs[3]) << 24) | (uint32_t(theirs[0]) << 16) |
                                  (uint32_t(theirs[1]) << 8) | theirs[2];
            same = row[x] == word;
        }
    }
    DestroyImage(ours);
    return same;
}

// Ours against EXPECTED.txt of the set; every other decoder against ours.
void CheckExactness() {
    std::map<std::string, std::string> expected;
    std::ifstream list(BenchFolder() + "/EXPECTED.txt");
    for (std::string line; std::getline(list, line);) {
        const size_t space = line.find(' ');
        if (space != std::string::npos) expected[line.substr(0, space)] = line.substr(space + 1);
    }
    for (const BenchFile& file : Files) {
        ImageBuffer* image = DecodePngMemory(file.bytes.data(), file.bytes.size());
        const std::string got = DescribeDecodedImage(image);
        DestroyImage(image);
        const auto found = expected.find(file.name);
        std::printf("exactness %-28s ours %s\n", file.name.c_str(),
                    found == expected.end() ? "(not listed)"
                    : found->second == got  ? "matches EXPECTED.txt"
                                            : "DIFFERS from EXPECTED.txt");
        auto report = [&](const char* library, bool decoded, const Rgba& pixels) {
            std::printf("exactness %-28s %-8s %s\n", file.name.c_str(), library,
                        !decoded                   ? "FAILED to decode"
                        : SamePixels(file, pixels) ? "same pixels as ours"
                                                   : "DIFFERENT pixels");
        };
        Rgba pixels;
        (void)report;
        (void)pixels;
#if defined(ISOBLOCKS_HAVE_LIBPNG)
        report("libpng", DecodeLibpng(file, &pixels), pixels);
#endif
#if defined(ISOBLOCKS_HAVE_SPNG)
        report("spng", DecodeSpng(file, &pixels), pixels);
#endif
#if defined(ISOBLOCKS_HAVE_STB)
        report("stb", DecodeStb(file, &pixels), pixels);
#endif
    }
}

template <typename Decode>
void DecodeAll(benchmark::State& state, Decode decode) {
    for (auto _ : state) {
        for (const BenchFile& file : Files) decode(file);
    }
    size_t bytes = 0;
    for (const BenchFile& file : Files) bytes += file.bytes.size();
    state.SetBytesProcessed(int64_t(state.iterations() * bytes));
}

// Collects each benchmark's time per iteration (one pass over the whole set),
// the minimum over repetitions, for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                // CPU time of the decoding thread, fastest repetition: other
                // processes on a shared machine only ever add to it.
                const double time = run.cpu_accumulated_time / double(run.iterations);
                auto [entry, fresh] = seconds.emplace(run.benchmark_name(), time);
                if (!fresh && time < entry->second) entry->second = time;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (!LoadFiles()) {
        std::fprintf(stderr, "no PNG files in %s\n", BenchFolder().c_str());
        return 1;
    }
    CheckExactness();

    PrepareStreams();
    benchmark::RegisterBenchmark("floor/zlib-uncompress-only", UncompressOnly)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("decode/ours", [](benchmark::State& s) {
        DecodeAll(s, DecodeOurs);
    })->Unit(benchmark::kMillisecond);
#if defined(ISOBLOCKS_HAVE_LIBPNG)
    benchmark::RegisterBenchmark("decode/libpng", [](benchmark::State& s) {
        DecodeAll(s, [](const BenchFile& f) { DecodeLibpng(f, nullptr); });
    })->Unit(benchmark::kMillisecond);
#endif
#if defined(ISOBLOCKS_HAVE_SPNG)
    benchmark::RegisterBenchmark("decode/spng", [](benchmark::State& s) {
        DecodeAll(s, [](const BenchFile& f) { DecodeSpng(f, nullptr); });
    })->Unit(benchmark::kMillisecond);
#endif
#if defined(ISOBLOCKS_HAVE_STB)
    benchmark::RegisterBenchmark("decode/stb_image", [](benchmark::State& s) {
        DecodeAll(s, [](const BenchFile& f) { DecodeStb(f, nullptr); });
    })->Unit(benchmark::kMillisecond);
#endif

    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto ours = reporter.seconds.find("decode/ours");
    const auto floor = reporter.seconds.find("floor/zlib-uncompress-only");
    if (ours == reporter.seconds.end()) return 0;
    std::printf(
        "\nTotal decode time of the %zu files (CPU time of one pass over the set, fastest "
        "repetition):\n",
        Files.size());
    std::printf("  %-28s %10s %14s %16s\n", "", "time", "ours / this", "zlib floor / this");
    for (const auto& [name, time] : reporter.seconds) {
        std::printf("  %-28s %7.3f ms %14.2f %16.2f\n", name.c_str(), time * 1e3,
                    ours->second / time,
                    floor == reporter.seconds.end() ? 0.0 : floor->second / time);
    }
    return 0;
}
