// Placeholder until the sprite registry lands: nothing registers.
#include "sprite/registry.h"

int32_t LoadSprites(const std::string&) {
    return 0;
}
int32_t FindSprite(std::string_view) {
    return -1;
}
void GetSpriteFrame(SpriteFrame* frame, std::string_view, int32_t) {
    *frame = SpriteFrame{};
}
void FreeSprites() {}
