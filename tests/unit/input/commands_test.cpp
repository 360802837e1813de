// The input commands run as a program runs them: through the real runtime,
// with SDL events injected from inside the program and SDL's virtual
// joysticks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/input/input_module.h"
#include "core/runtime/runtime_interface.h"
#include "platform/input/gxinput.h"
#include "platform/runtime/gxruntime.h"
#include "tests/support/recording_debugger.h"
#include "tests/unit/input/fake_backend.h"
#include "tests/unit/input/input_events.h"
#include "tests/unit/input/test_clock.h"

namespace {

// Set only by a program body that runs to its last line; run clears it first, so a test can tell
// whether the runtime ended the program early.
bool reached_end = false;

// Runs `entry` as the program; the entry sets reached_end when it gets to its end.
RecordingDebugger run(void (*entry)()) {
  // Records what the runtime reports during the run; it is returned after execute comes back so
  // the test can count its events.
  RecordingDebugger debugger;
  reached_end = false;
  runtimeGetRuntime()->execute(entry, "", &debugger);
  return debugger;
}

// Each test gets the test clock, so waits add to TestClock::slept instead of sleeping; TearDown
// restores the SDL input factory, the fake-input pointer and the graphics mode, and drops queued
// events so none reach the next test.
struct InputCommands : testing::Test {
  void SetUp() override { TestClock::install(); }
  void TearDown() override {
    TestClock::remove();
    input_backend_factory = createSdlInputBackend;
    next_fake_input = nullptr;
    gfx_mode = GFX_NONE;
    dropEvents();
  }
};

// --- registration ---

TEST(InputLink, FortyOneSignaturesInOrderWithTwoSharedHandlers) {
  // Static so the captureless lambda can reach it.
  static std::vector<std::pair<std::string, void*>> entries;
  entries.clear();
  input_link([](const char* name, void* address) { entries.push_back({name, address}); });
  const char* expected[] = {
      "%KeyDown%key", "%KeyHit%key", "%GetKey", "%WaitKey", "FlushKeys", "%MouseDown%button",
      "%MouseHit%button", "%GetMouse", "%WaitMouse", "%MouseWait", "%MouseX", "%MouseY",
      "%MouseZ", "%MouseXSpeed", "%MouseYSpeed", "%MouseZSpeed", "FlushMouse", "MoveMouse%x%y",
      "%JoyType%port=0", "%JoyDown%button%port=0", "%JoyHit%button%port=0", "%GetJoy%port=0",
      "%WaitJoy%port=0", "%JoyWait%port=0", "#JoyX%port=0", "#JoyY%port=0", "#JoyZ%port=0",
      "#JoyU%port=0", "#JoyV%port=0", "#JoyPitch%port=0", "#JoyYaw%port=0", "#JoyRoll%port=0",
      "%JoyHat%port=0", "%JoyXDir%port=0", "%JoyYDir%port=0", "%JoyZDir%port=0",
      "%JoyUDir%port=0", "%JoyVDir%port=0", "FlushJoy", "EnableDirectInput%enable",
      "%DirectInputEnabled"};
  ASSERT_EQ(entries.size(), std::size(expected));
  std::vector<void*> handlers;
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].first, expected[i]);
    EXPECT_NE(entries[i].second, nullptr);
    // A linear search builds the list of distinct handlers: 41 signatures less the two shared
    // pairs leaves 39.
    bool known = false;
    for (void* h : handlers) known |= h == entries[i].second;
    if (!known) handlers.push_back(entries[i].second);
  }
  EXPECT_EQ(handlers.size(), 39u);
  EXPECT_EQ(entries[8].second, entries[9].second);    // WaitMouse, MouseWait
  EXPECT_EQ(entries[22].second, entries[23].second);  // WaitJoy, JoyWait
}

// --- keyboard ---

