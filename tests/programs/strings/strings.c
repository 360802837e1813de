/*
 * Runs seven groups of checks in order from qnmain. Each group reports through text, number or
 * real, which update the shared checks and failures counters and hand any mismatch to fail, which
 * logs it. text owns the string it is given, so callers pass fresh results or loads and never use
 * them again. The last line reports both counters, and the host test expects exactly one such line
 * with no failures.
 */
#include "quarn.h"

/* Builds, joins, slices, compares and converts strings through the support
   routines and the string and maths commands, checks every result itself and
   logs each failure, then one summary line. Every string it makes is
   released by the end. */

static int32_t checks, failures;

static qnStr* S(const char* text) { return _qnStrConst(text); }

/* Joins left to right as (a + b) + c. */
static qnStr* join3(qnStr* a, qnStr* b, qnStr* c) { return _qnStrConcat(_qnStrConcat(a, b), c); }

static void fail(const char* what, qnStr* detail) {
  ++failures;
  fdebuglog(join3(S("FAIL "), S(what), _qnStrConcat(S(": "), detail)));
}

/* Takes `got`; compares it with the constant text `want`. */
static void text(const char* what, qnStr* got, const char* want) {
  /* Kept in a variable so that _qnStrLoad can read it. On a mismatch it becomes part of the logged
     detail; otherwise it is released here. */
  qnStr* kept = got;
  ++checks;
  if (_qnStrCompare(_qnStrLoad(&kept), S(want)) != 0)
    fail(what, join3(S("["), kept, S("]")));
  else
    _qnStrRelease(kept);
}

/* Compares exactly, and on a mismatch logs both values in decimal. */
static void number(const char* what, int32_t got, int32_t want) {
  ++checks;
  if (got != want) fail(what, join3(_qnStrFromInt(got), S(" instead of "), _qnStrFromInt(want)));
}

/* Compares floats with ==, so each expected value is written as an exact float. */
static void real(const char* what, float got, float want) {
  ++checks;
  if (got != want) fail(what, join3(_qnStrFromFloat(got), S(" instead of "), _qnStrFromFloat(want)));
}

static void building(void) {
  qnStr* name = 0;
  qnStr* line = 0;
  qnStr* none = 0;
  /* _qnStrStore replaces what a variable holds, and _qnStrLoad reads it without emptying it, as
     the next two checks confirm. */
  _qnStrStore(&name, S("Quarn"));
  _qnStrStore(&line, join3(S("Hello, "), _qnStrLoad(&name), S("!")));
  text("concat", _qnStrLoad(&line), "Hello, Quarn!");
  text("load leaves the variable", _qnStrLoad(&name), "Quarn");
  text("numbers join", join3(join3(S("x="), _qnStrFromInt(-12), S(" y=")), _qnStrFromFloat(2.5f), S("")),
       "x=-12 y=2.5");
  /* A variable still at null loads as an empty string of length 0. */
  number("null variable loads empty", flen(_qnStrLoad(&none)), 0);
  _qnStrStore(&name, S("replaced"));
  text("store replaces", _qnStrLoad(&name), "replaced");
  _qnStrRelease(name);
  _qnStrRelease(line);
}

static void comparing(void) {
  number("abc < abd", _qnStrCompare(S("abc"), S("abd")), -1);
  number("abc > ab", _qnStrCompare(S("abc"), S("ab")), 1);
  number("empty = empty", _qnStrCompare(S(""), S("")), 0);
  /* Bytes compare as unsigned, so 0xE9 sorts after 'z' (0x7A). */
  number("E9 > z", _qnStrCompare(S("\xE9"), S("z")), 1);
  number("same", _qnStrCompare(S("same"), _qnStrConcat(S("sa"), S("me"))), 0);
}

static void converting(void) {
  const char* c;
  /* Leading blanks are skipped and parsing stops at the first non-digit; text with no digits gives
     0. */
  number("text to int", _qnStrToInt(S(" -12abc")), -12);
  number("no digits", _qnStrToInt(S("abc")), 0);
  real("text to float", _qnStrToFloat(S("2.5e2")), 250.0f);
  /* The expected texts show six significant digits and a three-digit exponent: 0.000123 gives
     1.23e-004, 1234567 gives 1234570.0, and 1e9 gives 1.e+009. */
  text("small float", _qnStrFromFloat(0.000123f), "1.23e-004");
  text("seven digits", _qnStrFromFloat(1234567.0f), "1234570.0");
  text("exponent form", _qnStrFromFloat(1.0e9f), "1.e+009");
  text("third", _qnStrFromFloat(1.0f / 3.0f), "0.333333");
  text("largest int", _qnStrFromInt(2147483647), "2147483647");
  c = _qnStrToCStr(S("C text"));
  /* The C text ends with a zero byte: 'C' at index 0, 't' at 5 and 0 at 6. */
  number("c text bytes", c[0] == 'C' && c[5] == 't' && c[6] == 0, 1);
  text("c text back", _qnCStrToStr(c), "C text");
  /* A string holding a zero byte gives C text that ends at that byte. */
  c = _qnStrToCStr(_qnStrConcat(S("a"), fchr(0)));
  number("zero byte ends c text", c[0] == 'a' && c[1] == 0, 1);
}

