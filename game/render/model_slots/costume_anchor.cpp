// Costume anchor: parts of costume items of three groups hang on a point of
// the character's body instead of a mesh vertex: the sum of two blended body
// points of the first body slot, scaled and moved by an offset of the
// character's row.
#include <array>

#include "core/engine/shader_state.h"
#include "render/model_slots/model_slot_math.h"
#include "render/model_slots/model_slots.h"
#include "velra_pch.h"

using namespace velra::game::model_slots;
using guest::r32;

namespace {

constexpr uint32_t kModeWord = 0x83358654;
constexpr uint32_t kSecondBodyItemIds = 0x839473E4;  // u16 every 20 bytes

// The body-point tables (T1, T2: rows of addresses of vector arrays) and the
// offset vectors (V: rows of 16-byte vectors) of one costume group.
struct CostumeGroup {
  std::array<uint16_t, 5> ids;
  uint32_t id_count;
  uint32_t first_points;
  uint32_t second_points;
  uint32_t offsets;
};

constexpr CostumeGroup kCostumeGroups[] = {
    {{142, 143, 144}, 3, 0x82C384D4, 0x82C3859C, 0x82D64DF0},
    {{4, 5, 6}, 3, 0x82C38BAC, 0x82C38E24, 0x82D64E40},
    {{15, 16, 17, 18, 19}, 5, 0x82C39F44, 0x82C3A014, 0x82D64E90},
};

const CostumeGroup* costume_group(uint16_t id) {
  for (const auto& group : kCostumeGroups) {
    for (uint32_t i = 0; i < group.id_count; ++i)
      if (group.ids[i] == id) return &group;
  }
  return nullptr;
}

}  // namespace

namespace velra::game::model_slots {

// The table row of a character code: some codes share a row, every other
// code is its own row.
uint32_t character_column(uint8_t code) {
  switch (code) {
    case 5:
    case 13: return 0;
    case 7:
    case 15: return 2;
    case 10:
    case 12:
    case 21: return 3;
    case 20: return 4;
    default: return code;
  }
}

// The item id the part's owner shows: with the mode word set, the
// character's alternate second body slot; otherwise the owner's own slot (a
// second body slot or an asset slot). A first body slot has none.
uint16_t slot_item_id(const uint8_t* base, uint32_t character, uint32_t owner) {
  if (guest::load_u32(base, kModeWord) != 0) {
    const uint8_t v = alternate_second_body_index(base, character & 0xFF);
    return guest::load_u16(base, kSecondBodyItemIds + 20 * v);
  }
  const auto& slot = slot_at(const_cast<uint8_t*>(base), owner);
  if (slot.group == kGroupSecondBody)
    return guest::load_u16(base, kSecondBodyItemIds + 20 * slot.group_index);
  if (slot.group == kGroupAsset) return held_item_id(base, slot.group_index);
  return kItemEmpty;
}

}  // namespace velra::game::model_slots

// Costume anchor: r3 = the ModelPart, r4 = the character. For a part flagged as a costume
// anchor whose item belongs to a costume group, writes the anchor (+20, +24,
// +28): K x (A + B) - V[row], A and B the two body-point blends of the
// character's first body slot over the group's vector arrays of the row. Any
// other part or item leaves the anchor as it is. No result.
PPC_FUNC_IMPL(__imp__sub_824788E8) {
  const uint32_t p = r32(ctx.r3);
  const uint32_t character = r32(ctx.r4);
  auto& part = guest::at<ModelPart>(base, p);
  if ((part.flags & kPartCostumeAnchor) == 0) return;
  const uint8_t code = guest::load_u8(base, kCharacterStates + kCharacterStateSize * character + 1);
  const uint8_t body = first_body_index(base, character);
  const uint32_t row = character_column(code);
  const CostumeGroup* group = costume_group(slot_item_id(base, character, part.owner));
  if (group == nullptr) return;

  ctx.r3 = body;
  ctx.r4 = guest::load_u32(base, group->first_points + 4 * row);
  sub_824B78E0(ctx, base);
  const Vec4 a = engine::vreg(ctx, 1);
  ctx.r3 = body;
  ctx.r4 = guest::load_u32(base, group->second_points + 4 * row);
  sub_824B7990(ctx, base);
  const Vec4 b = engine::vreg(ctx, 1);

  const Vec4 offset = load_vec4(base, group->offsets + 16 * row);
  const Vec4 anchor = sub(scale(add(a, b), image_float(base, kK2)), offset);
  for (int l = 0; l < 3; ++l) part.anchor[l] = anchor[l];
}
