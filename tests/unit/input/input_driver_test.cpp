// The driver and its devices over a backend of the tests' own, fed by SDL
// events through the runtime's real pump.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/gxinput.h"
#include "platform/runtime/gxruntime.h"
#include "tests/support/recording_debugger.h"
#include "tests/unit/input/fake_backend.h"
#include "tests/unit/input/input_events.h"
#include "tests/unit/input/test_clock.h"

namespace {

// Each test gets a runtime opened with a recording debugger and the fake backend factory in place.
// The input is opened only when the test calls open(), so a test can first change the fake's
// devices or the runtime's flags.
struct Driver : testing::Test {
  RecordingDebugger debugger;
  gxRuntime* rt = nullptr;
  FakeInput* fake = nullptr;
  gxInput* input = nullptr;
  gxKeyboard* keyboard = nullptr;
  gxMouse* mouse = nullptr;

  void SetUp() override {
    // The test clock is installed before the runtime opens and removed after it closes.
    TestClock::install();
    rt = openRuntime(nullptr, "", &debugger);
    ASSERT_NE(rt, nullptr);
    // Events already in SDL's queue are dropped, so the pump sees only what the test pushes.
    dropEvents();
    // Made here so that tests can replace or delete its devices before open() hands it over.
    fake = new FakeInput;
    input_backend_factory = fakeInputFactory;
  }
  void open() {
    // The factory takes this pointer and clears it, so it must be set right before each openInput.
    next_fake_input = fake;
    input = rt->openInput(0);
    ASSERT_NE(input, nullptr);
    keyboard = input->getKeyboard();
    mouse = input->getMouse();
  }
  void TearDown() override {
    closeRuntime(rt);
    // The globals are put back, so the next test starts windowed, with SDL's backend and no
    // pending fake.
    gfx_mode = GFX_NONE;
    input_backend_factory = createSdlInputBackend;
    next_fake_input = nullptr;
    TestClock::remove();
    dropEvents();
  }
  // Full screen as far as input is concerned (no graphics exist).
  void fullScreen() { gfx_mode = GFX_FULLSCREEN; }
};

// --- the window feed ---

TEST_F(Driver, KeysReachTheKeyboardThroughThePump) {
  // There is no explicit pump: each query handles the queued SDL events first, as the expectations
  // right after each push show.
  open();
  pushKey(SDL_SCANCODE_A, true);
  // SDL's A key arrives as code 30, and Up as 200.
  EXPECT_TRUE(keyboard->keyDown(30));
  pushKey(SDL_SCANCODE_A, false);
  EXPECT_FALSE(keyboard->keyDown(30));
  EXPECT_EQ(keyboard->keyHit(30), 1);
  pushTap(SDL_SCANCODE_UP);
  EXPECT_EQ(keyboard->getKey(), 30);
  EXPECT_EQ(keyboard->getKey(), 200);
}

TEST_F(Driver, AHeldKeyIsOnePressHoweverLongItRepeats) {
  open();
  pushKey(SDL_SCANCODE_SPACE, true);
  // Key-down events flagged as repeats add no press and no queue entry.
  for (int i = 0; i < 5; ++i) pushKey(SDL_SCANCODE_SPACE, true, true);
  EXPECT_EQ(keyboard->keyHit(57), 1);
  EXPECT_EQ(keyboard->getKey(), 57);
  EXPECT_EQ(keyboard->getKey(), 0);
}

TEST_F(Driver, KeysWithoutACodeAreIgnored) {
  open();
  // Neither scancode has a code, so nothing is queued.
  pushTap(SDL_SCANCODE_KP_HEXADECIMAL);
  pushTap(SDL_SCANCODE_UNKNOWN);
  EXPECT_EQ(keyboard->getKey(), 0);
}

TEST_F(Driver, AltTabAndAltEscapeReleasesNeverReachTheKeyboard) {
  open();
  pushKey(SDL_SCANCODE_TAB, true, false, KMOD_LALT);
  pushKey(SDL_SCANCODE_TAB, false, false, KMOD_LALT);
  pushKey(SDL_SCANCODE_ESCAPE, true, false, KMOD_RALT);
  pushKey(SDL_SCANCODE_ESCAPE, false, false, KMOD_RALT);
  // With Alt held, the Tab and Escape releases are dropped, so codes 15 and 1 stay down until a
  // plain release.
  EXPECT_TRUE(keyboard->keyDown(15));
  EXPECT_TRUE(keyboard->keyDown(1));
  EXPECT_EQ(debugger.count("stop"), 0);  // in a window Alt+Tab does not suspend
  pushKey(SDL_SCANCODE_TAB, false);
  EXPECT_FALSE(keyboard->keyDown(15));
}

TEST_F(Driver, MouseButtonsAndTheWheel) {
  open();
  pushButton(SDL_BUTTON_LEFT, true);
  pushButton(SDL_BUTTON_LEFT, false);
  pushButton(SDL_BUTTON_RIGHT, true);
  pushButton(SDL_BUTTON_MIDDLE, true);
  pushButton(SDL_BUTTON_X1, true);
  EXPECT_EQ(mouse->keyHit(1), 1);
  EXPECT_FALSE(mouse->keyDown(1));
  EXPECT_TRUE(mouse->keyDown(2));
  EXPECT_TRUE(mouse->keyDown(3));
  // Left, right and middle are codes 1, 2 and 3; the X1 press queues nothing.
  EXPECT_EQ(mouse->getKey(), 1);
  EXPECT_EQ(mouse->getKey(), 2);
  EXPECT_EQ(mouse->getKey(), 3);
  EXPECT_EQ(mouse->getKey(), 0);

  pushWheel(3);
  // Axis 2 gains 120 per wheel notch: 3 notches give 360, a flipped notch takes away 120 to leave
  // 240, and -0.5 from the precise value takes away 60 to leave 180.
  EXPECT_EQ(mouse->getAxisState(2), 360.0f);
  pushWheel(1, true);
  EXPECT_EQ(mouse->getAxisState(2), 240.0f);
  pushWheel(-0.5f);
  EXPECT_EQ(mouse->getAxisState(2), 180.0f);
}

TEST_F(Driver, MotionWithoutGraphicsIsIgnored) {
  open();
  pushMotion(30, 40);
  // No graphics are open, so the position axes keep 0.
  EXPECT_EQ(mouse->getAxisState(0), 0.0f);
  EXPECT_EQ(mouse->getAxisState(1), 0.0f);
}

TEST_F(Driver, FocusChangesInAWindowResetTheDevices) {
  open();
  // In a window, either focus change resets keys and buttons but never stops the runtime.
  for (uint8_t which : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}) {
    pushKey(SDL_SCANCODE_A, true);
    pushButton(SDL_BUTTON_LEFT, true);
    EXPECT_TRUE(keyboard->keyDown(30));
    pushWindowEvent(which);
    EXPECT_FALSE(keyboard->keyDown(30));
    EXPECT_EQ(keyboard->keyHit(30), 0);
    EXPECT_FALSE(mouse->keyDown(1));
    EXPECT_EQ(debugger.count("stop"), 0);
  }
}