TEST_F(InputCommands, KeyHitAndKeyDown) {
  RecordingDebugger d = run([] {
    // Clears events left from before the program body, so only the pushes below count.
    dropEvents();
    EXPECT_EQ(KeyDown(30), 0);
    pushKey(SDL_SCANCODE_A, true);
    EXPECT_EQ(KeyDown(30), 1);
    // A repeat, the release and a tap follow; KeyHit reads 2 at the end, so the two real presses
    // count and the repeat does not.
    pushKey(SDL_SCANCODE_A, true, true);  // repeats
    pushKey(SDL_SCANCODE_A, false);
    pushTap(SDL_SCANCODE_A);
    EXPECT_EQ(KeyDown(30), 0);
    EXPECT_EQ(KeyHit(30), 2);
    // Reading KeyHit resets its count.
    EXPECT_EQ(KeyHit(30), 0);
    pushKey(SDL_SCANCODE_RCTRL, true);
    EXPECT_EQ(KeyDown(157), 1);
    EXPECT_EQ(KeyDown(29), 0);
    // Codes outside 0 to 255 read 0 in every mode.
    EXPECT_EQ(KeyDown(256), 0);
    EXPECT_EQ(KeyDown(-1), 0);
    EXPECT_EQ(KeyHit(1 << 30), 0);
    // Written this way because 2147483648 does not fit in an int literal.
    EXPECT_EQ(KeyHit(-2147483647 - 1), 0);
    reached_end = true;
  });
  EXPECT_TRUE(reached_end);
  EXPECT_EQ(d.count("info: Program has ended"), 1);
}

TEST_F(InputCommands, FlushKeysLeavesHeldKeysDown) {
  run([] {
    dropEvents();
    pushKey(SDL_SCANCODE_A, true);
    // FlushKeys clears B's hit and queued character and A's hit, while A, still held, stays down.
    pushTap(SDL_SCANCODE_B);
    FlushKeys();
    EXPECT_EQ(KeyHit(30), 0);
    EXPECT_EQ(GetKey(), 0);
    EXPECT_EQ(KeyDown(30), 1);
    reached_end = true;
  });
  EXPECT_TRUE(reached_end);
}

TEST_F(InputCommands, GetKeyGivesCharacters) {
  run([] {
    dropEvents();
    EXPECT_EQ(GetKey(), 0);
    pushKey(SDL_SCANCODE_LSHIFT, true);
    pushTap(SDL_SCANCODE_A);
    EXPECT_EQ(GetKey(), 0);  // Shift has no character
    // Shift queued its own entry, read as 0 above; A typed with Shift held reads as upper case.
    EXPECT_EQ(GetKey(), 'A');
    pushKey(SDL_SCANCODE_LSHIFT, false);
    pushTap(SDL_SCANCODE_A);
    pushTap(SDL_SCANCODE_1);
    pushTap(SDL_SCANCODE_RETURN);
    pushTap(SDL_SCANCODE_LEFT);
    pushTap(SDL_SCANCODE_F1);
    pushTap(SDL_SCANCODE_DELETE);
    // One code per tap, in order: F1 gives 0, and the last 0 is the empty queue after the six
    // taps.
    const int expected[] = {'a', '1', 13, 31, 0, 4, 0};
    for (int c : expected) EXPECT_EQ(GetKey(), c);
    reached_end = true;
  });
  EXPECT_TRUE(reached_end);
}

TEST_F(InputCommands, WaitKeyWaitsForACharacterKey) {
  run([] {
    dropEvents();
    pushTap(SDL_SCANCODE_LSHIFT);
    pushTap(SDL_SCANCODE_F5);
    pushTap(SDL_SCANCODE_Q);
    pushTap(SDL_SCANCODE_W);
    // Shift and F5 carry no character, so WaitKey passes over them before returning Q's character.
    EXPECT_EQ(WaitKey(), 'q');
    EXPECT_EQ(TestClock::slept, 40u);  // one 20 ms round for each code dropped
    EXPECT_EQ(GetKey(), 'w');          // one code taken per round
    reached_end = true;
  });
  EXPECT_TRUE(reached_end);
}

