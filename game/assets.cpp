// Loading of the game's art and composing of the static scene.
#include "game/assets.h"

#include <filesystem>
#include <string_view>

#include "game/board.h"
#include "game/displays.h"
#include "game/projection.h"
#include "gfx/platform/platform.h"
#include "gfx/text.h"
#include "png/png.h"
#include "sprite/depth.h"
#include "sprite/engine.h"
#include "sprite/registry.h"

SpriteFrame TileSprites[TileSpriteCount];
SpriteFrame GlowFrame;
SpriteFrame OutlineFrames[4];
ImageBuffer* HudFont;
ImageBuffer* NextBlockPanel;
ImageBuffer* ScorePanel;
ImageBuffer* ScorePanelRanked;
ImageBuffer* BackgroundImage;
ImageBuffer* DepthBackground;
std::string GameDataDirectory;

namespace {

bool SymbolsWanted;                    // ShowColourSymbols's last word
SpriteFrame PlainCells[ColourCount];   // the blocks' own frames, codes 1..5
SpriteFrame MarkedCells[ColourCount];  // the same with their symbols
bool MarkedCellsUsable;                // every marked frame is there and drawable

// Puts the plain or the marked frames into TileSprites[1..5]. The kept
// layers know their art by its address: they are drawn again from the new
// frames (the settled layer sees it by itself, game/settled_layer.h).
void PutCellFrames() {
    const bool marked = SymbolsWanted && MarkedCellsUsable;
    for (int32_t i = 0; i < ColourCount; ++i)
        TileSprites[1 + i] = marked ? MarkedCells[i] : PlainCells[i];
    ForgetDisplayLayers();
}

// The game's one start-up failure, printed as it stands on a line of its own.
constexpr const char* SpriteLoadError = "Error loading sprites!";

// Where each sprite frame the game draws comes from, in the order they are fetched.
struct FrameSource {
    SpriteFrame* frame;
    const char* sprite;
    int32_t number;
    bool needsShadow;  // block cells cast shadows; nothing else does
};

const FrameSource FrameSources[] = {
    {&TileSprites[0], "bottom", 0, false},
    {&TileSprites[1], "block", 0, true},
    {&TileSprites[2], "block", 1, true},
    {&TileSprites[3], "block", 2, true},
    {&TileSprites[4], "block", 3, true},
    {&TileSprites[5], "block", 4, true},
    {&TileSprites[100], "border", 50, false},
    {&TileSprites[101], "border", 26, false},
    {&TileSprites[102], "border", 2, false},
    {&TileSprites[103], "border", 28, false},
    {&TileSprites[104], "border", 54, false},
    {&TileSprites[105], "border", 78, false},
    {&TileSprites[106], "border", 102, false},
    {&TileSprites[107], "border", 76, false},
    {&GlowFrame, "glow", 0, false},
    {&OutlineFrames[0], "glow2", 0, false},
    {&OutlineFrames[1], "glow2", 1, false},
    {&OutlineFrames[2], "glow2", 2, false},
    {&OutlineFrames[3], "glow2", 3, false},
};

// Ends start-up with its message and, when there is one, a line that says
// where the game looked; the exit handlers keep the message readable.
[[noreturn]] void Abandon(const std::string& message, const std::string& detail = std::string()) {
    PrintLine(message);
    if (!detail.empty()) PrintLine(detail);
    EndProgram(0);
}

// A frame is usable when its picture and depth image exist and match in size,
// since the depth-tested draws walk both with the picture's geometry.
bool FrameUsable(const SpriteFrame& frame, bool needsShadow) {
    if (!frame.image || !frame.depthImage) return false;
    if (frame.image->bytesPerPixel != 4 || frame.depthImage->bytesPerPixel != 4) return false;
    if (frame.depthImage->width != frame.image->width ||
        frame.depthImage->height != frame.image->height ||
        frame.depthImage->pitch != frame.image->pitch)
        return false;
    if (needsShadow && (!frame.shadowImage || frame.shadowImage->bytesPerPixel != 4)) return false;
    return true;
}

// Loads a 32-bit PNG the game cannot do without.
ImageBuffer* LoadRequiredImage(const std::string& path) {
    ImageBuffer* image = nullptr;
    const PngStatus status = LoadPngWithStatus(path, &image);
    if (!image)
        Abandon("Missing or unreadable image: " + path + " (" + PngStatusName(status) + ")");
    return image;
}

}  // namespace

std::string DataFolder() {
    if (!GameDataDirectory.empty()) return GameDataDirectory;
    const std::string program = ProgramDirectory();
    for (const char* candidate : DataFolderCandidates) {
        std::error_code error;
        if (std::filesystem::is_directory(program + candidate, error)) return program + candidate;
    }
    return std::string();
}

