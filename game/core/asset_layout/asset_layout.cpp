// Creation of the asset memory layout, the layout builder that cuts the pool
// for each mode, and the mode switch every activity calls. The switch builds
// the new cut on a copy, lets the release pass unload what moves or shrinks,
// and only then publishes the copy; the pool is allocated once, at the size
// of the largest cut, and nothing is ever freed.
#include "core/asset_layout/asset_layout.h"

#include <algorithm>
#include <vector>

using namespace velra::game;
using namespace velra::game::layout;

namespace {

// Works out where each mode's buffers lie by running a list of placement steps over a cursor, and
// stores the addresses in a layout structure in guest memory. The same builder serves twice:
// creation runs it with the cursor at 0 to measure each mode, and a mode switch runs it from the
// pool's base to get real addresses. Counts in the layout record how far each table is filled, so
// a later step in a list extends a table instead of restarting it. Creation has to come first,
// because a switch copies the live layout and relies on its pool base.
uint32_t rd(uint8_t* base, uint32_t l, uint32_t o) { return guest::load_u32(base, l + o); }
void wr(uint8_t* base, uint32_t l, uint32_t o, uint32_t v) { guest::store_u32(base, l + o, v); }

uint32_t allocate_physical(PPCContext& ctx, uint8_t* base, uint32_t size) {
  ctx.r3 = size;
  ctx.r4 = 0xFFFFFFFFu;
  ctx.r5 = 0x1000;
  ctx.r6 = 4;
  sub_827824C8(ctx, base);
  return r32(ctx.r3);
}
// Takes the size in r4 with r3 zero, whereas allocate_physical passes it in r3; both return the
// address in r3 and overwrite r3 to r6.
uint32_t allocate_virtual(PPCContext& ctx, uint8_t* base, uint32_t size) {
  ctx.r3 = 0;
  ctx.r4 = size;
  ctx.r5 = 0x1000;
  ctx.r6 = 4;
  sub_82782168(ctx, base);
  return r32(ctx.r3);
}

// Cursor held in a guest word; each placement puts a buffer at it.
struct Cursor {
  uint8_t* base;
  // Address of the guest word that holds the position, not the position itself. Translated
  // routines given the same address carry on where take() stopped.
  uint32_t address;
  // Nothing is rounded here, so a buffer's alignment rests on the sizes placed before it: 0xBB000,
  // for one, is only a multiple of 0x1000.
  uint32_t take(uint32_t size) {
    const uint32_t at = guest::load_u32(base, address);
    guest::store_u32(base, address, at + size);
    return at;
  }
};

// Cuts one character set record (0x1C50000 bytes) at the cursor.
void cut_set_record(uint8_t* base, uint32_t record, Cursor& c) {
  // Listed in placement order, not field order. From a cursor of 0, word 16 gets 0, word 0 gets
  // 0xF00000 and word 8 gets 0xF10000. The sizes must keep adding up to 0x1C50000, the exact
  // amount sub_82507EB8 allocates for record 0.
  static constexpr std::pair<uint32_t, uint32_t> kParts[] = {
      {16, 0xF00000}, {0, 0x10000}, {8, 0x240000}, {4, 0x200000}, {28, 0x800000}, {32, 0x100000}};
  for (const auto& [offset, size] : kParts) guest::store_u32(base, record + offset, c.take(size));
}

// Fills entries from the stored count to n - 1, so T 1 followed by T 2 adds only entry 1. A small
// entry takes 0x2E00000 bytes and a large one 0x5000000. Sizes aren't stored per entry; the one
// large flag stands for the whole table.
void place_two_slot(uint8_t* base, uint32_t l, Cursor& c, uint32_t n, bool large) {
  for (uint32_t k = rd(base, l, kTwoSlotCount); k < n; ++k) {
    const uint32_t e = l + kTwoSlot + 12 * k;
    guest::store_u32(base, e + 0, c.take(large ? 0x800000 : 0x400000));
    guest::store_u32(base, e + 8, c.take(large ? 0x4400000 : 0x2600000));
    guest::store_u32(base, e + 4, c.take(0x400000));
  }
  wr(base, l, kTwoSlotCount, n);
  wr(base, l, kTwoSlotLarge, large ? 1 : 0);
}

// Leaves the count alone, so it can also place an entry a second time. Word 4 of the entry isn't
// written and keeps the builder's zero.
void place_seventeen_entry(uint8_t* base, uint32_t l, Cursor& c, uint32_t k, bool large) {
  const uint32_t e = l + kSeventeenSlot + 12 * k;
  guest::store_u32(base, e + 8, c.take(large ? 0x800000 : 0x200000));
  guest::store_u32(base, e + 0, c.take(large ? 0x100000 : 0x40000));
}

void place_seventeen(uint8_t* base, uint32_t l, Cursor& c, uint32_t n, bool large) {
  for (uint32_t k = rd(base, l, kSeventeenCount); k < n; ++k)
    place_seventeen_entry(base, l, c, k, large);
  wr(base, l, kSeventeenCount, n);
  wr(base, l, kSeventeenLarge, large ? 1 : 0);
}

// Unlike the slot tables, a region stores its sizes: two addresses, then the two lengths. It
// consumes data + 0x10000 bytes.
void place_region(uint8_t* base, uint32_t l, Cursor& c, uint32_t n, uint32_t data) {
  const uint32_t r = l + region(n);
  guest::store_u32(base, r + 0, c.take(data));
  guest::store_u32(base, r + 4, c.take(0x10000));
  guest::store_u32(base, r + 8, data);
  guest::store_u32(base, r + 12, 0x10000);
}

// Large widens region 1 alone. With n = 2 this also fills region 2, which sub_82509E18 uses as its
// first, so the modes that run R 2 have no C step.
void place_first_regions(uint8_t* base, uint32_t l, Cursor& c, uint32_t n, bool large) {
  for (uint32_t k = rd(base, l, kRegion1Count); k < n; ++k) {
    place_region(base, l, c, 1 + k, (large && k == 0) ? 0x500000 : 0x180000);
  }
  wr(base, l, kRegion1Count, n);
  wr(base, l, kRegion1Large, large ? 1 : 0);
}

// Passes the cursor word's address, so the routine's placements and those made through a Cursor
// advance one shared position.
void call_cursor_routine(PPCContext& ctx, uint8_t* base, void (*fn)(PPCContext&, uint8_t*),
                         uint32_t l, uint32_t cursor, uint32_t r5, uint32_t r6 = 0) {
  ctx.r3 = l;
  ctx.r4 = cursor;
  ctx.r5 = r5;
  ctx.r6 = r6;
  fn(ctx, base);
}

// One placement step of the mode table.
enum class Op : uint8_t { T, TL, P, S, O, OL, R, RL, C, CL, Q, X, K, W, Entry16Again };
struct Step {
  Op op;
  // For tables this is the total to reach, not the number to add. Q, X, K and C ignore it, and W's
  // offset is in bytes from the layout's start.
  uint32_t n;  // count, or the word offset of W
  uint32_t size = 0;
};

// The placement steps of each mode 0..18.
const std::vector<Step>& mode_steps(uint32_t mode) {
  using enum Op;
  // Step order decides the addresses. Every mode except 1 opens with T 1, P 1, so two-slot entry 0
  // lies at the pool base and region 10 at base + 0x2E00000 in all of them; reordering those steps
  // would make these buffers move on a switch.
  static const std::vector<Step> kModes[19] = {
      /* 0 */ {{T, 1},
               {P, 1},
               {S, 4},
               {W, 520, 0x400000},
               {O, 17},
               {Entry16Again, 16},
               {W, 500, 0x100000},
               {R, 1},
               {C, 0}},
      /* 1 */
      {{S, 4},
       {TL, 1},
       {W, 520, 0x400000},
       {Q, 4},
       {W, 540, 0x1100000},
       {W, 536, 0x10000},
       {RL, 1},
       {C, 0},
       {P, 1},
       {X, 4}},
      /* 2 */ {{T, 1}, {P, 1}, {S, 4}, {W, 520, 0x400000}, {O, 17}, {R, 1}, {C, 0}},
      /* 3 */ {{T, 1}, {P, 1}, {S, 4}, {W, 520, 0x400000}, {O, 17}, {R, 1}, {C, 0}},
      /* 4 */ {{T, 1}, {P, 1}, {S, 4}, {W, 520, 0x400000}, {O, 17}, {R, 1}, {C, 0}},
      /* 5 */ {{T, 1}, {P, 1}, {S, 4}, {W, 520, 0x400000}, {O, 17}, {R, 1}, {C, 0}},
      /* 6 */ {{T, 1}, {P, 1}, {S, 4}, {W, 520, 0x400000}, {O, 17}, {R, 1}, {C, 0}},
      /* 7 */
      {{T, 1},
       {P, 1},
       {T, 2},
       {OL, 1},
       {S, 2},
       {W, 520, 0x400000},
       {R, 1},
       {CL, 0},
       {P, 2},
       {W, 508, 0x3000000}},
      /* 8 */ {{T, 1}, {P, 1}, {T, 2}, {OL, 13}, {P, 2}, {W, 508, 0x400000}, {W, 520, 0x400000}},
      /* 9 */
      {{T, 1},
       {P, 1},
       {T, 2},
       {P, 2},
       {S, 2},
       {W, 520, 0x400000},
       {S, 4},
       {R, 2},
       {O, 10},
       {W, 508, 0x800000}},
      /* 10 */ {{T, 1}, {P, 1}, {T, 2}, {P, 2}, {W, 524, 0x1E00000}, {W, 528, 0x1400000}},
      /* 11 */
      {{T, 1},
       {P, 1},
       {T, 2},
       {P, 2},
       {S, 2},
       {W, 520, 0x400000},
       {S, 4},
       {R, 2},
       {O, 10},
       {W, 508, 0x800000}},
      /* 12 */
      {{T, 1},
       {P, 1},
       {T, 2},
       {P, 2},
       {K, 0},
       {W, 1472, 0xC10000},
       {W, 1496, 0x1A0000},
       {R, 1},
       {C, 0}},
      /* 13 */
      {{T, 1}, {P, 1}, {S, 2}, {OL, 9}, {W, 520, 0x400000}, {R, 1}, {C, 0}, {W, 508, 0x800000}},
      /* 14 */
      {{T, 1},
       {P, 1},
       {T, 2},
       {P, 2},
       {S, 2},
       {W, 520, 0x400000},
       {S, 4},
       {R, 2},
       {O, 10},
       {W, 508, 0x800000}},
      /* 15 */
      {{T, 1},
       {P, 1},
       {T, 2},
       {P, 2},
       {S, 2},
       {W, 520, 0x400000},
       {R, 1},
       {OL, 5},
       {W, 512, 0x2900000},
       {W, 508, 0x400000}},
      /* 16 */ {{T, 1}, {P, 1}, {T, 2}, {O, 12}, {W, 508, 0x800000}, {P, 2}},
      /* 17 */
      {{T, 1},
       {P, 1},
       {W, 520, 0x400000},
       {W, 524, 0x1E00000},
       {W, 528, 0x1400000},
       {W, 512, 0x7670000}},
      /* 18 */ {{T, 1}, {P, 1}, {T, 2}, {O, 17}, {R, 1}, {C, 0}, {P, 2}, {W, 508, 0x400000}},
  };
  return kModes[mode];
}

}  // namespace

