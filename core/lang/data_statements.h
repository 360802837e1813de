// The program's data statements and the read cursor that walks them.
#pragma once
#include <cstdint>

#include "core/lang/qnstr.h"
#include "core/lang/record_types.h"

void _qnRestore(qnData* data);
// Each read converts the current value and moves the cursor on; at the end
// of the data ("Out of data") or at a value of another type ("Bad data
// type") the cursor stays where it is.
int32_t _qnReadInt();
float _qnReadFloat();
qnStr* _qnReadStr();

// No data until the program restores to its first statement.
void resetDataCursor();