TEST_F(Driver, NothingIsFedWhileSuspended) {
  open();
  rt->suspend();
  pushKey(SDL_SCANCODE_A, true);
  // A is pushed while suspended, and the query after asyncRun pumps it through without feeding it.
  // B, pushed after resuming, is fed.
  rt->asyncRun();
  EXPECT_FALSE(keyboard->keyDown(30));  // pumps through the suspension
  EXPECT_EQ(debugger.count("run"), 1);
  pushKey(SDL_SCANCODE_B, true);
  EXPECT_TRUE(keyboard->keyDown(48));
}

TEST_F(Driver, AQueryRemembersThatTheProgramMustEnd) {
  open();
  EXPECT_FALSE(input->programEnded());
  keyboard->keyDown(30);
  EXPECT_FALSE(input->programEnded());
  rt->asyncEnd();
  // The end is noticed only by a query made after asyncEnd; the keyDown before it left
  // programEnded false.
  mouse->keyDown(1);
  EXPECT_TRUE(input->programEnded());
}

TEST_F(Driver, MoveMouseSetsThePositionWithoutGraphics) {
  open();
  // Without graphics, the new position goes straight to axes 0 and 1.
  input->moveMouse(100, 50);
  EXPECT_EQ(mouse->getAxisState(0), 100.0f);
  EXPECT_EQ(mouse->getAxisState(1), 50.0f);
}