// Creates the layout once: everything zero, then the pool and the persistent
// buffers.
PPC_FUNC_IMPL(__imp__sub_82507DE0) {
  // The clear must precede every store, including those in sub_82507EB8, or it would wipe the
  // addresses just allocated.
  ctx.r3 = kLayout;
  ctx.r4 = 0;
  ctx.r5 = kLayoutSize;
  sub_829F0480(ctx, base);
  sub_82507EB8(ctx, base);
  wr(base, kLayout, 12, allocate_physical(ctx, base, 0x2400000));
  wr(base, kLayout, 1468, allocate_virtual(ctx, base, 0x50000));
  wr(base, kLayout, 584, allocate_physical(ctx, base, 0x200000));
  wr(base, kLayout, 588, allocate_physical(ctx, base, 0x10000));
  wr(base, kLayout, 592, 0x200000);
  wr(base, kLayout, 596, 0x10000);
  wr(base, kLayout, 504, allocate_physical(ctx, base, 0xE80000));
}

// Set record 0, three persistent buffers and the pool sized for the largest
// mode; then mode 255.
PPC_FUNC_IMPL(__imp__sub_82507EB8) {
  guest::Frame frame(ctx, base, 0x6A0);
  const uint32_t scratch = frame.local(0x60);
  const uint32_t cursor = frame.local(0x50);

  // Record 0 gets its own allocation outside the pool, which is why the builder starts the set
  // count at 1.
  guest::store_u32(base, cursor, allocate_physical(ctx, base, 0x1C50000));
  Cursor set0{base, cursor};
  cut_set_record(base, kLayout + kSetRecords, set0);
  wr(base, kLayout, 516, allocate_physical(ctx, base, 0x100000));
  wr(base, kLayout, 4, allocate_virtual(ctx, base, 0x20000));
  wr(base, kLayout, 8, allocate_virtual(ctx, base, 0x500000));

  uint32_t largest = 0;
  for (uint32_t mode = 0; mode < 20; ++mode) {
    // Starting at 0 makes the final cursor equal the mode's size; mode 17, for example, ends at
    // 0xDC00000. The addresses left in scratch are meaningless. Mode 19 places nothing and so
    // leaves the maximum unchanged.
    guest::store_u32(base, cursor, 0);
    call_cursor_routine(ctx, base, sub_82508050, scratch, cursor, mode);
    largest = std::max(largest, guest::load_u32(base, cursor));
  }
  wr(base, kLayout, kPoolSize, largest);
  wr(base, kLayout, kPoolBase, allocate_physical(ctx, base, largest));
  // The clear left the mode word at 0, so without this switch a first request for mode 0 would
  // match it and return with nothing placed. Pool base and size must already be stored, as the
  // switch copies them.
  ctx.r3 = kModeNone;
  sub_82507FC8(ctx, base);
}

