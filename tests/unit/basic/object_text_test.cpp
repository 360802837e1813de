#include <gtest/gtest.h>

#include "tests/unit/basic/type_records.h"

namespace {

struct ObjectText : testing::Test {
  void SetUp() override { basic_create(); }
};

std::string textOf(qnObj* o) { return takeText(_qnObjToStr(o)); }
qnType* asType(qnObjType* t) { return reinterpret_cast<qnType*>(t); }

}  // namespace

TEST_F(ObjectText, FieldsInOrder) {
  TypeRecord other({&_qnIntType});
  qnVecType vec = vectorOf(2, &_qnIntType);
  // Field 4 is a string that is never set, so it prints as an empty quoted string.
  TypeRecord type({&_qnIntType, &_qnFltType, &_qnStrType, asType(other.get()), &_qnStrType, &vec});
  qnObj* o = _qnObjNew(type);
  o->fields[0].i = 1;
  o->fields[1].f = 2.5f;
  o->fields[2].s = new qnStr("abc");
  EXPECT_EQ(textOf(o), "[1,2.5,\"abc\",[NULL],\"\",???]");

  qnObj* inner = _qnObjNew(other);
  inner->fields[0].i = -7;
  _qnObjStore(&o->fields[3].o, inner);
  EXPECT_EQ(textOf(o), "[1,2.5,\"abc\",[-7],\"\",???]");
  _qnObjDelete(inner);  // a shell reads as null
  EXPECT_EQ(textOf(o), "[1,2.5,\"abc\",[NULL],\"\",???]");
  EXPECT_EQ(textOf(nullptr), "[NULL]");
  _qnObjDelete(o);
  EXPECT_EQ(textOf(o), "[NULL]");
  EXPECT_EQ(active_strings, 0);
}

// fieldTypes[1] is patched after construction so the type's second field can refer to the type
// itself.
TEST_F(ObjectText, OutermostObjectReachedAgainReadsAsRoot) {
  TypeRecord type({&_qnIntType, nullptr});
  type.get()->fieldTypes[1] = asType(type.get());
  qnObj* a = _qnObjNew(type);
  qnObj* b = _qnObjNew(type);
  a->fields[0].i = 1;
  b->fields[0].i = 2;
  _qnObjStore(&a->fields[1].o, a);
  EXPECT_EQ(textOf(a), "[1,[ROOT]]");
  _qnObjStore(&a->fields[1].o, b);
  _qnObjStore(&b->fields[1].o, a);
  EXPECT_EQ(textOf(a), "[1,[2,[ROOT]]]");
  EXPECT_EQ(textOf(b), "[2,[1,[ROOT]]]");
  // A cycle that does not pass through the outermost object stops at depth 8.
  qnObj* c = _qnObjNew(type);
  c->fields[0].i = 3;
  _qnObjStore(&c->fields[1].o, b);
  _qnObjStore(&a->fields[1].o, a);
  _qnObjStore(&b->fields[1].o, b);
  // c is level 1 and b repeats from levels 2 to 8. The eighth level's object field is printed as
  // "...." instead of going deeper.
  EXPECT_EQ(textOf(c), "[3,[2,[2,[2,[2,[2,[2,[2,....]]]]]]]]");
}

// Nine linked objects. From chain[0] the ninth is cut to "....", while from chain[1] all eight
// fit, ending at chain[8]'s null field.
TEST_F(ObjectText, NinthLevelOfAChainIsElided) {
  TypeRecord type({&_qnIntType, nullptr});
  type.get()->fieldTypes[1] = asType(type.get());
  qnObj* chain[9];
  for (int i = 0; i < 9; ++i) {
    chain[i] = _qnObjNew(type);
    chain[i]->fields[0].i = i + 1;
    if (i) _qnObjStore(&chain[i - 1]->fields[1].o, chain[i]);
  }
  EXPECT_EQ(textOf(chain[0]), "[1,[2,[3,[4,[5,[6,[7,[8,....]]]]]]]]");
  EXPECT_EQ(textOf(chain[1]), "[2,[3,[4,[5,[6,[7,[8,[9,[NULL]]]]]]]]]");
}