static void slicing(void) {
  qnStr* line = 0;
  _qnStrStore(&line, S("Hello, Quarn!"));
  /* Positions count from 1. In "Hello, Quarn!", fmid from 8 for 5 gives "Quarn"; a length of -1
     runs to the end, and a start past the end gives empty text. */
  text("left", fleft(_qnStrLoad(&line), 5), "Hello");
  text("left past the end", fleft(_qnStrLoad(&line), 50), "Hello, Quarn!");
  text("right", fright(_qnStrLoad(&line), 6), "Quarn!");
  text("mid", fmid(_qnStrLoad(&line), 8, 5), "Quarn");
  text("mid to the end", fmid(_qnStrLoad(&line), 8, -1), "Quarn!");
  text("mid past the end", fmid(_qnStrLoad(&line), 14, -1), "");
  /* finstr returns a 1-based position or 0, and an empty search text is found at the start
     position itself. */
  number("instr", finstr(_qnStrLoad(&line), S("Quarn"), 1), 8);
  number("instr from", finstr(S("abcabc"), S("bc"), 3), 5);
  number("instr none", finstr(S("abcabc"), S("bc"), 6), 0);
  number("instr empty", finstr(S("abc"), S(""), 4), 4);
  text("replace", freplace(_qnStrLoad(&line), S("Quarn"), S("world")), "Hello, world!");
  /* Inserted text is not searched again: each of the three "a" becomes "aa" once, giving six. */
  text("replace grows", freplace(S("aaa"), S("a"), S("aa")), "aaaaaa");
  text("replace with nothing", freplace(S("abc"), S("b"), S("")), "ac");
  text("replace empty search", freplace(S("abc"), S(""), S("x")), "abc");
  text("upper", fupper(_qnStrLoad(&line)), "HELLO, QUARN!");
  text("lower", flower(_qnStrLoad(&line)), "hello, quarn!");
  text("trim", ftrim(S("\t in ner \n")), "in ner");
  /* flset pads on the right or keeps the left part; frset pads on the left or keeps the right
     part. */
  text("lset", flset(S("abc"), 5), "abc  ");
  text("rset", frset(S("abc"), 5), "  abc");
  text("lset cuts", flset(S("abcdef"), 2), "ab");
  text("rset cuts", frset(S("abcdef"), 2), "ef");
  text("string", fstring(S("ab"), 3), "ababab");
  text("string none", fstring(S("ab"), -1), "");
  text("chr", fchr(65), "A");
  number("chr 0 is one byte", flen(fchr(0)), 1);
  /* fasc reads the first byte unsigned, 0xC8 = 200, and gives -1 for empty text. */
  number("asc", fasc(S("\xC8")), 200);
  number("asc of empty", fasc(S("")), -1);
  /* fhex and fbin always print all 32 bits, so -1 gives eight F. */
  text("hex", fhex(255), "000000FF");
  text("hex of -1", fhex(-1), "FFFFFFFF");
  text("bin", fbin(5), "00000000000000000000000000000101");
  _qnStrRelease(line);
}

static void dates(void) {
  qnStr* date = fcurrentdate();
  qnStr* time = fcurrenttime();
  number("date length", flen(_qnStrLoad(&date)), 11);
  /* Packs two 1-based positions into one number: the first blank at 3 and the next one from 4 at 7
     give 3*10+7 = 37. */
  number("date blanks", finstr(_qnStrLoad(&date), S(" "), 1) * 10 + finstr(_qnStrLoad(&date), S(" "), 4), 37);
  number("time length", flen(_qnStrLoad(&time)), 8);
  /* The colons at 3 and 6 give 3*10+6 = 36. */
  number("time colons", finstr(_qnStrLoad(&time), S(":"), 1) * 10 + finstr(_qnStrLoad(&time), S(":"), 4), 36);
  _qnStrRelease(date);
  _qnStrRelease(time);
}

static void maths(void) {
  /* Before any seeding the state is 4660. One frnd call yields the exact fraction shown and steps
     the state to 224942860, which fixes the generator's sequence. */
  number("first state", frndseed(), 4660);
  real("first fraction", frnd(0.0f, 1.0f), 0.35565948486328125f);
  number("stepped state", frndseed(), 224942860);
  number("rand", frand(1, 6), 5);
  /* Angles are in degrees: sin 90 is 1 and atan2(1, 0) is 90. */
  real("sin", fsin(90.0f), 1.0f);
  real("atan2", fatan2(1.0f, 0.0f), 90.0f);
  real("sqr", fsqr(16.0f), 4.0f);
  text("root text", _qnStrFromFloat(fsqr(2.0f)), "1.41421");
  /* Seeding with 0 leaves a state of 1, not 0. */
  fseedrnd(0);
  number("seed 0", frndseed(), 1);
}

static void many(void) {
  qnStr* acc = 0;
  qnStr* live[600];
  int32_t i, total = 0;
  _qnStrStore(&acc, S(""));
  /* Each of the 2000 steps stores the longer join over the old string. The digits cycle 0 to 9, so
     the last three are 7, 8 and 9. */
  for (i = 0; i < 2000; ++i) _qnStrStore(&acc, _qnStrConcat(_qnStrLoad(&acc), fchr(48 + i % 10)));
  number("long length", flen(_qnStrLoad(&acc)), 2000);
  text("long tail", fright(_qnStrLoad(&acc), 3), "789");
  _qnStrRelease(acc);
  /* More live strings than one block of the pool holds. */
  for (i = 0; i < 600; ++i) live[i] = _qnStrFromInt(i);
  for (i = 0; i < 600; ++i) total += _qnStrToInt(live[i]);
  /* The sum of 0 to 599 is 599*600/2 = 179700. */
  number("many live strings", total, 599 * 600 / 2);
}

void qnmain(void) {
  building();
  comparing();
  converting();
  slicing();
  dates();
  maths();
  many();
  /* The one summary line, for example "checks 67 failures 0". */
  fdebuglog(join3(join3(S("checks "), _qnStrFromInt(checks), S(" failures ")), _qnStrFromInt(failures), S("")));
}
