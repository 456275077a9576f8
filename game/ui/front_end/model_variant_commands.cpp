// Model variants and model marks set by scripts. A character's body model is
// deformation record (model slot), its asset model record (4 + asset slot);
// each record holds a variant number 0 to 7 at +55328. The thread's model
// flag bytes (+392 + character) mark the body model (bit 0) and the asset
// model (bit 1): every frame flag 16 is set on all parts of the marked model
// instances (handle model slot + 4 and asset slot + 8).
#include <cstddef>

#include "ui/front_end/character_commands.h"
#include "velra_pch.h"

namespace {

namespace fe = velra::game::front_end;

constexpr uint32_t kDeformationRecords = 0x83AB85A0;
constexpr uint32_t kDeformationSize = 55392;
constexpr uint32_t kVariantField = 55328;
constexpr uint32_t kAssetRecordBase = 4;
constexpr uint32_t kModelFlags = offsetof(fe::ScriptThread, model_flags);
constexpr uint32_t kLiveModelFlags = fe::kLiveScriptThread + kModelFlags;
constexpr uint32_t kPartMark = 16;

void set_variant(uint8_t* base, uint32_t record, uint32_t value) {
  guest::store_u32(base, kDeformationRecords + kDeformationSize * record + kVariantField, value);
}

// The variant of the character's body model and of its asset model; a slot
// byte outside 0 to 3 (255: none) names no model and sets nothing.
void set_body_variant(uint8_t* base, uint32_t c, uint32_t value) {
  const uint32_t slot = fe::character_byte(base, c, 3);
  if (fe::character_slot(slot)) set_variant(base, slot, value);
}
void set_asset_variant(uint8_t* base, uint32_t c, uint32_t value) {
  const uint32_t slot = fe::character_byte(base, c, 5);
  if (fe::character_slot(slot)) set_variant(base, kAssetRecordBase + slot, value);
}

void set_item_variants(PPCContext& ctx, uint8_t* base, uint32_t c, uint32_t value) {
  ctx.r3 = c;
  ctx.r4 = value;
  sub_82473870(ctx, base);
}

uint32_t part_count(PPCContext& ctx, uint8_t* base, uint32_t handle) {
  ctx.r3 = handle;
  sub_824AF2D0(ctx, base);
  return guest::r32(ctx.r3);
}

// Sets flag 16 on the parts of instance `handle`, asking for the part count
// again after every pass.
void mark_parts(PPCContext& ctx, uint8_t* base, uint32_t handle) {
  uint32_t n = part_count(ctx, base, handle);
  if (n == 0) return;
  uint32_t k = 0;
  do {
    ctx.r3 = handle;
    ctx.r4 = kPartMark;
    sub_824AF4C0(ctx, base);
    ++k;
    n = part_count(ctx, base, handle);
  } while (k < n);
}

}  // namespace

// Model variant and marks of the actor's character: operand 2's low byte
// selects (bit 0 body, bit 1 asset model, bit 2 item models) and is the mark
// mask; operand 3 holds the variant (bits 0 to 2) and whether the mask is set
// (bit 3) or cleared.
PPC_FUNC_IMPL(__imp__sub_824BBB10) {
  const uint32_t thread = guest::r32(ctx.r3);
  uint32_t c = 0;
  if (!fe::character_or_complete(base, thread, c)) return;
  const uint32_t select = fe::operand_u16(base, thread, 2) & 0xFF;
  const uint32_t mode = fe::operand_u16(base, thread, 3);
  const uint32_t value = mode & 7;
  if (select & 1) set_body_variant(base, c, value);
  if (select & 2) set_asset_variant(base, c, value);
  if (select & 4) set_item_variants(ctx, base, c, value);
  const uint32_t flags = thread + kModelFlags + c;
  const uint8_t now = guest::load_u8(base, flags);
  guest::store_u8(base, flags, static_cast<uint8_t>((mode & 8) ? now | select : now & ~select));
  fe::complete_command(base, thread);
}

// Clears the variants and marks of the four characters (at every scene
// start-up and end). r3 = thread.
PPC_FUNC_IMPL(__imp__sub_824BBC10) {
  const uint32_t thread = guest::r32(ctx.r3);
  for (uint32_t c = 0; c < fe::kCharacterCount; ++c) {
    set_body_variant(base, c, 0);
    set_asset_variant(base, c, 0);
    set_item_variants(ctx, base, c, 0);
    guest::store_u8(base, thread + kModelFlags + c, 0);
  }
}

// Applies the live thread's marks for this frame (its argument is not used).
PPC_FUNC_IMPL(__imp__sub_824BBC98) {
  for (uint32_t c = 0; c < fe::kCharacterCount; ++c) {
    const uint8_t flags = guest::load_u8(base, kLiveModelFlags + c);
    if (flags & 1) mark_parts(ctx, base, fe::character_byte(base, c, 3) + 4u);
    if (flags & 2) mark_parts(ctx, base, fe::character_byte(base, c, 5) + 8u);
  }
}
