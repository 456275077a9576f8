// The engine of the online screens' one-line methods (screen_methods.csv).
#include "online/lobby_screens/screen_methods.h"

namespace velra::game::online {

// Carries out one table row as a guest method: the row's kind selects a store, a load, a fixed
// answer or a call, with arguments and result passed in the registers of ctx. Kinds that never
// assign ctx.r3 leave the incoming address there, or whatever the called routine puts in it.
void screen_method(PPCContext& ctx, uint8_t* base, const ScreenMethodRow& row) {
  const uint32_t r3 = guest::r32(ctx.r3);
  switch (row.kind) {
    case ScreenMethod::set_byte:
      // Only the low byte of value is kept, so 0x101 would store 1.
      guest::store_u8(base, r3 + row.offset, static_cast<uint8_t>(row.value));
      return;
    case ScreenMethod::load_word: ctx.r3 = guest::load_u32(base, r3 + row.offset); return;
    case ScreenMethod::member: ctx.r3 = r3 + row.offset; return;
    case ScreenMethod::constant: ctx.r3 = row.value; return;
    case ScreenMethod::answer_word:
      guest::store_u32(base, guest::r32(ctx.r4), row.value);
      ctx.r3 = row.result;
      return;
    case ScreenMethod::describe_word:
      guest::store_u32(base, r3, guest::load_u32(base, guest::r32(ctx.r4) + row.offset));
      return;
    case ScreenMethod::describe_value: guest::store_u32(base, r3, row.value); return;
    case ScreenMethod::forward:
      // Here offset is a slot index, not a byte distance; the object's first word gives the method
      // table, and ctx.r3 still holds the object for the callee.
      guest::call_table_slot(ctx, base, guest::load_u32(base, r3), row.offset);
      return;
    case ScreenMethod::forward_with_r4:
      ctx.r4 = row.value;
      guest::call_table_slot(ctx, base, guest::load_u32(base, r3), row.offset);
      return;
    case ScreenMethod::call_word:
      guest::call_indirect(ctx, base, guest::load_u32(base, r3 + row.offset));
      return;
  }
}

}  // namespace velra::game::online
