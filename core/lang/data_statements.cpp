/*
 * Keeps one cursor into the program's array of qnData entries, which ends at an entry of type
 * QN_DATA_END. _qnRestore points the cursor at an entry, and each read checks the current entry,
 * converts it to the type asked for and steps to the next.
 */
#include "core/lang/data_statements.h"

#include "core/runtime/qnex.h"
#include "core/util/float_int.h"
#include "core/util/text.h"

namespace {

// Null until the first _qnRestore.
qnData* data_cursor = nullptr;

const qnData& currentValue() {
  // A program that reads before any Restore has no data to read.
  if (!data_cursor || data_cursor->type == QN_DATA_END) raiseRuntimeError("Out of data");
  int32_t type = data_cursor->type;
  // Only int, float and text entries can be read.
  if (type != QN_TYPE_INT && type != QN_TYPE_FLOAT && type != QN_TYPE_CSTRING)
    raiseRuntimeError("Bad data type");
  return *data_cursor;
}

}  // namespace

void _qnRestore(qnData* data) { data_cursor = data; }

void resetDataCursor() { data_cursor = nullptr; }

int32_t _qnReadInt() {
  const qnData& d = currentValue();
  int32_t n = d.type == QN_TYPE_INT     ? d.value.i
              : d.type == QN_TYPE_FLOAT ? truncToInt(d.value.f)
                                        : textToInt(d.value.text);
  // The cursor moves only after the value has been built.
  ++data_cursor;
  return n;
}

float _qnReadFloat() {
  const qnData& d = currentValue();
  float f = d.type == QN_TYPE_INT     ? float(d.value.i)
            : d.type == QN_TYPE_FLOAT ? d.value.f
                                      : float(textToFloat(d.value.text));
  ++data_cursor;
  return f;
}

qnStr* _qnReadStr() {
  const qnData& d = currentValue();
  qnStr* s = d.type == QN_TYPE_INT     ? new qnStr(intToText(d.value.i))
             : d.type == QN_TYPE_FLOAT ? new qnStr(floatToText(d.value.f))
                                       : new qnStr(d.value.text);
  ++data_cursor;
  return s;
}
