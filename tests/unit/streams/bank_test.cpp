/*
 * Exercises the bank commands. It covers creation and resizing with a capacity kept in steps of
 * 16, little-endian peeks and pokes, and offset and handle checks that raise the same errors
 * whether debug_mode is off or on. It also covers overlapping copies, transfers between banks and
 * streams, cleanup by bank_destroy, and CallDLL against a test library. The Banks fixture calls
 * bank_destroy and clears debug_mode after each case, so neither banks nor mode carry over.
 * CallDll also opens a runtime in SetUp and publishes it through gx_runtime until TearDown closes
 * it.
 */
#include "core/commands/bank_commands.h"

#include <cstring>

#include "core/commands/qnbank.h"
#include "platform/runtime/gxruntime.h"
#include "tests/unit/streams/stream_test_support.h"

namespace {

// Reaches the qnBank behind a handle so its capacity and data pointer can be inspected; it gives
// null once the handle no longer names a bank.
qnBank* bankOf(int32_t handle) { return static_cast<qnBank*>(handleLookup(handle, handleMask(HK_BANK))); }

struct Banks : testing::Test {
  void TearDown() override {
    bank_destroy();
    debug_mode = false;
  }
};

}  // namespace

TEST_F(Banks, CapacityIsTheSizeRoundedUpTo16) {
  const struct {
    int32_t size, bankSize;
    int64_t capacity;
  } cases[] = {{0, 0, 0}, {1, 1, 16}, {10, 10, 16}, {16, 16, 16}, {17, 17, 32}, {-5, 0, 0}};
  // Each row is {requested size, expected BankSize, expected capacity}: 17 rounds up to 32, and a
  // negative size gives an empty bank with capacity 0.
  for (const auto& c : cases) {
    int32_t b = CreateBank(c.size);
    EXPECT_EQ(BankSize(b), c.bankSize) << c.size;
    EXPECT_EQ(bankOf(b)->capacity, c.capacity) << c.size;
    // A new bank reads back as all zero bytes.
    for (int32_t i = 0; i < c.bankSize; ++i) EXPECT_EQ(PeekByte(b, i), 0);
  }
}

TEST_F(Banks, GrowthFollowsTheCapacityRule) {
  const struct {
    int32_t from, to;
    int64_t capacity;
    bool moves;
  } cases[] = {
      {10, 16, 16, false},   // fits the capacity
      {10, 17, 32, true},    // 16 * 3 / 2 = 24, rounded up to 32
      {100, 400, 400, true}, // 112 * 3 / 2 = 168 is less than 400
      {0, 1, 16, true},
      {100, 50, 112, false}, // shrinking keeps the capacity
      {20, -3, 32, false},   // a negative size empties the bank
  };
  // On growth past the capacity, the new capacity is the larger of the size rounded up to 16 and
  // 3/2 of the old capacity rounded up to 16: from 112, 168 rounds to 176, so 400 wins.
  for (const auto& c : cases) {
    int32_t b = CreateBank(c.from);
    for (int32_t i = 0; i < c.from; ++i) PokeByte(b, i, i + 1);
    // The data pointer is kept to tell whether the resize moved the storage.
    uint8_t* before = bankOf(b)->data;
    ResizeBank(b, c.to);
    // A negative target size is expected to leave the bank empty.
    int32_t size = c.to > 0 ? c.to : 0;
    EXPECT_EQ(BankSize(b), size) << c.from << " to " << c.to;
    EXPECT_EQ(bankOf(b)->capacity, c.capacity) << c.from << " to " << c.to;
    EXPECT_EQ(bankOf(b)->data != before, c.moves) << c.from << " to " << c.to;
    // Bytes below the old size keep their value i + 1 cut to 8 bits; bytes past it read zero.
    for (int32_t i = 0; i < size; ++i)
      ASSERT_EQ(PeekByte(b, i), i < c.from ? (i + 1) & 255 : 0) << c.from << " to " << c.to << " at " << i;
  }
}

TEST_F(Banks, RegrownBytesAreZeroNotTheOldOnes) {
  int32_t b = CreateBank(16);
  for (int32_t i = 0; i < 16; ++i) PokeByte(b, i, 0xFF);
  // Shrinking to 4 leaves the capacity at 16, so regrowing within it must zero bytes 4 to 15
  // rather than bring back the 0xFF left in storage.
  ResizeBank(b, 4);
  ResizeBank(b, 16);
  for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(PeekByte(b, i), i < 4 ? 0xFF : 0) << i;
}

