// The sprite registry: loading a directory of sprites, lookups, release.
#include "sprite/registry.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "gfx/platform/platform.h"
#include "png/png.h"
#include "sprite/bitmaps.h"

std::vector<SpriteSet> SpriteRegistry;
std::string SpriteDirectory;

namespace {

std::string UpperCase(std::string_view text) {
    std::string upper(text);
    for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return upper;
}

// True for a name ending in ".spr" in any case, as the directory search's
// "*.spr" pattern matches.
bool HasInfoExtension(const std::string& name) {
    return name.size() >= 4 && UpperCase(std::string_view(name).substr(name.size() - 4)) == ".SPR";
}

// The information files of a directory: ordinary files only (no directories,
// no hidden files), sorted by name so that every run registers in one order.
// A directory that cannot be read to its end (unreadable, or removed while it
// is read) lists nothing: a part of the sprites is no usable set. Only the
// error-code forms are used, so nothing throws.
std::vector<std::string> ListInfoFiles(const std::string& directory) {
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator entry(directory.empty() ? "." : directory, error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.empty() || name[0] == '.' || !HasInfoExtension(name)) continue;
        std::error_code kindError;
        if (!entry->is_regular_file(kindError) || kindError) continue;
        names.push_back(name);
    }
    if (error) return {};
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

int32_t LoadSprites(const std::string& directory) {
    SpriteDirectory = directory;
    int32_t count = 0;
    for (const std::string& file : ListInfoFiles(directory)) {
        ++count;
        SpriteSet& added = SpriteRegistry.emplace_back();
        added.name = UpperCase(file.substr(0, file.find('.')));
        added.infoFileName = file;
        const int32_t index = int32_t(SpriteRegistry.size()) - 1;
        ReadSpriteInfo(index);

        // An empty (or refused) sheet name names no file: nothing to try.
        const SpriteSet& sprite = SpriteRegistry[size_t(index)];
        if (sprite.sheetName.empty()) {
            PrintLine("Error loading png file: " + InfoFileName(sprite) + " names no image sheet");
            return 0;
        }
        const std::string path = SpriteDirectory + sprite.sheetName + ".png";
        ImageBuffer* sheet = nullptr;
        const PngStatus status = LoadPngWithStatus(path, &sheet);
        if (!sheet) {
            PrintLine("Error loading png file " + path + " (" + PngStatusName(status) + ")");
            return 0;
        }
        CutSpriteSheet(index, sheet);
        DestroyImage(sheet);
    }
    return count;
}

std::string InfoFileName(const SpriteSet& sprite) {
    return sprite.infoFileName.empty() ? sprite.name + ".spr" : sprite.infoFileName;
}

int32_t FindSprite(std::string_view name) {
    const std::string wanted = UpperCase(name);
    for (size_t i = 0; i < SpriteRegistry.size(); ++i) {
        if (SpriteRegistry[i].name == wanted) return int32_t(i);
    }
    return -1;
}

void GetSpriteFrame(SpriteFrame* frame, std::string_view name, int32_t number) {
    if (!frame) return;
    *frame = SpriteFrame{};
    const int32_t index = FindSprite(name);
    if (index < 0 || number < 0 || number >= MaxFrames) return;
    const SpriteSet& sprite = SpriteRegistry[size_t(index)];
    frame->image = sprite.frames[number];
    frame->depthImage = sprite.depthImages[number];
    frame->shadowImage = sprite.shadowImages[number];
}

void FreeSprites() {
    for (SpriteSet& sprite : SpriteRegistry) {
        for (int32_t m = 0; m < MaxFrames; ++m) {
            DestroyImage(sprite.frames[m]);
            DestroyImage(sprite.depthImages[m]);
            DestroyImage(sprite.shadowImages[m]);
        }
    }
    SpriteRegistry.clear();
    SpriteRegistry.shrink_to_fit();
    FreeBitmapCaches();
}
