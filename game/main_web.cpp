// Entry of the game in the browser: start-up, then one frame per display
// refresh, run by the browser's main loop rather than a loop of our own (a
// page must hand its one thread back to the browser after every frame). The
// frame is the desktop's RunFrame; the waits inside the game (the game-over
// message, the pause, the key after a failed start-up) sleep through
// Asyncify and so keep working unchanged. A page has no command line, so
// Options keep their defaults (no --fps-limit: the display paces the frames,
// and the desktop's WaitForFrameSlot is never called here; no recording),
// but for the seed, which the page's address may give (?seed=N) so a test
// can play the same game twice.
//
// A page is never closed by the game: Esc, or the game-over message
// confirmed with Esc, ends the game and leaves its last picture on the page,
// which says so and offers Play again (its button, a tap, Enter, a pad's
// Start, all of which hold Enter); that starts a new game through the same
// reset as Enter at the game-over message (PlayAgain).
//
// The page has no settings file (game/settings_unkept.cpp); it keeps its
// settings in the browser's storage. Mute is kept here: read at start-up,
// written whenever M changes it. The colour symbols and the effects' volume
// the page keeps itself and hands over, the symbols through SetColourSymbols
// and the volume as Module.effectsVolume, which the page's sound reads
// (gfx/platform/web/audio.cpp).
#include <emscripten.h>

#include <cstdint>
#include <string>

#include "game/assets.h"
#include "game/options.h"
#include "game/program.h"
#include "game/session.h"
#include "game/settings.h"
#include "game/sounds.h"
#include "gfx/platform/platform.h"
#include "gfx/platform/web/web.h"
#include "sprite/engine.h"

namespace {

constexpr const char* MuteSetting = "mute";  // "true" or "false"

bool GameEnded;            // Esc ended the game; the page waits for Play again
PageGameState ShownState;  // what the page was last told
int32_t ShownMute;         // the mute setting the page was last told of, and keeps

// The kept settings: the defaults, muted when the browser kept "true". A
// missing or damaged value means the default, as a missing settings file does.
GameSettings KeptSettings() {
    GameSettings settings = DefaultSettings;
    if (ReadPageSetting(MuteSetting) == "true") settings.mute = -1;
    return settings;
}

// Options.seed from ?seed=N, N in 0..2^32-1; anything else leaves the clock
// to seed the game.
void TakeSeedParameter() {
    const std::string text = PageParameter("seed");
    if (text.empty() || text.size() > 10 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return;
    const uint64_t seed = std::stoull(text);  // ten digits at most: no overflow
    if (seed <= UINT32_MAX) Options.seed = int64_t(seed);
}

// Tells the page where the game stands when that or mute changed, and keeps
// a changed mute setting.
void ShowState(PageGameState state) {
    if (state == ShownState && SoundMuted == ShownMute) return;
    if (SoundMuted != ShownMute) WritePageSetting(MuteSetting, SoundMuted != 0 ? "true" : "false");
    ShownState = state;
    ShownMute = SoundMuted;
    ShowPageGameState(state, SoundMuted != 0);
}

// The game-over message is on the page, waiting for Esc or Enter.
void GameOverOnPage() {
    ShowState(PageGameState::GameOver);
}
constexpr FrameHooks PageHooks{.gameOverShown = GameOverOnPage};

void RunWebFrame() {
    BeginWebFrame();
    if (GameEnded) {
        // Only Play again is looked at; the last picture stays as it is.
        if (KeyHeld(KeyEnter) != 0) {
            PlayAgain();
            GameEnded = false;
        }
    } else {
        // A hidden page gets no frames at all; one without the focus gets no
        // keys. Either way the game stands paused, as P leaves it.
        if (!PageActive()) PauseGame();
        const bool wasPaused = GamePaused != 0;
        RunFrame(PageHooks);
        // A paused step that resumed drew nothing: the first frame of play
        // follows at once, as in the desktop's loop, not a display refresh later.
        if (wasPaused && GamePaused == 0 && QuitRequested == 0) RunFrame(PageHooks);
        GameEnded = QuitRequested != 0;
    }
    EndWebFrame();
    ReportFrameRate(FramesPerSecond);
    ShowState(GameEnded ? PageGameState::Ended : PageGameState::Playing);
}

}  // namespace

// The page's colour symbols switch: before start-up (the page calls it once
// the program is loaded, with the choice it keeps) or at any time after.
extern "C" EMSCRIPTEN_KEEPALIVE void SetColourSymbols(int on) {
    Options.symbols = on != 0 ? -1 : 0;  // what start-up's StartWithSettings applies
    ShowColourSymbols(on != 0);
}

int main() {
    RegisterExitHandlers();
    TakeSeedParameter();
    StartWithSettings(KeptSettings());
    InitProgram();
    NewGame();
    ShownMute = SoundMuted;
    ShowPageGameState(ShownState, SoundMuted != 0);
    // 0 frames per second: paced by the display's refresh (requestAnimationFrame).
    emscripten_set_main_loop(RunWebFrame, 0, 1);
}