TEST_F(Driver, ToAsciiReadsTheModifiersFromTheKeyboard) {
  open();
  EXPECT_EQ(input->toAscii(30), 'a');
  // Codes 42 and 54 are the two shifts, and 29 and 157 the two controls; control with code 46
  // gives 3.
  for (int shift : {42, 54}) {
    input->wmKeyDown(shift);
    EXPECT_EQ(input->toAscii(30), 'A');
    EXPECT_EQ(input->toAscii(3), '@');
    input->wmKeyUp(shift);
  }
  EXPECT_EQ(input->toAscii(30), 'a');
  for (int control : {29, 157}) {
    input->wmKeyDown(control);
    EXPECT_EQ(input->toAscii(46), 3);
    input->wmKeyUp(control);
  }
  // Alt (56) and Caps Lock (58) both leave the plain character.
  input->wmKeyDown(56);  // Alt types the plain character
  EXPECT_EQ(input->toAscii(30), 'a');
  input->wmKeyUp(56);
  input->wmKeyDown(58);  // Caps Lock is never on
  EXPECT_EQ(input->toAscii(30), 'a');
}

TEST_F(Driver, NavigationKeysHaveFixedCharactersWhateverTheShiftState) {
  open();
  // Each pair is a code and the character toAscii must give for it. The second pass holds shift
  // (42), which is never released.
  const int codes[][2] = {{199, 1}, {207, 2}, {210, 3},  {211, 4},  {201, 5},
                          {209, 6}, {200, 28}, {208, 29}, {205, 30}, {203, 31}};
  for (bool shift : {false, true}) {
    if (shift) input->wmKeyDown(42);
    for (const auto& c : codes) EXPECT_EQ(input->toAscii(c[0]), c[1]) << c[0] << " " << shift;
  }
}

// --- creation ---

TEST_F(Driver, AKeyboardOrMouseThatCannotBeMadeIsReported) {
  // The fake hands out a null keyboard, so its creation fails.
  delete fake->keyboard;
  fake->keyboard = nullptr;
  open();
  EXPECT_EQ(keyboard, nullptr);
  EXPECT_NE(mouse, nullptr);
  EXPECT_EQ(debugger.count("info: keyboard: CreateDeviceEx failed"), 1);
  // Without a keyboard there are no modifiers to read.
  EXPECT_EQ(input->toAscii(30), 'a');  // no keyboard: no modifiers
  // There is no expectation here: with no keyboard, the call must just return.
  input->wmKeyDown(30);                // nothing to feed
}

TEST_F(Driver, AMouseThatCannotBeMadeIsReported) {
  delete fake->mouse;
  fake->mouse = nullptr;
  open();
  EXPECT_EQ(mouse, nullptr);
  EXPECT_EQ(debugger.count("info: mouse: CreateDeviceEx failed"), 1);
  // None of these calls has a mouse to reach; the test passes if they return.
  input->moveMouse(1, 2);
  input->wmMouseDown(1);
  input->wmMouseWheel(120);
}

TEST_F(Driver, NoInputBackendMeansNoInput) {
  // The factory returns null. The test deletes the fake itself, since it never went to a driver.
  next_fake_input = nullptr;
  delete fake;
  fake = nullptr;
  EXPECT_EQ(rt->openInput(0), nullptr);
  EXPECT_EQ(rt->input, nullptr);
  EXPECT_EQ(debugger.count("info: Create DirectInput failed"), 1);
}

TEST_F(Driver, ASecondInputIsRefused) {
  open();
  EXPECT_EQ(rt->openInput(0), nullptr);
  // Closing a pointer that is not the open input leaves rt->input as it was.
  rt->closeInput(reinterpret_cast<gxInput*>(&debugger));  // not the open one: ignored
  EXPECT_EQ(rt->input, input);
}

// --- reading the keyboard and mouse directly (full screen, DirectInput on) ---

