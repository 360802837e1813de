/* Records that compiled program code reads and writes directly. This header
   is shared by the runtime (C++) and by program code (C, through the
   generated program header), so both agree on every offset: each record's
   layout is pinned by static assertions below it. Natural x86-64 layout,
   8-byte pointer slots. */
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

#endif
