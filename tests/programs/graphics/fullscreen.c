/* Graphics mode 0 and the depth it gives, written to mode.txt (a run
   without a debugger has no log). */
#include "gfx_log.h"

void qnmain(void) {
  fgraphics(640, 480, 16, 0);
  int32_t f = fwritefile(S("mode.txt"));
  fwriteline(f, _qnStrFromInt(fgraphicsdepth()));
  fwriteline(f, _qnStrFromInt(fgraphicswidth()));
  fclosefile(f);
}
