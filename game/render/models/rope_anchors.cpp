// Rope anchors of two special items: while the slot shows item 275 or 276,
// the local end points of its ropes follow points of the character's body,
// two blends of the character's motion slot minus an offset of the
// character's column.
#include "render/model_slots/model_slot_math.h"
#include "render/model_slots/model_slots.h"
#include "velra_pch.h"

using namespace velra::game::model_slots;
using guest::r32;

namespace {

constexpr uint16_t kItemBothRows = 275;  // every rope: row 2, both ends
constexpr uint16_t kItemSplit = 276;     // rope 0: row 0, both ends; ropes 1, 2: row 1, first end
constexpr uint32_t kFirstBlendTable = 0x82D65CD0;   // 40-byte rows, a word per column
constexpr uint32_t kSecondBlendTable = 0x82D65CE4;  // the same layout
constexpr uint32_t kColumnOffsets = 0x82D64EE0;     // a vector per column
constexpr uint32_t kRowBytes = 40;

}  // namespace

// Rope anchor points: r3 = RopeChain, r4 = its index among the slot's ropes,
// r5 = character. Writes the rope's local end points (first at +12, second
// at +64) from the blends of the character's motion slot when the slot
// shows one of the two special items; leaves them otherwise (also for the
// split item's ropes past the third). No result.
PPC_FUNC_IMPL(__imp__sub_82483EA0) {
  const uint32_t rope_at = r32(ctx.r3);
  const int32_t index = static_cast<int32_t>(ctx.r4);
  const uint32_t character = r32(ctx.r5);
  auto& rope = guest::at<RopeChain>(base, rope_at);
  const uint16_t id = slot_item_id(base, character, rope.owner);
  if (id != kItemBothRows && id != kItemSplit) return;
  // The split item's table has rows for its first three ropes only.
  if (id == kItemSplit && index > 2) return;

  const uint32_t state = kCharacterStates + kCharacterStateSize * character;
  const uint32_t column = character_column(guest::load_u8(base, state + 1));
  const uint8_t motion_slot = guest::load_u8(base, state + 3);
  const uint32_t row = id == kItemBothRows ? 2 : index == 0 ? 0 : 1;
  const Vec4 offset = load_vec4(base, kColumnOffsets + 16 * column);

  ctx.r3 = motion_slot;
  ctx.r4 = guest::load_u32(base, kFirstBlendTable + kRowBytes * row + 4 * column);
  sub_824B78E0(ctx, base);
  const Vec4 a = sub(engine::vreg(ctx, 1), offset);
  ctx.r3 = motion_slot;
  ctx.r4 = guest::load_u32(base, kSecondBlendTable + kRowBytes * row + 4 * column);
  sub_824B7990(ctx, base);
  const Vec4 b = sub(engine::vreg(ctx, 1), offset);

  auto& first = rope.ends[0].point;
  auto& second = rope.ends[1].point;
  if (row == 1) {
    if (index == 1) {
      for (int l = 0; l < 3; ++l) first[l] = b[l];
    } else if (index == 2) {
      for (int l = 0; l < 3; ++l) first[l] = a[l];
    }
    return;
  }
  for (int l = 0; l < 3; ++l) {
    first[l] = a[l];
    second[l] = b[l];
  }
}

// An empty routine beside the rope anchors, reached only through a function
// pointer of the game's data: it returns at once.
PPC_FUNC_IMPL(__imp__sub_82483E9C) {}
