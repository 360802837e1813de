/* Files and directories named the Windows way, in the current directory. */
#include "program_log.h"

/* Every path spells the same names in a different case and with either slash, so each step also
   checks that names match in any case. */
void qnmain(void) {
  fcreatedir(S("Data"));
  fcreatedir(S("data\\Sub"));
  int32_t out = fwritefile(S("DATA\\SUB\\Scores.dat"));
  /* A file just opened for writing is already at its end, so eof gives 1. */
  logInt("write eof ", feof(out));
  fwriteint(out, -2);
  fwritestring(out, S("abc"));
  fwriteline(out, S("line one"));
  fwritefloat(out, 1.5f);
  /* Only the low 8 bits of 0x1FF and the low 16 bits of 0x10203 are kept, so the reads give 255
     and 0x0203 = 515. */
  fwritebyte(out, 0x1FF);
  fwriteshort(out, 0x10203);
  fclosefile(out);

  logInt("type ", ffiletype(S("data/sub/scores.dat")));
  /* The 28 bytes are the int (4), the string's 4-byte length plus "abc" (7), "line one" plus CR LF
     (10), the float (4), the byte (1) and the short (2). */
  logInt("size ", ffilesize(S("Data\\Sub\\SCORES.DAT")));
  logInt("dir type ", ffiletype(S("DATA")));
  logInt("missing type ", ffiletype(S("Data\\Nothing")));

  int32_t in = freadfile(S("data\\sub\\scores.dat"));
  /* On a file, freadavail is expected to report 0. */
  logInt("avail ", freadavail(in));
  logInt("int ", freadint(in));
  logText("string ", freadstring(in));
  logText("line ", freadline(in));
  logFloat("float ", freadfloat(in));
  logInt("byte ", freadbyte(in));
  logInt("short ", freadshort(in));
  logInt("eof ", feof(in));
  /* Seeking to 4 skips the int and lands on the string's 4-byte length, whose low byte is 3; after
     that read the position is 5. */
  logInt("seek ", fseekfile(in, 4));
  logInt("byte at 4 ", freadbyte(in));
  logInt("pos ", ffilepos(in));
  fclosefile(in);

  /* -2 read back by width. */
  int32_t f = fopenfile(S("data/sub/scores.dat"));
  /* -2 is stored as FE FF FF FF, low byte first, and is read back unsigned: the byte gives 254 and
     the short 65534. */
  logInt("as byte ", freadbyte(f));
  fseekfile(f, 0);
  logInt("as short ", freadshort(f));
  fclosefile(f);

  logInt("open missing ", fopenfile(S("none.dat")));
  logInt("read missing ", freadfile(S("none.dat")));
  logInt("read dir ", freadfile(S("data")));

  /* Copying a file onto itself under another spelling must leave all 28 bytes in place. */
  fcopyfile(S("Data\\Sub\\Scores.dat"), S("data\\sub\\SCORES.DAT"));
  logInt("size after copying onto itself ", ffilesize(S("data/sub/scores.dat")));
  fcopyfile(S("data/sub/scores.dat"), S("Data/Copy.dat"));
  logInt("copy size ", ffilesize(S("data/copy.dat")));

  /* The listing of Data is expected to give ., .., Copy.dat and Sub in that order, and the loop
     stops at an empty name. */
  int32_t dir = freaddir(S("DATA"));
  for (;;) {
    qnStr* name = fnextfile(dir);
    /* The empty name is not passed on to logText, so it is released here. */
    if (_qnStrCompare(_qnStrLoad(&name), S("")) == 0) {
      _qnStrRelease(name);
      break;
    }
    logText("entry ", name);
  }
  fclosedir(dir);

  fchangedir(S("DATA\\SUB"));
  logInt("after cd ", ffiletype(S("Scores.dat")));
  fchangedir(S(".."));
  /* The current directory is Data again after going into Sub and back up with "..". */
  fdeletefile(S("COPY.DAT"));
  logInt("deleted ", ffiletype(S("copy.dat")));

  /* Left open (in Data, now current): its writes are flushed when the run ends. */
  int32_t left = fwritefile(S("LeftOpen.txt"));
  fwriteline(left, S("kept"));
}
