// game/assets.h — the game's art: sprite frames, font, panels and the composed background.
//
// LoadGameSprites registers the sprites under data/sprites/ and picks out the
// frames the renderer needs, then loads the font and the panels and writes
// their captions; ComposeBackground sets the border ring of the Board and
// composes the static scene once into BackgroundImage and DepthBackground.
// Everything loaded here lives until the program ends.
//
// Failure rule: the game never runs with holes in its art. When the sprites
// cannot be registered it prints "Error loading sprites!" and, on a line of
// its own, the folders it looked in; when a sprite frame or image it needs is
// missing it prints one line naming it and the file that should have given it
// (with the decoder's reason for an image); either way it then ends the program
// with EndProgram(0). Sprites load before the sound effects, so a missing
// data folder gives this message alone.
//
// Depends on: sprite/registry.h, sprite/depth.h, png/png.h, gfx/text.h, game/board.h.
#pragma once

#include <cstdint>
#include <string>

#include "gfx/image.h"
#include "sprite/registry.h"

constexpr int32_t TileSpriteCount = 108;  // indexed by cell code 0..107

extern SpriteFrame TileSprites[TileSpriteCount];  // 0 floor, 1..5 blocks, 100..107 border pieces
extern SpriteFrame GlowFrame;                     // halo behind the controlled block's cells
extern SpriteFrame OutlineFrames[4];              // edges of the controlled block's outline
extern ImageBuffer* HudFont;                      // font of every text of the game
extern ImageBuffer* NextBlockPanel;               // panel behind the next-block preview
extern ImageBuffer* ScorePanel;                   // high-score panel while the player is not ranked
extern ImageBuffer* ScorePanelRanked;             // high-score panel once the player is ranked
extern ImageBuffer* BackgroundImage;              // the composed static scene, 640 x 480
extern ImageBuffer* DepthBackground;              // saved DepthBuffer of the static scene

// Folder the art is read from, with a trailing '/'. Empty (the default) means
// the folder DataFolder finds; tests and tools that do not live beside the
// data folder point it elsewhere before start-up.
extern std::string GameDataDirectory;

// Where the art is looked for, relative to the executable's directory, in
// order: "data/" beside it (the build tree) and the data folder of an
// installed tree (games/isoblocks with share/isoblocks/data/, under any prefix).
constexpr const char* DataFolderCandidates[] = {"data/", "../share/isoblocks/data/"};

// The folder the art is read from: GameDataDirectory when set, else the first
// candidate above that is a directory, else empty (no art anywhere).
std::string DataFolder();

// Registers the sprites and loads the font and panels. Prints
// "Error loading sprites!" and ends the program when the sprites cannot be
// registered; names the missing piece and ends the program when a needed
// sprite frame or image is missing.
void LoadGameSprites();

// Writes the border ring of the Board and composes BackgroundImage and
// DepthBackground. Holds the screen lock from the first stamp to the grab.
void ComposeBackground();

// Colour symbols: the cells of each colour drawn with a mark of their own
// (the "marked" sprite, the blocks' frames with a symbol on the top face) in
// place of the plain ones, falling, settled and in the preview alike. The
// marked frames take the plain ones' place in TileSprites, so drawing them
// costs what drawing the plain ones does. Before LoadGameSprites this says
// which frames it fetches; afterwards it swaps them at once. When the marked
// frames are missing or unusable, LoadGameSprites says so in one line and the
// game plays with the plain ones.
void ShowColourSymbols(bool on);

// Releases the font, the panels and the composed background, and forgets the
// sprite frames (the registry owns those). For the exit handlers and tests.
void FreeGameArt();
