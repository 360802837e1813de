/*
 * Tests gxRuntime's suspend, resume and end states, its handling of window close, and its reports
 * to the debugger. SetUp opens a single runtime with a RecordingDebugger and TearDown closes it.
 * SDL events pushed by the helpers are read when idle or delay pumps the queue. The debugger's
 * events list holds each report as a string, in call order.
 */
#include <gtest/gtest.h>

#include "platform/runtime/gxruntime.h"
#include "tests/support/recording_debugger.h"

namespace {

struct Runtime : testing::Test {
  RecordingDebugger debugger;
  gxRuntime* rt = nullptr;
  void SetUp() override {
    rt = openRuntime(nullptr, "args", &debugger);
    ASSERT_NE(rt, nullptr);
  }
  void TearDown() override { closeRuntime(rt); }

  void push(uint32_t type) {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
  }
  void closeWindow() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);
  }
};

// Shared with answer, which the tests install as askClose: it counts the prompts and returns
// answer_ok. Tests reset these before relying on them.
int prompt_answers = 0;
bool answer_ok = true;
bool answer(const char*, const char*) {
  ++prompt_answers;
  return answer_ok;
}

}  // namespace

TEST_F(Runtime, OnlyOneRuntimeAtATime) {
  // A second open while this one is live returns null, and the live runtime keeps its own command
  // line.
  EXPECT_EQ(openRuntime(nullptr, "", &debugger), nullptr);
  EXPECT_EQ(rt->commandLine(), "args");
}

TEST_F(Runtime, StopAndRunChangeStateOnlyWhenTheyShould) {
  rt->asyncRun();  // not suspended: nothing
  EXPECT_TRUE(rt->idle());
  EXPECT_TRUE(debugger.events.empty());
  rt->asyncStop();
  rt->asyncStop();  // already suspended: nothing more
  rt->asyncRun();
  EXPECT_TRUE(rt->idle());
  EXPECT_EQ(debugger.events, (std::vector<std::string>{"stop", "run"}));
}

TEST_F(Runtime, EndStopsThePumpEvenWhileSuspended) {
  rt->asyncStop();
  rt->asyncEnd();
  // idle stays false on repeated calls, so the first pump does not use up the end. The end also
  // wins over the suspension set just before it.
  EXPECT_FALSE(rt->idle());
  EXPECT_FALSE(rt->idle());
  EXPECT_FALSE(rt->delay(50));
  // After the end nobody hears reports.
  rt->runtimeError("late");
  EXPECT_EQ(debugger.count("error: late"), 0);
}

TEST_F(Runtime, DelayOfZeroHandlesWaitingEventsAndReturnsTrue) {
  rt->asyncStop();
  rt->asyncRun();
  // delay(0) returns true because the runtime has not ended. The stop and run pair leaves only its
  // two debugger events.
  EXPECT_TRUE(rt->delay(0));
  EXPECT_EQ(debugger.events, (std::vector<std::string>{"stop", "run"}));
}

TEST_F(Runtime, RuntimeErrorSuspendsReportsAndEndsAtTheNextPump) {
  rt->runtimeError("Broken");
  EXPECT_EQ(debugger.events, (std::vector<std::string>{"stop", "error: Broken"}));
  EXPECT_FALSE(rt->idle());
}

TEST_F(Runtime, InformationReportReturnsTheDebuggersAnswer) {
  debugger.answer = 7;
  EXPECT_EQ(rt->runtimeInfo("Note"), 7);
  EXPECT_EQ(debugger.count("info: Note"), 1);
  EXPECT_FALSE(rt->idle());
}

TEST_F(Runtime, ClosingWithoutAPromptEnds) {
  rt->askClose = answer;
  prompt_answers = 0;
  closeWindow();
  EXPECT_FALSE(rt->idle());
  EXPECT_EQ(prompt_answers, 0);
}

TEST_F(Runtime, ClosingWithAPromptAsksAndCancelKeepsRunning) {
  rt->askClose = answer;
  rt->setTitle("Game", "Really quit?");
  prompt_answers = 0;
  answer_ok = false;
  closeWindow();
  // Cancel keeps idle true. SDL_QUIT then goes through the prompt as well, and the second,
  // accepted answer ends the run.
  EXPECT_TRUE(rt->idle());
  EXPECT_EQ(prompt_answers, 1);
  answer_ok = true;
  push(SDL_QUIT);
  EXPECT_FALSE(rt->idle());
  EXPECT_EQ(prompt_answers, 2);
}

TEST_F(Runtime, DebugReportsPassTheirValuesOn) {
  rt->debugStmt(1, 2);
  rt->debugEnter(3, 4, 5);
  rt->debugLeave();
  rt->debugLog("text");
  EXPECT_EQ(debugger.events,
            (std::vector<std::string>{"statement 1 2", "enter 3 4 5", "leave", "log: text"}));
}