TEST_F(InputCommands, WaitKeyEndsQuietlyWhenTheWindowIsClosed) {
  RecordingDebugger d = run([] {
    dropEvents();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // WaitKey does not return: the runtime ends the program inside it, so reached_end stays false.
    WaitKey();
    reached_end = true;
  });
  EXPECT_FALSE(reached_end);
  // A run ended by the quit event reports neither the normal end nor any line starting with
  // "error"; rfind from position 0 is a prefix test.
  EXPECT_EQ(d.count("info: Program has ended"), 0);
  for (const std::string& e : d.events) EXPECT_NE(e.rfind("error", 0), 0u) << e;
}

TEST_F(InputCommands, WaitKeyKeepsWaitingThroughTime) {
  // No key comes: the loop goes on at 20 ms a round until the program is ended.
  static int rounds = 0;
  // Reset here because rounds is static, kept that way so the captureless sleep hook can count.
  rounds = 0;
  // The sleep hook still advances the test clock, and on the 50th sleep it ends the program from
  // outside.
  setClock(TestClock::read, [](uint32_t ms) {
    TestClock::sleep(ms);
    if (++rounds == 50) gx_runtime->asyncEnd();
  });
  run([] {
    WaitKey();
    reached_end = true;
  });
  EXPECT_FALSE(reached_end);
  EXPECT_EQ(rounds, 50);
  // Fifty rounds at 20 ms each make 1000 ms.
  EXPECT_EQ(TestClock::slept, 1000u);
}

TEST_F(InputCommands, KeyboardQueriesEndTheProgramOnceItMustEnd) {
  run([] {
    // The end is requested before the loop; KeyHit must act on it, or this loop would never stop.
    gx_runtime->asyncEnd();
    while (!KeyHit(1)) {
    }
    reached_end = true;
  });
  EXPECT_FALSE(reached_end);
}

// --- mouse ---

TEST_F(InputCommands, MouseButtons) {
  run([] {
    dropEvents();
    // Left is pressed and released and right is pressed and held, giving one left hit, left up,
    // right down, and a click queue of 1 then 2.
    pushButton(SDL_BUTTON_LEFT, true);
    pushButton(SDL_BUTTON_LEFT, false);
    pushButton(SDL_BUTTON_RIGHT, true);
    EXPECT_EQ(MouseHit(1), 1);
    EXPECT_EQ(MouseHit(1), 0);
    EXPECT_EQ(MouseDown(1), 0);
    EXPECT_EQ(MouseDown(2), 1);
    EXPECT_EQ(GetMouse(), 1);
    EXPECT_EQ(GetMouse(), 2);
    EXPECT_EQ(GetMouse(), 0);
    // Middle is button 3, which WaitMouse takes from the queue.
    pushButton(SDL_BUTTON_MIDDLE, true);
    EXPECT_EQ(WaitMouse(), 3);
    pushButton(SDL_BUTTON_LEFT, true);
    EXPECT_EQ(MouseDown(-1), 0);
    EXPECT_EQ(MouseHit(256), 0);
    // FlushMouse clears hits and queued clicks but keeps the held left button down.
    FlushMouse();
    EXPECT_EQ(MouseHit(1), 0);
    EXPECT_EQ(MouseDown(1), 1);
    EXPECT_EQ(GetMouse(), 0);
    reached_end = true;
  });
  EXPECT_TRUE(reached_end);
}

TEST_F(InputCommands, TheWheel) {
  run([] {
    dropEvents();
    EXPECT_EQ(MouseZ(), 0);
    pushWheel(3);
    EXPECT_EQ(MouseZ(), 3);
    // MouseZSpeed is the change since its last read: 3, then 0.
    EXPECT_EQ(MouseZSpeed(), 3);
    EXPECT_EQ(MouseZSpeed(), 0);
    pushWheel(-1);
    EXPECT_EQ(MouseZSpeed(), -1);
    // Fractions of a notch add up; a part notch does not count yet.
    pushWheel(-4);
    pushWheel(0.5f);
    EXPECT_EQ(MouseZ(), -1);  // -1.5 notches, truncated toward zero
    pushWheel(-0.5f);
    EXPECT_EQ(MouseZ(), -2);
    reached_end = true;
  });
  EXPECT_TRUE(reached_end);
}

