// Short methods of this area's object classes, reached only through their
// class tables: the size, build-in-place and copy of the 112-byte parameter
// block, setters that store their arguments into fields of the object, and a
// few that clear a vector, forward a call or set a pointer with a default.
#include "guest.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kParamBlockClass = 0x823BFCF0;
constexpr uint32_t kParamBlockSize = 112;
constexpr uint32_t kDefaultRecord = 0x82E2DB40;  // the pointer a 0 argument stands for
constexpr uint32_t kZeroFloat = 0x823E9434;      // c0

// Four zero words at the 16-byte line of `address`, as a vector store does.
void clear_vector(uint8_t* base, uint32_t address) {
  guest::fill_guest(base, address & ~0xFu, 0, 16);
}

// Four floats stored as one vector at the 16-byte line of `address`.
void store_vector(uint8_t* base, uint32_t address, float a, float b, float c, float d) {
  const uint32_t line = address & ~0xFu;
  guest::store_f32(base, line, a);
  guest::store_f32(base, line + 4, b);
  guest::store_f32(base, line + 8, c);
  guest::store_f32(base, line + 12, d);
}

}  // namespace

// Clears the vector at r4 and hands on to the object's method +8 with the
// remaining arguments moved down (r4 = r5, r5 = r6, r6 = r7); r3 is that
// method's result.
PPC_FUNC_IMPL(__imp__sub_825BABB0) {
  clear_vector(base, guest::r32(ctx.r4));
  ctx.r4 = ctx.r5;
  ctx.r5 = ctx.r6;
  ctx.r6 = ctx.r7;
  guest::call_virtual(ctx, base, guest::r32(ctx.r3), 8 / 4);
}

// Asks the object r4 (its method +24) to work on the object r3, with a
// 16-byte result area of this frame that is then dropped; returns r3.
PPC_FUNC_IMPL(__imp__sub_825BAC60) {
  const uint32_t self = guest::r32(ctx.r3);
  const uint32_t other = guest::r32(ctx.r4);
  guest::Frame frame(ctx, base, 0x70);
  ctx.r3 = frame.local(0x50);
  ctx.r4 = other;
  ctx.r5 = self;
  guest::call_table_slot(ctx, base, guest::load_u32(base, other), 24 / 4);
  ctx.r3 = self;
}

// Clears the vector at r3; r3 is left as it is.
PPC_FUNC_IMPL(__imp__sub_825BACA8) { clear_vector(base, guest::r32(ctx.r3)); }

// The size of a parameter block: r3 = 112.
PPC_FUNC_IMPL(__imp__sub_825BACB8) { ctx.r3 = kParamBlockSize; }

// Builds a parameter block in place at r4 (class and +0x10 = 1) when r4 is
// not 0; returns r3 = r4.
PPC_FUNC_IMPL(__imp__sub_825BACC0) {
  const uint32_t block = guest::r32(ctx.r4);
  if (block != 0) {
    guest::store_u32(base, block, kParamBlockClass);
    guest::store_u32(base, block + 0x10, 1);
  }
  ctx.r3 = block;
}

// Copies a parameter block's contents from r4 to r3: the word +0x10 and the
// 80-byte body at +0x20 (the class and the other header words stay).
PPC_FUNC_IMPL(__imp__sub_825BACF0) {
  const uint32_t dest = guest::r32(ctx.r3);
  const uint32_t src = guest::r32(ctx.r4);
  guest::store_u32(base, dest + 0x10, guest::load_u32(base, src + 0x10));
  for (uint32_t offset = 0x20; offset < 0x70; offset += 8) {
    guest::store_u64(base, dest + offset, guest::load_u64(base, src + offset));
  }
}

// Sets the object's pointer +0x10 to r4, or to the default record when r4 is 0.
PPC_FUNC_IMPL(__imp__sub_825BAD20) {
  const uint32_t value = guest::r32(ctx.r4);
  guest::store_u32(base, guest::r32(ctx.r3) + 0x10, value != 0 ? value : kDefaultRecord);
}

// Setter: +0x14 = r4, +0x18 = r6, +0x28 = r5, +0x2C = r7, +0x54 = f1.
PPC_FUNC_IMPL(__imp__sub_825BAD40) {
  const uint32_t object = guest::r32(ctx.r3);
  guest::store_u32(base, object + 0x14, guest::r32(ctx.r4));
  guest::store_u32(base, object + 0x18, guest::r32(ctx.r6));
  guest::store_u32(base, object + 0x28, guest::r32(ctx.r5));
  guest::store_u32(base, object + 0x2C, guest::r32(ctx.r7));
  guest::store_f32(base, object + 0x54, static_cast<float>(ctx.f1));
}

// Setter: +0x60 = r4, +0x64 = r6, +0x68 = r5, +0x6C = r7.
PPC_FUNC_IMPL(__imp__sub_825BAD58) {
  const uint32_t object = guest::r32(ctx.r3);
  guest::store_u32(base, object + 0x60, guest::r32(ctx.r4));
  guest::store_u32(base, object + 0x64, guest::r32(ctx.r6));
  guest::store_u32(base, object + 0x68, guest::r32(ctx.r5));
  guest::store_u32(base, object + 0x6C, guest::r32(ctx.r7));
}

// Setter of a strided range: r4 = base address, r10 = stride in words, the
// stack word after r10 = n; +0x1C base, +0x20 end (base + 4 x r10 x n),
// +0x30 (f1, c0, f3, c0), +0x40 (f2, c0, f4, c0), +0x50 f5, +0x58 r10, +0x5C n.
PPC_FUNC_IMPL(__imp__sub_825BAD70) {
  const uint32_t object = guest::r32(ctx.r3);
  const uint32_t start = guest::r32(ctx.r4);
  const uint32_t stride = guest::r32(ctx.r10);
  const uint32_t n = guest::stack_arg<uint32_t>(ctx, base, 8);
  const float c0 = guest::load_f32(base, kZeroFloat);
  guest::store_u32(base, object + 0x1C, start);
  guest::store_u32(base, object + 0x20, start + 4 * (stride * n));
  store_vector(base, object + 0x30, static_cast<float>(ctx.f1), c0, static_cast<float>(ctx.f3), c0);
  store_vector(base, object + 0x40, static_cast<float>(ctx.f2), c0, static_cast<float>(ctx.f4), c0);
  guest::store_f32(base, object + 0x50, static_cast<float>(ctx.f5));
  guest::store_u32(base, object + 0x58, stride);
  guest::store_u32(base, object + 0x5C, n);
}