TEST_F(Banks, ValuesAreLittleEndian) {
  int32_t b = CreateBank(8);
  // 0x01020304 is stored lowest byte first, so byte 0 is 4 and byte 3 is 1.
  PokeInt(b, 0, 0x01020304);
  EXPECT_EQ(PeekByte(b, 0), 4);
  EXPECT_EQ(PeekByte(b, 3), 1);
  EXPECT_EQ(PeekShort(b, 0), 0x0304);
  EXPECT_EQ(PeekShort(b, 1), 0x0203);
  PokeShort(b, 4, -1);
  EXPECT_EQ(PeekShort(b, 4), 65535);  // unsigned
  // Bytes 6 and 7 are still zero after the short write, so the int at 4 is 0x0000FFFF.
  EXPECT_EQ(PeekInt(b, 4), 0xFFFF);
  PokeByte(b, 6, 300);
  // A byte poke keeps only the low 8 bits: 300 & 255 = 44.
  EXPECT_EQ(PeekByte(b, 6), 44);
  PokeInt(b, 4, -2);
  EXPECT_EQ(PeekInt(b, 4), -2);
  PokeFloat(b, 0, -1.5f);
  EXPECT_EQ(PeekFloat(b, 0), -1.5f);
  // The bit pattern of -1.5f read back as an int.
  EXPECT_EQ(uint32_t(PeekInt(b, 0)), 0xBFC00000u);
}

// Each case either raises "Offset out of range" or nothing: an 8-byte bank takes a 4-byte access
// at 4 (ending at 8) but not at 5, a zero-length copy at offset 8, but not 0x7FFFFFFF + 2, which
// passes 32 bits, nor a 5-byte read at 4.
TEST_F(Banks, OffsetsAreCheckedInEveryMode) {
  int32_t b = CreateBank(8);
  int32_t other = CreateBank(8);
  int32_t empty = CreateBank(0);
  const struct {
    const char* what;
    std::function<void()> call;
    bool fails;
  } cases[] = {
      {"last byte", [&] { PeekByte(b, 7); }, false},
      {"past the end", [&] { PeekByte(b, 8); }, true},
      {"negative", [&] { PokeByte(b, -1, 0); }, true},
      {"int at 4", [&] { PokeInt(b, 4, 0); }, false},
      {"int at 5", [&] { PeekInt(b, 5); }, true},
      {"short at 7", [&] { PokeShort(b, 7, 0); }, true},
      {"float at 5", [&] { PokeFloat(b, 5, 0.0f); }, true},
      {"empty bank", [&] { PokeByte(empty, 0, 1); }, true},
      {"copy all", [&] { CopyBank(b, 0, other, 0, 8); }, false},
      {"copy nothing at the end", [&] { CopyBank(b, 8, other, 8, 0); }, false},
      {"copy beyond the source", [&] { CopyBank(b, 1, other, 0, 8); }, true},
      {"copy beyond the target", [&] { CopyBank(b, 0, other, 1, 8); }, true},
      {"negative count", [&] { CopyBank(b, 0, other, 0, -1); }, true},
      {"offset and count overflow", [&] { CopyBank(b, 0x7FFFFFFF, other, 0, 2); }, true},
      {"read beyond", [&] { MemoryStream m("123456789"); ReadBytes(b, m.handleId, 4, 5); }, true},
      {"write negative", [&] { MemoryStream m; WriteBytes(b, m.handleId, 0, -4); }, true},
  };
  for (bool debug : {false, true}) {
    debug_mode = debug;
    // The same table runs with debug_mode off and then on, and both passes expect the same errors.
    for (const auto& c : cases)
      EXPECT_EQ(errorOf(c.call), c.fails ? "Offset out of range" : "") << c.what << " debug " << debug;
  }
}

TEST_F(Banks, HandlesAreCheckedAndFreeingTwiceDoesNothing) {
  int32_t b = CreateBank(4);
  MemoryStream stream;
  // Freeing a freed handle, 0 or a stream handle raises nothing, and the stream stays registered.
  FreeBank(b);
  FreeBank(b);
  FreeBank(0);
  FreeBank(stream.handleId);  // a stream is no bank: left alone
  EXPECT_NE(handleLookup(stream.handleId, HM_STREAM), nullptr);
  for (int32_t handle : {b, 0, stream.handleId}) {
    EXPECT_EQ(errorOf([&] { BankSize(handle); }), "qnBank does not exist");
    EXPECT_EQ(errorOf([&] { PeekByte(handle, 0); }), "qnBank does not exist");
    EXPECT_EQ(errorOf([&] { ResizeBank(handle, 8); }), "qnBank does not exist");
  }
  int32_t live = CreateBank(4);
  // A live bank handle given where a stream is wanted is refused by kind.
  EXPECT_EQ(errorOf([&] { ReadBytes(live, live, 0, 4); }), "Stream does not exist");
}

TEST_F(Banks, OverlappingCopiesShiftWithoutRepeating) {
  int32_t b = CreateBank(5);
  for (int32_t i = 0; i < 4; ++i) PokeByte(b, i, i + 1);
  // Copying bytes 0–3 onto 1–4 must give 1,1,2,3,4, not a repeated first byte; the copy back gives
  // 1,2,3,4,4.
  CopyBank(b, 0, b, 1, 4);
  int expected[] = {1, 1, 2, 3, 4};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(PeekByte(b, i), expected[i]) << i;
  CopyBank(b, 1, b, 0, 4);
  int back[] = {1, 2, 3, 4, 4};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(PeekByte(b, i), back[i]) << i;
}

