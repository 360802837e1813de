/*
 * Tests startup and shutdown of the command modules using 13 stubs. Each stub logs its create and
 * destroy calls in calls, fails creation when its index equals failing_module, and registers the
 * single name Cmd<name> when linked. The fixture installs the stubs before opening the runtime and
 * removes them after closing it, so every test starts with an empty log. Later tests call
 * runProgram, linkRuntime and the Runtime interface directly and read the RecordingDebugger's
 * reports.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/runtime/lifecycle.h"
#include "core/runtime/qnex.h"
#include "core/runtime/runtime_interface.h"
#include "core/runtime/thunk.h"
#include "platform/runtime/gxruntime.h"
#include "tests/support/recording_debugger.h"

namespace {

// The stub call log, cleared in SetUp; failing_module -1 matches no stub.
std::vector<std::string> calls;
int failing_module = -1;
const char* const names[] = {"basic", "math", "string", "stream", "sockets", "filesystem", "bank",
                             "graphics", "input", "audio", "multiplay", "quarn3d", "userlibs"};

template <int I>
bool stubCreate() {
  calls.push_back(std::string("create ") + names[I]);
  return I != failing_module;
}
template <int I>
bool stubDestroy() {
  calls.push_back(std::string("destroy ") + names[I]);
  return true;
}
template <int I>
void stubLink(LinkCallback link) {
  // Static, so the pointer handed to link stays valid after this call returns.
  static const std::string text = std::string("Cmd") + names[I];
  link(text.c_str(), nullptr);
}

// Each row pairs a name with the create, destroy and link stubs of the same index.
#define STUB(I) {names[I], stubCreate<I>, stubDestroy<I>, stubLink<I>}
const CommandModule stub_modules[] = {STUB(0), STUB(1), STUB(2),  STUB(3),  STUB(4),
                                      STUB(5), STUB(6), STUB(7),  STUB(8),  STUB(9),
                                      STUB(10), STUB(11), STUB(12)};
#undef STUB

struct StubModules : testing::Test {
  RecordingDebugger debugger;
  gxRuntime* runtime = nullptr;
  void SetUp() override {
    calls.clear();
    failing_module = -1;
    setCommandModules(stub_modules, 13);
    runtime = openRuntime(nullptr, "", &debugger);
    ASSERT_NE(runtime, nullptr);
  }
  void TearDown() override {
    closeRuntime(runtime);
    setCommandModules(nullptr, 0);
  }
};

// The log of a full run: creates 0 to 12, then destroys 12 down to 0.
std::vector<std::string> expectedRun() {
  std::vector<std::string> v;
  for (const char* n : names) v.push_back(std::string("create ") + n);
  for (int i = 12; i >= 0; --i) v.push_back(std::string("destroy ") + names[i]);
  return v;
}

bool entry_called = false;
void returningEntry() { entry_called = true; }

void throwingCommand() { raiseRuntimeError("Something broke"); }
// raiseRuntimeError must leave through the thunk without returning, so reaching the next line is
// itself a failure.
void entryCallingFailingCommand() {
  qnThunk<throwingCommand>::call();
  ADD_FAILURE() << "the thunk returned";
}

}  // namespace

TEST_F(StubModules, FailedModuleUndoesTheOnesBeforeItInReverse) {
  failing_module = 7;  // graphics
  // Graphics at index 7 is created and fails, so only indices 6 down to 0 are destroyed; graphics
  // itself is not.
  EXPECT_FALSE(createSubsystems());
  std::vector<std::string> expected = {
      "create basic",     "create math",         "create string",  "create stream",
      "create sockets",   "create filesystem",   "create bank",    "create graphics",
      "destroy bank",     "destroy filesystem",  "destroy sockets", "destroy stream",
      "destroy string",   "destroy math",        "destroy basic"};
  EXPECT_EQ(calls, expected);
}

TEST_F(StubModules, StartupFailureIsAnInformationReport) {
  failing_module = 0;
  gx_runtime = runtime;
  // A creation failure makes runProgram return this message and report the failing module as
  // information, not as an error.
  EXPECT_STREQ(runProgram(runtime, returningEntry, true), "Unable to start program");
  EXPECT_EQ(debugger.count("info: Startup Error: basic_create failed"), 1);
}

TEST_F(StubModules, ReturningEntryCreatesAndDestroysEveryModule) {
  entry_called = false;
  EXPECT_EQ(runProgram(runtime, returningEntry, true), nullptr);
  EXPECT_TRUE(entry_called);
  EXPECT_EQ(calls, expectedRun());
  EXPECT_EQ(debugger.count("info: Program has ended"), 1);
}

TEST_F(StubModules, EndBeforeTheStartSkipsTheEntry) {
  entry_called = false;
  runtime->asyncEnd();
  // An end set before the start skips the entry, but every create and destroy still runs.
  EXPECT_EQ(runProgram(runtime, returningEntry, true), nullptr);
  EXPECT_FALSE(entry_called);
  EXPECT_EQ(calls, expectedRun());
}

TEST_F(StubModules, RuntimeErrorInACommandIsReportedOnceAndEndsTheRun) {
  // The error unwinds out of the entry, yet every module is still destroyed and the normal end
  // report is not made.
  EXPECT_STREQ(runProgram(runtime, entryCallingFailingCommand, true), "Something broke");
  EXPECT_EQ(debugger.count("error: Something broke"), 1);
  EXPECT_EQ(debugger.count("info: Program has ended"), 0);
  EXPECT_EQ(calls, expectedRun());
}

TEST_F(StubModules, LinkRuntimeRegistersSystemEntriesFirstThenModulesInOrder) {
  static std::vector<std::string> registered;
  registered.clear();
  // The callback is a lambda without captures, so it records into a static vector.
  linkRuntime([](const char* name, void*) { registered.push_back(name); });
  ASSERT_GE(registered.size(), 13u);
  EXPECT_EQ(registered.front(), "End");
  // The last 13 registrations are the modules' Cmd names, in module order.
  std::vector<std::string> tail(registered.end() - 13, registered.end());
  for (int i = 0; i < 13; ++i) EXPECT_EQ(tail[i], std::string("Cmd") + names[i]);
}

TEST(Runtime, InterfaceBasics) {
  Runtime* rt = runtimeGetRuntime();
  EXPECT_EQ(rt, runtimeGetRuntime());
  EXPECT_EQ(rt->version(), 65734);
  rt->asyncEnd();  // nothing runs: nothing happens
  const char* name = rt->nextSymbol();
  ASSERT_NE(name, nullptr);
  EXPECT_NE(rt->symbolValue(name), -1);
  std::string copy = name;
  EXPECT_EQ(rt->symbolValue(copy.c_str()), -1);  // keyed by the pointer, not the text
  int count = 1;
  while (rt->nextSymbol()) ++count;
  EXPECT_EQ(rt->symbolValue(name), -1);  // the end of the enumeration empties the map
  int again = 0;
  while (rt->nextSymbol()) ++again;
  // A finished enumeration starts again from the first symbol on the next call.
  EXPECT_EQ(again, count);
}

namespace {
void dividingEntry() {
  // volatile stops the division from being folded at compile time, so it faults when run.
  volatile int zero = 0;
  volatile int x = 10 / zero;
  (void)x;
}
}  // namespace

TEST(Runtime, ExecuteTurnsAFaultIntoOneErrorAndRestoresTheFloatingPointState) {
  // Reads MXCSR, the SSE control and status register, so it can be compared after the fault.
  unsigned before = __builtin_ia32_stmxcsr();
  RecordingDebugger debugger;
  runtimeGetRuntime()->execute(dividingEntry, "", &debugger);
  EXPECT_EQ(debugger.count("error: Integer divide by zero"), 1);
  EXPECT_EQ(__builtin_ia32_stmxcsr(), before);
}

TEST(Runtime, ArgumentTextIsTrimmedOfBlanks) {
  // Static because the lambdas passed to execute take no captures.
  static std::string seen;
  RecordingDebugger debugger;
  runtimeGetRuntime()->execute([] { seen = gx_runtime->commandLine(); }, "  a  b  ", &debugger);
  EXPECT_EQ(seen, "a  b");
  runtimeGetRuntime()->execute([] { seen = gx_runtime->commandLine(); }, "    ", &debugger);
  EXPECT_EQ(seen, "");
}
