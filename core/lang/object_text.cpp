// The text form of an object, built recursively: [field,field,...].
#include <string>

#include "core/lang/objects.h"
#include "core/lang/qnstr.h"
#include "core/util/text.h"

namespace {

constexpr int MAX_DEPTH = 8;

// `root` is the outermost object of the conversion, `depth` the number of
// conversions in progress.
void appendText(std::string& out, const qnObj* o, const qnObj* root, int depth) {
  if (!o || !o->fields) {
    out += "[NULL]";
    return;
  }
  if (o == root) {
    out += "[ROOT]";
    return;
  }
  if (depth == MAX_DEPTH) {
    out += "....";
    return;
  }
  if (!root) root = o;
  const qnObjType* type = o->type;
  out += '[';
  for (int32_t i = 0; i < type->fieldCount; ++i) {
    if (i) out += ',';
    const qnSlot& field = o->fields[i];
    switch (type->fieldTypes[i]->id) {
      case QN_TYPE_INT: out += intToText(field.i); break;
      case QN_TYPE_FLOAT: out += floatToText(field.f); break;
      case QN_TYPE_STRING:
        out += '"';
        if (field.s) out += field.s->text;
        out += '"';
        break;
      case QN_TYPE_CUSTOM: appendText(out, field.o, root, depth + 1); break;
      default: out += "???"; break;
    }
  }
  out += ']';
}

}  // namespace

qnStr* _qnObjToStr(qnObj* o) {
  std::string text;
  appendText(text, o, nullptr, 0);
  return new qnStr(text);
}