// The layout mode switch: r3 = mode.
PPC_FUNC_IMPL(__imp__sub_82507FC8) {
  const uint32_t mode = r32(ctx.r3);
  if (rd(base, kLayout, kMode) == mode) return;
  guest::Frame frame(ctx, base, 0x6A0);
  const uint32_t copy = frame.local(0x60);
  const uint32_t cursor = frame.local(0x50);
  // Starting from a full copy carries over the persistent buffers, which the builder doesn't
  // reset.
  ctx.r3 = copy;
  ctx.r4 = kLayout;
  ctx.r5 = kLayoutSize;
  sub_829EFE60(ctx, base);
  guest::store_u32(base, cursor, rd(base, copy, kPoolBase));
  call_cursor_routine(ctx, base, sub_82508050, copy, cursor, mode);
  // This must run before the copy back, while the live layout still holds the old addresses.
  ctx.r3 = copy;
  sub_825099F0(ctx, base);
  ctx.r3 = kLayout;
  ctx.r4 = copy;
  ctx.r5 = kLayoutSize;
  sub_829EFE60(ctx, base);
}

// Layout builder: r3 = layout, r4 = cursor word, r5 = mode.
PPC_FUNC_IMPL(__imp__sub_82508050) {
  const uint32_t l = r32(ctx.r3);
  const uint32_t cursor_word = r32(ctx.r4);
  const uint32_t mode = r32(ctx.r5);
  wr(base, l, kMode, mode);
  wr(base, l, kSetCount, 1);
  // The counts are consecutive words cleared as one range, so a new count has to lie inside it.
  // Each table must restart from zero because the placement loops begin at the stored count.
  for (uint32_t o = kTwoSlotCount; o <= kRegion12Count; o += 4) wr(base, l, o, 0);
  const auto clear = [&](uint32_t offset, uint32_t size) {
    for (uint32_t i = 0; i < size; i += 4) wr(base, l, offset + i, 0);
  };
  clear(80, 192);
  clear(kTwoSlot, 24);
  clear(kSeventeenSlot, 204);
  clear(kFourPair, 32);
  clear(kStreamRegions, 240);
  clear(kSoundChannels, 612);
  clear(1472, 28);
  // 504 and 516 are left out because they hold buffers allocated once outside the pool.
  for (uint32_t o : {500u, 508u, 512u, 520u, 524u, 528u, 532u, 536u, 540u, 576u, 580u})
    wr(base, l, o, 0);
  // Also keeps the index into the 19 mode lists in range; the cursor stays where it was.
  if (mode >= 19) return;

  Cursor c{base, cursor_word};
  for (const Step& s : mode_steps(mode)) {
    switch (s.op) {
      case Op::T: place_two_slot(base, l, c, s.n, false); break;
      case Op::TL: place_two_slot(base, l, c, s.n, true); break;
      case Op::P: call_cursor_routine(ctx, base, sub_82509ED8, l, cursor_word, s.n); break;
      case Op::S: call_cursor_routine(ctx, base, sub_82509D70, l, cursor_word, s.n); break;
      case Op::O: place_seventeen(base, l, c, s.n, false); break;
      case Op::OL: place_seventeen(base, l, c, s.n, true); break;
      case Op::R: place_first_regions(base, l, c, s.n, false); break;
      case Op::RL: place_first_regions(base, l, c, s.n, true); break;
      case Op::C: call_cursor_routine(ctx, base, sub_82509E18, l, cursor_word, 0, 0); break;
      case Op::CL: call_cursor_routine(ctx, base, sub_82509E18, l, cursor_word, 0, 1); break;
      case Op::Q:
        for (uint32_t k = 0; k < 4; ++k) {
          wr(base, l, kFourPair + 8 * k + 0, c.take(0xE0000));
          wr(base, l, kFourPair + 8 * k + 4, c.take(0x180000));
        }
        wr(base, l, kFourPairCount, 4);
        break;
      case Op::X:
        for (uint32_t n = 12; n <= 15; ++n) place_region(base, l, c, n, 0x70000);
        wr(base, l, kRegion12Count, 4);
        break;
      case Op::K:
        // Sets the first word of each 36-byte channel record; the rest stay zero from the 612-byte
        // clear (17 x 36).
        for (uint32_t ch = 0; ch < 17; ++ch)
          wr(base, l, kSoundChannels + 36 * ch, c.take(0x210000));
        break;
      // An offset used here must be among those cleared above, or an address from the previous
      // mode would survive in modes that don't place it.
      case Op::W: wr(base, l, s.n, c.take(s.size)); break;
      // Gives entry 16 fresh space and overwrites its addresses. The earlier 0x240000 bytes stay
      // counted in the cursor, so everything after shifts by that much.
      case Op::Entry16Again: place_seventeen_entry(base, l, c, s.n, false); break;
    }
  }
}