TEST_F(InputCommands, MoveMouseAndTheSpeeds) {
  run([] {
    dropEvents();
    EXPECT_EQ(MouseXSpeed(), 0);
    // A move made by the program also resets the speed reference, so both speeds read 0 straight
    // after.
    MoveMouse(100, 50);
    EXPECT_EQ(MouseX(), 100);
    EXPECT_EQ(MouseY(), 50);
    EXPECT_EQ(MouseXSpeed(), 0);
    EXPECT_EQ(MouseYSpeed(), 0);
    // The cursor stops at the edge of the 400 x 300 window the run starts
    // with; the speeds count from the position asked for.
    MoveMouse(-5, 700);
    EXPECT_EQ(MouseX(), 0);
    EXPECT_EQ(MouseY(), 299);
    // X is clamped from -5 to 0, giving 0 - (-5) = 5; Y is clamped from 700 to 299, giving 299 -
    // 700 = -401.
    EXPECT_EQ(MouseXSpeed(), 5);
    EXPECT_EQ(MouseYSpeed(), -401);
    reached_end = true;
  });
  EXPECT_TRUE(reached_end);
}

// The position as the window feed sets it once graphics exist.
TEST_F(InputCommands, SpeedsStartAtZeroAndAddUpToTheMove) {
  run([] {
    // The first move is measured from (0, 0), so the speeds equal the coordinates.
    gx_input->wmMouseMove(37, 12);
    EXPECT_EQ(MouseXSpeed(), 37);
    EXPECT_EQ(MouseYSpeed(), 12);
    int sum_x = 0, sum_y = 0;
    // Each speed read covers one move, so the sums come to the last position minus (37, 12).
    const int path[][2] = {{40, 10}, {39, 10}, {100, 0}, {0, 5}};
    for (const auto& p : path) {
      gx_input->wmMouseMove(p[0], p[1]);
      sum_x += MouseXSpeed();
      sum_y += MouseYSpeed();
    }
    EXPECT_EQ(sum_x, 0 - 37);
    EXPECT_EQ(sum_y, 5 - 12);
    EXPECT_EQ(MouseX(), 0);
    EXPECT_EQ(MouseY(), 5);
    reached_end = true;
  });
  EXPECT_TRUE(reached_end);
}

TEST_F(InputCommands, DirectInputFlagAsStored) {
  run([] {
    EXPECT_EQ(DirectInputEnabled(), 0);
    // Any non-zero argument reads back as 1.
    EnableDirectInput(5);
    EXPECT_EQ(DirectInputEnabled(), 1);
    EnableDirectInput(0);
    EXPECT_EQ(DirectInputEnabled(), 0);
    // Full screen without the window in front: SDL cannot give the devices,
    // so the window feed stays.
    gfx_mode = GFX_FULLSCREEN;
    EnableDirectInput(1);
    EXPECT_EQ(DirectInputEnabled(), 0);
    dropEvents();
    pushKey(SDL_SCANCODE_A, true);
    EXPECT_EQ(KeyDown(30), 1);
    gfx_mode = GFX_NONE;
    reached_end = true;
  });
  EXPECT_TRUE(reached_end);
}

// With devices of the tests' own: full-screen direct reading and the checks
// that need exact axis values.
struct FakeInputCommands : InputCommands {
  // Static members so the captureless program bodies can reach the fakes.
  static inline FakeInput* fake = nullptr;
  static inline FakeJoystick* pad = nullptr;
  // Each test gets a fresh fake input with one joystick; the factory swap makes the next runtime
  // start build its input from next_fake_input.
  void SetUp() override {
    InputCommands::SetUp();
    fake = new FakeInput;
    pad = new FakeJoystick;
    fake->joysticks = {pad};
    next_fake_input = fake;
    input_backend_factory = fakeInputFactory;
  }
};

