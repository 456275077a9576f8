// guest::fma written in line for hot loops.
#pragma once

#include "guest.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace guest {

// The same result as guest::fma bit for bit: where the processor fuses, the
// very instruction and operand roles of detail::fma_by_processor, but placed
// in the caller's own code, so an inner loop does not pay a call per fused
// step (a function built for the fused instructions cannot be inlined into
// one that is not).
inline float fma_inline(float a, float b, float c) {
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
  if (detail::processor_has_fma) {
    __asm__("vfmadd132ss %[b], %[c], %[a]" : [a] "+x"(a) : [b] "x"(b), [c] "x"(c));
    return a;
  }
#endif
  return detail::fma_without_processor(a, b, c);
}
#if defined(__x86_64__) || defined(__i386__)
// Four lanes of fma_inline at once: lane i is fma_inline(a[i], b[i], c[i]).
inline __m128 fma_inline(__m128 a, __m128 b, __m128 c) {
#if defined(__GNUC__)
  if (detail::processor_has_fma) {
    __asm__("vfmadd132ps %[b], %[c], %[a]" : [a] "+x"(a) : [b] "x"(b), [c] "x"(c));
    return a;
  }
#endif
  alignas(16) float x[4], y[4], z[4];
  _mm_store_ps(x, a);
  _mm_store_ps(y, b);
  _mm_store_ps(z, c);
  for (int l = 0; l < 4; ++l) x[l] = detail::fma_without_processor(x[l], y[l], z[l]);
  return _mm_load_ps(x);
}
#endif
// The same as a policy type for code templated on its fused step.
struct InlineFma {
  static float fma(float a, float b, float c) { return fma_inline(a, b, c); }
};

}  // namespace guest
