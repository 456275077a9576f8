// Engines of the data-driven exit destructors (see destructor_rows.h).
#include "init/game_globals/destructor_rows.h"
#include "velra_pch.h"

namespace velra::game::game_globals {

namespace {

// Sign-extends to the 64-bit register form of the address: 0x83C4FC80 becomes 0xFFFFFFFF83C4FC80.
uint64_t formed(uint32_t address) { return guest::sign_extend(static_cast<int32_t>(address)); }

// Adding 0x8000 rounds up when the low half is negative as a signed 16-bit offset: 0x83C4FC80
// gives 0x83C50000, from which -0x380 leads back to the address.
uint64_t high_half(uint32_t address) { return formed((address + 0x8000u) & 0xFFFF0000u); }

}  // namespace

void empty_destructor(PPCContext&, uint8_t*, const EmptyDestructorRow&) {}

void table_reset(PPCContext& ctx, uint8_t* base, const TableResetRow& row) {
  ctx.r11 = formed(row.table);
  ctx.r10 = formed(row.first);
  guest::store_u32(base, row.first, row.table);
  if (row.second != 0) {
    ctx.r10 = formed(row.second);
    guest::store_u32(base, row.second, row.table);
  }
}

void destructor_tail(PPCContext& ctx, uint8_t* base, const DestructorTailRow& row) {
  ctx.r11 = high_half(row.object);
  ctx.r3 = formed(row.object);
  row.teardown(ctx, base);
}

void destructor_array(PPCContext& ctx, uint8_t* base, const DestructorArrayRow& row) {
  const uint64_t kept30 = ctx.r30, kept31 = ctx.r31;
  {
    guest::Frame frame(ctx, base, 112);
    const uint32_t sp = frame.sp();
    // The frame receives only the low words; the full 64-bit values come back from the locals
    // after the loop.
    guest::store_u32(base, sp + 112 - 24, static_cast<uint32_t>(kept30));
    guest::store_u32(base, sp + 112 - 16, static_cast<uint32_t>(kept31));
    uint32_t element = row.first + row.count * row.size;
    // Signed, so a count of 0 starts at -1 and calls nothing; with 3 elements r30 holds 2, 1, then
    // 0 at the calls.
    for (int32_t left = static_cast<int32_t>(row.count) - 1; left >= 0; --left) {
      element -= row.size;
      ctx.r31 = formed(element);
      ctx.r30 = guest::sign_extend(left);
      ctx.r3 = ctx.r31;
      row.element(ctx, base);
    }
  }
  ctx.r30 = kept30;
  ctx.r31 = kept31;
}

}  // namespace velra::game::game_globals
