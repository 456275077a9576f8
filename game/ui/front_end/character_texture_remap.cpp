// Per-character texture remapping: a loaded model's texture slots whose id is
// listed in a remap list are pointed at the replacement texture that the
// list names for the current character's profile.
#include "ui/front_end/character_shading.h"
#include "velra_pch.h"

namespace {

namespace cs = velra::game::character_shading;
using guest::load_u32;
using guest::r32;

// TextureRemapEntry: key, then the replacement texture index per profile.
constexpr uint32_t kRemapEntrySize = 40;
constexpr uint32_t kEndKey = 0xFFFFFFFFu;
constexpr uint32_t kNoTexture = 0xFFFFFFFFu;
constexpr uint32_t kSlotSize = 64;

// The texture data a replacement index r stands for in the model at q.
uint32_t replacement(const uint8_t* base, uint32_t q, uint32_t r) {
  const uint32_t table = q + load_u32(base, q + 20);
  const uint32_t first = load_u32(base, table + 24);
  return q + load_u32(base, q + 16 * (first + r) + 20) + 12;
}

// Stores `texture` into every slot of the model at q whose id is `key`.
void patch_slots(uint8_t* base, uint32_t q, uint32_t key, uint32_t texture) {
  const uint32_t groups = q + load_u32(base, q + 36);
  for (uint32_t i = 0; i < load_u32(base, groups + 32); ++i) {
    const uint32_t group = load_u32(base, load_u32(base, groups + 44) + 4 * i);
    for (uint32_t j = 0; j < load_u32(base, group + 20); ++j) {
      const uint32_t material = load_u32(base, load_u32(base, group + 32) + 4 * j);
      const uint32_t offset = load_u32(base, material + 28);
      if (offset == 0) continue;
      for (uint32_t k = 0; k < load_u32(base, material + 24); ++k) {
        const uint32_t slot = material + offset + kSlotSize * k;
        const uint32_t id = load_u32(base, slot + 8);
        if (id != kNoTexture && id == key) guest::store_u32(base, slot + 12, texture);
      }
    }
  }
}

}  // namespace

// Applies a character's texture remap list: r3 = word holding the model
// data's address, r4 = character code, r5 = first TextureRemapEntry. For
// each entry up to the end key, in list order, every slot with the entry's
// key takes the entry's replacement for the character's profile, so a later
// entry with the same key wins. Codes 0 and 25 and up, a code whose profile
// index is not 0-8, and a missing or empty list change nothing.
PPC_FUNC_IMPL(__imp__sub_824B87E8) {
  const uint32_t holder = r32(ctx.r3), code = r32(ctx.r4);
  uint32_t entry = r32(ctx.r5);
  if (code == 0 || code >= cs::kCharacterCodes || entry == 0) return;
  if (load_u32(base, entry) == kEndKey) return;
  const uint32_t d = guest::load_u8(base, cs::kProfileOfCode + code);
  if (d >= cs::kProfiles) return;
  for (; load_u32(base, entry) != kEndKey; entry += kRemapEntrySize) {
    const uint32_t q = load_u32(base, holder);
    const uint32_t texture = replacement(base, q, load_u32(base, entry + 4 + 4 * d));
    patch_slots(base, q, load_u32(base, entry), texture);
  }
}
