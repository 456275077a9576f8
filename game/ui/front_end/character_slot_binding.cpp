// Binding a character to one of the character asset slots of the front end.
#include "core/game_flow/game_flow.h"
#include "guest.h"
#include "velra_pch.h"

namespace {

namespace gf = velra::game::flow;

constexpr uint32_t kCharacterAssetSlots = 0x839473E4;  // 20-byte entries, asset id first
constexpr uint32_t kCharacterAssetSlotSize = 20;
constexpr uint32_t kCharacters = 4;  // CharacterState records

}  // namespace

// r3 = character index k, r4 = asset slot v (each its low byte). Stores v into
// byte +5 of CharacterState k and the slot's u16 asset id into its u16 +6.
// No result. A character index above 3 has no record and is refused.
PPC_FUNC_IMPL(__imp__sub_824BBA30) {
  const uint32_t k = guest::r32(ctx.r3) & 0xFF;
  const uint32_t v = guest::r32(ctx.r4) & 0xFF;
  if (k >= kCharacters) return;
  const uint32_t record = gf::kCharacterStates + gf::kCharacterStateSize * k;
  guest::store_u8(base, record + 5, static_cast<uint8_t>(v));
  guest::store_u16(base, record + 6,
                   guest::load_u16(base, kCharacterAssetSlots + kCharacterAssetSlotSize * v));
}
