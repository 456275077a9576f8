// Reset of one character's per-match fields, run by the script handlers and
// the minigames around each match.
#include "ui/photo_mode/minigame_session.h"
#include "velra_pch.h"

using namespace velra::game::minigame;

namespace {

constexpr uint32_t kCharacterRecords = 4;
constexpr uint8_t kClearedBytes[] = {62, 68, 69, 70, 71, 72, 73, 74, 76, 92, 93, 144, 145};
constexpr uint32_t kZeroFloats[] = {32, 36, 40, 80, 84, 88, 96, 116, 120, 124, 128, 132, 136, 140};

}  // namespace

// r3 = character index (low byte): resets the round fields of its
// CharacterState record (0x833B8520 + 152 x index): the slot bytes +3 and +4
// clamped to 4, the round bytes and halfwords cleared, +11 = 1, +66 and +148
// set to none, the scales +44 and +48 to one and the round floats to zero
// (both constants read from the image). There are four records: a larger
// index would write past them and changes nothing.
PPC_FUNC_IMPL(__imp__sub_824FEC88) {
  const uint32_t index = guest::r32(ctx.r3) & 0xFF;
  if (index >= kCharacterRecords) return;
  const uint32_t record = character_state(index);
  for (uint32_t offset : {3u, 4u}) {
    if (guest::load_u8(base, record + offset) > 4) guest::store_u8(base, record + offset, 4);
  }
  for (uint8_t offset : kClearedBytes) guest::store_u8(base, record + offset, 0);
  guest::store_u8(base, record + 11, 1);
  guest::store_u16(base, record + 64, 0);
  guest::store_u16(base, record + 78, 0);
  guest::store_u16(base, record + 66, 0xFFFF);
  guest::store_u32(base, record + 148, 0xFFFFFFFF);
  const uint32_t one = guest::load_u32(base, kConstOne);
  const uint32_t zero = guest::load_u32(base, kConstZero);
  guest::store_u32(base, record + 44, one);
  guest::store_u32(base, record + 48, one);
  for (uint32_t offset : kZeroFloats) guest::store_u32(base, record + offset, zero);
}
