// The SDL backend's gamepad part on SDL's virtual gamepad: the pad's state in
// SDL, through the controller events and the key table, reaches the keys the
// game reads, and a pad plugged in during play drives the game through move,
// turn, drop, pause and quit. No window and no hardware: the test's thread
// does the Presenter's part of pumping SDL's events and reading the pad.
#include <SDL.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "game/controls.h"
#include "game/session_fixture.h"
#include "gfx/platform/backend.h"
#include "gfx/platform/sdl/gamepad.h"

namespace rulestest {
namespace {

constexpr int GameKeys[] = {KeyEscape, KeyAlt, KeySpace, KeyUp, KeyLeft, KeyRight, KeyDown, KeyP};

class GamepadTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        ASSERT_TRUE(OpenGamepads()) << SDL_GetError();
        PlugIn();
    }
    void TearDown() override {
        PullOut();
        CloseGamepads();
        for (int key : GameKeys) SetHeadlessKey(key, false);
        SessionTest::TearDown();
    }

    // A virtual pad with every button and axis of SDL's controller layout.
    void PlugIn() {
        SDL_VirtualJoystickDesc pad{};
        pad.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        pad.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        pad.naxes = SDL_CONTROLLER_AXIS_MAX;
        pad.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        pad.name = "test pad";
        device = SDL_JoystickAttachVirtualEx(&pad);
        ASSERT_GE(device, 0) << SDL_GetError();
        joystick = SDL_JoystickOpen(device);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
        Pump();
    }
    void PullOut() {
        if (!joystick) return;
        SDL_JoystickClose(joystick);
        joystick = nullptr;
        SDL_JoystickDetachVirtual(device);
        Pump();
    }

    // The Presenter's part: SDL's events through the gamepad's handler under
    // the screen lock, then the pad's keys as the keyboard the game reads.
    void Pump() {
        UnderScreenLock([] {
            SDL_Event event;
            while (SDL_PollEvent(&event)) HandleGamepadEvent(event);
        });
        uint8_t states[128] = {};
        ReadGamepadKeys(states);
        for (int key = 0; key < 128; ++key) {
            if (states[key] != shown[key]) SetHeadlessKey(key, states[key] != 0);
            shown[key] = states[key];
        }
    }
    void Button(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0);
        Pump();
    }
    void Axis(SDL_GameControllerAxis axis, int value) {
        SDL_JoystickSetVirtualAxis(joystick, axis, Sint16(value));
        Pump();
    }
    // Frames of `seconds` each, the pad read before every one.
    void PadFrames(int count, double seconds) {
        for (int i = 0; i < count; ++i) {
            Pump();
            Frame(seconds);
        }
    }
    // Down for one frame, up for the next.
    void PressButton(SDL_GameControllerButton button) {
        Button(button, true);
        PadFrames(1, 0.02);
        Button(button, false);
        PadFrames(1, 0.02);
    }

    // The game's keys KeyHeld answers as down.
    static std::set<int> KeysHeld() {
        std::set<int> held;
        for (int key : GameKeys)
            if (KeyHeld(key) != 0) held.insert(key);
        return held;
    }

    int device = -1;
    SDL_Joystick* joystick = nullptr;
    uint8_t shown[128] = {};
};

struct PadCase {
    const char* name;
    std::vector<SDL_GameControllerButton> buttons;
    std::vector<std::pair<SDL_GameControllerAxis, int>> axes;
    std::set<int> keys;
};

