// Script commands that set up the characters on stage: reset a character's
// state, start an entry, place it on a position preset at the ground's
// height, reset its deformation state, set per-character and per-slot option
// values from packed nibbles, and arrange the four volleyball players.
//
// A nibble operand packs four 4-bit values (nibble n = bits 4n to 4n + 3);
// 0xF leaves its target unchanged.
#include "ui/front_end/character_commands.h"
#include "velra_pch.h"

namespace {

namespace fe = velra::game::front_end;

constexpr uint32_t kPositionPresets = 0x82219000;  // 12 bytes: f32 x, f32 z, u32 facing
constexpr uint32_t kHomeX = 0x833B7440;
constexpr uint32_t kHomeHeight = 0x833B84B8;
constexpr uint32_t kHomeZ = 0x833B7310;
constexpr uint32_t kHomeFacing = 0x833B8780;
constexpr uint32_t kGroundObject = 0x82E2DB50;
constexpr uint32_t kGroundHeightSlot = 11;  // +44 of its method table
constexpr uint32_t kGroundQueryLevel = 0x82064494;
constexpr uint32_t kBodyDeformation = 0x83AB85A0;   // by model slot
constexpr uint32_t kAssetDeformation = 0x83AEE720;  // by asset slot
constexpr uint32_t kDeformationSize = 55392;
constexpr uint32_t kSlotOptionBytes = 0x833B4C64;    // one byte per model slot 0 to 3
constexpr uint32_t kSlotWords = 0x833B74A0;          // one word per model slot 0 to 3
constexpr uint32_t kFormations = 0x82B1C518;         // 16 bytes: four u32 values
constexpr uint32_t kVolleyballPlayers = 0x83948830;  // 24 bytes per character

uint32_t nibble(uint32_t value, uint32_t n) { return (value >> (4 * n)) & 0xF; }

// Marks the character's two deformation records free and has its models and
// its secondary-motion slot restart. A model slot outside 0 to 3 (255: none)
// leaves the body record and the restarts alone, an asset slot outside 0 to 3
// the asset record.
void reset_deformation(PPCContext& ctx, uint8_t* base, uint32_t c) {
  const uint32_t slot = fe::character_byte(base, c, 3);
  const uint32_t asset_slot = fe::character_byte(base, c, 5);
  const bool has_model = fe::character_slot(slot);
  if (has_model) guest::store_u16(base, kBodyDeformation + kDeformationSize * slot, 0xFFFF);
  if (fe::character_slot(asset_slot))
    guest::store_u16(base, kAssetDeformation + kDeformationSize * asset_slot, 0xFFFF);
  if (!has_model) return;
  ctx.r3 = c;
  sub_8248A850(ctx, base);
  ctx.r3 = slot;
  sub_8248A770(ctx, base);
}

// For actor k = 0 to 3: the character c of k and nibble c of operand 1 (the
// character number picks the nibble, not k). Mapped characters outside 0 to 3
// are passed over.
template <typename F>
void for_character_nibbles(const uint8_t* base, uint32_t thread, F&& apply) {
  const uint32_t value = fe::operand_u16(base, thread, 1);
  for (uint32_t k = 0; k < fe::kCharacterCount; ++k) {
    uint32_t c = 0;
    if (!fe::actor_character(base, k, c)) continue;
    const uint32_t n = nibble(value, c);
    if (n != 0xF) apply(c, n);
  }
}

}  // namespace

// Resets the actor's character (character reset, then the standard fields).
PPC_FUNC_IMPL(__imp__sub_824BA2C0) {
  const uint32_t thread = guest::r32(ctx.r3);
  uint32_t c = 0;
  if (!fe::character_or_complete(base, thread, c)) return;
  ctx.r3 = c;
  sub_824FEC88(ctx, base);
  fe::reset_character_fields(base, c);
  fe::complete_command(base, thread);
}