TEST_F(FakeInputCommands, MouseHitCountsAClickBetweenTwoQueriesWhenReadDirectly) {
  run([] {
    // Full screen with direct input enabled reads the fake devices directly.
    gfx_mode = GFX_FULLSCREEN;
    EnableDirectInput(1);
    EXPECT_EQ(DirectInputEnabled(), 1);
    EXPECT_EQ(MouseHit(1), 0);
    // A press counted between queries is never seen down: MouseDown reads 0 while MouseHit reads
    // 1, and the click also reaches the WaitMouse queue.
    fake->mouse->next.presses[0] = 1;
    EXPECT_EQ(MouseDown(1), 0);
    EXPECT_EQ(MouseHit(1), 1);
    EXPECT_EQ(WaitMouse(), 1);
    // The first pending code gives no character; the second reads as 'A'.
    fake->keyboard->pending = {{42, true}, {30, true}};
    EXPECT_EQ(GetKey(), 0);
    EXPECT_EQ(GetKey(), 'A');
    gfx_mode = GFX_NONE;
    reached_end = true;
  });
  EXPECT_TRUE(reached_end);
}

TEST_F(FakeInputCommands, DirectionsAtTheThirds) {
  run([] {
    pad->readable = false;  // the state stays as the test sets it
    gxJoystick* j = gx_joysticks[0];
    // 0.33333334f is the float nearest one third and 0.33333337f the next one up: a value must be
    // above that third, either way, to give a direction.
    const struct {
      float value;
      int direction;
    } cases[] = {{0.33333334f, 0}, {0.33333337f, 1}, {-0.33333334f, 0}, {-0.33333337f, -1},
                 {0.0f, 0},        {1.0f, 1},        {-1.0f, -1}};
    int32_t (*const dirs[])(int32_t) = {JoyXDir, JoyYDir, JoyZDir, JoyUDir, JoyVDir};
    for (int a = 0; a < 5; ++a)
      for (const auto& c : cases) {
        j->axes[a] = c.value;
        EXPECT_EQ(dirs[a](0), c.direction) << a << " " << c.value;
      }
    reached_end = true;
  });
  EXPECT_TRUE(reached_end);
}

TEST_F(FakeInputCommands, NoKeyboardMeansNoProgram) {
  // Without a keyboard device the input module fails to start, so the body never runs and gx_input
  // stays null.
  delete fake->keyboard;
  fake->keyboard = nullptr;
  RecordingDebugger d = run([] { reached_end = true; });
  EXPECT_FALSE(reached_end);
  EXPECT_EQ(d.count("info: keyboard: CreateDeviceEx failed"), 1);
  EXPECT_EQ(d.count("info: Startup Error: input_create failed"), 1);
  EXPECT_EQ(gx_input, nullptr);
}

TEST_F(FakeInputCommands, NoInputMeansNoProgram) {
  // The fake is deleted and its pointer cleared, so the factory gets no input at all.
  delete fake;
  next_fake_input = nullptr;
  RecordingDebugger d = run([] { reached_end = true; });
  EXPECT_FALSE(reached_end);
  EXPECT_EQ(d.count("info: Create DirectInput failed"), 1);
  EXPECT_EQ(d.count("info: Startup Error: input_create failed"), 1);
}

// --- joysticks through SDL's virtual joysticks ---

