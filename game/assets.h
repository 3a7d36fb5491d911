// game/assets.h — the game's art: sprite frames, font, panels and the composed background.
//
// LoadGameSprites registers the sprites under data/sprites/ and picks out the
// frames the renderer needs, then loads the font and the panels and writes
// their captions; ComposeBackground sets the border ring of the Board and
// composes the static scene once into BackgroundImage and DepthBackground.
// Everything loaded here lives until the program ends.
//
// Depends on: sprite/registry.h, sprite/depth.h, png/png.h, gfx/text.h, game/board.h.
#pragma once

#include <cstdint>

#include "gfx/image.h"
#include "sprite/registry.h"

constexpr int32_t TileSpriteCount = 108;   // indexed by cell code 0..107

extern SpriteFrame TileSprites[TileSpriteCount];  // 0 floor, 1..5 blocks, 100..107 border pieces
extern SpriteFrame GlowFrame;                     // halo behind the controlled block's cells
extern SpriteFrame OutlineFrames[4];              // edges of the controlled block's outline
extern ImageBuffer* HudFont;                      // font of every text of the game
extern ImageBuffer* NextBlockPanel;               // panel behind the next-block preview
extern ImageBuffer* ScorePanel;                   // high-score panel while the player is not ranked
extern ImageBuffer* ScorePanelRanked;             // high-score panel once the player is ranked
extern ImageBuffer* BackgroundImage;              // the composed static scene, 640 x 480
extern ImageBuffer* DepthBackground;              // saved DepthBuffer of the static scene

// Registers the sprites and loads the font and panels. Prints
// "Error loading sprites!" and ends the program when the sprites cannot be
// registered or a needed sprite frame or image is missing.
void LoadGameSprites();

// Writes the border ring of the Board and composes BackgroundImage and DepthBackground.
void ComposeBackground();