// Character set records from the count up to n - 1; the count becomes n.
PPC_FUNC_IMPL(__imp__sub_82509D70) {
  const uint32_t l = r32(ctx.r3);
  Cursor c{base, r32(ctx.r4)};
  const int32_t n = static_cast<int32_t>(r32(ctx.r5));
  // The count starts at 1, so record 0 is never recut; S 2 then S 4 places record 1, then records
  // 2 and 3.
  for (int32_t i = static_cast<int32_t>(rd(base, l, kSetCount)); i < n; ++i) {
    cut_set_record(base, l + kSetRecords + 64 * static_cast<uint32_t>(i), c);
  }
  wr(base, l, kSetCount, static_cast<uint32_t>(n));
}

// Character region pairs of cast slots from the count up to 3; r6 = large.
PPC_FUNC_IMPL(__imp__sub_82509E18) {
  const uint32_t l = r32(ctx.r3);
  Cursor c{base, r32(ctx.r4)};
  const bool large = r32(ctx.r6) != 0;
  // Each pass fills regions 2 + j and 6 + j, taking 0x407000 bytes, or 0x4CC000 when large. A
  // count already at 4 places nothing.
  for (int32_t j = static_cast<int32_t>(rd(base, l, kCharRegionCount)); j < 4; ++j) {
    place_region(base, l, c, 2 + static_cast<uint32_t>(j), 0x32C000);
    place_region(base, l, c, 6 + static_cast<uint32_t>(j), large ? 0x180000 : 0xBB000);
  }
  wr(base, l, kCharRegionCount, 4);
}

// Stream regions 10 + c from the count up to n - 1; the count becomes n.
PPC_FUNC_IMPL(__imp__sub_82509ED8) {
  const uint32_t l = r32(ctx.r3);
  Cursor c{base, r32(ctx.r4)};
  const int32_t n = static_cast<int32_t>(r32(ctx.r5));
  // The mode lists go no higher than n = 2; a third region here would be number 12, which the X
  // step fills.
  for (int32_t i = static_cast<int32_t>(rd(base, l, kRegion10Count)); i < n; ++i) {
    place_region(base, l, c, 10 + static_cast<uint32_t>(i), 0x180000);
  }
  wr(base, l, kRegion10Count, static_cast<uint32_t>(n));
}