TEST_F(Banks, BytesMoveBetweenBanksAndStreams) {
  int32_t b = CreateBank(10);
  MemoryStream in("abcdef");
  // Eight bytes are asked for but the stream holds six, so six land at offsets 2 to 7.
  EXPECT_EQ(ReadBytes(b, in.handleId, 2, 8), 6);  // what the stream had
  EXPECT_EQ(PeekByte(b, 2), 'a');
  EXPECT_EQ(PeekByte(b, 7), 'f');
  MemoryStream out;
  // Bytes 1 to 4 go out: byte 1 was never filled, so the stream gets a zero and then 'a','b','c'.
  EXPECT_EQ(WriteBytes(b, out.handleId, 1, 4), 4);
  EXPECT_EQ(out.written, std::string("\0abc", 4));
}

TEST_F(Banks, BanksLeftAtTheEndAreFreed) {
  int32_t a = CreateBank(4), b = CreateBank(100);
  // bank_destroy frees every bank still registered, so their handles no longer resolve.
  bank_destroy();
  EXPECT_EQ(bankOf(a), nullptr);
  EXPECT_EQ(bankOf(b), nullptr);
}

struct CallDll : Banks {
  gxRuntime* runtime = nullptr;
  void SetUp() override {
    runtime = openRuntime(nullptr, "", nullptr);
    ASSERT_NE(runtime, nullptr);
    gx_runtime = runtime;
  }
  void TearDown() override {
    Banks::TearDown();
    closeRuntime(runtime);
    gx_runtime = nullptr;
  }
  // Wraps the names in qnStr; an in or out of 0 means no bank.
  int32_t call(const char* library, const char* procedure, int32_t in = 0, int32_t out = 0) {
    return CallDLL(new qnStr(library), new qnStr(procedure), in, out);
  }
};

TEST_F(CallDll, ProceduresGetTheBanksBytesAndSizes) {
  int32_t in = CreateBank(3), out = CreateBank(8);
  PokeByte(in, 0, 10);
  PokeByte(in, 1, 20);
  PokeByte(in, 2, 30);
  // The procedure sees all three input bytes and writes their sum, 10 + 20 + 30 = 60, into the
  // output bank.
  EXPECT_EQ(call(QN_TEST_LIBRARY, "sum_bytes", in, out), 3008);
  EXPECT_EQ(PeekInt(out, 0), 60);
  EXPECT_EQ(call(QN_TEST_LIBRARY, "sum_bytes"), 300000000);  // null and 0 for no bank
  int32_t empty = CreateBank(0);
  // An empty bank is passed just as no bank is.
  EXPECT_EQ(call(QN_TEST_LIBRARY, "sum_bytes", empty, 0), 300000000);
}

TEST_F(CallDll, MissingLibrariesAndProceduresGiveZero) {
  // Missing libraries, missing procedures and empty names all return 0 without an error.
  EXPECT_EQ(call("/no/such/library.so", "sum_bytes"), 0);
  EXPECT_EQ(call("nosuchlibrary.so", "sum_bytes"), 0);
  EXPECT_EQ(call(QN_TEST_LIBRARY, "no_such_procedure"), 0);
  EXPECT_EQ(call(QN_TEST_LIBRARY, ""), 0);
  EXPECT_EQ(call("", "sum_bytes"), 0);
}

TEST_F(CallDll, BanksAreCheckedInEveryMode) {
  int32_t freed = CreateBank(4);
  FreeBank(freed);
  // A freed input handle or an unknown output handle raises "qnBank does not exist".
  EXPECT_EQ(errorOf([&] { call(QN_TEST_LIBRARY, "sum_bytes", freed, 0); }), "qnBank does not exist");
  EXPECT_EQ(errorOf([&] { call(QN_TEST_LIBRARY, "sum_bytes", 0, 777); }), "qnBank does not exist");
}

TEST_F(CallDll, LibrariesStayLoadedUntilTheRuntimeCloses) {
  // The procedure's counter keeps its value between calls while the library stays loaded, and
  // starts again at 1 after the runtime is reopened.
  EXPECT_EQ(call(QN_TEST_LIBRARY, "count_calls"), 1);
  EXPECT_EQ(call(QN_TEST_LIBRARY, "count_calls"), 2);  // the same loaded library
  closeRuntime(runtime);
  runtime = openRuntime(nullptr, "", nullptr);
  ASSERT_NE(runtime, nullptr);
  gx_runtime = runtime;
  EXPECT_EQ(call(QN_TEST_LIBRARY, "count_calls"), 1);  // unloaded with the old runtime
}

TEST_F(CallDll, LibraryNamesMatchIgnoringCaseThroughTheResolver) {
  std::string path = QN_TEST_LIBRARY;
  // The same directory with the file name in capitals and every '/' turned into '\\', so the call
  // only succeeds if the name is resolved ignoring case and separator style.
  std::string upper = path.substr(0, path.rfind('/') + 1) + "LIBQNTESTLIB.SO";
  for (char& c : upper)
    if (c == '/') c = '\\';
  EXPECT_EQ(call(upper.c_str(), "sum_bytes"), 300000000);
}
