/*
 * Tests the module as a whole: the order and kind of everything basic_link registers, the text
 * RuntimeStats logs through the runtime's debugger, and how basic_destroy ends one run and
 * basic_create starts the next. The link test captures each name and address through collect and
 * looks every address up in the prototype table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/runtime/prototypes.h"
#include "platform/runtime/gxruntime.h"
#include "tests/support/recording_debugger.h"
#include "tests/unit/basic/type_records.h"

namespace {

// Filled by collect during basic_link. These are file-level vectors that persist, so they are
// cleared before each use.
std::vector<std::string> linked;
std::vector<void*> addresses;
void collect(const char* name, void* address) {
  linked.push_back(name);
  addresses.push_back(address);
}

}  // namespace

TEST(BasicModule, RegistersEverythingInItsOrder) {
  const std::vector<std::string> expected = {
      "_qnIntType", "_qnFltType", "_qnStrType", "_qnCStrType",
      "_qnStrLoad", "_qnStrRelease", "_qnStrStore", "_qnStrCompare", "_qnStrConcat",
      "_qnStrToInt", "_qnStrFromInt", "_qnStrToFloat", "_qnStrFromFloat", "_qnStrConst",
      "_qnDimArray", "_qnUndimArray", "_qnArrayBoundsEx", "_qnVecAlloc", "_qnVecFree",
      "_qnVecBoundsEx",
      "_qnObjNew", "_qnObjDelete", "_qnObjDeleteEach", "_qnObjRelease", "_qnObjStore",
      "_qnObjCompare", "_qnObjNext", "_qnObjPrev", "_qnObjFirst", "_qnObjLast",
      "_qnObjInsBefore", "_qnObjInsAfter", "_qnObjEachFirst", "_qnObjEachNext",
      "_qnObjEachFirst2", "_qnObjEachNext2", "_qnObjToStr", "_qnObjToHandle",
      "_qnObjFromHandle", "_qnNullObjEx",
      "_qnRestore", "_qnReadInt", "_qnReadFloat", "_qnReadStr", "_qnAbs", "_qnSgn", "_qnMod",
      "_qnFAbs", "_qnFSgn", "_qnFMod", "_qnFPow",
      "RuntimeStats"};
  linked.clear();
  addresses.clear();
  basic_link(collect);
  EXPECT_EQ(linked, expected);
  // The four type records are the records themselves; everything else is code.
  EXPECT_EQ(addresses[0], &_qnIntType);
  EXPECT_EQ(addresses[3], &_qnCStrType);
  // Every registered address must have a prototype, and only the first four, the type records, are
  // marked as data.
  for (size_t i = 0; i < addresses.size(); ++i) {
    const Prototype* p = findPrototype(addresses[i]);
    ASSERT_NE(p, nullptr) << linked[i];
    EXPECT_EQ(p->isData, i < 4) << linked[i];
  }
  // Index 20 of the expected list is _qnObjNew.
  EXPECT_EQ(findPrototype(addresses[20])->result, "qnObj*");  // _qnObjNew
  EXPECT_EQ(findPrototype(addresses[20])->params, std::vector<std::string>{"qnObjType*"});
}

// The runtime is swapped into gx_runtime so RuntimeStats logs to the recording debugger, then the
// previous runtime is restored for later tests.
TEST(BasicModule, RuntimeStatsLogsTheThreeCounters) {
  RecordingDebugger debugger;
  gxRuntime* runtime = openRuntime(nullptr, "", &debugger);
  ASSERT_NE(runtime, nullptr);
  gxRuntime* previous = gx_runtime;
  gx_runtime = runtime;

  basic_create();
  TypeRecord type({&_qnIntType});
  qnObj* held = nullptr;
  // One object is stored in held, making its refs 2, and a second is left alone. Deleting held's
  // object leaves one active, while its shell, still held, keeps the unreleased count at 2.
  _qnObjStore(&held, _qnObjNew(type));
  _qnObjNew(type);
  _qnObjDelete(held);
  qnStr* a = new qnStr("a");
  qnStr* b = new qnStr("b");
  RuntimeStats();
  EXPECT_EQ(debugger.events, (std::vector<std::string>{"log: Active strings :2",
                                                       "log: Active objects :1",
                                                       "log: Unreleased objs:2"}));
  // The two strings are deleted by hand because RuntimeStats only reads the counters.
  delete a;
  delete b;

  gx_runtime = previous;
  closeRuntime(runtime);
}

// basic_destroy frees every string, even one held in an object's field, and forgets handles, but
// leaves the object counts. basic_create then resets all three counters to zero.
TEST(BasicModule, CreateStartsARunAndDestroyEndsIt) {
  basic_create();
  TypeRecord type({&_qnStrType});
  qnObj* o = _qnObjNew(type);
  o->fields[0].s = new qnStr("field");
  new qnStr("loose");
  EXPECT_EQ(_qnObjToHandle(o), 1);
  EXPECT_EQ(active_strings, 2);

  EXPECT_TRUE(basic_destroy());
  EXPECT_EQ(active_strings, 0);  // every string, even one an object holds
  EXPECT_EQ(_qnObjFromHandle(1, type), nullptr);
  EXPECT_EQ(active_objects, 1);  // objects are left alone

  EXPECT_TRUE(basic_create());
  EXPECT_EQ(active_strings, 0);
  EXPECT_EQ(active_objects, 0);
  EXPECT_EQ(unreleased_objects, 0);
}
