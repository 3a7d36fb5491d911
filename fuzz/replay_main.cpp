// fuzz/replay_main.cpp — a plain main for the fuzz targets: runs the target
// once on every file named on the command line (directories are walked), so a
// crash file found by the fuzzer replays as an ordinary program, with or
// without libFuzzer. Exit code 0 when every input ran.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void RunFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
    size_t count = 0;
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        if (std::filesystem::is_directory(argv[i], error)) {
            for (const auto& entry :
                 std::filesystem::recursive_directory_iterator(argv[i], error)) {
                if (entry.is_regular_file()) RunFile(entry.path()), ++count;
            }
        } else {
            RunFile(argv[i]);
            ++count;
        }
    }
    std::printf("replayed %zu inputs\n", count);
    return 0;
}
