// Dynamic arrays of 64-byte matrices {+0 byte without content, +4 first, +8
// last, +12 end of storage}: the skin palettes of the location scenes and
// the node matrices of the packed models. Matrices are plain bytes: copying,
// assigning and moving one is a 64-byte copy, and nothing is released when
// one is destroyed.
#include "core/engine/guest_vectors.h"
#include "scene/location_scenes/location_scene_records.h"
#include "velra_pch.h"

using namespace velra::game::location_scenes;
using namespace velra::game::engine;

namespace {

using guest::r32;

constexpr uint32_t kMatrixSize = 64;
constexpr uint32_t kMatrixLimit = 0x03FFFFFF;

void copy_matrix(PPCContext&, uint8_t* base, uint32_t to, uint32_t from) {
  guest::copy_guest(base, to, from, kMatrixSize);
}

void move_matrix(uint8_t* base, uint32_t to, uint32_t from) {
  guest::copy_guest(base, to, from, kMatrixSize);
}

constexpr VectorElement kMatrixElement{
    kMatrixSize, kMatrixLimit, [](PPCContext& c, uint8_t* b) { sub_825CCD50(c, b); },
    copy_matrix, copy_matrix,  move_matrix,
    move_matrix, nullptr};

}  // namespace

// ---- Matrix at index r4 of array r3, r3 = its address; an index past the
// end ends the program with the out-of-range error.
PPC_FUNC_IMPL(__imp__sub_825CBE50) { vector_access(ctx, base, kMatrixElement); }

// ---- Resize a matrix array: r3 = array, r4 = new count, then the fill
// matrix by value (bytes 0..47 in r5..r10, bytes 48..63 in the caller's
// doublewords at r1 + 80 and r1 + 88). Appends copies of the matrix at the
// end up to the new count or erases the entries beyond it; the capacity is
// kept when shrinking.
PPC_FUNC_IMPL(__imp__sub_825CC170) {
  const uint32_t array = r32(ctx.r3), count = r32(ctx.r4);
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t value = frame.local(0x60);
  for (uint32_t k = 0; k < 6; ++k) guest::store_u64(base, value + 8 * k, (&ctx.r5)[k]);
  // The caller's parameter area lies above this frame.
  const uint32_t caller_sp = guest::load_u32(base, frame.sp());
  guest::store_u64(base, value + 48, guest::load_u64(base, caller_sp + 80));
  guest::store_u64(base, value + 56, guest::load_u64(base, caller_sp + 88));

  const auto& a = guest::at<GuestVector>(base, array);
  const uint32_t first = a.first, last = a.last;
  const uint32_t size = (last - first) / kMatrixSize;
  if (size < count) {
    ctx.r3 = array;
    ctx.r4 = vector_iterator(array, last);
    ctx.r5 = count - size;
    ctx.r6 = value;
    sub_825CC860(ctx, base);
  } else if (count < size) {
    ctx.r3 = frame.local(0x50);
    ctx.r4 = array;
    ctx.r5 = vector_iterator(array, first + kMatrixSize * count);
    ctx.r6 = vector_iterator(array, last);
    sub_825CC2C0(ctx, base);
  }
}

// ---- Erase the matrices [r5, r6) of array r4; the iterator at r3 takes r5,
// r3 = its address.
PPC_FUNC_IMPL(__imp__sub_825CC2C0) { vector_erase(ctx, base, kMatrixElement); }

// ---- Insert r5 copies of the matrix at r6 before iterator r4 of array r3.
PPC_FUNC_IMPL(__imp__sub_825CC860) { vector_insert(ctx, base, kMatrixElement); }

// ---- Storage for r4 matrices, r3 = its address.
PPC_FUNC_IMPL(__imp__sub_825CCD50) { vector_allocate(ctx, base, kMatrixElement); }
