// bench/png_decode.cpp — decode time of the project's PNG decoder, file by
// file, side by side with the usual libraries when the build found them
// (ISOBLOCKS_HAVE_LIBPNG, ISOBLOCKS_HAVE_SPNG, ISOBLOCKS_HAVE_STB) and with two
// floors: the joined image data inflated alone by libdeflate
// (ISOBLOCKS_HAVE_LIBDEFLATE) and by zlib, each into a block of the size the
// decoder uses.
//
// Two sets: the shared benchmark images (ISOBLOCKS_PNGBENCH, or pngbench in
// the shared test data) and the large images of bench/large_png_set.h, made
// at start-up. Every decoder turns every file, held in memory, into 8-bit
// RGBA (the others) or 0xAARRGGBB words (ours), allocating and freeing its
// result each time. Before timing, each decoder's pixels are compared with
// ours and ours with the shared set's EXPECTED.txt, so the figures compare the
// same work.
//
// Memory: every contender allocates with malloc and frees as it normally
// does, but mallopt keeps glibc from mapping large blocks afresh and from
// giving freed memory back, so after the first repetition every contender
// reuses warm heap memory and none pays page faults the others do not.
//
// After the runs it prints, per set, each file's fastest time per contender,
// the totals per kind of image and per set, and ours as a ratio of spng,
// stb_image, libpng and the libdeflate floor.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "large_png_set.h"
#include "png/pixel_hash.h"
#include "png/png.h"

#if defined(ISOBLOCKS_HAVE_LIBDEFLATE)
#include <libdeflate.h>
#endif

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
    std::string set;   // "pngbench" (shared) or "large" (made here)
    std::string name;  // file name
    std::string kind;  // colour type, depth when not 8, interlace: "RGB", "palette Adam7"
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> stream;  // the joined IDAT data, for the floors
    size_t capacity = 0;          // the decoder's inflate block: E * 1.2 + 12
};

std::vector<BenchFile> Files;

std::string BenchFolder() {
    if (const char* folder = std::getenv("ISOBLOCKS_PNGBENCH")) return folder;
    return std::string(ISOBLOCKS_TESTDATA_DIR) + "/pngbench";
}

uint32_t Big32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Fills kind, stream and capacity from the file's chunks; the expected size E
// is what zlib inflates the stream to.
bool Prepare(BenchFile& file) {
    const std::vector<uint8_t>& b = file.bytes;
    uint32_t width = 0, height = 0;
    for (size_t at = 8; at + 12 <= b.size();) {
        const size_t length = Big32(&b[at]);
        if (at + 12 + length > b.size()) return false;
        if (std::memcmp(&b[at + 4], "IHDR", 4) == 0 && length == 13) {
            width = Big32(&b[at + 8]);
            height = Big32(&b[at + 12]);
            static const char* const types[7] = {"grey",       "?", "RGB", "palette",
                                                 "grey+alpha", "?", "RGBA"};
            const uint8_t depth = b[at + 16], colourType = b[at + 17];
            file.kind = colourType < 7 ? types[colourType] : "?";
            if (depth != 8) file.kind += " " + std::to_string(depth) + "-bit";
            if (b[at + 20] == 1) file.kind += " Adam7";
        }
        if (std::memcmp(&b[at + 4], "IDAT", 4) == 0) {
            file.stream.insert(file.stream.end(), b.begin() + long(at + 8),
                               b.begin() + long(at + 8 + length));
        }
        at += length + 12;
    }
    std::vector<uint8_t> out((size_t(width) * 8 + 8) * height + 64);
    uLongf expected = uLongf(out.size());
    if (uncompress(out.data(), &expected, file.stream.data(), uLong(file.stream.size())) != Z_OK) {
        return false;
    }
    file.capacity = (12 * size_t(expected) + 5) / 10 + 12;
    return true;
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
        Files.push_back({"pngbench", path.filename().string(), "", std::move(bytes), {}, 0});
    }
    for (large_png_set::NamedFile& file : large_png_set::MakeLargeSet()) {
        Files.push_back({"large", file.name, "", std::move(file.bytes), {}, 0});
    }
    for (BenchFile& file : Files) {
        if (!Prepare(file)) {
            std::fprintf(stderr, "%s: not a PNG the floors can inflate\n", file.name.c_str());
            return false;
        }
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

// --- the floors: the joined image data inflated alone --------------------
// Each allocates the block the decoder would and frees it again, as ours does.
bool InflateZlib(const BenchFile& file) {
    auto* out = static_cast<uint8_t*>(std::malloc(file.capacity));
    uLongf size = uLongf(file.capacity);
    const int status = uncompress(out, &size, file.stream.data(), uLong(file.stream.size()));
    benchmark::DoNotOptimize(out);
    std::free(out);
    return status == Z_OK;
}

#if defined(ISOBLOCKS_HAVE_LIBDEFLATE)
bool InflateLibdeflate(const BenchFile& file) {
    libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    auto* out = static_cast<uint8_t*>(std::malloc(file.capacity));
    size_t size = 0;
    const libdeflate_result result = libdeflate_zlib_decompress(
        decompressor, file.stream.data(), file.stream.size(), out, file.capacity, &size);
    benchmark::DoNotOptimize(out);
    std::free(out);
    libdeflate_free_decompressor(decompressor);
    return result == LIBDEFLATE_SUCCESS;
}
#endif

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
                    file.set != "pngbench"    ? "(made here: compared with the others below)"
                    : found == expected.end() ? "(not listed)"
                    : found->second == got    ? "matches EXPECTED.txt"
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

// One contender: its name in the output and one decode of one file.
struct Contender {
    const char* name;
    void (*run)(const BenchFile& file);
};

const Contender Contenders[] = {
    {"ours", DecodeOurs},
#if defined(ISOBLOCKS_HAVE_LIBDEFLATE)
    {"libdeflate-floor", [](const BenchFile& f) { InflateLibdeflate(f); }},
#endif
    {"zlib-floor", [](const BenchFile& f) { InflateZlib(f); }},
#if defined(ISOBLOCKS_HAVE_LIBPNG)
    {"libpng", [](const BenchFile& f) { DecodeLibpng(f, nullptr); }},
#endif
#if defined(ISOBLOCKS_HAVE_SPNG)
    {"spng", [](const BenchFile& f) { DecodeSpng(f, nullptr); }},
#endif
#if defined(ISOBLOCKS_HAVE_STB)
    {"stb_image", [](const BenchFile& f) { DecodeStb(f, nullptr); }},
#endif
};
constexpr size_t ContenderCount = sizeof(Contenders) / sizeof(Contenders[0]);

// Collects, per benchmark, the CPU time of one decode in its fastest
// repetition: other processes on a shared machine only ever add to it. Prints
// nothing per run; main prints the tables.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            const double time = run.cpu_accumulated_time / double(run.iterations);
            auto [entry, fresh] = seconds.emplace(run.run_name.function_name, time);
            if (!fresh && time < entry->second) entry->second = time;
        }
    }
};

