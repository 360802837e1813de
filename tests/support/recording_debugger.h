// A debugger that records every report, for tests that run programs in-process.
#pragma once
#include <string>
#include <vector>

#include "core/runtime/debugger.h"

// Each callback appends one text event, so a test can compare the whole sequence or count single
// events.
struct RecordingDebugger final : Debugger {
  std::vector<std::string> events;  // "run", "stop", "log: x", "error: x", "info: x", ...
  // Returned by every onMessage call, whatever the text or its seriousness.
  int32_t answer = 0;

  void onRun() override { events.push_back("run"); }
  void onStop() override { events.push_back("stop"); }
  void onStatement(int32_t a, int32_t b) override {
    events.push_back("statement " + std::to_string(a) + " " + std::to_string(b));
  }
  void onEnter(int32_t a, int32_t b, int32_t c) override {
    events.push_back("enter " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
  }
  void onLeave() override { events.push_back("leave"); }
  void onLog(const char* text) override { events.push_back(std::string("log: ") + text); }
  int32_t onMessage(const char* text, bool serious) override {
    // Serious messages are stored with the "error: " prefix and all others with "info: ".
    events.push_back(std::string(serious ? "error: " : "info: ") + text);
    return answer;
  }
  // Records nothing, so it never shows up in events.
  void onReserved(int32_t) override {}

  // Counts exact matches only: count("log: x") does not count "log: xy".
  int count(const std::string& event) const {
    int n = 0;
    for (const std::string& e : events) n += e == event;
    return n;
  }
};