TEST_F(Driver, EnablingInFullScreenAcquiresBothDevices) {
  open();
  fullScreen();
  // In full screen, the flag acquires both devices at once, and turning it off lets both go.
  rt->enableDirectInput(true);
  EXPECT_EQ(rt->useDirectInput, 1);
  EXPECT_TRUE(fake->keyboard->acquired);
  EXPECT_TRUE(fake->mouse->acquired);
  EXPECT_TRUE(keyboard->acquired);
  rt->enableDirectInput(false);
  EXPECT_EQ(rt->useDirectInput, 0);
  EXPECT_FALSE(fake->keyboard->acquired);
  EXPECT_FALSE(fake->mouse->acquired);
}

TEST_F(Driver, EnablingInAWindowOnlyStoresTheFlag) {
  open();
  // In a window, the flag is kept but nothing is acquired, and keys still come through the window
  // feed.
  rt->enableDirectInput(true);
  EXPECT_EQ(rt->useDirectInput, 1);
  EXPECT_FALSE(fake->keyboard->acquired);
  pushKey(SDL_SCANCODE_A, true);
  EXPECT_TRUE(keyboard->keyDown(30));  // still the window feed
  // Going full screen later acquires on the next event.
  fullScreen();
  pushKey(SDL_SCANCODE_B, true);
  // The B event itself goes to the newly acquired keyboard: it is the only one the fake received.
  rt->idle();
  EXPECT_TRUE(fake->keyboard->acquired);
  EXPECT_EQ(fake->keyboard->events.size(), 1u);
}

TEST_F(Driver, InputOpenedInFullScreenWithTheFlagAcquires) {
  fullScreen();
  // The flag is set before open(), so the devices are acquired when the input is made.
  rt->useDirectInput = 1;
  open();
  EXPECT_TRUE(keyboard->acquired);
  EXPECT_TRUE(mouse->acquired);
}

TEST_F(Driver, AFailedAcquisitionFallsBackToTheWindowFeed) {
  // The keyboard acquires but the mouse cannot, so both are let go and the flag drops to 0.
  fake->mouse->canAcquire = false;
  open();
  fullScreen();
  rt->enableDirectInput(true);
  EXPECT_EQ(rt->useDirectInput, 0);
  EXPECT_FALSE(fake->keyboard->acquired);  // neither stays acquired
  EXPECT_FALSE(keyboard->acquired);
  pushKey(SDL_SCANCODE_A, true);
  EXPECT_TRUE(keyboard->keyDown(30));
}

TEST_F(Driver, DirectKeyboardReadsItsBufferedEvents) {
  open();
  fullScreen();
  rt->enableDirectInput(true);
  // Codes 0 and 300 are ignored. 31 is pressed and released in one read, so it is not down but has
  // one hit, and the queue holds only 30 and 31.
  fake->keyboard->pending = {{30, true}, {31, true}, {31, false}, {0, true}, {300, true}};
  EXPECT_TRUE(keyboard->keyDown(30));
  EXPECT_FALSE(keyboard->keyDown(31));
  EXPECT_EQ(keyboard->keyHit(31), 1);
  EXPECT_EQ(keyboard->getKey(), 30);
  EXPECT_EQ(keyboard->getKey(), 31);
  EXPECT_EQ(keyboard->getKey(), 0);
  fake->keyboard->pending = {{30, false}};
  EXPECT_FALSE(keyboard->keyDown(30));
  // A failed read changes nothing.
  fake->keyboard->pending = {{32, true}};
  // The read fails, so the pending press of 32 is not applied.
  fake->keyboard->readable = false;
  EXPECT_FALSE(keyboard->keyDown(32));
}

TEST_F(Driver, LostKeyEventsReleaseEveryKey) {
  open();
  fullScreen();
  rt->enableDirectInput(true);
  fake->keyboard->pending = {{30, true}, {42, true}};
  EXPECT_TRUE(keyboard->keyDown(30));
  // The releases were among the lost events: nothing may stay down.
  fake->keyboard->pending = {{50, true}};
  // The read reports lost events, so every key is released, including 50 from that same read; a
  // later press counts again.
  fake->keyboard->overflow = true;
  EXPECT_FALSE(keyboard->keyDown(30));
  EXPECT_FALSE(keyboard->keyDown(42));
  EXPECT_FALSE(keyboard->keyDown(50));
  fake->keyboard->pending = {{30, true}};
  EXPECT_TRUE(keyboard->keyDown(30));
}