std::string BenchmarkName(const Contender& contender, const BenchFile& file) {
    return std::string(contender.name) + "/" + file.set + "/" + file.name;
}

void PrintRatio(double ours, double other) {
    if (other > 0) {
        std::printf(" %9.2f", ours / other);
    } else {
        std::printf(" %9s", "-");
    }
}

// One table row: the contenders' times in ms, then ours over spng, stb_image,
// libpng and the libdeflate floor (the goals are at most 0.35, 0.5, 0.4, 2).
void PrintRow(const std::string& label, const std::string& kind, const double* times) {
    std::printf("  %-30s %-12s", label.c_str(), kind.c_str());
    for (size_t c = 0; c < ContenderCount; ++c) std::printf(" %16.3f", times[c] * 1e3);
    auto timeOf = [&](const char* name) {
        for (size_t c = 0; c < ContenderCount; ++c) {
            if (std::strcmp(Contenders[c].name, name) == 0) return times[c];
        }
        return 0.0;
    };
    for (const char* other : {"spng", "stb_image", "libpng", "libdeflate-floor"}) {
        PrintRatio(times[0], timeOf(other));
    }
    std::printf("\n");
}

void PrintTables(const SummaryReporter& reporter) {
    std::printf(
        "\nCPU time of one decode in ms (fastest of the repetitions); memory: warm, reused "
        "heap for every contender (mallopt M_MMAP_MAX 0, M_TRIM_THRESHOLD max).\n");
    for (const char* set : {"pngbench", "large"}) {
        std::printf("\nset %s\n  %-30s %-12s", set, "file", "kind");
        for (const Contender& contender : Contenders) std::printf(" %16s", contender.name);
        std::printf(" %9s %9s %9s %9s\n", "/spng", "/stb", "/libpng", "/floor");
        std::map<std::string, std::vector<double>> kinds;
        std::vector<double> total(ContenderCount, 0.0);
        for (const BenchFile& file : Files) {
            if (file.set != set) continue;
            double times[ContenderCount];
            std::vector<double>& kindTotal = kinds[file.kind];
            kindTotal.resize(ContenderCount, 0.0);
            for (size_t c = 0; c < ContenderCount; ++c) {
                const auto found = reporter.seconds.find(BenchmarkName(Contenders[c], file));
                times[c] = found == reporter.seconds.end() ? 0.0 : found->second;
                kindTotal[c] += times[c];
                total[c] += times[c];
            }
            PrintRow(file.name, file.kind, times);
        }
        for (const auto& [kind, times] : kinds) PrintRow("total of kind", kind, times.data());
        PrintRow("total", "", total.data());
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Freed blocks stay in the heap and large blocks come from it too, so every
    // contender reuses warm memory (see the banner).
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, INT32_MAX);
    if (!LoadFiles()) {
        std::fprintf(stderr, "no PNG files in %s\n", BenchFolder().c_str());
        return 1;
    }
    CheckExactness();

    for (const BenchFile& file : Files) {
        for (const Contender& contender : Contenders) {
            benchmark::RegisterBenchmark(BenchmarkName(contender, file).c_str(),
                                         [&file, run = contender.run](benchmark::State& state) {
                                             for (auto _ : state) run(file);
                                         })
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.05)
                ->Repetitions(5);
        }
    }

    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintTables(reporter);
    return 0;
}
