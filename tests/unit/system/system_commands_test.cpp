/*
 * Runs small programs through the runtime's execute with a recording debugger to check two system
 * commands. The first checks that a long Delay returns soon after another thread posts an
 * asynchronous end, and that the program never continues past it. The second checks that
 * SystemProperty answers each key as this Linux host should, with empty text for keys it has no
 * value for.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/commands/system_commands.h"
#include "core/lang/string_support.h"
#include "core/runtime/runtime_interface.h"
#include "core/runtime/thunk.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/gxruntime.h"
#include "tests/support/recording_debugger.h"

namespace {
// These are set inside the program and read after execute returns. They live at namespace scope
// because the program lambdas capture nothing.
uint32_t delay_started, delay_ended;
bool returned_from_delay;
// This is atomic because the poster thread polls it while the program thread sets it.
std::atomic<bool> delaying{false};
}  // namespace

TEST(SystemCommands, DelayEndsSoonAfterAnEndPostedFromAnotherThread) {
  RecordingDebugger debugger;
  returned_from_delay = false;
  delaying = false;
  std::thread poster([] {
    // Only once the program runs: an end posted before it started reaches nobody.
    for (int i = 0; i < 1000 && !delaying; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The extra wait gives the program time to get from setting the flag into Delay itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    runtimeGetRuntime()->asyncEnd();
  });
  runtimeGetRuntime()->execute(
      [] {
        delay_started = monotonicMilliseconds();
        delaying = true;
        qnThunk<Delay>::call(10000);
        returned_from_delay = true;
      },
      "", &debugger);
  delay_ended = monotonicMilliseconds();
  poster.join();
  // If the end stops the program inside Delay, the line after the call never runs.
  EXPECT_FALSE(returned_from_delay);
  EXPECT_LT(delay_ended - delay_started, 2000u);  // one sleep step after the end, not the whole delay
  // The test expects an asynchronous end not to log the normal-end message to the debugger.
  EXPECT_EQ(debugger.count("info: Program has ended"), 0);
}

TEST(SystemCommands, SystemPropertiesAnswerWhatThisSystemHas) {
  RecordingDebugger debugger;
  // It is static so the capture-less program lambda can fill it.
  static std::map<std::string, std::string> answers;
  runtimeGetRuntime()->execute(
      [] {
        for (const char* key : {"OS", "cpu", "tempdir", "windowsdir", "systemdir", "direct3d7",
                                "directdraw7", "directinput7", "nonsense", "apphinstance"})
          answers[key] = takeText(SystemProperty(new qnStr(key)));
      },
      "", &debugger);
  EXPECT_EQ(answers["OS"], "Linux");
  EXPECT_FALSE(answers["cpu"].empty());
  EXPECT_EQ(answers["tempdir"].back(), '/');
  for (const char* none : {"windowsdir", "systemdir", "direct3d7", "directdraw7", "directinput7", "nonsense"})
    EXPECT_EQ(answers[none], "") << none;
  EXPECT_EQ(answers["apphinstance"], "0");  // this host gave no instance
}