void LoadGameSprites() {
    const std::string folder = DataFolder();
    if (folder.empty()) {
        const std::string program = ProgramDirectory();
        Abandon(SpriteLoadError, "No data folder at " + program + DataFolderCandidates[0] + " or " +
                                     program + DataFolderCandidates[1]);
    }
    if (LoadSprites(folder + "sprites/") == 0)
        Abandon(SpriteLoadError, "No usable sprites in " + folder + "sprites/");

    for (const FrameSource& source : FrameSources) {
        GetSpriteFrame(source.frame, source.sprite, source.number);
        if (FrameUsable(*source.frame, source.needsShadow)) continue;
        // Which file should have given it: the sprite's information file, or none.
        const int32_t index = FindSprite(source.sprite);
        const std::string sprites = folder + "sprites/";
        Abandon("Missing sprite frame: " + std::string(source.sprite) + " frame " +
                std::to_string(source.number) + (source.needsShadow ? " (with its shadow)" : "") +
                (index < 0 ? ": no " + std::string(source.sprite) + ".spr in " + sprites
                           : ": not in what " + sprites +
                                 InfoFileName(SpriteRegistry[size_t(index)]) + " describes"));
    }

    for (int32_t i = 0; i < ColourCount; ++i) PlainCells[i] = TileSprites[1 + i];
    MarkedCellsUsable = true;
    for (int32_t i = 0; i < ColourCount && MarkedCellsUsable; ++i) {
        GetSpriteFrame(&MarkedCells[i], "marked", i);
        MarkedCellsUsable = FrameUsable(MarkedCells[i], true);
    }
    if (SymbolsWanted && !MarkedCellsUsable)
        PrintLine("Missing sprite frames: marked (the colour symbols); playing without them");
    PutCellFrames();

    HudFont = LoadRequiredImage(folder + "fonts/chemrea_15.png");
    NextBlockPanel = LoadRequiredImage(folder + "sprites/nextblock.png");
    DrawText(NextBlockPanel, 20, 1, "Next block", HudFont);
    ScorePanel = LoadRequiredImage(folder + "sprites/highscore.png");
    ScorePanelRanked = LoadRequiredImage(folder + "sprites/highscore2.png");
    DrawText(ScorePanel, 20, 1, "HighScore", HudFont);
    DrawText(ScorePanelRanked, 20, 1, "HighScore", HudFont);
}

void ComposeBackground() {
    WriteBorderRing();

    ImageBuffer* art = LoadRequiredImage(DataFolder() + "sprites/background.png");
    DepthBackground = CreateImage(EngineWidth, EngineHeight, 0, 0);
    // The composed picture goes into an image of its own, so art of any size
    // can never make the grab write past the end of the loaded block.
    BackgroundImage = CreateImage(EngineWidth, EngineHeight, 0, 0);
    if (!DepthBackground || !BackgroundImage || !DepthBuffer)
        Abandon("Out of memory composing the background");

    FillDepthRamp(5);
    ResetHeightHalf(nullptr);

    LockScreen();
    // Each cell is stamped after its farther neighbours (a + 1, b) and
    // (a, b - 1), so where tiles overlap the nearer one ends on top. The ring
    // lies at -1 and PlayfieldSide on each axis.
    for (int32_t b = -1; b <= PlayfieldSide; ++b) {
        for (int32_t a = PlayfieldSide; a >= -1; --a) {
            const SpriteFrame& tile = TileSprites[BoardCell(a, b)];
            StampSprite(ProjectX(a, SettledHeight, b), ProjectY(a, SettledHeight, b), tile.image,
                        tile.depthImage, ProjectDepth(a, SettledHeight, b), SettledHeight);
        }
    }
    PutImage(nullptr, 0, 0, art, PutMasked);
    CopyImageOnto(DepthBackground, DepthBuffer);
    GrabImage(nullptr, 0, 0, EngineWidth - 1, EngineHeight - 1, BackgroundImage);
    UnlockScreen(-1, -1);
    DestroyImage(art);
}

void ShowColourSymbols(bool on) {
    SymbolsWanted = on;
    if (PlainCells[0].image) PutCellFrames();
}

void FreeGameArt() {
    for (ImageBuffer** image : {&HudFont, &NextBlockPanel, &ScorePanel, &ScorePanelRanked,
                                &BackgroundImage, &DepthBackground}) {
        DestroyImage(*image);
        *image = nullptr;
    }
    for (SpriteFrame& frame : TileSprites) frame = {};
    GlowFrame = {};
    for (SpriteFrame& frame : OutlineFrames) frame = {};
    for (SpriteFrame& frame : PlainCells) frame = {};
    for (SpriteFrame& frame : MarkedCells) frame = {};
    MarkedCellsUsable = false;
}
