// The device state from sequences of events and queries.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>

#include "platform/input/gxdevice.h"

namespace {

// A sequence of steps separated by blanks. Events: D<code> down, U<code> up,
// S<code>+ / S<code>- set the down state, R reset, F flush. Queries with the
// answer they must give: K<code>=<0|1> keyDown, H<code>=<n> keyHit,
// G=<code> getKey.
void runSequence(gxDevice& d, const std::string& steps) {
  // Reads one blank-separated step at a time, so a step may not contain blanks.
  std::istringstream in(steps);
  std::string step;
  while (in >> step) {
    // Each expectation failure is reported with the step that made it.
    SCOPED_TRACE(step);
    char op = step[0];
    // For "H30=1" rest is "30=1", eq is 2, arg is "30" and expected is 1; for "G=30" arg is empty
    // and expected is 30; for "R" there is no '=', so expected falls back to 0.
    std::string rest = step.substr(1);
    size_t eq = rest.find('=');
    std::string arg = rest.substr(0, eq);
    int expected = eq == std::string::npos ? 0 : std::stoi(rest.substr(eq + 1));
    switch (op) {
      case 'D': d.downEvent(std::stoi(arg)); break;
      case 'U': d.upEvent(std::stoi(arg)); break;
      // std::stoi reads "5+" as 5 and stops at the sign, which the last character then turns into
      // the down state.
      case 'S': d.setDownState(std::stoi(arg), arg.back() == '+'); break;
      case 'R': d.reset(); break;
      case 'F': d.flush(); break;
      case 'K': EXPECT_EQ(d.keyDown(std::stoi(arg)), expected != 0); break;
      case 'H': EXPECT_EQ(d.keyHit(std::stoi(arg)), expected); break;
      case 'G': EXPECT_EQ(d.getKey(), expected); break;
      // FAIL() is fatal and returns from runSequence, so the steps after a bad one are not run.
      default: FAIL() << "bad step";
    }
  }
}

struct Sequence {
  const char* name;
  const char* steps;
  // Makes gtest show the step string whenever it prints a parameter.
  friend void PrintTo(const Sequence& s, std::ostream* os) { *os << s.steps; }
};

const Sequence sequences[] = {
    {"a press is down, hit once and queued once", "D30 K30=1 H30=1 H30=0 G=30 G=0 K30=1"},
    {"a release clears the flag but keeps the hit", "D30 U30 K30=0 H30=1 G=30"},
    {"every press counts until the next KeyHit", "D30 U30 D30 U30 D30 H30=3 H30=0"},
    {"codes queue in press order", "D2 D3 D4 G=2 G=3 G=4 G=0"},
    {"a release alone changes nothing else", "U30 K30=0 H30=0 G=0"},
    {"set down counts only a change to down", "S5+ S5+ H5=1 G=5 G=0 S5- K5=0 S5- H5=0 S5+ H5=1"},
    {"set up after a press leaves its hit", "S7+ S7- K7=0 H7=1"},
    {"flush empties hits and queue but keeps keys down", "D30 D31 U31 F K30=1 K31=0 H30=0 H31=0 G=0"},
    {"flush does not release: a press after it counts", "D30 F D31 H31=1 K30=1"},
    {"reset clears everything", "D30 D31 R K30=0 H30=0 H31=0 G=0"},
    {"the highest code is a code", "D255 K255=1 H255=1 G=255"},
    {"codes outside the arrays read 0 and change nothing",
     "D256 D-1 D100000 U-7 S300+ K256=0 K-1=0 H256=0 H-1=0 H2147483647=0 G=0"},
};

class DeviceSequence : public testing::TestWithParam<Sequence> {};

TEST_P(DeviceSequence, Runs) {
  // Each parameter gets a fresh gxDevice, so no sequence sees another's state.
  gxDevice d;
  runSequence(d, GetParam().steps);
}

INSTANTIATE_TEST_SUITE_P(Sequences, DeviceSequence, testing::ValuesIn(sequences),
                         [](const testing::TestParamInfo<Sequence>& info) {
                           // Test names may hold only letters, digits and underscores, so every
                           // other character becomes '_'; "a press is down, hit once" gives
                           // "a_press_is_down__hit_once".
                           std::string n;
                           for (const char* p = info.param.name; *p; ++p)
                             n += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return n;
                         });

TEST(Device, MoreThan32PressesQueueTheFirst32AndCountAll) {
  gxDevice d;
  // Codes cycle 1, 2, 3, 4, so code 1 is pressed at i = 0, 4, …, 36: ten times, all counted even
  // though only 32 presses fit in the queue.
  for (int i = 0; i < 40; ++i) d.downEvent(1 + i % 4);
  EXPECT_EQ(d.keyHit(1), 10);
  // The 32 queued codes come out as the first 32 pressed, in order.
  for (int i = 0; i < 32; ++i) EXPECT_EQ(d.getKey(), 1 + i % 4) << i;
  EXPECT_EQ(d.getKey(), 0);
  // Room again: the next press is queued.
  d.downEvent(9);
  EXPECT_EQ(d.getKey(), 9);
}

TEST(Device, QueueKeepsOrderAcrossTheRingsEnd) {
  gxDevice d;
  int next_put = 1, next_get = 1;
  for (int round = 0; round < 5; ++round) {
    // next_put % 255 + 1 keeps codes in 1..255, and the 255th press wraps to code 1. Each round
    // puts 20 and takes 20, so 100 codes pass through the 32-entry queue and its positions wrap.
    for (int i = 0; i < 20; ++i) d.downEvent(next_put++ % 255 + 1);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(d.getKey(), next_get++ % 255 + 1);
  }
  EXPECT_EQ(d.getKey(), 0);
}

TEST(Device, AxesOutsideTheArrayReadZero) {
  gxDevice d;
  d.axes[0] = 5.0f;
  d.axes[31] = -2.5f;
  EXPECT_EQ(d.getAxisState(0), 5.0f);
  EXPECT_EQ(d.getAxisState(31), -2.5f);
  // Indexes 32 and -1 lie outside the 32 axes and read 0.
  EXPECT_EQ(d.getAxisState(32), 0.0f);
  EXPECT_EQ(d.getAxisState(-1), 0.0f);
  d.reset();
  EXPECT_EQ(d.getAxisState(0), 0.0f);
}

TEST(Device, FlushKeepsAxes) {
  gxDevice d;
  d.axes[2] = 240.0f;
  d.flush();
  EXPECT_EQ(d.getAxisState(2), 240.0f);
}

}  // namespace