TEST_F(GamepadTest, ButtonsAndStickDirectionsAreTheGameKeys) {
    const PadCase cases[] = {
        {"d-pad up", {SDL_CONTROLLER_BUTTON_DPAD_UP}, {}, {KeyUp}},
        {"d-pad down", {SDL_CONTROLLER_BUTTON_DPAD_DOWN}, {}, {KeyDown}},
        {"d-pad left", {SDL_CONTROLLER_BUTTON_DPAD_LEFT}, {}, {KeyLeft}},
        {"d-pad right", {SDL_CONTROLLER_BUTTON_DPAD_RIGHT}, {}, {KeyRight}},
        {"d-pad up and right",
         {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
         {},
         {KeyUp, KeyRight}},
        {"A turns", {SDL_CONTROLLER_BUTTON_A}, {}, {KeyAlt}},
        {"B drops", {SDL_CONTROLLER_BUTTON_B}, {}, {KeySpace}},
        {"X drops", {SDL_CONTROLLER_BUTTON_X}, {}, {KeySpace}},
        {"Start pauses", {SDL_CONTROLLER_BUTTON_START}, {}, {KeyP}},
        {"Back quits", {SDL_CONTROLLER_BUTTON_BACK}, {}, {KeyEscape}},
        {"Y is no key", {SDL_CONTROLLER_BUTTON_Y}, {}, {}},
        {"stick left", {}, {{SDL_CONTROLLER_AXIS_LEFTX, -30000}}, {KeyLeft}},
        {"stick right", {}, {{SDL_CONTROLLER_AXIS_LEFTX, 30000}}, {KeyRight}},
        {"stick up", {}, {{SDL_CONTROLLER_AXIS_LEFTY, -32768}}, {KeyUp}},
        {"stick down", {}, {{SDL_CONTROLLER_AXIS_LEFTY, 32767}}, {KeyDown}},
        {"stick down and left",
         {},
         {{SDL_CONTROLLER_AXIS_LEFTX, -23000}, {SDL_CONTROLLER_AXIS_LEFTY, 23000}},
         {KeyLeft, KeyDown}},
        {"stick just short of half way", {}, {{SDL_CONTROLLER_AXIS_LEFTX, 16000}}, {}},
        {"stick half way", {}, {{SDL_CONTROLLER_AXIS_LEFTY, -16384}}, {KeyUp}},
        {"right stick is no key", {}, {{SDL_CONTROLLER_AXIS_RIGHTX, 30000}}, {}},
    };
    for (const PadCase& pad : cases) {
        SCOPED_TRACE(pad.name);
        for (SDL_GameControllerButton button : pad.buttons) Button(button, true);
        for (const auto& [axis, value] : pad.axes) Axis(axis, value);
        EXPECT_EQ(KeysHeld(), pad.keys);
        for (SDL_GameControllerButton button : pad.buttons) Button(button, false);
        for (const auto& [axis, value] : pad.axes) Axis(axis, 0);
        EXPECT_EQ(KeysHeld(), std::set<int>{}) << "the keys stay down after the pad let go";
    }
}

// Buttons bound by name ([gamepad] in the settings): Y drops, B no longer
// does, and the stick still moves; a pad counts as connected.
TEST_F(GamepadTest, ButtonsBoundByNameAreTheGameKeys) {
    std::vector<ControlRequest> requests = DefaultControlChoices().buttons;
    for (ControlRequest& request : requests) {
        if (request.scancode != KeySpace) continue;
        request.named = true;
        request.names = {"y"};
    }
    ASSERT_TRUE(BindControls(ControlButtons, requests).empty());
    EXPECT_TRUE(AnyGamepadOpen());
    for (const auto& [button, keys] : {std::pair{SDL_CONTROLLER_BUTTON_Y, std::set<int>{KeySpace}},
                                       std::pair{SDL_CONTROLLER_BUTTON_B, std::set<int>{}},
                                       std::pair{SDL_CONTROLLER_BUTTON_A, std::set<int>{KeyAlt}}}) {
        Button(button, true);
        EXPECT_EQ(KeysHeld(), keys) << SDL_GameControllerGetStringForButton(button);
        Button(button, false);
    }
    Axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
    EXPECT_EQ(KeysHeld(), std::set<int>{KeyLeft});
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    EXPECT_TRUE(BindControls(ControlButtons, DefaultControlChoices().buttons).empty());
    // The SDL backend's names are SDL's, without regard to case.
    EXPECT_EQ(GamepadButtonId("Y"), int(SDL_CONTROLLER_BUTTON_Y));
    EXPECT_EQ(GamepadButtonId("dpup"), int(SDL_CONTROLLER_BUTTON_DPAD_UP));
    EXPECT_EQ(GamepadButtonId("trigger"), -1);
    EXPECT_EQ(GamepadButtonName(SDL_CONTROLLER_BUTTON_START), "start");
}

TEST_F(GamepadTest, PadsPresentAtStartAndPluggedInLaterCountAndAPulledOutPadLetsGo) {
    // The fixture's pad was plugged in after the start: it counts.
    Button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(KeysHeld(), std::set<int>{KeyAlt});
    PullOut();
    EXPECT_EQ(KeysHeld(), std::set<int>{}) << "a pad pulled out with A down still turns";

    // A pad already there when the game starts counts too.
    CloseGamepads();
    PlugIn();
    ASSERT_TRUE(OpenGamepads());
    Button(SDL_CONTROLLER_BUTTON_B, true);
    EXPECT_EQ(KeysHeld(), std::set<int>{KeySpace});
    Button(SDL_CONTROLLER_BUTTON_B, false);
}

TEST_F(GamepadTest, ABriefPressBetweenTwoLooksStillCountsAndWakesAWaitForAKey) {
    RequestHeadlessClose();
    WaitForKey();  // consumes every key press queued so far
    // Down and up again before the pad is read: only the event saw it.
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_B, 1);
    SDL_JoystickUpdate();
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_B, 0);
    Pump();
    ScreenRefreshKeysNow();
    EXPECT_EQ(KeysHeld(), std::set<int>{KeySpace}) << "a brief press was lost";

    std::atomic<bool> woke{false};
    std::thread wait([&woke] {
        WaitForKey();
        woke = true;
    });
    for (int i = 0; i < 100 && !woke; ++i) SleepMilliseconds(5);
    const bool wokeByPad = woke;
    if (!woke) RequestHeadlessClose();  // ends the wait the pad did not end
    wait.join();
    EXPECT_TRUE(wokeByPad) << "a pad's press does not end a wait for a key";
}