TEST_F(Driver, ThePumpHandsEventsToTheAcquiredDevicesAndReacquires) {
  open();
  fullScreen();
  rt->enableDirectInput(true);
  pushKey(SDL_SCANCODE_A, true);
  pushWheel(1);
  rt->idle();
  // Both the key and the wheel event went to the fake keyboard rather than through the window
  // feed, so downFlags[30] stayed false.
  EXPECT_EQ(fake->keyboard->events.size(), 2u);
  EXPECT_FALSE(keyboard->downFlags[30]);  // not through the window feed
  EXPECT_EQ(rt->useDirectInput, 1);

  // The next event finds the mouse gone: both devices fall back, state reset.
  fake->keyboard->pending = {{30, true}};
  EXPECT_TRUE(keyboard->keyDown(30));
  fake->mouse->canAcquire = false;
  // Both sides are marked lost and the mouse refuses to reacquire. The next pumped event therefore
  // moves both devices back to the window feed and resets their state.
  mouse->acquired = fake->mouse->acquired = false;
  pushKey(SDL_SCANCODE_B, true);
  rt->idle();
  EXPECT_EQ(rt->useDirectInput, 0);
  EXPECT_FALSE(keyboard->acquired);
  EXPECT_FALSE(keyboard->downFlags[30]);
  // B was not handed over, and C then arrives through the window feed.
  EXPECT_EQ(fake->keyboard->events.size(), 2u);
  pushKey(SDL_SCANCODE_C, true);
  EXPECT_TRUE(keyboard->keyDown(46));
}

TEST_F(Driver, DirectMouseCountsClicksThatEndBetweenTwoReads) {
  open();
  fullScreen();
  rt->enableDirectInput(true);
  // presses counts down-and-up cycles since the last read, so a press with down false gives a hit
  // but no down state.
  fake->mouse->next.presses[0] = 1;  // down and up again since the last read
  EXPECT_FALSE(mouse->keyDown(1));
  EXPECT_EQ(mouse->keyHit(1), 1);
  EXPECT_EQ(mouse->getKey(), 1);

  fake->mouse->next.presses[1] = 1;
  fake->mouse->next.down[1] = true;
  EXPECT_TRUE(mouse->keyDown(2));
  // The fake's read cleared presses while down stayed true, so the second query adds no hit.
  EXPECT_TRUE(mouse->keyDown(2));  // still held: no new press
  EXPECT_EQ(mouse->keyHit(2), 1);
  fake->mouse->next.down[1] = false;
  EXPECT_FALSE(mouse->keyDown(2));

  // Held without a press seen (it began before the device was acquired).
  fake->mouse->next.down[2] = true;
  // A button seen down with no press counted gives one hit the first time, and none after.
  EXPECT_EQ(mouse->keyHit(3), 1);
  EXPECT_EQ(mouse->keyHit(3), 0);

  fake->mouse->next.presses[0] = 2;
  // Two presses in one read give two hits.
  EXPECT_EQ(mouse->keyHit(1), 2);
}

TEST_F(Driver, DirectMouseMotionNeedsGraphics) {
  open();
  fullScreen();
  rt->enableDirectInput(true);
  // The position becomes 10,20. dx and dz from the read are ignored without graphics, so the axes
  // keep that position and the wheel stays 0.
  input->moveMouse(10, 20);  // the position changes, the system cursor is not moved
  fake->mouse->next.dx = 50;
  fake->mouse->next.dz = 240;
  EXPECT_EQ(mouse->getAxisState(0), 10.0f);
  EXPECT_EQ(mouse->getAxisState(1), 20.0f);
  EXPECT_EQ(mouse->getAxisState(2), 0.0f);
}

