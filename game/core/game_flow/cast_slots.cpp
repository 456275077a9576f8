// The cast slot tables: which participant record and which local input play
// each of the four cast slots, kept in both directions (255 = unbound).
#include "core/game_flow/game_flow.h"

using namespace velra::game;
using namespace velra::game::flow;

// Reset: every slot, record and input unbound; the slots' character records
// marked present and both pair records cleared.
PPC_FUNC_IMPL(__imp__sub_82509F40) {
  for (uint32_t s = 0; s < 4; ++s) {
    guest::store_u32(base, kSlotInput + 4 * s, 255);
    guest::store_u32(base, kSlotActive + 4 * s, 0);
    guest::store_u32(base, kSlotRecord + 4 * s, 255);
  }
  for (uint32_t r = 0; r < 9; ++r) guest::store_u32(base, kRecordSlot + 4 * r, 255);
  for (uint32_t i = 0; i < 4; ++i) guest::store_u32(base, kInputSlot + 4 * i, 255);
  for (uint32_t k = 0; k < 4; ++k) {
    guest::store_u8(base, kCharacterStates + kCharacterStateSize * k, 1);
    if (guest::load_u8(base, kCharacterStates + kCharacterStateSize * (k ^ 2)) == 1) {
      guest::store_u8(base, kPairRecords + 16 * (k & 1), 0);
    }
  }
}

// Bind: r3 slot, r4 participant record, r5 local input (255 = the record's
// number). 0, or -2 when the slot was bound already (rebound all the same);
// -1 for a record above 8, changing nothing.
PPC_FUNC_IMPL(__imp__sub_8250A020) {
  const uint32_t slot = r32(ctx.r3);
  const int32_t index = static_cast<int32_t>(r32(ctx.r4));
  int32_t input = static_cast<int32_t>(r32(ctx.r5));
  if (index > 8) {
    ctx.r3 = sign_extend(-1);
    return;
  }
  const int32_t result = guest::load_u32(base, kSlotActive + 4 * slot) == 1 ? -2 : 0;
  guest::store_u32(base, kSlotRecord + 4 * slot, static_cast<uint32_t>(index));
  guest::store_u32(base, kSlotActive + 4 * slot, 1);
  guest::store_u32(base, kRecordSlot + 4 * static_cast<uint32_t>(index), slot);
  if (input == 255) input = index;
  if (input < 4) {
    guest::store_u32(base, kSlotInput + 4 * slot, static_cast<uint32_t>(input));
    guest::store_u32(base, kInputSlot + 4 * static_cast<uint32_t>(input), slot);
  }
  ctx.r3 = sign_extend(result);
}
