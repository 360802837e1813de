/* System commands, one case per run, chosen by the first word of the command line. */
#include "quarn.h"

static void logText(const char* text) { fdebuglog(_qnStrConst(text)); }
static void logInt(const char* label, int32_t n) {
  fdebuglog(_qnStrConcat(_qnStrConst(label), _qnStrFromInt(n)));
}
static qnStr* word(int n) {
  /* The n-th blank-separated word of the command line (no quoting needed here). */
  qnStr* line = fcommandline();
  const char* text = _qnStrToCStr(line);
  int i = 0;
  while (n > 0 && text[i]) {
    while (text[i] && text[i] != ' ') ++i;
    while (text[i] == ' ') ++i;
    --n;
  }
  int start = i;
  while (text[i] && text[i] != ' ') ++i;
  char buffer[512];
  int len = i - start < 511 ? i - start : 511;
  for (int k = 0; k < len; ++k) buffer[k] = text[start + k];
  buffer[len] = 0;
  return _qnStrConst(buffer);
}
static int is(const char* name) { return _qnStrCompare(word(0), _qnStrConst(name)) == 0; }

static void errorOf300(void) {
  char text[301];
  for (int i = 0; i < 300; ++i) text[i] = (char)('a' + i % 26);
  text[300] = 0;
  fruntimeerror(_qnStrConst(text));
}

static void endDeep(int n) {
  if (n == 0) fend();
  endDeep(n - 1);
  logText("returned past End");
}

/* A user-library table: names and the 32-bit addresses of our slots. */
static int32_t (*add3)(int32_t, int32_t, int32_t);
static int32_t (*absent)(void);
static unsigned char table[128];
static int put(int at, const char* text) {
  do table[at++] = (unsigned char)*text; while (*text++);
  return at;
}
static int putSlot(int at, void* slot) {
  uint32_t address = (uint32_t)(uintptr_t)slot;
  for (int i = 0; i < 4; ++i) table[at++] = (unsigned char)(address >> (8 * i));
  return at;
}

void qnmain(void) {
  if (is("error300")) errorOf300();
  if (is("end")) endDeep(4);
  if (is("env")) {
    fsetenv(_qnStrConst("QN_TEST_VAR"), _qnStrConst("set value"));
    fdebuglog(_qnStrConcat(_qnStrConst("got="), fgetenv(_qnStrConst("QN_TEST_VAR"))));
    fsetenv(_qnStrConst("QN_TEST_VAR"), _qnStrConst(""));
    fdebuglog(_qnStrConcat(_qnStrConst("removed="), fgetenv(_qnStrConst("QN_TEST_VAR"))));
  }
  if (is("timer")) {
    int32_t t = fcreatetimer(10);
    fdelay(350);
    logInt("ticks=", fwaittimer(t));
    logInt("next=", fwaittimer(t));
    ffreetimer(t);
    ffreetimer(t); /* a freed timer is ignored */
    logInt("bad rate=", fcreatetimer(0) + fcreatetimer(1001));
    fwaittimer(t); /* a freed timer does not exist */
  }
  if (is("exec")) {
    /* exec <program> <out file>: the program gets "<out file> a;b $HOME" */
    qnStr* command = _qnStrConcat(word(1), _qnStrConst(" "));
    command = _qnStrConcat(command, word(2));
    fexecfile(_qnStrConcat(command, _qnStrConst(" a;b \"two words\" $HOME")));
    logText("started");
  }
  if (is("userlib")) {
    int at = put(0, "libqnuser.so");
    at = put(at, "add3");
    at = putSlot(at, &add3);
    at = put(at, "absent_function");
    at = putSlot(at, &absent);
    table[at++] = 0; /* end of the library's functions */
    table[at++] = 0; /* end of the table */
    _qnLoadLibs(table);
    logInt("add3=", add3(1, 20, 300));
    absent();
  }
  if (is("property")) fdebuglog(fsystemproperty(word(1)));
  logText("done");
}
