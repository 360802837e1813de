/* Each run misuses one handle, named on the command line. */
#include "program_log.h"

/* True only when the whole command line equals name, so each run takes at most one branch below. */
static int is(const char* name) { return _qnStrCompare(fcommandline(), S(name)) == 0; }

void qnmain(void) {
  if (is("close_twice")) {
    int32_t f = fwritefile(S("twice.txt"));
    fclosefile(f);
    fclosefile(f);
  }
  if (is("seek_udp")) fseekfile(fcreateudpstream(0), 0);
  if (is("copy_zero")) {
    int32_t f = fwritefile(S("a.txt"));
    fcopystream(f, f, 0);
  }
  if (is("bank_range")) fpokeint(fcreatebank(8), 5, 1);
  if (is("freed_bank")) {
    int32_t b = fcreatebank(8);
    ffreebank(b);
    fpeekbyte(b, 0);
  }
  if (is("no_stream")) freadbyte(fcreatebank(4));
  if (is("no_dir")) fnextfile(12345);
  /* Each misuse above is expected to end the run with an error, so this line never logs. */
  fdebuglog(S("not reached"));
}
