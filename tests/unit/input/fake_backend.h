// Input devices under the tests' control, in place of SDL's. The driver owns
// them; the test keeps pointers while the driver lives.
#pragma once
#include <deque>
#include <vector>

#include "platform/input/input_backend.h"

struct FakeKeyboard final : KeyboardBackend {
  bool canAcquire = true;
  bool acquired = false;
  bool readable = true;
  int unacquires = 0;
  std::deque<KeyItem> pending;
  bool overflow = false;
  std::vector<SDL_Event> events;  // copies handed over by the pump

  bool acquire() override { return acquired = canAcquire; }
  void unacquire() override {
    acquired = false;
    ++unacquires;
  }
  void event(const SDL_Event& e) override { events.push_back(e); }
  bool read(KeyItem* items, int max, int* count, bool* lost) override {
    if (!acquired || !readable) return false;
    int n = 0;
    while (n < max && !pending.empty()) {
      items[n++] = pending.front();
      pending.pop_front();
    }
    *count = n;
    *lost = overflow;
    overflow = false;
    return true;
  }
};

struct FakeMouse final : MouseBackend {
  bool canAcquire = true;
  bool acquired = false;
  int unacquires = 0;
  MouseState next;  // motion, wheel and presses are taken by a read; `down` stays
  bool acquire() override { return acquired = canAcquire; }
  void unacquire() override {
    acquired = false;
    ++unacquires;
  }
  bool read(MouseState* s) override {
    if (!acquired) return false;
    *s = next;
    next.dx = next.dy = next.dz = 0;
    for (int32_t& p : next.presses) p = 0;
    return true;
  }
};

struct FakeJoystick final : JoystickBackend {
  bool gamepad = false;
  bool attached = true;
  bool readable = true;
  int polls = 0, acquires = 0;
  JoystickState state;
  int32_t mins[12], maxs[12];
  bool ranged[12];

  FakeJoystick() {
    for (int k = 0; k < 12; ++k) {
      mins[k] = -32768;
      maxs[k] = 32767;
      ranged[k] = k < 8;
    }
    state.values[8] = -1;  // hat centred
  }
  bool acquire() override {
    ++acquires;
    return attached;
  }
  void unacquire() override {}
  bool poll() override {
    ++polls;
    return attached;
  }
  bool read(JoystickState* s) override {
    if (!readable) return false;
    *s = state;
    return true;
  }
  bool isGamepad() override { return gamepad; }
  bool range(int slot, int32_t* min, int32_t* max) override {
    if (!ranged[slot]) return false;
    *min = mins[slot];
    *max = maxs[slot];
    return true;
  }
};

// Hands out the devices it was given (null ones fail to be made).
struct FakeInput final : InputBackend {
  FakeKeyboard* keyboard = new FakeKeyboard;
  FakeMouse* mouse = new FakeMouse;
  std::vector<FakeJoystick*> joysticks;

  KeyboardBackend* createKeyboard() override { return keyboard; }
  MouseBackend* createMouse() override { return mouse; }
  std::vector<JoystickBackend*> createJoysticks() override {
    return std::vector<JoystickBackend*>(joysticks.begin(), joysticks.end());
  }
};

// The next driver made gets this backend (set before opening the input).
inline FakeInput* next_fake_input = nullptr;
inline InputBackend* fakeInputFactory(SDL_Window*) {
  InputBackend* b = next_fake_input;
  next_fake_input = nullptr;
  return b;
}