// Focus changes in full screen suspend and resume; the devices are let go
// while suspended and acquired again after.
TEST_F(Driver, FocusLossInFullScreenSuspendsAndUnacquires) {
  open();
  fullScreen();
  rt->enableDirectInput(true);
  fake->keyboard->pending = {{30, true}};
  EXPECT_TRUE(keyboard->keyDown(30));
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  // The debugger records exactly stop then run, and each fake device counts one unacquire.
  rt->idle();
  std::vector<std::string> expected = {"stop", "run"};
  EXPECT_EQ(debugger.events, expected);
  EXPECT_EQ(fake->keyboard->unacquires, 1);
  EXPECT_EQ(fake->mouse->unacquires, 1);
  EXPECT_EQ(rt->useDirectInput, 1);  // the wish stays, and was granted again
  EXPECT_TRUE(fake->keyboard->acquired);
  EXPECT_TRUE(fake->mouse->acquired);
  EXPECT_FALSE(keyboard->keyDown(30));  // reset on the way
}

// --- joysticks ---

struct Joysticks : Driver {
  // Joysticks come in the order of the fake's list, so pad is port 0 and stick is port 1.
  FakeJoystick* pad = new FakeJoystick;  // port 0
  FakeJoystick* stick = new FakeJoystick;
  gxJoystick* j = nullptr;
  void SetUp() override {
    Driver::SetUp();
    pad->gamepad = true;
    // Every axis of the pad starts at its minimum and reads -1.
    for (int k = 0; k < 8; ++k) pad->state.values[k] = -32768;
    fake->joysticks = {pad, stick};
  }
  // Ranges are read when the joystick is made: set them before.
  void start() {
    open();
    j = input->getJoystick(0);
  }
  // A query after the poll interval.
  float axis(int a) {
    // Moving the clock 3 ms lets the query poll a fresh state.
    TestClock::now += 3;
    return j->getAxisState(a);
  }
};

TEST_F(Joysticks, TypesAndPorts) {
  start();
  EXPECT_EQ(input->numJoysticks(), 2);
  // A gamepad is type 1, another joystick is type 2, and a port with none reads 0.
  EXPECT_EQ(input->getJoystickType(0), 1);
  EXPECT_EQ(input->getJoystickType(1), 2);
  EXPECT_EQ(input->getJoystickType(2), 0);
  EXPECT_EQ(input->getJoystickType(-1), 0);
  EXPECT_EQ(input->getJoystick(2), nullptr);
  EXPECT_EQ(input->getJoystick(-1), nullptr);
}

// Each axis reads its own slot of the state: x, y, z, slider 0, slider 1,
// x rotation, y rotation, z rotation.
TEST_F(Joysticks, AxesComeFromTheirSlotsScaledToTheRange) {
  start();
  // Axes 3 and 4 read slots 6 and 7, and axes 5 to 7 read slots 3 to 5. Each pass raises one slot
  // to its maximum, so only its axis reads 1.
  const int slot_of_axis[8] = {0, 1, 2, 6, 7, 3, 4, 5};
  for (int a = 0; a < 8; ++a) {
    for (int k = 0; k < 8; ++k) pad->state.values[k] = -32768;
    pad->state.values[slot_of_axis[a]] = 32767;
    for (int b = 0; b < 8; ++b) EXPECT_EQ(axis(b), a == b ? 1.0f : -1.0f) << a << " " << b;
  }
}

TEST_F(Joysticks, RangesOfTheirOwn) {
  pad->mins[0] = 0;
  pad->maxs[0] = 1000;
  pad->ranged[1] = false;  // no range: 0 to 65535
  pad->mins[2] = pad->maxs[2] = 7;
  start();
  pad->state.values[0] = 250;
  pad->state.values[1] = 65535;
  pad->state.values[2] = 7;
  // Range 0..1000 maps 250 to 2*250/1000 - 1 = -0.5. Slot 1, with no range, uses 0..65535, so
  // 65535 reads 1 and 0 reads -1.
  EXPECT_EQ(axis(0), -0.5f);
  EXPECT_EQ(axis(1), 1.0f);
  EXPECT_EQ(axis(2), 0.0f);  // an empty range reads centred, never a division by zero
  pad->state.values[1] = 0;
  EXPECT_EQ(axis(1), -1.0f);
}