// Resets the four characters (the scene start-up's character field reset).
PPC_FUNC_IMPL(__imp__sub_824BA270) {
  const uint32_t thread = guest::r32(ctx.r3);
  sub_824C0098(ctx, base);
  fe::complete_command(base, thread);
}

// Standard reset of the actor's character with operand 2 as its follow-up
// entry (+66).
PPC_FUNC_IMPL(__imp__sub_824BA6C8) {
  const uint32_t thread = guest::r32(ctx.r3);
  uint32_t c = 0;
  if (!fe::character_or_complete(base, thread, c)) return;
  fe::reset_character_fields(base, c);
  guest::store_u16(base, fe::character_state_address(c) + 66, fe::operand_u16(base, thread, 2));
  fe::complete_command(base, thread);
}

// Starts an entry for the actor's character: the standard reset, then entry
// id operand 2 (+52), the value byte operand 3 (+58) and the entry's start
// fields.
PPC_FUNC_IMPL(__imp__sub_824BA758) {
  const uint32_t thread = guest::r32(ctx.r3);
  uint32_t c = 0;
  if (!fe::character_or_complete(base, thread, c)) return;
  const uint32_t s = fe::character_state_address(c);
  fe::reset_character_fields(base, c);
  guest::store_u16(base, s + 52, fe::operand_u16(base, thread, 2));
  guest::store_u32(base, s + 96, guest::load_u32(base, fe::kZeroConstant));
  guest::store_u32(base, s + 44, guest::load_u32(base, fe::kFullLevel));
  guest::store_u8(base, s + 60, 0);
  guest::store_u8(base, s + 69, 0);
  guest::store_u8(base, s + 71, 0);
  guest::store_u8(base, s + 92, 0);
  guest::store_u8(base, s + 62, 7);
  guest::store_u8(base, s + 68, 1);
  guest::store_u8(base, s + 58, static_cast<uint8_t>(fe::operand_u16(base, thread, 3)));
  fe::complete_command(base, thread);
}

// Places the actor's character on position preset operand 2 (signed; -1
// keeps the position) with the ground's height there, records it as the
// character's home, and in every case marks it placed and resets its
// deformation state.
PPC_FUNC_IMPL(__imp__sub_824BA820) {
  const uint32_t thread = guest::r32(ctx.r3);
  uint32_t c = 0;
  if (!fe::character_or_complete(base, thread, c)) return;
  const uint32_t s = fe::character_state_address(c);
  const int32_t preset = fe::operand_s16(base, thread, 2);
  if (preset != -1) {
    const uint32_t p = kPositionPresets + 12 * static_cast<uint32_t>(preset);
    const uint32_t x = guest::load_u32(base, p);
    const uint32_t z = guest::load_u32(base, p + 4);
    const uint32_t facing = guest::load_u32(base, p + 8);
    guest::store_u32(base, s + 12, x);
    ctx.f1 = guest::load_f32(base, p);
    ctx.f2 = guest::load_f32(base, p + 4);
    ctx.f3 = guest::load_f32(base, kGroundQueryLevel);
    ctx.r6 = 0;
    guest::call_virtual(ctx, base, kGroundObject, kGroundHeightSlot);
    const auto height = static_cast<float>(ctx.f1);
    guest::store_f32(base, s + 16, height);
    guest::store_u32(base, s + 20, z);
    guest::store_u32(base, s + 24, facing);
    guest::store_u32(base, s + 28, facing);
    guest::store_u32(base, kHomeX + 4 * c, x);
    guest::store_f32(base, kHomeHeight + 4 * c, height);
    guest::store_u32(base, kHomeZ + 4 * c, z);
    guest::store_u32(base, kHomeFacing + 4 * c, facing);
  }
  guest::store_u8(base, s + 11, 1);
  reset_deformation(ctx, base, c);
  fe::complete_command(base, thread);
}

// Resets the deformation state of the actor's character when its model slot
// is one of the four.
PPC_FUNC_IMPL(__imp__sub_824BB028) {
  const uint32_t thread = guest::r32(ctx.r3);
  uint32_t c = 0;
  if (!fe::character_or_complete(base, thread, c)) return;
  if (fe::character_slot(fe::character_byte(base, c, 3))) reset_deformation(ctx, base, c);
  fe::complete_command(base, thread);
}

