// fuzz/fuzz_sprite_info.cpp — libFuzzer target for the sprite information reader.
//
// The input is the text of an information file, read from memory into a new
// record. Whatever the text, the sources are known codes and every file name
// kept is one inside the sprite directory.
#include <cstdint>
#include <string_view>

#include "input_parts.h"
#include "sprite/bitmaps.h"
#include "sprite/registry.h"

namespace {

bool KeptName(const std::string& name) {
    return name.empty() || IsNameInsideDirectory(name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SpriteRegistry.assign(1, SpriteSet{});
    ReadSpriteInfoText(0, std::string_view(reinterpret_cast<const char*>(data), size));
    const SpriteSet& sprite = SpriteRegistry[0];
    FUZZ_EXPECT(sprite.heightSource >= SourceNone && sprite.heightSource <= SourceImageSheet);
    FUZZ_EXPECT(sprite.depthSource >= SourceNone && sprite.depthSource <= SourceImageSheet);
    FUZZ_EXPECT(sprite.shadowSource == SourceNone || sprite.shadowSource == SourceSingleImage ||
                sprite.shadowSource == SourceImageSheet);
    FUZZ_EXPECT(KeptName(sprite.sheetName) && KeptName(sprite.heightImageName) &&
                KeptName(sprite.depthImageName) && KeptName(sprite.shadowImageName));
    SpriteRegistry.clear();
    return 0;
}
