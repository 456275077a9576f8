// Script commands that load the assets of the characters on stage through the
// asset streaming manager and wait for them: a request into the other own
// slot, the wait for the own slot, the character-code asset, and the asset
// loads that bind a slot to the character or record a swap.
//
// Asset slot records: 20 bytes at 0x839473E0 (state +0, 255 = in use; asset
// id +4; variant +6).
#include "ui/front_end/character_commands.h"
#include "velra_pch.h"

namespace {

namespace fe = velra::game::front_end;

constexpr uint32_t kAssetSlotIds = 0x839473E4;  // u16 asset id of each 20-byte record
constexpr uint32_t kSwapCharacter = 0x83984980;
constexpr uint32_t kSwapValue = 0x8398497C;
constexpr uint32_t kSwapValueCopy = 0x82BDCF9C;
constexpr uint32_t kSwapSecondValue = 0x83984984;
constexpr uint32_t kParamsEntry0Code = offsetof(fe::ScriptThread, params) + 8;  // +340
constexpr uint32_t kParamsEntry1Code = kParamsEntry0Code + 12;                  // +352
constexpr uint32_t kAlternativeAsset = kParamsEntry1Code + 2;                   // +354

int32_t signed_byte(uint64_t r3) { return static_cast<int8_t>(static_cast<uint8_t>(r3)); }

// The slot 0 to 3 that holds `id` with variant `code`, or -1.
int32_t find_asset(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t code) {
  ctx.r3 = id;
  ctx.r4 = code;
  sub_8266DE70(ctx, base);
  return signed_byte(ctx.r3);
}

// The slot that holds the asset, requested into the first free one when none
// does, once its load has finished. When the manager has no slot for it (-1)
// there is nothing to wait for.
int32_t load_asset(PPCContext& ctx, uint8_t* base, int32_t slot, uint32_t id, uint32_t code) {
  if (slot == -1) {
    ctx.r3 = 0xFF;
    ctx.r4 = id;
    ctx.r5 = code;
    ctx.r6 = 0;
    sub_8266DA38(ctx, base);
    slot = signed_byte(ctx.r3);
  }
  if (!fe::character_slot(static_cast<uint32_t>(slot))) return slot;
  ctx.r3 = guest::sign_extend(slot);
  sub_8266DBA0(ctx, base);
  return slot;
}

}  // namespace

// Requests the code's asset (operand 2, or the override) with variant
// operand 4 into the other own slot of the actor's character (own slot XOR 2).
PPC_FUNC_IMPL(__imp__sub_824BB600) {
  const uint32_t thread = guest::r32(ctx.r3);
  uint32_t c = 0;
  if (!fe::character_or_complete(base, thread, c)) return;
  ctx.r3 = fe::character_byte(base, c, 4) ^ 2u;
  ctx.r4 = fe::override_code(base, thread, c, fe::operand_u16(base, thread, 2) & 0xFF);
  ctx.r5 = fe::operand_u16(base, thread, 4) & 0xFF;
  ctx.r6 = 0xFF;
  ctx.r7 = 0;
  sub_8266D040(ctx, base);
  fe::complete_command(base, thread);
}

// Waits until the own slot of the actor's character is ready.
PPC_FUNC_IMPL(__imp__sub_824BB6D0) {
  const uint32_t thread = guest::r32(ctx.r3);
  uint32_t c = 0;
  if (!fe::character_or_complete(base, thread, c)) return;
  ctx.r3 = fe::character_byte(base, c, 4);
  sub_8266D1D8(ctx, base);
  fe::complete_command(base, thread);
}

// Binds the character's own code with variant operand 2 in the own slots.
PPC_FUNC_IMPL(__imp__sub_824BB750) {
  const uint32_t thread = guest::r32(ctx.r3);
  uint32_t c = 0;
  if (!fe::character_or_complete(base, thread, c)) return;
  ctx.r3 = c;
  ctx.r4 = fe::character_byte(base, c, 1);
  ctx.r5 = fe::operand_u16(base, thread, 2) & 0xFF;
  ctx.r6 = 0xFF;
  sub_8266D4A8(ctx, base);
  fe::complete_command(base, thread);
}

// Loads asset operand 2 with the character's code as variant (reusing a slot
// that holds it), waits for it, and binds the slot and its id to the
// character (+5, +6). Without a slot (-1) the character is left as it is.
PPC_FUNC_IMPL(__imp__sub_824BB838) {
  const uint32_t thread = guest::r32(ctx.r3);
  uint32_t c = 0;
  if (!fe::character_or_complete(base, thread, c)) return;
  const uint32_t code = fe::character_byte(base, c, 1);
  const uint32_t id = fe::operand_u16(base, thread, 2);
  const int32_t slot = load_asset(ctx, base, find_asset(ctx, base, id, code), id, code);
  if (!fe::character_slot(static_cast<uint32_t>(slot))) {
    fe::complete_command(base, thread);
    return;
  }
  const uint32_t s = fe::character_state_address(c);
  guest::store_u8(base, s + 5, static_cast<uint8_t>(slot));
  guest::store_u16(base, s + 6,
                   guest::load_u16(base, kAssetSlotIds + 20 * static_cast<uint32_t>(slot)));
  fe::complete_command(base, thread);
}

// Loads asset operand 2 (or the alternative id of parameter entry 1 when
// entries 0 and 1 override the code alike) and records the swap from the
// character's current asset to it; operands 3 and 4 go to the swap globals.
// The character's own fields are written later by the slot binding.
PPC_FUNC_IMPL(__imp__sub_824BB908) {
  const uint32_t thread = guest::r32(ctx.r3);
  uint32_t c = 0;
  if (!fe::character_or_complete(base, thread, c)) return;
  const uint32_t code = fe::character_byte(base, c, 1);
  uint32_t id = fe::operand_u16(base, thread, 2);
  int32_t slot = find_asset(ctx, base, id, code);
  const uint16_t alternative = guest::load_u16(base, thread + kAlternativeAsset);
  if (guest::load_u8(base, thread + kParamsEntry1Code) ==
          guest::load_u8(base, thread + kParamsEntry0Code) &&
      alternative != 0xFFFF) {
    id = alternative;
    slot = find_asset(ctx, base, id, code);
  }
  slot = load_asset(ctx, base, slot, id, code);
  const uint32_t s = fe::character_state_address(c);
  const uint32_t swap = thread + offsetof(fe::ScriptThread, swaps) + 6 * c;
  guest::store_u16(base, swap, guest::load_u16(base, s + 6));
  guest::store_u16(base, swap + 2, static_cast<uint16_t>(id));
  guest::store_u8(base, swap + 4, guest::load_u8(base, s + 5));
  guest::store_u8(base, swap + 5, static_cast<uint8_t>(slot));
  const auto value = static_cast<uint32_t>(fe::operand_s16(base, thread, 3));
  guest::store_u32(base, kSwapCharacter, c);
  guest::store_u32(base, kSwapValue, value);
  guest::store_u32(base, kSwapValueCopy, value);
  guest::store_u32(base, kSwapSecondValue, static_cast<uint32_t>(fe::operand_s16(base, thread, 4)));
  fe::complete_command(base, thread);
}