// Option nibbles by actor: nibble k into +10 of the character of actor k.
PPC_FUNC_IMPL(__imp__sub_824BA508) {
  const uint32_t thread = guest::r32(ctx.r3);
  const uint32_t value = fe::operand_u16(base, thread, 1);
  for (uint32_t k = 0; k < fe::kCharacterCount; ++k) {
    uint32_t c = 0;
    const uint32_t n = nibble(value, k);
    if (n == 0xF || !fe::actor_character(base, k, c)) continue;
    guest::store_u8(base, fe::character_state_address(c) + 10, static_cast<uint8_t>(n));
  }
  fe::complete_command(base, thread);
}

// Slot option nibbles by character: the byte of the character's model slot
// in front of the thread record. A model slot outside 0 to 3 has no byte
// there (slot 4 would be the thread's active byte) and is passed over.
PPC_FUNC_IMPL(__imp__sub_824BA998) {
  const uint32_t thread = guest::r32(ctx.r3);
  for_character_nibbles(base, thread, [&](uint32_t c, uint32_t n) {
    const uint32_t slot = fe::character_byte(base, c, 3);
    if (fe::character_slot(slot))
      guest::store_u8(base, kSlotOptionBytes + slot, static_cast<uint8_t>(n));
  });
  fe::complete_command(base, thread);
}

// Flag nibbles by character: +75 := 1 for nibble 0, else 0.
PPC_FUNC_IMPL(__imp__sub_824BAA98) {
  const uint32_t thread = guest::r32(ctx.r3);
  for_character_nibbles(base, thread, [&](uint32_t c, uint32_t n) {
    guest::store_u8(base, fe::character_state_address(c) + 75, n == 0 ? 1 : 0);
  });
  fe::complete_command(base, thread);
}

// The word of the actor's model slot := the low byte of operand 2. A model
// slot outside 0 to 3 has no word (slot 4 would overlap the pause byte) and
// only completes.
PPC_FUNC_IMPL(__imp__sub_824BB200) {
  const uint32_t thread = guest::r32(ctx.r3);
  uint32_t c = 0;
  if (!fe::character_or_complete(base, thread, c)) return;
  const uint32_t slot = fe::character_byte(base, c, 3);
  if (fe::character_slot(slot)) {
    guest::store_u32(base, kSlotWords + 4 * slot, fe::operand_u16(base, thread, 2) & 0xFF);
  }
  fe::complete_command(base, thread);
}

// Volleyball formation F (operand 1): resets the four players, then position
// i goes to the character of the actor in nibble i of operand 2 (through this
// thread's order map): formation value i at +0, then F at +8 (positions 3 down
// to 0). A nibble above 3 reads a byte of the thread's fields after the map;
// a character outside 0 to 3 would index past the records: the command then
// completes without effect.
PPC_FUNC_IMPL(__imp__sub_824BA5C0) {
  const uint32_t thread = guest::r32(ctx.r3);
  const uint32_t formation = fe::operand_u16(base, thread, 1);
  const uint32_t actors = fe::operand_u16(base, thread, 2);
  uint32_t players[4];
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t actor = nibble(actors, i);
    const uint32_t c = guest::load_u8(base, thread + offsetof(fe::ScriptThread, order_map) + actor);
    if (c >= fe::kCharacterCount) {
      fe::complete_command(base, thread);
      return;
    }
    players[i] = kVolleyballPlayers + 24 * c;
  }
  sub_8267A838(ctx, base);
  for (uint32_t i = 0; i < 4; ++i) {
    guest::store_u32(base, players[i], guest::load_u32(base, kFormations + 16 * formation + 4 * i));
  }
  for (uint32_t i = 4; i-- > 0;) guest::store_u32(base, players[i] + 8, formation);
  fe::complete_command(base, thread);
}
