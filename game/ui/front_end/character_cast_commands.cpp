// Script commands that cast character codes onto actors and keep their assets
// in the asset streaming manager's two per-character slot tables (48-byte
// records at 0x839472D8, in use at +10; 16-byte records at 0x839473A0, in use
// at +2): prepare a code's assets, cast a code with its slots, wait for the
// four characters' slots, release one character's slots.
#include "ui/front_end/character_commands.h"
#include "velra_pch.h"

namespace {

namespace fe = velra::game::front_end;

constexpr uint32_t kModelSlots = 0x839472D8;  // 48-byte records
constexpr uint32_t kOwnSlots = 0x839473A0;    // 16-byte records
constexpr uint32_t kCastMemo = 0x833B8DD0;    // 4 bytes per character: code, choice
constexpr uint32_t kAssetMode = 0x832D474B;
constexpr uint16_t kStreamRequest = 0xFFFE;

struct CastStart {
  uint32_t character;
  uint32_t code;
  uint32_t choice;
};

// The character of the actor, its code (operand 2 or the override) and the
// asset choice for it (operand 3 is the selector).
bool cast_start(PPCContext& ctx, uint8_t* base, uint32_t thread, CastStart& out) {
  if (!fe::character_or_complete(base, thread, out.character)) return false;
  out.code =
      fe::override_code(base, thread, out.character, fe::operand_u16(base, thread, 2) & 0xFF);
  ctx.r3 = fe::operand_u16(base, thread, 3) & 0xFF;
  ctx.r4 = out.character;
  ctx.r5 = out.code;
  ctx.r6 = thread + offsetof(fe::ScriptThread, params);
  sub_824BE648(ctx, base);
  out.choice = guest::r32(ctx.r3);
  return true;
}

}  // namespace

// Prepare a code's assets: r3 = thread; operands actor, code, selector,
// option byte, stream request. Takes a slot in both tables for the code
// (unless it is 0xFF) and, for operand 5 = 0xFFFE, requests its streamed
// asset of group 3.
PPC_FUNC_IMPL(__imp__sub_824BA0E0) {
  const uint32_t thread = guest::r32(ctx.r3);
  CastStart cast{};
  if (!cast_start(ctx, base, thread, cast)) return;
  if (cast.code != 0xFF) {
    ctx.r3 = cast.code;
    ctx.r4 = cast.choice;
    sub_8266CC48(ctx, base);
    ctx.r3 = cast.code;
    ctx.r4 = fe::operand_u16(base, thread, 4) & 0xFF;
    sub_8266D3D0(ctx, base);
  }
  if (fe::operand_u16(base, thread, 5) == kStreamRequest) {
    const uint32_t group = (((2u * guest::load_u8(base, kAssetMode)) ^ 2u) +
                            (fe::character_byte(base, cast.character, 3) & 1u)) &
                           0xFF;
    ctx.r3 = 3;
    ctx.r4 = group;
    ctx.r5 = cast.code;
    ctx.r6 = 1;
    ctx.r7 = 1;
    ctx.r8 = 0;
    sub_8266FEE0(ctx, base);
  }
  fe::complete_command(base, thread);
}

// Cast a code onto an actor: r3 = thread; operands actor, code, selector,
// variant (0xFE means 0). Binds the code and its asset choice in both slot
// tables (waiting until they have loaded) and records them for the character.
PPC_FUNC_IMPL(__imp__sub_824BA360) {
  const uint32_t thread = guest::r32(ctx.r3);
  CastStart cast{};
  if (!cast_start(ctx, base, thread, cast)) return;
  uint32_t variant = fe::operand_u16(base, thread, 4) & 0xFF;
  if (variant == 0xFE) variant = 0;
  ctx.r3 = cast.character;
  ctx.r4 = cast.code;
  ctx.r5 = cast.choice;
  sub_8266CD40(ctx, base);
  const uint32_t state = fe::character_state_address(cast.character);
  guest::store_u8(base, state + 1, static_cast<uint8_t>(cast.code));
  guest::store_u8(base, state + 2, static_cast<uint8_t>(cast.choice));
  guest::store_u8(base, kCastMemo + 4 * cast.character, static_cast<uint8_t>(cast.code));
  guest::store_u8(base, kCastMemo + 4 * cast.character + 1, static_cast<uint8_t>(cast.choice));
  ctx.r3 = cast.character;
  ctx.r4 = cast.code;
  ctx.r5 = variant;
  ctx.r6 = 0xFF;
  sub_8266D4A8(ctx, base);
  fe::complete_command(base, thread);
}

// Waits until slot i of both tables is ready, for i = 0 to 3 in order.
PPC_FUNC_IMPL(__imp__sub_824BA210) {
  const uint32_t thread = guest::r32(ctx.r3);
  for (uint32_t i = 0; i < fe::kCharacterCount; ++i) {
    ctx.r3 = i;
    sub_8266C838(ctx, base);
    ctx.r3 = i;
    sub_8266D1D8(ctx, base);
  }
  fe::complete_command(base, thread);
}

// Releases the actor's character's two slots: only their in-use bytes are
// cleared, the contents stay. A slot byte outside 0 to 3 (255: none) releases
// nothing in its table.
PPC_FUNC_IMPL(__imp__sub_824BA480) {
  const uint32_t thread = guest::r32(ctx.r3);
  uint32_t c = 0;
  if (!fe::character_or_complete(base, thread, c)) return;
  const uint32_t model_slot = fe::character_byte(base, c, 3);
  const uint32_t own_slot = fe::character_byte(base, c, 4);
  if (fe::character_slot(model_slot)) guest::store_u8(base, kModelSlots + 48 * model_slot + 10, 0);
  if (fe::character_slot(own_slot)) guest::store_u8(base, kOwnSlots + 16 * own_slot + 2, 0);
  fe::complete_command(base, thread);
}
