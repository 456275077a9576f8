// Data chunks of a character's motions: the lookup of one chunk kind in the
// chain of a motion of either bank.
#include "scene/character_motion/motion_records.h"
#include "velra_pch.h"

namespace cm = velra::game::character_motion;

// First chunk of kind r5 in the data of motion r4 (8192 and up: the second
// bank) of character r3; r3 = its address, 0 when the bank is not ready, the
// table or the motion is absent, or the motion has no chunk of that kind. An
// index past the last motion reads motion 0.
PPC_FUNC_IMPL(__imp__sub_82511AB8) {
  const uint32_t slot = guest::r32(ctx.r3);
  const int32_t motion = static_cast<int32_t>(guest::r32(ctx.r4));
  const uint32_t kind = guest::r32(ctx.r5);
  ctx.r3 = 0;
  const bool second_bank = motion >= static_cast<int32_t>(cm::kSecondBankMotion);
  uint32_t index = static_cast<uint32_t>(second_bank ? motion - cm::kSecondBankMotion : motion);
  // Unsigned, so that a negative number also reads motion 0 and nothing in
  // front of the table.
  if (index > cm::kLastMotionIndex) index = 0;
  uint32_t table = 0;
  if (second_bank) {
    if (cm::kSecondBankState(base) != cm::kIdle) return;
    table = cm::kSecondBankTable(base);
  } else {
    const uint32_t asset = guest::load_u8(base, cm::character_state(slot) + cm::kAssetSlot);
    const uint32_t record = cm::asset_slot_record(asset);
    if (guest::load_u8(base, record) != cm::kIdle ||
        guest::load_u8(base, record + 6) == cm::kIdle ||
        guest::load_u8(base, record + 7) == cm::kIdle) {
      return;
    }
    table = guest::load_u32(base, cm::first_bank_table_word(asset));
  }
  if (table == 0) return;
  uint32_t chunk = guest::load_u32(base, table + 4 * index);
  if (chunk == 0) return;
  for (;;) {
    const uint32_t header = guest::load_u32(base, chunk);
    if ((header & cm::kChunkKindMask) == kind << 24) {
      ctx.r3 = chunk;
      return;
    }
    if (!(header & cm::kChunkFollows)) return;
    chunk = cm::next_chunk(chunk, header);
  }
}
