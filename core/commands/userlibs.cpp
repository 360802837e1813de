#include "core/commands/userlibs.h"

#include "core/lang/string_support.h"
#include "core/runtime/thunk.h"

bool userlibs_destroy() { return true; }

void userlibs_link(LinkCallback link) {
  link("_qnStrToCStr", handler<_qnStrToCStr>());
  link("_qnCStrToStr", handler<_qnCStrToStr>());
}
