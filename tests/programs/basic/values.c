/* Arrays of every element type, vectors, a typed-object list and data
   statements, used the way compiled code uses them: through the records of
   quarn.h and the support routines. The command line picks an error to
   cause instead. */
#include "quarn.h"

/* Point: x, y, name, link to another Point, a vector of three integers. */
static qnVecType Triple = {QN_TYPE_VECTOR, 3, &_qnIntType};
/* Point's five field types line up with the enum below; LINK's type is Point itself and VEC's is
   the three-integer Triple. */
static qnObjType Point = {
    QN_TYPE_CUSTOM, QN_SENTINEL(Point, usedList), QN_SENTINEL(Point, freeList), 5,
    {&_qnIntType, &_qnFltType, &_qnStrType, (qnType*)&Point, (qnType*)&Triple}};
enum { X, Y, NAME, LINK, VEC };

static qnVecType Words = {QN_TYPE_VECTOR, 2, &_qnStrType};

/* Each array starts unallocated with its dimension bounds in scales; _qnDimArray allows indexes 0
   to the bound, so grid's {3, 4} becomes 4 by 5 and scales read 4 and 20, the running product. */
static qnArray grid = {0, QN_TYPE_INT, 2, {3, 4}};
static qnArray halves = {0, QN_TYPE_FLOAT, 1, {9}};
static qnArray names = {0, QN_TYPE_STRING, 1, {3}};
static qnArray points = {0, QN_TYPE_CUSTOM, 1, {2}};
/* Asks for 65536 × 65536 × 1 = 2^32 elements, which the hugedim case expects to end with Out of
   memory. */
static qnArray huge = {0, QN_TYPE_INT, 3, {65535, 65535, 0}};

/* Read in order by the _qnRead routines, which convert: -2.5 read as an integer gives -2, 2.9
   gives 2, "12abc" gives 12, and 7 read as a string gives "7". */
static qnData values[] = {
    {QN_TYPE_INT, {.i = 7}},
    {QN_TYPE_FLOAT, {.f = 2.9f}},
    {QN_TYPE_CSTRING, {.text = "12abc"}},
    {QN_TYPE_FLOAT, {.f = -2.5f}},
    {QN_DATA_END, {.i = 0}},
};
/* A plain string entry, unlike the text entry above; reading it is the baddata case. */
static qnData bad_values[] = {{QN_TYPE_STRING, {.i = 0}}, {QN_DATA_END, {.i = 0}}};

/* volatile keeps the compiler from seeing the zero, so the division is left to _qnMod at run time. */
volatile int zero = 0;

static void say(const char* label, qnStr* value) {
  fdebuglog(_qnStrConcat(_qnStrConst(label), value));
}
static void sayInt(const char* label, int n) { say(label, _qnStrFromInt(n)); }
static void sayFloat(const char* label, float f) { say(label, _qnStrFromFloat(f)); }
static qnStr* join(qnStr* a, const char* sep, qnStr* b) {
  return _qnStrConcat(_qnStrConcat(a, _qnStrConst(sep)), b);
}

/* Indexing with bounds checks, as compiled code does it. */
static qnSlot* at1(qnArray* a, int i) {
  /* The unsigned casts turn a negative index into a huge one, so one compare rejects both indexes
     below 0 and indexes past the end. */
  if ((unsigned)i >= (unsigned)a->scales[0]) _qnArrayBoundsEx();
  return &a->data[i];
}
static qnSlot* at2(qnArray* a, int i, int j) {
  if ((unsigned)i >= (unsigned)a->scales[0]) _qnArrayBoundsEx();
  /* scales[1] / scales[0] recovers the second dimension's size: 20 / 4 = 5. */
  if ((unsigned)j >= (unsigned)(a->scales[1] / a->scales[0])) _qnArrayBoundsEx();
  /* Column-major: (3, 4) lands at 3 + 4 × 4 = 19, the last of 20 slots. */
  return &a->data[i + j * a->scales[0]];
}
static qnSlot* atVec(qnSlot* v, qnVecType* t, int i) {
  if ((unsigned)i >= (unsigned)t->count) _qnVecBoundsEx();
  return &v[i];
}
static qnObj* live(qnObj* o) {
  /* A deleted object that something still points at keeps its pointer but loses its fields, so
     both cases count as no object. */
  if (!o || !o->fields) _qnNullObjEx();
  return o;
}

