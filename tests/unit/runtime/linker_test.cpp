/*
 * Tests linkModuleImage on hand-built ModuleImages. Each image holds a few bytes of x86-64 code,
 * symbols given as code offsets, and relative and absolute tables that name a symbol and the
 * offset of a 4-byte field to patch. Images are serialized with writeModuleImage, linked against
 * the runtime's commands and run by calling the entry. Other tests check that out-of-range
 * offsets, fields and results, missing names and truncated bytes are refused.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/module/linker.h"
#include "core/module/module_image.h"
#include "core/runtime/runtime_interface.h"
#include "platform/runtime/clock.h"

namespace {

// mov eax, imm32; ret
std::vector<uint8_t> movEaxRet(uint32_t imm) {
  std::vector<uint8_t> c = {0xB8, 0, 0, 0, 0, 0xC3};
  // The immediate occupies bytes 1 to 4, copied in host byte order.
  std::memcpy(&c[1], &imm, 4);
  return c;
}

LinkResult link(const ModuleImage& image) {
  std::vector<uint8_t> bytes = writeModuleImage(image);
  return linkModuleImage(runtimeGetRuntime(), bytes.data(), bytes.size());
}

// Calls the entry, which is code offset 0, and returns eax.
int32_t call(const LinkResult& r) { return reinterpret_cast<int32_t (*)()>(r.entry)(); }

}  // namespace

TEST(Linker, AbsoluteFieldGetsTheSymbolAddressPlusAddend) {
  ModuleImage m;
  m.code = movEaxRet(16);  // addend 16 left in the field
  m.code.resize(64, 0x90);
  m.symbols = {{"base", 0}, {"data", 32}};
  m.absolute = {{"data", 1}};
  LinkResult r = link(m);
  ASSERT_EQ(r.status, LinkResult::LINKED);
  // The field's old value acts as the addend, so eax is entry + 32 + 16; for entry 0x10000 that is
  // 0x10030. A 32-bit field can hold this only because the module is placed below 2 GiB.
  EXPECT_EQ(uintptr_t(call(r)), reinterpret_cast<uintptr_t>(r.entry) + 32 + 16);
  EXPECT_LT(reinterpret_cast<uintptr_t>(r.entry), uintptr_t(1) << 31);
}

TEST(Linker, RelativeCallReachesARuntimeCommand) {
  ModuleImage m;
  m.code = {0xE8, 0xFC, 0xFF, 0xFF, 0xFF, 0xC3};  // call rel32 (-4 left in the field); ret
  // The field at offset 1 becomes the command's address, plus -4, minus the field's address. The
  // call therefore lands on the command, and the ret passes its eax result on.
  m.relative = {{"_fmillisecs", 1}};
  LinkResult r = link(m);
  ASSERT_EQ(r.status, LinkResult::LINKED);
  int32_t now = int32_t(monotonicMilliseconds());
  EXPECT_NEAR(call(r), now, 1000);
}

TEST(Linker, ModuleSymbolShadowsTheRuntimeImport) {
  ModuleImage m;
  m.code = {0xE8, 0xFC, 0xFF, 0xFF, 0xFF, 0xC3};
  std::vector<uint8_t> own = movEaxRet(777);
  m.code.insert(m.code.end(), own.begin(), own.end());
  // The module's own _fmillisecs sits at offset 6, just after the 6-byte call and ret, and is used
  // instead of the runtime's command.
  m.symbols = {{"_fmillisecs", 6}};
  m.relative = {{"_fmillisecs", 1}};
  LinkResult r = link(m);
  ASSERT_EQ(r.status, LinkResult::LINKED);
  EXPECT_EQ(call(r), 777);
}

TEST(Linker, SymbolOffsetsMustLieInsideTheCode) {
  ModuleImage m;
  m.code = movEaxRet(1);
  m.symbols = {{"last", uint32_t(m.code.size() - 1)}};
  EXPECT_EQ(link(m).status, LinkResult::LINKED);
  m.symbols = {{"past", uint32_t(m.code.size())}};
  EXPECT_EQ(link(m).status, LinkResult::LOAD_FAILED);
}

TEST(Linker, RelocationFieldsMustLieWhollyInsideTheCode) {
  ModuleImage m;
  m.code.assign(16, 0);
  m.symbols = {{"s", 0}};
  for (auto* table : {&m.relative, &m.absolute}) {
    *table = {{"s", 12}};
    // A 4-byte field at offset 12 ends exactly at the end of the 16-byte code; at 13 it runs one
    // byte past. 0xFFFFFFFF checks that the end offset does not wrap around.
    EXPECT_EQ(link(m).status, LinkResult::LINKED);
    *table = {{"s", 13}};
    EXPECT_EQ(link(m).status, LinkResult::LOAD_FAILED);
    *table = {{"s", 0xFFFFFFFF}};
    EXPECT_EQ(link(m).status, LinkResult::LOAD_FAILED);
    table->clear();
  }
}

TEST(Linker, ResultsThatDoNotFitTheirFieldAreRefused) {
  ModuleImage m;
  m.code.assign(16, 0);
  m.symbols = {{"s", 0}};
  int32_t big = 0x7FFFFFF0;  // an addend that pushes the address past 2 GiB
  // The symbol's address plus this addend is more than the field can hold.
  std::memcpy(&m.code[0], &big, 4);
  m.absolute = {{"s", 0}};
  EXPECT_EQ(link(m).status, LinkResult::LOAD_FAILED);
  m.absolute.clear();
  int32_t low = INT32_MIN;  // a displacement below -2 GiB
  std::memcpy(&m.code[8], &low, 4);
  m.relative = {{"s", 8}};
  EXPECT_EQ(link(m).status, LinkResult::LOAD_FAILED);
}

TEST(Linker, MissingSymbolIsNamed) {
  ModuleImage m;
  m.code.assign(8, 0);
  m.relative = {{"_fnosuchcommand", 0}};
  LinkResult r = link(m);
  EXPECT_EQ(r.status, LinkResult::MISSING_SYMBOL);
  EXPECT_EQ(r.missing, "_fnosuchcommand");
}

TEST(Linker, EveryTruncationOfAModuleIsALoadFailure) {
  ModuleImage m;
  m.code = movEaxRet(5);
  m.symbols = {{"entry", 0}};
  m.absolute = {{"entry", 1}};
  std::vector<uint8_t> bytes = writeModuleImage(m);
  // Every prefix shorter than the whole image, from zero bytes up, must fail.
  for (size_t n = 0; n < bytes.size(); ++n)
    EXPECT_EQ(linkModuleImage(runtimeGetRuntime(), bytes.data(), n).status, LinkResult::LOAD_FAILED)
        << n;
  EXPECT_EQ(linkModuleImage(runtimeGetRuntime(), bytes.data(), bytes.size()).status, LinkResult::LINKED);
}

TEST(Linker, CountsOfZeroOrLessAreEmptyTables) {
  for (uint32_t count : {0u, 0xFFFFFFFFu, 0x80000000u}) {
    // The image is a 4-byte code length of 1, the single code byte ret, and then three 4-byte
    // little-endian table counts. 0xFFFFFFFF and 0x80000000 are negative as signed values and,
    // like 0, must give empty tables.
    std::vector<uint8_t> bytes = {1, 0, 0, 0, 0xC3};
    for (int t = 0; t < 3; ++t)
      for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(count >> (8 * i)));
    EXPECT_EQ(linkModuleImage(runtimeGetRuntime(), bytes.data(), bytes.size()).status,
              LinkResult::LINKED)
        << count;
  }
}