TEST_F(Joysticks, HatInWholeDegrees) {
  start();
  const struct {
    int32_t raw;
    float degrees;
  } hats[] = {{-1, -1.0f}, {0x0000FFFF, -1.0f}, {0, 0.0f},      {9000, 90.0f},
              {4500, 45.0f}, {31500, 315.0f},   {35999, 360.0f}, {4549, 45.0f}, {4550, 46.0f}};
  for (const auto& h : hats) {
    pad->state.values[8] = h.raw;
    EXPECT_EQ(axis(8), h.degrees) << h.raw;
  }
}

TEST_F(Joysticks, Buttons1To31) {
  start();
  // Bit 7 of each byte is the button state. Entries 0 to 30 are buttons 1 to 31, entry 31 is not
  // reported, and 0x7F at entry 5 leaves button 6 up.
  pad->state.buttons[0] = 0x80;
  pad->state.buttons[30] = 0x80;
  pad->state.buttons[31] = 0x80;  // beyond button 31
  pad->state.buttons[5] = 0x7F;   // only bit 7 counts
  TestClock::now += 3;
  EXPECT_TRUE(j->keyDown(1));
  EXPECT_TRUE(j->keyDown(31));
  EXPECT_FALSE(j->keyDown(32));
  EXPECT_FALSE(j->keyDown(6));
  EXPECT_EQ(j->keyHit(1), 1);
  EXPECT_EQ(j->getKey(), 1);
  // Presses are queued in button order, 1 then 31.
  EXPECT_EQ(j->getKey(), 31);
  pad->state.buttons[0] = 0;
  TestClock::now += 3;
  EXPECT_FALSE(j->keyDown(1));
  EXPECT_EQ(j->keyHit(1), 0);
}

TEST_F(Joysticks, PolledAtMostEvery3Milliseconds) {
  start();
  j->getAxisState(0);
  EXPECT_EQ(pad->polls, 1);
  pad->state.values[0] = 32767;
  // This query comes at the same instant, so there is no poll and the old value is returned.
  EXPECT_EQ(j->getAxisState(0), -1.0f);  // too soon: the old state
  TestClock::now += 2;
  j->keyDown(1);
  EXPECT_EQ(pad->polls, 1);
  TestClock::now += 1;
  // This query comes 3 ms after the first poll, so the second poll happens.
  EXPECT_EQ(j->getAxisState(0), 1.0f);
  EXPECT_EQ(pad->polls, 2);
}

TEST_F(Joysticks, AFailedPollPumpsAndAcquiresAgain) {
  start();
  j->getAxisState(0);
  pad->attached = false;
  pad->state.values[0] = 32767;
  pushKey(SDL_SCANCODE_A, true);
  // The failed poll pumps SDL events and tries to acquire. The counts pin down how many polls and
  // acquire attempts that takes, and the axis keeps its old value.
  EXPECT_EQ(axis(0), -1.0f);  // state unchanged
  EXPECT_EQ(pad->polls, 3);
  EXPECT_EQ(pad->acquires, 1);
  EXPECT_FALSE(j->acquired);
  EXPECT_TRUE(keyboard->downFlags[30]);  // the pump ran
  pad->attached = true;
  // Once attached again, the next query reads the new state.
  EXPECT_EQ(axis(0), 1.0f);
}

TEST_F(Joysticks, AFailedReadKeepsTheState) {
  start();
  pad->state.values[0] = 32767;
  EXPECT_EQ(axis(0), 1.0f);
  pad->readable = false;
  pad->state.values[0] = -32768;
  // The read fails, so the previous value stays.
  EXPECT_EQ(axis(0), 1.0f);
}

TEST_F(Joysticks, ResetAndFlush) {
  start();
  pad->state.buttons[2] = 0x80;
  TestClock::now += 3;
  EXPECT_TRUE(j->keyDown(3));
  j->flush();
  // Flush drops the hit but leaves the button down; reset clears the down flags.
  EXPECT_EQ(j->keyHit(3), 0);
  EXPECT_TRUE(j->keyDown(3));
  input->reset();
  EXPECT_FALSE(j->downFlags[3]);
}

}  // namespace
