// Interim forms of the text-string vector operations the node name lists
// use, until their own file holds them: clear, append a copy, and the
// range-checked access. Vector: +4 first, +8 last, +12 end of storage;
// text string (28 bytes): +4 inline buffer or heap text, +20 length, +24
// capacity (15 inline).
#include "velra_pch.h"

using guest::r32;

namespace {

constexpr uint32_t kString = 28;

uint32_t text_address(uint8_t* base, uint32_t s) {
  return guest::load_u32(base, s + 24) > 15 ? guest::load_u32(base, s + 4) : s + 4;
}

void copy_string(PPCContext& ctx, uint8_t* base, uint32_t to, uint32_t from) {
  const uint32_t length = guest::load_u32(base, from + 20);
  uint32_t buffer = to + 4, capacity = 15;
  if (length > 15) {
    capacity = length | 15;
    ctx.r3 = capacity + 1;
    sub_829A5078(ctx, base);
    buffer = r32(ctx.r3);
    guest::store_u32(base, to + 4, buffer);
  }
  guest::copy_guest(base, buffer, text_address(base, from), length);
  guest::store_u8(base, buffer + length, 0);
  guest::store_u32(base, to + 20, length);
  guest::store_u32(base, to + 24, capacity);
}

}  // namespace

// ---- Append a copy of text string r4 to the text-string vector r3.
PPC_FUNC_IMPL(__imp__sub_825CBCE0) {
  const uint32_t vector = r32(ctx.r3), string = r32(ctx.r4);
  const uint32_t first = guest::load_u32(base, vector + 4),
                 last = guest::load_u32(base, vector + 8);
  const uint32_t end = guest::load_u32(base, vector + 12);
  uint32_t at = last;
  if (last == end) {
    const uint32_t size = (last - first) / kString, capacity = (end - first) / kString;
    uint32_t grown = capacity + capacity / 2;
    if (grown < size + 1) grown = size + 1;
    ctx.r3 = kString * grown;
    sub_829A5078(ctx, base);
    const uint32_t storage = r32(ctx.r3);
    guest::copy_guest(base, storage, first, last - first);
    if (first != 0) {
      ctx.r3 = first;
      sub_829EE200(ctx, base);
    }
    guest::store_u32(base, vector + 4, storage);
    guest::store_u32(base, vector + 12, storage + kString * grown);
    at = storage + kString * size;
  }
  copy_string(ctx, base, at, string);
  guest::store_u32(base, vector + 8, at + kString);
}

// ---- Clear the text-string vector r3: every string releases its heap text;
// the storage is kept.
PPC_FUNC_IMPL(__imp__sub_825CBDE8) {
  const uint32_t vector = r32(ctx.r3);
  const uint32_t first = guest::load_u32(base, vector + 4),
                 last = guest::load_u32(base, vector + 8);
  for (uint32_t s = first; s < last; s += kString) {
    if (guest::load_u32(base, s + 24) > 15) {
      ctx.r3 = guest::load_u32(base, s + 4);
      sub_829EE200(ctx, base);
    }
  }
  guest::store_u32(base, vector + 8, first);
}

// ---- Element r4 of the text-string vector r3; an index past the end raises
// the out-of-range error.
PPC_FUNC_IMPL(__imp__sub_825CBBC8) {
  const uint32_t vector = r32(ctx.r3), index = r32(ctx.r4);
  const uint32_t first = guest::load_u32(base, vector + 4),
                 last = guest::load_u32(base, vector + 8);
  if (first == 0 || index >= (last - first) / kString) {
    sub_825CC370(ctx, base);
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = first + kString * index;
}
