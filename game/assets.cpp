// Placeholder until asset loading lands.
#include "game/assets.h"

SpriteFrame TileSprites[TileSpriteCount];
SpriteFrame GlowFrame;
SpriteFrame OutlineFrames[4];
ImageBuffer* HudFont;
ImageBuffer* NextBlockPanel;
ImageBuffer* ScorePanel;
ImageBuffer* ScorePanelRanked;
ImageBuffer* BackgroundImage;
ImageBuffer* DepthBackground;

void LoadGameSprites() {}
void ComposeBackground() {}