static void arrays(void) {
  _qnDimArray(&grid);
  say("grid scales ", join(_qnStrFromInt(grid.scales[0]), " ", _qnStrFromInt(grid.scales[1])));
  int sum = 0;
  /* Element (i, j) holds 10i + j, so the 20 values sum to 300 + 40 = 340 and (3, 4) holds 34. */
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 5; ++j) at2(&grid, i, j)->i = i * 10 + j;
  for (int k = 0; k < 20; ++k) sum += grid.data[k].i;
  sayInt("grid sum ", sum);
  sayInt("grid[3,4] ", at2(&grid, 3, 4)->i);

  _qnUndimArray(&grid);
  /* After undimming, scales again hold bounds; bounds 1 and 1 give 2 by 2, scales 2 and 4, and a
     fresh element that the log shows as 0. */
  grid.scales[0] = 1;
  grid.scales[1] = 1;
  _qnDimArray(&grid);
  say("regrid scales ", join(_qnStrFromInt(grid.scales[0]), " ", _qnStrFromInt(grid.scales[1])));
  sayInt("regrid[1,1] ", at2(&grid, 1, 1)->i);

  _qnDimArray(&halves);
  float total = 0;
  /* Bound 9 gives 10 elements: 0.5 × (0 + … + 9) = 22.5. */
  for (int i = 0; i < 10; ++i) at1(&halves, i)->f = (float)i * 0.5f;
  for (int i = 0; i < 10; ++i) total += at1(&halves, i)->f;
  sayFloat("halves sum ", total);
  _qnUndimArray(&halves);

  _qnDimArray(&names);
  for (int i = 0; i < 4; ++i)
    _qnStrStore(&at1(&names, i)->s, _qnStrConcat(_qnStrConst("n"), _qnStrFromInt(i)));
  qnStr* all = _qnStrConst("");
  for (int i = 0; i < 4; ++i) all = _qnStrConcat(all, _qnStrLoad(&at1(&names, i)->s));
  say("names ", all);
  fruntimestats();
  _qnUndimArray(&names);
  /* A second undim of the same array is expected to do nothing; the log goes on after it. */
  _qnUndimArray(&names);

  _qnDimArray(&points);
  _qnObjStore(&at1(&points, 0)->o, _qnObjNew(&Point));
  /* With bound 2 there are slots 0 to 2; slot 1 is never set and stays null. */
  _qnObjStore(&at1(&points, 2)->o, _qnObjNew(&Point));
  _qnObjDelete(points.data[2].o);  /* a shell the array still holds */
  /* A null slot and a slot holding a deleted shell both compare equal to 0. */
  sayInt("points[1] is null ", _qnObjCompare(points.data[1].o, 0) == 0);
  sayInt("points[2] is null ", _qnObjCompare(points.data[2].o, 0) == 0);
  fruntimestats();
  _qnUndimArray(&points);
  fruntimestats();
  _qnObjDeleteEach(&Point);

  qnSlot* triple = _qnVecAlloc(&Triple);
  for (int i = 0; i < 3; ++i) atVec(triple, &Triple, i)->i = (i + 1) * 100;
  sayInt("triple[2] ", atVec(triple, &Triple, 2)->i);
  _qnVecFree(triple, &Triple);

  qnSlot* words = _qnVecAlloc(&Words);
  _qnStrStore(&atVec(words, &Words, 1)->s, _qnStrConst("word"));
  say("words[1] ", _qnStrLoad(&words[1].s));
  _qnVecFree(words, &Words);
}

/* Lists the X of each Point in list order. */
static qnStr* order(void) {
  qnStr* s = _qnStrConst("");
  qnObj* p = 0;
  for (int more = _qnObjEachFirst(&p, &Point); more; more = _qnObjEachNext(&p))
    s = _qnStrConcat(s, _qnStrFromInt(p->fields[X].i));
  return s;
}