TEST_F(GamepadTest, DrivesTheGameThroughMoveTurnDropPauseAndQuit) {
    SetBlocks({MakeBar(7, 7, -100.0)});
    SpawnCountdown = 100;  // no second block enters meanwhile
    const auto block = [] { return FallingBlocks.at(0); };

    // Move: a direction held for 0.1 s moves the block once, as an arrow key does.
    Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    PadFrames(1, 0.05);
    EXPECT_EQ(block().y, 7) << "moved before the 0.1 s hold";
    PadFrames(2, 0.05);
    EXPECT_EQ(block().y, 8);
    Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    PadFrames(6, 0.05);  // the slide settles
    Axis(SDL_CONTROLLER_AXIS_LEFTY, -30000);
    PadFrames(3, 0.05);
    Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    EXPECT_EQ(block().x, 8) << "the stick pushed up moves as Up";
    EXPECT_EQ(block().y, 8);

    // Turn: A turns the bar along row 3 into a bar along column 3.
    PadFrames(6, 0.05);
    PressButton(SDL_CONTROLLER_BUTTON_A);
    for (int r = 1; r <= 5; ++r) EXPECT_NE(block().cells[r][3], 0) << "row " << r;
    EXPECT_EQ(block().cells[3][1], 0);

    // Drop.
    EXPECT_EQ(block().dropped, 0);
    PressButton(SDL_CONTROLLER_BUTTON_B);
    EXPECT_NE(block().dropped, 0) << "B did not drop the block";

    // Pause and resume.
    PressButton(SDL_CONTROLLER_BUTTON_START);
    EXPECT_NE(GamePaused, 0) << "Start did not pause";
    PressButton(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(GamePaused, 0) << "Start again did not resume";

    // Quit.
    EXPECT_EQ(QuitRequested, 0);
    PressButton(SDL_CONTROLLER_BUTTON_BACK);
    EXPECT_EQ(QuitRequested, -1);
}

}  // namespace
}  // namespace rulestest
