/* A shared library for CallDLL: procedures over the in and out banks. */
#include <stdint.h>

static int32_t calls;

/* Writes the sum of the in bytes into the first 4 out bytes; the result
   tells the sizes and whether the pointers were null. */
int32_t sum_bytes(void* in, int32_t in_size, void* out, int32_t out_size) {
  int32_t sum = 0;
  for (int32_t i = 0; i < in_size; ++i) sum += ((const uint8_t*)in)[i];
  if (out_size >= 4) *(int32_t*)out = sum;
  return in_size * 1000 + out_size + (in ? 0 : 100000000) + (out ? 0 : 200000000);
}

/* Counts its calls: state that lives while the library stays loaded. */
int32_t count_calls(void* in, int32_t in_size, void* out, int32_t out_size) { return ++calls; }
