/*
 * Tests the path from C source to a running module. compileSource builds an ELF object and
 * readElfObject parses it. buildModule turns it into a module image with qnmain as the entry, and
 * linkModuleImage loads that image against the runtime so it can be called. The test program is
 * shaped to produce the relocation kinds the converter must carry, and other tests feed sources
 * and bytes that must be refused with a named reason.
 */
#include <elf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "core/module/linker.h"
#include "core/runtime/runtime_interface.h"
#include "tools/qnbuild/compile.h"
#include "tools/qnbuild/module_builder.h"

namespace {

// Expected results with k = 3: results[0] = dispatch(3) = (counter + 13) << 1 = (5 + 13) << 1 =
// 36, and results[5] = dispatch(2) = f2() - 2 = 42 * 2 - 2 = 82.
const char* const program = R"(
int results[8];
static int counter;
static char zeros[4096];
int target = 42;
int* pointer = &target;  /* a 64-bit data pointer */

__attribute__((noinline)) static int f0(void) { return 10; }
__attribute__((noinline)) static int f1(void) { return results[7] + 11; }
__attribute__((noinline)) static int f2(void) { return target * 2; }
__attribute__((noinline)) static int f3(void) { return counter + 13; }
__attribute__((noinline)) static int f4(void) { return zeros[1] + 14; }
__attribute__((noinline)) static int f5(void) { return results[6] - 15; }
__attribute__((noinline)) static int f6(void) { return 16 - results[5]; }
__attribute__((noinline)) static int f7(void) { return results[4] ^ 17; }

__attribute__((noinline)) static int dispatch(int k) {
  switch (k) { /* dense and varied: a jump table */
    case 0: return f0() + 1;
    case 1: return f1() * 3;
    case 2: return f2() - 2;
    case 3: return f3() << 1;
    case 4: return f4() | 64;
    case 5: return f5() & 7;
    case 6: return f6() + f0();
    case 7: return f7() - f1();
  }
  return -1;
}

void qnmain(void) {
  volatile int k = 3;
  counter = 5;  /* RIP-relative with an immediate after the field: addend -8 */
  results[0] = dispatch(k);
  results[1] = counter;
  results[2] = *pointer;
  results[3] = zeros[4095];
  zeros[100] = 7;
  results[4] = zeros[100];
  results[5] = dispatch(2);
}
)";

struct Built {
  ElfObject object;
  BuiltModule module;
};

// The directory is named by the process id, so test processes running at once do not share files.
// An ASSERT failure returns only from this helper, but the test is still marked failed.
void buildProgram(Built& built) {
  std::string dir = testing::TempDir() + "/converter" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  std::string error;
  ASSERT_TRUE(writeFile(dir + "/p.c", program));
  ASSERT_TRUE(compileSource(dir + "/p.c", dir + "/p.o", {}, error)) << error;
  std::vector<unsigned char> bytes;
  ASSERT_TRUE(readFile(dir + "/p.o", bytes));
  ASSERT_TRUE(readElfObject("p.o", bytes, built.object, error)) << error;
  ASSERT_TRUE(buildModule({built.object}, {}, "qnmain", built.module, error)) << error;
  std::filesystem::remove_all(dir);
}

}  // namespace

TEST(Converter, ObjectNeedsEveryCarriedRelocationKind) {
  Built b;
  buildProgram(b);
  bool pc32_minus8 = false, abs32s = false, abs64 = false;
  for (const ElfRelocation& r : b.object.relocations) {
    // The -8 arises because a 4-byte immediate follows the field: the displacement counts from the
    // instruction's end, 4 + 4 bytes past the field's start.
    pc32_minus8 |= r.type == R_X86_64_PC32 && r.addend == -8;
    abs32s |= r.type == R_X86_64_32S;
    abs64 |= r.type == R_X86_64_64;
  }
  EXPECT_TRUE(pc32_minus8);
  EXPECT_TRUE(abs32s);  // the jump through the table
  EXPECT_TRUE(abs64);   // the table's entries and the data pointer
}

