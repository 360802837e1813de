/* Records that compiled program code reads and writes directly. This header
   is shared by the runtime (C++) and by program code (C, through the
   generated program header), so both agree on every offset: each record's
   layout is pinned by static assertions below it. Natural x86-64 layout,
   8-byte pointer slots.

   Every element of an array or vector and every field of an object is one
   8-byte slot, whatever its type: an integer or a float sits in the low four
   bytes, a pointer fills it. So code indexes all of them the same way
   (element i of a one-dimensional array is data[i]), and a field's offset
   never depends on the types of the fields before it. */
#ifndef QN_RECORDS_H
#define QN_RECORDS_H
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define QN_ASSERT_OFFSET(type, field, offset) \
  static_assert(offsetof(type, field) == (offset), #type "." #field)
#define QN_ASSERT_SIZE(type, size) static_assert(sizeof(type) == (size), #type)
#else
#define QN_ASSERT_OFFSET(type, field, offset) \
  _Static_assert(offsetof(type, field) == (offset), #type "." #field)
#define QN_ASSERT_SIZE(type, size) _Static_assert(sizeof(type) == (size), #type)
#endif

/* A pooled string of the language; program code only holds pointers to it. */
typedef struct qnStr qnStr;
typedef struct qnObj qnObj;
typedef struct qnObjType qnObjType;

/* Type ids: the first 32-bit word of every type record. */
enum {
  QN_TYPE_INT = 1,
  QN_TYPE_FLOAT = 2,
  QN_TYPE_STRING = 3,
  QN_TYPE_CSTRING = 4, /* zero-terminated text */
  QN_TYPE_CUSTOM = 5,  /* a qnObjType */
  QN_TYPE_VECTOR = 6   /* a qnVecType */
};

/* The runtime's one-word records of the four basic types (_qnIntType,
   _qnFltType, _qnStrType, _qnCStrType); qnObjType and qnVecType begin with
   the same word, so a pointer to any type record may be read as a qnType. */
typedef struct qnType {
  int32_t id;
} qnType;
QN_ASSERT_OFFSET(qnType, id, 0);
QN_ASSERT_SIZE(qnType, 4);

/* One element of an array or vector, or one field of an object. */
typedef union qnSlot {
  int32_t i;
  float f;
  qnStr* s;
  qnObj* o;
  union qnSlot* v; /* a vector field: its element storage */
} qnSlot;
QN_ASSERT_OFFSET(qnSlot, i, 0);
QN_ASSERT_OFFSET(qnSlot, f, 0);
QN_ASSERT_OFFSET(qnSlot, s, 0);
QN_ASSERT_OFFSET(qnSlot, o, 0);
QN_ASSERT_OFFSET(qnSlot, v, 0);
QN_ASSERT_SIZE(qnSlot, 8);

/* A Dim array. Before dimensioning, scales[i] holds the upper bound of
   dimension i; dimensioning turns them into running products of
   (bound + 1), so scales[dims - 1] is the element count. */
typedef struct qnArray {
  qnSlot* data; /* null while not dimensioned */
  int32_t elementType;
  int32_t dims;
  int32_t scales[];
} qnArray;
QN_ASSERT_OFFSET(qnArray, data, 0);
QN_ASSERT_OFFSET(qnArray, elementType, 8);
QN_ASSERT_OFFSET(qnArray, dims, 12);
QN_ASSERT_OFFSET(qnArray, scales, 16);
QN_ASSERT_SIZE(qnArray, 16);

/* A vector type: a fixed count of elements of one type. */
typedef struct qnVecType {
  int32_t id; /* QN_TYPE_VECTOR */
  int32_t count;
  qnType* elementType;
} qnVecType;
QN_ASSERT_OFFSET(qnVecType, id, 0);
QN_ASSERT_OFFSET(qnVecType, count, 4);
QN_ASSERT_OFFSET(qnVecType, elementType, 8);
QN_ASSERT_SIZE(qnVecType, 16);

/* An object of a custom type; its field slots follow the header. The two
   list sentinels of a type are bare headers with a null type. */
struct qnObj {
  qnSlot* fields; /* the slots after this header; null once deleted */
  qnObj* next;
  qnObj* prev;
  qnObjType* type; /* null only in a sentinel */
  int32_t refs;
};
QN_ASSERT_OFFSET(qnObj, fields, 0);
QN_ASSERT_OFFSET(qnObj, next, 8);
QN_ASSERT_OFFSET(qnObj, prev, 16);
QN_ASSERT_OFFSET(qnObj, type, 24);
QN_ASSERT_OFFSET(qnObj, refs, 32);
QN_ASSERT_SIZE(qnObj, 40);

/* A custom type. Both sentinels start with next and prev pointing to
   themselves. fieldTypes[i] is the type record of field i. */
struct qnObjType {
  int32_t id; /* QN_TYPE_CUSTOM */
  qnObj usedList;
  qnObj freeList;
  int32_t fieldCount;
  qnType* fieldTypes[];
};
QN_ASSERT_OFFSET(qnObjType, id, 0);
QN_ASSERT_OFFSET(qnObjType, usedList, 8);
QN_ASSERT_OFFSET(qnObjType, freeList, 48);
QN_ASSERT_OFFSET(qnObjType, fieldCount, 88);
QN_ASSERT_OFFSET(qnObjType, fieldTypes, 96);
QN_ASSERT_SIZE(qnObjType, 96);

/* The initialiser of a type's sentinel, for a type record named `t` and
   its list `list`: QN_SENTINEL(t, usedList). */
#define QN_SENTINEL(t, list) { 0, &(t).list, &(t).list, 0, 0 }

/* Data statements: a sequence of records ending with one of type 0. */
enum { QN_DATA_END = 0 };
typedef struct qnData {
  int32_t type; /* 0 end, QN_TYPE_INT, QN_TYPE_FLOAT or QN_TYPE_CSTRING */
  union {
    int32_t i;
    float f;
    const char* text;
  } value;
} qnData;
QN_ASSERT_OFFSET(qnData, type, 0);
QN_ASSERT_OFFSET(qnData, value, 8);
QN_ASSERT_OFFSET(qnData, value.i, 8);
QN_ASSERT_OFFSET(qnData, value.f, 8);
QN_ASSERT_OFFSET(qnData, value.text, 8);
QN_ASSERT_SIZE(qnData, 16);

#endif
