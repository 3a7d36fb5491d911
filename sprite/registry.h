// sprite/registry.h — the registry of named sprites and their information files.
//
// LoadSprites registers every "*.spr" file of a directory: each names an image
// sheet cut into a grid of frames (cell (r, c) is frame r * 25 + c, cells
// separated by one-pixel lines) and says where each frame's depth image and
// shadow come from. The registry owns every image for the whole run and hands
// out references; FreeSprites releases them at exit. Problems are reported as
// one line with PrintLine and loading carries on where it can.
//
// Information file, one item per line (lines end at CR, LF or CR LF; lines past
// the end read as empty):
//   1 ignored, 2 sheet name, 3 ignored, 4 frame width, 5 ignored, 6 frame
//   height, 7 ignored, 8 auto offset, 9 ignored, 10 height keyword [+ bitmap
//   name], ignored, depth keyword [+ bitmap name], ignored, shadow keyword
//   [+ PNG name]. Keywords: NONE, AUTO, SINGLEIMAGE, IMAGESHEET, in any case,
//   spaces around them ignored; numbers are decimal, rounded half to even.
// File names in an information file are relative to the sprite directory
// (subfolders allowed); one that could reach outside it (absolute, or with a
// ".." component) is refused with an "Error: " line, and the sprite loads
// without that file, as with an empty name.
//
// Every message names the file and what is wrong with it: "Error: FILE line N:
// "TEXT" ..." for a line of an information file (the text as a short escaped
// excerpt), "Error loading png file PATH (reason)" for a sheet, one line for a
// depth bitmap or shadow sheet that is named but cannot be read.
//
// Depends on: sprite/depth.h, sprite/bitmaps.h, png/png.h, gfx/image.h, gfx/excerpt.h,
// gfx/platform/platform.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/image.h"

constexpr int32_t SheetCells = 25;                      // columns and rows of a sheet at most
constexpr int32_t MaxFrames = SheetCells * SheetCells;  // 625 frames per sprite

// Where a half of the depth images, or the shadows, come from.
constexpr int32_t SourceNone = 0;         // "NONE": nothing
constexpr int32_t SourceAuto = 1;         // "AUTO": built from the frame itself
constexpr int32_t SourceSingleImage = 2;  // "SINGLEIMAGE": one file for every frame
constexpr int32_t SourceImageSheet = 3;   // "IMAGESHEET": the frame's cell of a sheet

// One registered sprite. A new record has empty strings, zeros and nulls.
struct SpriteSet {
    std::string name;                     // information file name up to its first '.', upper-cased
    int32_t frameWidth = 0;               // pixels per sheet cell
    int32_t frameHeight = 0;              // rows per sheet cell
    int32_t autoOffset = 0;               // row offset for BuildAutoHeight and BuildAutoDepth
    std::string sheetName;                // image sheet, without ".png"
    int32_t heightSource = 0;             // Source* code of the height halves
    std::string heightImageName;          // bitmap without ".bmp", for sources 2 and 3
    int32_t depthSource = 0;              // Source* code of the depth halves
    std::string depthImageName;           // bitmap without ".bmp", for sources 2 and 3
    int32_t hasShadow = 0;                // -1 once the information file chose a shadow, else 0
    int32_t shadowSource = 0;             // 0 none, 2 single image, 3 image sheet
    std::string shadowImageName;          // shadow PNG without ".png"
    ImageBuffer* frames[MaxFrames] = {};  // frame pictures; null for empty cells
    ImageBuffer* depthImages[MaxFrames] = {};   // their DepthImages; null for empty cells
    ImageBuffer* shadowImages[MaxFrames] = {};  // their shadows; null where none
    int32_t shadowWidth = 0;                    // width of the last shadow image loaded
    int32_t shadowHeight = 0;                   // height of the last shadow image loaded
    std::string infoFileName;                   // the information file as the directory listed it
};

// References to one frame of a registered sprite; null where absent.
struct SpriteFrame {
    ImageBuffer* image;        // the frame's picture
    ImageBuffer* depthImage;   // its depth and height halves
    ImageBuffer* shadowImage;  // its shadow, or null
};

extern std::vector<SpriteSet> SpriteRegistry;  // registered sprites, index = registration order
extern std::string SpriteDirectory;            // prefix of every sprite file path, with its '/'

// Registers every sprite of directory (with a trailing '/'); the number
// registered, or 0 when there is none or an image sheet cannot be loaded.
// Information files are taken in the order of their names, so runs repeat.
int32_t LoadSprites(const std::string& directory);

// The information file of a sprite: as the directory listed it, else its name + ".spr".
std::string InfoFileName(const SpriteSet& sprite);

// Reads the information file of the sprite at index into its record. Called by
// LoadSprites right after the record was appended and named.
void ReadSpriteInfo(int32_t index);

// Reads information text held in memory into the record of the sprite at
// index, line for line as ReadSpriteInfo reads a file.
void ReadSpriteInfoText(int32_t index, std::string_view text);

// Cuts the sheet into the frames, DepthImages and shadows of the sprite at
// index. Called by LoadSprites once the sheet is loaded; the caller keeps the sheet.
void CutSpriteSheet(int32_t index, ImageBuffer* sheet);

// Registry index of the sprite with this name (any case), or -1.
int32_t FindSprite(std::string_view name);

// Fills frame with the references of frame `number` of the named sprite; all
// null for an unknown name or a number outside 0..624.
void GetSpriteFrame(SpriteFrame* frame, std::string_view name, int32_t number);

// Releases every image of the registry, empties it, and releases the readers'
// caches. For the game's exit handler.
void FreeSprites();