static void objects(void) {
  qnObj* p[5];
  /* Indexes 1 to 4 are used so that each Point's X matches its index; p[0] stays unset. */
  for (int i = 1; i <= 4; ++i) {
    p[i] = _qnObjNew(&Point);
    p[i]->fields[X].i = i;
    p[i]->fields[Y].f = (float)i * 1.5f;
    _qnStrStore(&p[i]->fields[NAME].s, _qnStrConcat(_qnStrConst("p"), _qnStrFromInt(i)));
  }
  say("made ", order());
  /* Each call moves its first object next to the second: 1234 becomes 4123, then 4231, which reads
     back to front as 1324. */
  _qnObjInsBefore(p[4], p[1]);
  _qnObjInsAfter(p[1], p[3]);
  say("moved ", order());
  qnStr* back = _qnStrConst("");
  for (qnObj* o = _qnObjLast(&Point); o; o = _qnObjPrev(o))
    back = _qnStrConcat(back, _qnStrFromInt(o->fields[X].i));
  say("backwards ", back);
  sayInt("first ", _qnObjFirst(&Point)->fields[X].i);
  sayInt("after first ", _qnObjNext(_qnObjFirst(&Point))->fields[X].i);

  _qnObjStore(&p[2]->fields[LINK].o, p[3]);
  p[3]->fields[VEC].v[1].i = 9;
  say("p2 ", _qnObjToStr(p[2]));

  /* Handles are numbered by first request, 1 for p[3] and 2 for p[2]; asking again for p[3] gives
     1 again. */
  int h3 = _qnObjToHandle(p[3]);
  int h2 = _qnObjToHandle(p[2]);
  say("handles ", join(_qnStrFromInt(h3), " ", _qnStrFromInt(h2)));
  sayInt("handle again ", _qnObjToHandle(p[3]));
  sayInt("from handle ", live(_qnObjFromHandle(h3, &Point))->fields[X].i);

  /* After the delete, p[2]'s link prints as [NULL], the old handle no longer converts, and the
     shell's handle is 0. */
  _qnObjDelete(p[3]);  /* p2 still holds it: a shell */
  say("after delete ", order());
  say("p2 ", _qnObjToStr(p[2]));
  sayInt("link is null ", _qnObjCompare(p[2]->fields[LINK].o, 0) == 0);
  sayInt("stale handle converts ", _qnObjFromHandle(h3, &Point) != 0);
  sayInt("shell handle ", _qnObjToHandle(p[3]));
  fruntimestats();

  qnObj* each = 0;
  /* Deleting the current object inside the walk must not stop it: 4 and 2 go, leaving 1. */
  for (int more = _qnObjEachFirst(&each, &Point); more; more = _qnObjEachNext(&each))
    if (each->fields[X].i % 2 == 0) _qnObjDelete(each);
  say("odd ones ", order());
  fruntimestats();

  /* The 600 new objects follow the one left from before, so the second walk counts 601 and ends at
     X 599. */
  for (int i = 0; i < 600; ++i) _qnObjNew(&Point)->fields[X].i = i;
  int counted = 0, last = -1;
  qnObj* q = 0;
  for (int more = _qnObjEachFirst2(&q, &Point); more; more = _qnObjEachNext2(&q)) {
    ++counted;
    last = q->fields[X].i;
  }
  say("counted with the odd one ", join(_qnStrFromInt(counted), " last ", _qnStrFromInt(last)));
  _qnObjDeleteEach(&Point);
  sayInt("left ", _qnObjFirst(&Point) != 0);
}

static void data(void) {
  _qnRestore(values);
  sayInt("read int ", _qnReadInt());
  sayFloat("read float ", _qnReadFloat());
  say("read str ", _qnReadStr());
  sayInt("read int ", _qnReadInt());
  _qnRestore(&values[2]);
  sayInt("restored int ", _qnReadInt());
  sayFloat("restored float ", _qnReadFloat());
  _qnRestore(values);
  qnStr* first = _qnReadStr();
  say("from start ", join(first, " ", _qnStrFromInt(_qnReadInt())));
}

static void arithmetic(void) {
  /* The remainder takes the dividend's sign: -7 mod 3 is -1 and 7 mod -3 is 1, while INT_MIN mod
     -1 gives 0 where C's % is undefined. */
  say("mod ", join(join(_qnStrFromInt(_qnMod(-7, 3)), " ", _qnStrFromInt(_qnMod(7, -3))), " ",
                   _qnStrFromInt(_qnMod(-2147483647 - 1, -1))));
  /* The absolute value of INT_MIN wraps back to -2147483648. */
  say("abs ", join(_qnStrFromInt(_qnAbs(-5)), " ", _qnStrFromInt(_qnAbs(-2147483647 - 1))));
  sayInt("sgn ", _qnSgn(-9));
  say("fmod ", _qnStrFromFloat(_qnFMod(-7.5f, 2.0f)));
  /* The sign of negative zero comes out as 0.0. */
  say("fsgn ", join(_qnStrFromFloat(_qnFSgn(-0.0f)), " ", _qnStrFromFloat(_qnFSgn(-3.0f))));
  say("fabs ", _qnStrFromFloat(_qnFAbs(-2.25f)));
  say("fpow ", _qnStrFromFloat(_qnFPow(2.0f, 10.0f)));
}

static int is(const char* name) {
  /* The whole command line must equal name; an empty one runs every section. */
  return _qnStrCompare(fcommandline(), _qnStrConst(name)) == 0;
}

void qnmain(void) {
  if (is("bounds")) {
    _qnDimArray(&grid);
    /* Row 4 is one past grid's four rows, 0 to 3. */
    at2(&grid, 4, 0)->i = 1;
  }
  /* Index 3 is one past the three elements of Triple. */
  if (is("vbounds")) atVec(_qnVecAlloc(&Triple), &Triple, 3)->i = 1;
  if (is("outofdata")) {
    /* values[3] is the last real entry, so the second read meets the end marker. */
    _qnRestore(&values[3]);
    _qnReadInt();
    _qnReadInt();
  }
  if (is("baddata")) {
    _qnRestore(bad_values);
    _qnReadStr();
  }
  if (is("modzero")) sayInt("mod ", _qnMod(1, zero));
  /* The Point list is still empty here, so the first object is null. */
  if (is("nullobj")) live(_qnObjFirst(&Point));
  if (is("hugedim")) _qnDimArray(&huge);
  if (is("")) {
    arrays();
    objects();
    data();
    arithmetic();
    fruntimestats();
    return;
  }
  /* Reached only when no case ended the run. */
  fdebuglog(_qnStrConst("no error"));
}
