// A test clock that moves only when the program sleeps on it, and runs a
// script as it moves: at given times it pushes events or does checks, so a
// test can hold keys for exact lengths of time and look at the screen
// between two polls of a waiting command.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/runtime/clock.h"

struct ScriptClock {
  static inline uint32_t start = 0;
  static inline uint32_t now = 0;
  // Called with the time at every sleep, before the clock moves on: what the
  // program drew at that time is on the screen then.
  static inline std::function<void(uint32_t)> beforeSleep;

  static void install(uint32_t at = 100000) {
    start = now = at;
    beforeSleep = nullptr;
    script().clear();
    setClock(read, sleep);
  }
  static void remove() {
    setClock(nullptr, nullptr);
    beforeSleep = nullptr;
    script().clear();
  }
  // `action` runs once the clock has reached `offset` ms after the start.
  static void at(uint32_t offset, std::function<void()> action) {
    script().push_back({start + offset, std::move(action)});
  }
  static uint32_t elapsed() { return now - start; }

 private:
  struct Step {
    uint32_t time;
    std::function<void()> action;
  };
  static std::vector<Step>& script() {
    static std::vector<Step> steps;
    return steps;
  }
  static uint32_t read() { return now; }
  static void sleep(uint32_t ms) {
    if (beforeSleep) beforeSleep(now);
    now += ms;
    // Steps in time order; a step may add further steps.
    for (;;) {
      std::vector<Step>& s = script();
      size_t next = s.size();
      for (size_t i = 0; i < s.size(); ++i)
        if (s[i].time <= now && (next == s.size() || s[i].time < s[next].time)) next = i;
      if (next == s.size()) return;
      std::function<void()> action = std::move(s[next].action);
      s.erase(s.begin() + long(next));
      action();
    }
  }
};
