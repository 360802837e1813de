/* Banks: growth, values, streams and a library call (its path on the
   command line). */
#include "program_log.h"

void qnmain(void) {
  int32_t b = fcreatebank(10);
  logInt("size ", fbanksize(b));
  /* The int is stored low byte first, as the test expects: byte 0 reads 4, byte 3 reads 1, and the
     short at 0 reads 0x0304 = 772. */
  fpokeint(b, 0, 0x01020304);
  logInt("peek byte 0 ", fpeekbyte(b, 0));
  logInt("peek byte 3 ", fpeekbyte(b, 3));
  logInt("peek short ", fpeekshort(b, 0));
  /* Growing from 10 to 17 bytes keeps the old contents, and the new byte 16 is expected to read 0. */
  fresizebank(b, 17);
  logInt("grown ", fbanksize(b));
  logInt("grown byte ", fpeekbyte(b, 16));
  fpokefloat(b, 12, -0.5f);
  logFloat("float ", fpeekfloat(b, 12));
  /* Source and destination overlap in one bank, yet the int read at offset 1 must still be
     0x01020304 = 16909060. */
  fcopybank(b, 0, b, 1, 4);
  logInt("shifted ", fpeekint(b, 1));

  int32_t f = fwritefile(S("bank.bin"));
  logInt("written ", fwritebytes(b, f, 0, 17));
  fclosefile(f);
  int32_t back = fcreatebank(20);
  f = freadfile(S("bank.bin"));
  /* Asks for 18 bytes from a 17-byte file and gets 17, so the int written at offset 1 lands at
     offset 3. */
  logInt("read ", freadbytes(back, f, 2, 18));
  fclosefile(f);
  logInt("read back ", fpeekint(back, 3));

  int32_t in = fcreatebank(2), out = fcreatebank(4);
  fpokebyte(in, 0, 40);
  fpokebyte(in, 1, 2);
  logInt("call ", fcalldll(fcommandline(), S("sum_bytes"), in, out));
  logInt("sum ", fpeekint(out, 0));
  logInt("missing procedure ", fcalldll(fcommandline(), S("nothing_here"), 0, 0));
  ffreebank(b);
  /* Freeing the same bank again is expected not to end the run, since the test still wants "done". */
  ffreebank(b);
  fdebuglog(S("done"));
}
