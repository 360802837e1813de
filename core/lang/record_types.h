// The shared records as the runtime sees them, with the C spellings that
// the generated program header gives them.
#pragma once
#include "core/lang/records.h"
#include "core/runtime/prototypes.h"

QN_C_TYPE(qnType, "qnType");
QN_C_TYPE(qnSlot, "qnSlot");
QN_C_TYPE(qnArray, "qnArray");
QN_C_TYPE(qnVecType, "qnVecType");
QN_C_TYPE(qnObj, "qnObj");
QN_C_TYPE(qnObjType, "qnObjType");
QN_C_TYPE(qnData, "qnData");
