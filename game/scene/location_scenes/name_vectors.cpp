// Vectors of 28-byte text strings: the node name lists of the location
// scenes' node hierarchy classes. Strings are copied by value, moved by
// swapping their 28 bytes (a moved-into string starts empty) and release
// their heap text when destroyed.
#include "core/engine/guest_vectors.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/text_strings.h"
#include "velra_pch.h"

using namespace velra::game::location_scenes;
using namespace velra::game::engine;

namespace {

using guest::r32;

constexpr uint32_t kNameLimit = 0x09249249;

void copy_name(PPCContext& ctx, uint8_t* base, uint32_t to, uint32_t from) {
  construct_text(ctx, base, to, text_of(base, from), guest::load_u32(base, from + kTextLength));
}

void assign_name(PPCContext& ctx, uint8_t* base, uint32_t to, uint32_t from) {
  if (to != from) {
    assign_text(ctx, base, to, text_of(base, from), guest::load_u32(base, from + kTextLength));
  }
}

void swap_names(uint8_t* base, uint32_t a, uint32_t b) {
  for (uint32_t offset = 0; offset < kTextStringSize; offset += 4) {
    const uint32_t word = guest::load_u32(base, a + offset);
    guest::store_u32(base, a + offset, guest::load_u32(base, b + offset));
    guest::store_u32(base, b + offset, word);
  }
}

void move_name(uint8_t* base, uint32_t to, uint32_t from) {
  guest::store_u32(base, to, 0);
  make_empty_text(base, to);
  swap_names(base, to, from);
}

constexpr VectorElement kNameElement{
    kTextStringSize, kNameLimit,  [](PPCContext& c, uint8_t* b) { sub_825CC7E8(c, b); },
    copy_name,       assign_name, move_name,
    swap_names,      destroy_text};

}  // namespace

// ---- Name at index r4 of name list r3, r3 = its address; an index past
// the end ends the program with the out-of-range error.
PPC_FUNC_IMPL(__imp__sub_825CBBC8) { vector_access(ctx, base, kNameElement); }

// ---- Append a copy of string r4 to name list r3: built in place while the
// storage has room, else inserted at the end (which grows the storage).
PPC_FUNC_IMPL(__imp__sub_825CBCE0) {
  vector_push_back(ctx, base, kNameElement, [](PPCContext& c, uint8_t* b) { sub_825CBF08(c, b); });
}

// ---- Clear name list r3: erases all its names, keeping the storage.
PPC_FUNC_IMPL(__imp__sub_825CBDE8) {
  const uint32_t vector = r32(ctx.r3);
  const auto& v = guest::at<GuestVector>(base, vector);
  const uint32_t first = v.first, last = v.last;
  guest::Frame frame(ctx, base, 0x70);
  ctx.r3 = frame.local(0x50);
  ctx.r4 = vector;
  ctx.r5 = vector_iterator(vector, first);
  ctx.r6 = vector_iterator(vector, last);
  sub_825CC010(ctx, base);
}

// ---- Insert one copy of string r6 before iterator r5 of name list r4; the
// iterator at r3 takes the new name, r3 = its address.
PPC_FUNC_IMPL(__imp__sub_825CBF08) {
  vector_insert_one(ctx, base, [](PPCContext& c, uint8_t* b) { sub_825CC448(c, b); });
}

// ---- Erase the names [r5, r6) of name list r4; the iterator at r3 takes
// r5, r3 = its address.
PPC_FUNC_IMPL(__imp__sub_825CC010) { vector_erase(ctx, base, kNameElement); }

// ---- Construct r5 copies of string r6 in raw storage at r4 (a destination
// of 0 is skipped); r3 = r4 + 28 x r5.
PPC_FUNC_IMPL(__imp__sub_825CC0F0) {
  const uint32_t to = r32(ctx.r4), count = r32(ctx.r5), string = r32(ctx.r6);
  if (to != 0) {
    for (uint32_t i = 0; i < count; ++i) copy_name(ctx, base, to + kTextStringSize * i, string);
  }
  ctx.r3 = to + kTextStringSize * count;
}

// ---- Destroy the names [r4, r5): heap texts are released, each string is
// left empty.
PPC_FUNC_IMPL(__imp__sub_825CC3E8) {
  const uint32_t last = r32(ctx.r5);
  for (uint32_t e = r32(ctx.r4); e < last; e += kTextStringSize) destroy_text(ctx, base, e);
}

// ---- Insert r5 copies of string r6 before iterator r4 of name list r3.
PPC_FUNC_IMPL(__imp__sub_825CC448) { vector_insert(ctx, base, kNameElement); }

// ---- Storage for r4 names, r3 = its address.
PPC_FUNC_IMPL(__imp__sub_825CC7E8) { vector_allocate(ctx, base, kNameElement); }

// ---- Move the names [r3, r4) back to the range ending at r5 by swapping,
// from the last name down; r3 = the start of the destination.
PPC_FUNC_IMPL(__imp__sub_825CCDC8) {
  const uint32_t first = r32(ctx.r3);
  uint32_t e = r32(ctx.r4), out = r32(ctx.r5);
  while (e > first) {
    e -= kTextStringSize;
    out -= kTextStringSize;
    swap_names(base, out, e);
  }
  ctx.r3 = out;
}

// ---- Move the names [r4, r5) into raw storage at r6: each destination
// starts empty and swaps with its source; r3 = the end of the destination.
PPC_FUNC_IMPL(__imp__sub_825CCEB0) { vector_move_range(ctx, base, kNameElement); }
