// What the deformation pass builder and the item executor share: the job
// settings a mode word gives, the asset flag bit of an item, and the call of
// a part-list expander with an identity matrix by value.
#pragma once

#include <cstdint>

#include "scene/mesh_deformation/deform_draw.h"
#include "velra_pch.h"

namespace velra::game::mesh_deformation {

// What the low byte m of a mode word makes of a pass: m = 3 submits like 0
// but skips attached parts; m = 1 and m = 3 skip attached parts.
struct PassMode {
  uint32_t job_mode;
  uint32_t attach;
  uint32_t pass_code;  // 4 for m = 1, 1 for m = 2, else 0
};
constexpr PassMode pass_mode(uint32_t word) {
  const uint32_t m = word & 0xFF;
  return {m == 3 ? 0u : m, (m == 1 || m == 3) ? 0u : 1u, m == 1 ? 4u : m == 2 ? 1u : 0u};
}

constexpr uint32_t kNoCharacter = 255;

// Asset flag words by item id, for the ids below 312: bit 0 applies to a
// drawing without a character, bit 1 to one with a character.
constexpr uint32_t kAssetFlagWords = 0x82288C38;
constexpr uint32_t kAssetFlagItems = 312;
inline uint32_t asset_flag_bit(const uint8_t* base, uint32_t item, uint32_t character) {
  if (item >= kAssetFlagItems) return 0;
  const uint32_t word = guest::load_u32(base, kAssetFlagWords + 4 * item);
  return (word >> (character == kNoCharacter ? 0 : 1)) & 1;
}

// Skeleton descriptions by character code.
constexpr uint32_t kSkeletons = 0x82BE3020;

// Writes a job record.
struct JobFields {
  uint32_t mode, asset, mesh_state, flag_bracket;
  uint16_t item;
  uint32_t alternate, accessory, effect, attach;
};
inline void store_job(uint8_t* base, uint32_t job, const JobFields& f) {
  guest::store_u32(base, job + kJobMode, f.mode);
  guest::store_u32(base, job + kJobAsset, f.asset);
  guest::store_u32(base, job + kJobMeshState, f.mesh_state);
  guest::store_u32(base, job + kJobFlagBracket, f.flag_bracket);
  guest::store_u16(base, job + kJobItem, f.item);
  guest::store_u32(base, job + kJobAlternateSlot, f.alternate);
  guest::store_u32(base, job + kJobAccessory, f.accessory);
  guest::store_u32(base, job + kJobEffect, f.effect);
  guest::store_u32(base, job + kJobAttach, f.attach);
}

// One pass of a model through a part-list expander (r3 = slot, r4 = state
// index, r5 = model, r6 = list, an identity matrix by value from r7, then
// the bone matrices, the skeleton, the job and the posture code in the
// stack slots 12 to 15), called from the open frame whose r1 is sp. A zero
// model or list makes the expander draw nothing.
struct PassArguments {
  uint32_t slot, state, model, list, bones, skeleton, job, posture;
};
inline void run_expander(PPCContext& ctx, uint8_t* base, uint32_t sp, PPCFunc* expander,
                         const PassArguments& a) {
  ctx.r3 = a.slot;
  ctx.r4 = a.state;
  ctx.r5 = a.model;
  ctx.r6 = a.list;
  matrix_to_slots(ctx, base, sp, 4, identity_matrix());
  guest::set_stack_arg(base, sp, 12, a.bones);
  guest::set_stack_arg(base, sp, 13, a.skeleton);
  guest::set_stack_arg(base, sp, 14, a.job);
  guest::set_stack_arg(base, sp, 15, a.posture);
  expander(ctx, base);
}

}  // namespace velra::game::mesh_deformation
