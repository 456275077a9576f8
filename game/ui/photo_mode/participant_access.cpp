// Input record of a player slot: r3 = slot (signed). Slot 4 is the combined
// record 0x8342050C; a slot 0-3 that is bound (0x83426238 + 4 x slot) gives
// the `CastRecord` of its index word (0x83426248 + 4 x slot); an unbound slot,
// and any slot outside 0 to 4 (which would index past the four-word tables),
// gives the default record 0x839848D8, so callers never test for a missing
// record.
#include "ui/photo_mode/minigame_session.h"
#include "velra_pch.h"

using namespace velra::game::minigame;

PPC_FUNC_IMPL(__imp__sub_824FFF20) {
  const uint32_t slot = guest::r32(ctx.r3);
  if (slot == kCombinedSlot) {
    ctx.r3 = kCombinedInputRecord;
  } else if (slot >= kSlotCount || guest::load_u32(base, kSlotInputActive + 4 * slot) == 0) {
    ctx.r3 = kDefaultInputRecord;
  } else {
    ctx.r3 = cast_record_address(guest::load_u32(base, kSlotInputIndex + 4 * slot));
  }
}