struct VirtualJoysticks : InputCommands {
  static inline SDL_Joystick* pad = nullptr;    // port 0: a gamepad
  static inline SDL_Joystick* stick = nullptr;  // port 1: an arcade stick
  void SetUp() override {
    InputCommands::SetUp();
    // Tests run without the window in front.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // SDL_InitSubSystem returns 0 on success; otherwise the error text says why.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    // Arguments are type, axes, buttons and hats: the pad has 6 axes, 12 buttons and a hat, the
    // stick 2 axes, 4 buttons and none; each call returns a device index.
    int a = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 12, 1);
    int b = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_ARCADE_STICK, 2, 4, 0);
    ASSERT_GE(a, 0) << SDL_GetError();
    ASSERT_GE(b, 0) << SDL_GetError();
    pad = SDL_JoystickOpen(a);
    stick = SDL_JoystickOpen(b);
    ASSERT_NE(pad, nullptr);
    ASSERT_NE(stick, nullptr);
    // Every test starts with the pad's axes at raw 0.
    for (int axis = 0; axis < 6; ++axis) SDL_JoystickSetVirtualAxis(pad, axis, 0);
  }
  void TearDown() override {
    SDL_JoystickClose(pad);
    SDL_JoystickClose(stick);
    while (SDL_NumJoysticks() > 0) SDL_JoystickDetachVirtual(0);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    InputCommands::TearDown();
  }
  // Past the poll interval, so the next query sees what was set.
  static void later() { TestClock::now += 3; }
};

TEST_F(VirtualJoysticks, TypesAndPorts) {
  run([] {
    EXPECT_EQ(gx_joysticks.size(), 2u);
    // The pad reads type 1 and the stick type 2; a port without a device reads 0.
    EXPECT_EQ(JoyType(0), 1);
    EXPECT_EQ(JoyType(1), 2);
    EXPECT_EQ(JoyType(2), 0);
    EXPECT_EQ(JoyType(-1), 0);
    // A port beyond the last joystick reads 0 and waits for nothing.
    EXPECT_EQ(JoyX(2), 0.0f);
    EXPECT_EQ(JoyPitch(7), 0.0f);
    EXPECT_EQ(JoyHat(2), 0);
    EXPECT_EQ(JoyXDir(-3), 0);
    EXPECT_EQ(JoyDown(1, 2), 0);
    EXPECT_EQ(JoyHit(1, 99), 0);
    EXPECT_EQ(GetJoy(2), 0);
    EXPECT_EQ(WaitJoy(2), 0);
    reached_end = true;
  });
  EXPECT_TRUE(reached_end);
}

TEST_F(VirtualJoysticks, Axes) {
  run([] {
    // The raw extremes -32768 and 32767 map to exactly -1 and 1.
    SDL_JoystickSetVirtualAxis(pad, 0, -32768);
    SDL_JoystickSetVirtualAxis(pad, 1, 32767);
    SDL_JoystickSetVirtualAxis(pad, 3, 32767);   // x rotation
    SDL_JoystickSetVirtualAxis(pad, 4, -32768);  // y rotation
    later();
    EXPECT_EQ(JoyX(0), -1.0f);
    EXPECT_EQ(JoyY(0), 1.0f);
    // Axis 2 stays at raw 0, which only needs to read near 0, hence the tolerance.
    EXPECT_NEAR(JoyZ(0), 0.0f, 1e-4f);
    EXPECT_EQ(JoyXDir(0), -1);
    EXPECT_EQ(JoyYDir(0), 1);
    EXPECT_EQ(JoyZDir(0), 0);
    // Rotations span -180 to 180 degrees: axis 3 at its top reads pitch 180, and axis 4 at its
    // bottom reads yaw -180.
    EXPECT_EQ(JoyPitch(0), 180.0f);
    EXPECT_EQ(JoyYaw(0), -180.0f);
    EXPECT_NEAR(JoyRoll(0), 0.0f, 0.01f);
    // A six-axis pad has no sliders: their state is 0 in the default range.
    EXPECT_EQ(JoyU(0), -1.0f);
    EXPECT_EQ(JoyV(0), -1.0f);
    // Port 1 reads its own device.
    SDL_JoystickSetVirtualAxis(stick, 0, 32767);
    later();
    // Setting the stick changes port 1 only; port 0 keeps its -1.
    EXPECT_EQ(JoyX(1), 1.0f);
    EXPECT_EQ(JoyX(0), -1.0f);
    reached_end = true;
  });
  EXPECT_TRUE(reached_end);
}

