// tools/png-dump.cpp — decodes each PNG named on the command line and prints
// "FILE WIDTH HEIGHT HASH" (see png/pixel_hash.h), or "FILE null" when the
// decoder refuses it. Exit code 0 unless no file was named.
#include <cstdio>

#include "png/pixel_hash.h"
#include "png/png.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: png-dump FILE...\n");
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        ImageBuffer* image = LoadPngImage(argv[i]);
        std::printf("%s %s\n", argv[i], DescribeDecodedImage(image).c_str());
        DestroyImage(image);
    }
    return 0;
}
