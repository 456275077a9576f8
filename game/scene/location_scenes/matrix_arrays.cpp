// Dynamic arrays of 64-byte matrices {+0 byte without content, +4 first, +8
// last, +12 end of storage}: the skin palettes of the location scenes and
// the node matrices of the packed models. Matrices are plain bytes: copying
// one is a 64-byte copy. Storage grows by half its capacity.
#include "velra_pch.h"

using guest::r32;

namespace {

constexpr uint32_t kMatrixSize = 64;
constexpr uint32_t kMatrixLimit = 0x03FFFFFF;
constexpr uint32_t kAssertionTrap = 22;

}  // namespace

// ---- Resize a matrix array: r3 = array, r4 = new count, then the fill
// matrix by value (bytes 0..47 in r5..r10, bytes 48..63 in the caller's
// doublewords at r1 + 80 and r1 + 88). Appends copies of the matrix up to the
// new count or erases the entries beyond it; capacity is kept when
// shrinking. An array whose range is inverted raises the assertion trap and
// is left as it is. A count past the limit raises the container length error
// and, when the raise returns, leaves the array as it is.
PPC_FUNC_IMPL(__imp__sub_825CC170) {
  const uint32_t array = r32(ctx.r3), count = r32(ctx.r4);
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t value = frame.local(0x60);
  for (uint32_t k = 0; k < 6; ++k) guest::store_u64(base, value + 8 * k, (&ctx.r5)[k]);
  // The caller's parameter area lies above this frame.
  const uint32_t caller_sp = guest::load_u32(base, frame.sp());
  guest::store_u64(base, value + 48, guest::load_u64(base, caller_sp + 80));
  guest::store_u64(base, value + 56, guest::load_u64(base, caller_sp + 88));

  const uint32_t first = guest::load_u32(base, array + 4), last = guest::load_u32(base, array + 8);
  const uint32_t end = guest::load_u32(base, array + 12);
  if (first > last) {
    guest::trap(ctx, kAssertionTrap);
    return;
  }
  const uint32_t size = (last - first) / kMatrixSize;
  if (count <= size) {
    if (count < size) guest::store_u32(base, array + 8, first + kMatrixSize * count);
    return;
  }
  const uint32_t n = count - size;
  if (kMatrixLimit - size < n) {
    sub_825CCCD8(ctx, base);
    return;
  }
  const uint32_t capacity = (end - first) / kMatrixSize;
  uint32_t storage = first;
  if (capacity < count) {
    uint32_t grown = kMatrixLimit - capacity / 2 < capacity ? 0 : capacity + capacity / 2;
    if (grown < count) grown = count;
    ctx.r3 = kMatrixSize * grown;
    sub_829A5078(ctx, base);
    storage = r32(ctx.r3);
    guest::copy_guest(base, storage, first, last - first);
    if (first != 0) {
      ctx.r3 = first;
      sub_829EE200(ctx, base);
    }
    guest::store_u32(base, array + 4, storage);
    guest::store_u32(base, array + 12, storage + kMatrixSize * grown);
  }
  for (uint32_t i = size; i < count; ++i) {
    guest::copy_guest(base, storage + kMatrixSize * i, value, kMatrixSize);
  }
  guest::store_u32(base, array + 8, storage + kMatrixSize * count);
}