TEST_F(VirtualJoysticks, Hat) {
  run([] {
    later();
    EXPECT_EQ(JoyHat(0), -1);
    // Hat positions run clockwise from up in 45-degree steps; centred reads -1.
    const struct {
      uint8_t hat;
      int degrees;
    } hats[] = {{SDL_HAT_UP, 0},        {SDL_HAT_RIGHTUP, 45},   {SDL_HAT_RIGHT, 90},
                {SDL_HAT_RIGHTDOWN, 135}, {SDL_HAT_DOWN, 180},   {SDL_HAT_LEFTDOWN, 225},
                {SDL_HAT_LEFT, 270},    {SDL_HAT_LEFTUP, 315},   {SDL_HAT_CENTERED, -1}};
    for (const auto& h : hats) {
      SDL_JoystickSetVirtualHat(pad, 0, h.hat);
      later();
      EXPECT_EQ(JoyHat(0), h.degrees) << int(h.hat);
    }
    EXPECT_EQ(JoyHat(1), -1);  // the stick has no hat
    reached_end = true;
  });
  EXPECT_TRUE(reached_end);
}

TEST_F(VirtualJoysticks, Buttons) {
  run([] {
    SDL_JoystickSetVirtualButton(pad, 0, SDL_PRESSED);
    later();
    // Commands number buttons from 1, so SDL button 0 is button 1.
    EXPECT_EQ(JoyDown(1, 0), 1);
    EXPECT_EQ(JoyDown(2, 0), 0);
    EXPECT_EQ(JoyHit(1, 0), 1);
    EXPECT_EQ(JoyHit(1, 0), 0);
    SDL_JoystickSetVirtualButton(pad, 0, SDL_RELEASED);
    SDL_JoystickSetVirtualButton(pad, 11, SDL_PRESSED);
    later();
    EXPECT_EQ(JoyDown(1, 0), 0);
    // The queue still holds button 1's earlier press, then button 12 (SDL button 11).
    EXPECT_EQ(GetJoy(0), 1);
    EXPECT_EQ(GetJoy(0), 12);
    EXPECT_EQ(GetJoy(0), 0);
    SDL_JoystickSetVirtualButton(stick, 2, SDL_PRESSED);
    later();
    // SDL button 2 on the stick reads as 3 on port 1.
    EXPECT_EQ(WaitJoy(1), 3);  // JoyWait is the same handler
    // Button numbers 0, 300 and -5 are out of range and read 0.
    EXPECT_EQ(JoyDown(0, 0), 0);
    EXPECT_EQ(JoyDown(300, 0), 0);
    EXPECT_EQ(JoyHit(-5, 0), 0);
    // FlushJoy clears hits and queued presses, but the stick's button 3 stays down.
    FlushJoy();
    EXPECT_EQ(JoyHit(3, 1), 0);
    EXPECT_EQ(JoyDown(3, 1), 1);
    EXPECT_EQ(GetJoy(1), 0);
    reached_end = true;
  });
  EXPECT_TRUE(reached_end);
}

TEST_F(VirtualJoysticks, WaitJoyWaitsForAPress) {
  static int rounds = 0;
  rounds = 0;
  // On the third sleep the hook presses pad button 4, which WaitJoy reports as 5 after exactly
  // three rounds.
  setClock(TestClock::read, [](uint32_t ms) {
    TestClock::sleep(ms);
    if (++rounds == 3) SDL_JoystickSetVirtualButton(pad, 4, SDL_PRESSED);
  });
  run([] {
    EXPECT_EQ(WaitJoy(0), 5);
    EXPECT_EQ(rounds, 3);
    reached_end = true;
  });
  EXPECT_TRUE(reached_end);
}

}  // namespace
