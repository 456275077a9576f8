// Start of a card-table presentation: the rules name a kind, the table slot
// their seat sits in and a parameter; the kind's record for that slot is put
// back to its start values and the handle that names it is returned.
#include "guest.h"
#include "minigames/minigame_presentation/presentation_slots.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::minigame_presentation;

constexpr uint32_t kHandBlock = 12;       // kind 5: copy of the seat's cards
constexpr uint32_t kHandBlockSize = 144;  // five card entries, count, words
constexpr uint32_t kChipData = 16;        // kinds 7, 8: 480-byte data area
constexpr uint32_t kChipCursor = 496;
constexpr uint32_t kChipParameter = 504;

void clear_header(uint8_t* base, uint32_t record) {
  guest::store_u32(base, record, 0);
  guest::store_u8(base, record + 4, 0);
}

}  // namespace

// r4 = kind, r5 = table slot, r6 = 144-byte source (kind 5), r7 = card
// (kind 1) or parameter (kinds 7, 8). A kind outside 1-10 writes nothing; a
// table slot above 3 or a card above 4 (not checked by the callers) writes
// nothing either, where the record strides would reach the next kind's data.
PPC_FUNC_IMPL(__imp__sub_82461620) {
  const uint32_t kind = guest::r32(ctx.r4);
  const uint32_t table_slot = guest::r32(ctx.r5);
  const uint32_t source = guest::r32(ctx.r6);
  const uint32_t parameter = guest::r32(ctx.r7);
  uint32_t handle = ((kind << 2) | (table_slot & 3)) << 24;
  if (kind == kSlotCard) handle |= (parameter & 7) << 21;
  if (kind == kSlotChipsBet || kind == kSlotChipsAnte) handle |= (parameter & 0xFF) << 16;

  const auto record =
      kind == kSlotCard ? card_slot_record(table_slot, parameter) : slot_record(kind, table_slot);
  if (record) {
    const uint32_t r = *record;
    clear_header(base, r);
    switch (kind) {
      case kSlotCard:
        guest::store_u8(base, r + 8, 1);  // hidden until its pop-in shows it
        break;
      case kSlotThrowIn:
        for (uint32_t sub = r + 16; sub < r + 16 + 5 * 32; sub += 32) {
          guest::store_u32(base, sub, 0);
          guest::store_u8(base, sub + 4, 0);
          guest::store_u8(base, sub + 8, 0);
          guest::fill_guest(base, sub + 16, 0, 16);
        }
        break;
      case kSlotReveal:
        for (uint32_t off = 8; off <= 104; off += 24) guest::store_u32(base, r + off, 0);
        break;
      case kSlotHand:
        guest::store_u32(base, r + 8, 0);
        ctx.r3 = r + kHandBlock;
        sub_82440CA8(ctx, base);
        guest::copy_guest(base, r + kHandBlock, source, kHandBlockSize);
        break;
      case kSlotChipsBet:
      case kSlotChipsAnte:
        guest::store_u32(base, r + kChipCursor, r + kChipData);
        guest::store_u32(base, r + kChipParameter, parameter);
        guest::store_u32(base, r + 508, 0);
        guest::store_u32(base, r + 512, 0);
        guest::store_u8(base, r + 516, 0);
        break;
      default: break;
    }
  }
  ctx.r3 = handle;
}
