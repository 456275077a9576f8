// Shared guest state of the model layer: the per-worker vector scratch
// areas, the constraint mode word, the image constants the element routines
// share, and the freeze and pass words of a model slot.
#pragma once

#include <cstdint>

#include "guest.h"
#include "render/models/anchored_points.h"
#include "render/models/bone_mesh.h"
#include "render/models/dynamic_chain.h"
#include "render/models/outline_part.h"
#include "render/models/part_entry.h"
#include "render/models/point_grid.h"
#include "render/models/rigid_part.h"
#include "render/models/rope_chain.h"
#include "velra_pch.h"

namespace velra::game::model_slots {

// Three vector scratch areas, one per worker number w (0 = the direct road,
// 1 and 2 the two admitted drain passes), each with a cursor word that holds
// the address of the area's first free byte.
constexpr uint32_t kVectorScratch = 0x83358C60;
constexpr uint32_t kVectorScratchBytes = 0x18000;
constexpr uint32_t kVectorScratchCursors = 0x833A0C60;
constexpr uint32_t vector_scratch(uint32_t w) { return kVectorScratch + kVectorScratchBytes * w; }
constexpr uint32_t vector_scratch_cursor(uint32_t w) { return kVectorScratchCursors + 4 * w; }

// 1 = two-sided or rigid links, read by the neighbour constraint.
constexpr uint32_t kConstraintMode = 0x8335865C;

// Image constants (single precision).
constexpr uint32_t kLayerZero = 0x823E9434;
constexpr uint32_t kLayerOne = 0x82063DE0;
constexpr uint32_t kLayerCorrection = 0x820BD90C;
constexpr uint32_t kRadiansToTurns = 0x823EB94C;
constexpr uint32_t kTurnsToRadians = 0x823EB9AC;
constexpr uint32_t kOffsetListEnd = 0x823EBBBC;  // x of the entry that ends a point's offsets

// ModelSlot words of the element routines.
constexpr uint32_t kSlotFreeze = 0xD830;      // non-zero: no simulation this frame
constexpr uint32_t kSlotPassIndex = 0xD800;   // address of the pass index word, or 0
constexpr uint32_t kSlotPassWords = 0xD804;   // pass words by that index
constexpr uint32_t kSlotCharacter = 0xD837;   // owner value
constexpr uint32_t kSlotMatrixGate = 0xD834;  // 0: matrix index 128 neither simulated nor drawn

// The pass word of a slot: +0xD804 + 4k, k the word at the address in
// +0xD800 (0 when that address is 0). 0 skips the buffer patching.
inline uint32_t slot_pass_word(const uint8_t* base, uint32_t slot) {
  const uint32_t index_word = guest::load_u32(base, slot + kSlotPassIndex);
  const uint32_t k = index_word != 0 ? guest::load_u32(base, index_word) : 0;
  return guest::load_u32(base, slot + kSlotPassWords + 4 * k);
}

// atan2(y, x) through the guest C runtime, in turn units: the result rounded
// to single precision, times the radians-to-turns factor (single precision),
// converted toward zero and saturated to 32 bits.
inline int32_t atan2_turns(PPCContext& ctx, uint8_t* base, float y, float x) {
  ctx.f1 = y;
  ctx.f2 = x;
  sub_829ECD18(ctx, base);
  const float radians = static_cast<float>(ctx.f1);
  return guest::to_s32(radians * guest::load_f32(base, kRadiansToTurns));
}

}  // namespace velra::game::model_slots
