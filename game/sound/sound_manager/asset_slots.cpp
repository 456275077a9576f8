// Look-ups in the asset streaming manager's 17 object model slots (20-byte
// ModelSlot records at 0x83947740: state +0, requested id +2, current id +4,
// character +6) and their published holders (0x834262E8), the item models
// of a character, and the ring and stop services the slots use.
#include "ppc/unbuilt_routine.h"
#include "sound/sound_manager/asset_streaming.h"

using namespace velra::game::sound_manager;
using guest::r32;
using guest::sign_extend;

namespace {

const ModelSlot& object_slot(uint8_t* base, uint32_t i) {
  return asset_manager(base).object_models[i];
}

}  // namespace

// The first object model slot whose model r3 for character r4 is published:
// idle with that current id and character and a non-zero published holder
// word. r3 = the slot, else -1.
PPC_FUNC_IMPL(__imp__sub_8266F6A8) {
  const uint16_t id = static_cast<uint16_t>(ctx.r3);
  const uint8_t character = static_cast<uint8_t>(ctx.r4);
  for (uint32_t i = 0; i < kObjectModelSlotCount; ++i) {
    const ModelSlot& s = object_slot(base, i);
    if (s.state == kSlotIdle && s.current_id == id && s.character == character &&
        guest::load_u32(base, kObjectModelHolders + 4 * i) != 0) {
      ctx.r3 = i;
      return;
    }
  }
  ctx.r3 = sign_extend(-1);
}

// The first object model slot with model r3 for character r4, loaded or on
// its way: an idle slot is matched by its current id, a busy one by its
// requested id. -1 when none.
PPC_FUNC_IMPL(__imp__sub_8266F728) {
  const uint16_t id = static_cast<uint16_t>(ctx.r3);
  const uint8_t character = static_cast<uint8_t>(ctx.r4);
  for (uint32_t i = 0; i < kObjectModelSlotCount; ++i) {
    const ModelSlot& s = object_slot(base, i);
    const uint16_t slot_id = s.state == kSlotIdle ? s.current_id.get() : s.requested_id.get();
    if (slot_id == id && s.character == character) {
      ctx.r3 = i;
      return;
    }
  }
  ctx.r3 = sign_extend(-1);
}

// Whether the last asset slot (16) is loaded: r3 = 1 when its state is 255
// and it holds an asset (id not 0xFFFF), else 0.
PPC_FUNC_IMPL(__imp__sub_8266F828) {
  const uint32_t slot = 0x83947740 + 20 * 16;
  ctx.r3 = guest::load_u8(base, slot) == 255 && guest::load_u16(base, slot + 4) != 0xFFFF ? 1 : 0;
}

// Requests the item models of character r3: for each item entry of the
// character's code, its model id as an object model (slot chosen, character
// r3). r3 = the number of entries.
PPC_FUNC_IMPL(__imp__sub_8266F7B0) {
  const uint8_t character = static_cast<uint8_t>(ctx.r3);
  const uint8_t code = guest::load_u8(base, kCharacterCodeMap + character);
  ctx.r3 = code;
  sub_82507680(ctx, base);
  const uint32_t count = r32(ctx.r3) & 0xFFFF;
  for (uint32_t j = 0; j < count; ++j) {
    ctx.r3 = code;
    ctx.r4 = j;
    sub_82507748(ctx, base);
    const uint16_t id = guest::load_u16(base, r32(ctx.r3));
    ctx.r3 = 0xFF;
    ctx.r4 = id;
    ctx.r5 = character;
    sub_8266F2C0(ctx, base);
  }
  ctx.r3 = count;
}
