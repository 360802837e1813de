/*
 * Tests the DATA reader. _qnRestore points a cursor at a qnData array ended by QN_DATA_END, and
 * _qnReadInt, _qnReadFloat and _qnReadStr each take the next value and convert it to their own
 * type. A read that fails at the end, or on a type it cannot read, leaves the cursor where it was.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/lang/data_statements.h"
#include "tests/unit/basic/type_records.h"

namespace {

// Each builder zero-fills the record first, so the parts of the value it does not set stay zero.
qnData intValue(int32_t n) {
  qnData d{};
  d.type = QN_TYPE_INT;
  d.value.i = n;
  return d;
}
qnData floatValue(float f) {
  qnData d{};
  d.type = QN_TYPE_FLOAT;
  d.value.f = f;
  return d;
}
qnData textValue(const char* t) {
  qnData d{};
  d.type = QN_TYPE_CSTRING;
  d.value.text = t;
  return d;
}
// Sets only the type, for the end marker and for type codes the reader refuses.
qnData typed(int32_t type) {
  qnData d{};
  d.type = type;
  return d;
}

struct DataStatements : testing::Test {
  void SetUp() override { basic_create(); }
};

}  // namespace

// Each value is repeated three times so each reader consumes one copy. Floats truncate toward zero
// as integers, and NaN or 3e9, outside int range, read as INT32_MIN. Text reads by its leading
// number, so "12abc" is 12 and "" is 0.
TEST_F(DataStatements, EachValueReadsAsEveryType) {
  const struct {
    qnData value;
    int32_t as_int;
    float as_float;
    const char* as_text;
  } cases[] = {
      {intValue(7), 7, 7.0f, "7"},
      {intValue(-12), -12, -12.0f, "-12"},
      {floatValue(2.9f), 2, 2.9f, "2.9"},
      {floatValue(-2.9f), -2, -2.9f, "-2.9"},
      {floatValue(NAN), INT32_MIN, NAN, nullptr},
      {floatValue(3e9f), INT32_MIN, 3e9f, nullptr},
      {textValue("12abc"), 12, 12.0f, "12abc"},
      {textValue("  -3.5e1"), -3, -35.0f, "  -3.5e1"},
      {textValue(""), 0, 0.0f, ""},
  };
  for (const auto& c : cases) {
    qnData data[] = {c.value, c.value, c.value, typed(QN_DATA_END)};
    _qnRestore(data);
    EXPECT_EQ(_qnReadInt(), c.as_int) << c.as_int;
    float f = _qnReadFloat();
    if (std::isnan(c.as_float))
      EXPECT_TRUE(std::isnan(f));
    else
      EXPECT_EQ(f, c.as_float) << c.as_int;
    // The text of NaN and 3e9 is read, to keep the cursor in step, but not compared.
    std::string text = takeText(_qnReadStr());
    if (c.as_text) {
      EXPECT_EQ(text, c.as_text);
    }
  }
}

// Reading at QN_DATA_END raises Out of data without moving on, so the 99 after the marker is never
// reached, and a failed string read creates no string. Restoring to &data[1] starts from the
// second value.
TEST_F(DataStatements, EndOfDataKeepsTheCursorUntilRestore) {
  qnData data[] = {intValue(1), textValue("two"), typed(QN_DATA_END), intValue(99)};
  _qnRestore(data);
  EXPECT_EQ(_qnReadInt(), 1);
  EXPECT_EQ(takeText(_qnReadStr()), "two");
  EXPECT_EQ(raisedBy(_qnReadInt), "Out of data");
  EXPECT_EQ(raisedBy(_qnReadFloat), "Out of data");  // still at the end
  int32_t strings = active_strings;
  EXPECT_EQ(raisedBy(_qnReadStr), "Out of data");
  EXPECT_EQ(active_strings, strings);
  _qnRestore(data);
  EXPECT_EQ(_qnReadFloat(), 1.0f);
  _qnRestore(&data[1]);
  EXPECT_EQ(takeText(_qnReadStr()), "two");
}

// Only int, float and C-string values are readable. Any other code raises Bad data type, and all
// three readers meet the same value because the cursor never moves.
TEST_F(DataStatements, OtherTypesAreBadDataAndKeepTheCursor) {
  for (int32_t type : {int32_t(QN_TYPE_STRING), int32_t(QN_TYPE_CUSTOM), int32_t(QN_TYPE_VECTOR), -1, 99}) {
    qnData data[] = {typed(type), intValue(5), typed(QN_DATA_END)};
    _qnRestore(data);
    EXPECT_EQ(raisedBy(_qnReadInt), "Bad data type") << type;
    EXPECT_EQ(raisedBy(_qnReadStr), "Bad data type") << type;
    EXPECT_EQ(raisedBy(_qnReadFloat), "Bad data type") << type;
  }
}

// basic_create clears the cursor, so data restored during an earlier run is gone.
TEST_F(DataStatements, NoDataBeforeTheFirstRestore) {
  EXPECT_EQ(raisedBy(_qnReadInt), "Out of data");
  qnData data[] = {intValue(5), typed(QN_DATA_END)};
  _qnRestore(data);
  basic_create();  // a new run starts without data
  EXPECT_EQ(raisedBy(_qnReadInt), "Out of data");
}