TEST(Converter, LinkedModuleRunsWithTablesZerosAndPointers) {
  Built b;
  buildProgram(b);
  const ModuleImage& image = b.module.image;
  EXPECT_TRUE(b.module.imports.empty());
  // Globals carry the "_" of a 32-bit Windows C compiler.
  uint32_t results_offset = UINT32_MAX;
  bool entry_first = false;
  // Symbol offsets count from the start of the code. _qnmain at offset 0 makes r.entry the
  // module's base, and the results address computed below depends on that.
  for (const ModuleEntry& e : image.symbols) {
    if (e.name == "_results") results_offset = e.offset;
    if (e.name == "_qnmain") entry_first = e.offset == 0;
  }
  ASSERT_NE(results_offset, UINT32_MAX);
  EXPECT_TRUE(entry_first);

  std::vector<uint8_t> bytes = writeModuleImage(image);
  LinkResult r = linkModuleImage(runtimeGetRuntime(), bytes.data(), bytes.size());
  ASSERT_EQ(r.status, LinkResult::LINKED);
  // Runs qnmain once. Its stores land in the module's own data, which is read back through
  // results_offset.
  r.entry();
  const int* results = reinterpret_cast<const int*>(reinterpret_cast<const char*>(r.entry) + results_offset);
  EXPECT_EQ(results[0], (5 + 13) << 1);
  EXPECT_EQ(results[1], 5);
  EXPECT_EQ(results[2], 42);
  // zeros starts zero-filled, so its last byte reads 0 even after zeros[100] is set.
  EXPECT_EQ(results[3], 0);
  EXPECT_EQ(results[4], 7);
  EXPECT_EQ(results[5], 42 * 2 - 2);
}

// Every case compiles, but buildModule must fail with an error containing the expected text. -fpic
// makes the extern access go through the global offset table.
TEST(Converter, RefusesWhatAModuleCannotCarry) {
  std::string dir = testing::TempDir() + "/refuse" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  const struct {
    const char* source;
    const char* expect;
    std::vector<std::string> flags;
  } cases[] = {
      {"__thread int t; void qnmain(void) { t = 1; }", "thread-local", {}},
      {"extern int x; void qnmain(void) { x = 1; }", "GOTPCREL", {"-fpic"}},
      {"void other(void) {}", "qnmain is not defined", {}},
      {"int v; __attribute__((constructor)) static void init(void) { v = 1; } void qnmain(void) {}",
       "constructors", {}},
  };
  for (const auto& c : cases) {
    std::string error;
    ASSERT_TRUE(writeFile(dir + "/r.c", c.source));
    ASSERT_TRUE(compileSource(dir + "/r.c", dir + "/r.o", c.flags, error)) << error;
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(readFile(dir + "/r.o", bytes));
    ElfObject object;
    ASSERT_TRUE(readElfObject("r.o", bytes, object, error)) << error;
    BuiltModule built;
    EXPECT_FALSE(buildModule({object}, {}, "qnmain", built, error)) << c.source;
    EXPECT_NE(error.find(c.expect), std::string::npos) << error;
  }
  std::filesystem::remove_all(dir);
}

TEST(Converter, MalformedObjectsAreRefusedNotTrusted) {
  // 64 zero bytes lack the ELF magic.
  std::vector<unsigned char> bytes(64, 0);
  ElfObject object;
  std::string error;
  EXPECT_FALSE(readElfObject("junk", bytes, object, error));
  // The bytes form a header for a 64-bit, little-endian, version-1 relocatable x86-64 object. Each
  // field sits at its Elf64_Ehdr offset in little-endian order, so a single byte sets each small
  // value.
  bytes = {0x7f, 'E', 'L', 'F', 2, 1, 1};
  bytes.resize(64, 0);
  bytes[16] = ET_REL;
  bytes[18] = EM_X86_64;
  bytes[58] = sizeof(Elf64_Shdr);  // e_shentsize
  // 200 headers of 64 bytes starting at offset 64 would need 12864 bytes, but the file holds only
  // 64.
  bytes[60] = 200;                 // e_shnum: headers beyond the file
  bytes[40] = 64;                  // e_shoff
  EXPECT_FALSE(readElfObject("short", bytes, object, error));
}
