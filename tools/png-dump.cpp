// tools/png-dump.cpp — decodes each PNG named on the command line and prints
// "FILE WIDTH HEIGHT HASH" (see png/pixel_hash.h), or "FILE null REASON" when
// the decoder refuses it, REASON being the decoder's name for the fault
// ("crc-mismatch"). Exit code 0 unless the command line is wrong.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "png/pixel_hash.h"
#include "png/png.h"

int main(int argc, char** argv) {
    CLI::App app{"Decodes PNG files and prints each one's size and pixel hash, or why it failed."};
    std::vector<std::string> files;
    app.add_option("FILE", files, "PNG files to decode")->required();
    CLI11_PARSE(app, argc, argv);

    for (const std::string& file : files) {
        ImageBuffer* image = nullptr;
        const PngStatus status = LoadPngWithStatus(file, &image);
        if (image) {
            std::printf("%s %s\n", file.c_str(), DescribeDecodedImage(image).c_str());
        } else {
            std::printf("%s null %s\n", file.c_str(), PngStatusName(status));
        }
        DestroyImage(image);
    }
    return 0;
}
