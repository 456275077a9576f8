// Records of the secondary motion of the four character slots: three damped
// spring points per slot that follow the character's bones at a fixed step,
// and the blend weights and compact summary the recipe derives from their
// displayed displacement.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::deformation {

using guest::be;

// One spring point. Its displacement is local to its bone; the displayed
// value lies between the results of the last two steps.
struct SecondaryMotionPoint {
  be<float> shown[4];     // +0: displayed displacement
  be<float> current[4];   // +16: displacement after the last step
  be<float> previous[4];  // +32: displacement after the step before
  be<float> velocity[4];  // +48
  be<float> anchor[4];    // +64: rest position in world space at the last step
  be<float> drift[4];     // +80: local displacement of the previous anchor at the last step
  be<float> timer;        // +96: point 0 only
  be<int32_t> hold;       // +100: steps left without point 0's timer
  be<uint32_t> rate;      // +104: point 0's index into the rate table
  uint8_t unused[4];
};
static_assert(sizeof(SecondaryMotionPoint) == 112);
static_assert(offsetof(SecondaryMotionPoint, anchor) == 64 &&
              offsetof(SecondaryMotionPoint, timer) == 96 &&
              offsetof(SecondaryMotionPoint, rate) == 104);

constexpr uint32_t kMotionPointCount = 3;

// Bits of SecondaryMotionSlot::overrides.
constexpr uint32_t kDampingXOverride = 1;
constexpr uint32_t kDampingYOverride = 2;

// The secondary motion of one slot (slot index = CharacterState +3). The
// stamps belong to the script handlers that set the overrides; the
// per-character pre-step ends an override whose stamp has gone stale.
struct SecondaryMotionSlot {
  SecondaryMotionPoint points[kMotionPointCount];  // +0, +112, +224
  be<float> damping_x;                             // +336: valid with kDampingXOverride
  be<float> damping_y;                             // +340: valid with kDampingYOverride
  be<uint32_t> reset_requests;                     // +344: each runner call takes one
  be<uint32_t> parameter_set;                      // +348: 0, 1 or 2
  be<uint32_t> overrides;                          // +352
  be<uint32_t> points_stamp;                       // +356
  be<uint32_t> parameter_stamp;                    // +360
  be<uint32_t> damping_x_stamp;                    // +364
  be<uint32_t> damping_y_stamp;                    // +368
  be<float> accumulator;                           // +372: steps not run yet
  be<uint32_t> slot_stamp;                         // +376
  uint8_t unused[4];
};
static_assert(sizeof(SecondaryMotionSlot) == 384);
static_assert(offsetof(SecondaryMotionSlot, damping_x) == 336 &&
              offsetof(SecondaryMotionSlot, reset_requests) == 344 &&
              offsetof(SecondaryMotionSlot, overrides) == 352 &&
              offsetof(SecondaryMotionSlot, accumulator) == 372);

constexpr uint32_t kSecondaryMotionSlots = 0x833A10D0;

// Two sides of seven weights: weight 0 is neutral, 1-6 directional. Every
// deformation entry of the slot's models holds the address of each side.
struct BlendWeightSet {
  be<float> sides[2][7];
};
static_assert(sizeof(BlendWeightSet) == 56);

constexpr uint32_t kBlendWeightSets = 0x833A0FE8;
constexpr uint32_t kBlendWeightSideSize = 28;

// The recipe's summary for the render pass: the directional weight chosen
// for each input, and per side the neutral weight with the three magnitudes.
struct DeformRecipeOutput {
  be<int32_t> indices[4];  // cz, bx, side 0's d, side 1's d
  be<float> sides[2][4];   // {w, |cz|, |bx|, |d|}
};
static_assert(sizeof(DeformRecipeOutput) == 48);

constexpr uint32_t kDeformRecipeOutputs = 0x833B4330;

inline uint32_t secondary_motion_slot_address(uint32_t slot) {
  return kSecondaryMotionSlots + static_cast<uint32_t>(sizeof(SecondaryMotionSlot)) * slot;
}
inline uint32_t blend_weight_set_address(uint32_t slot) {
  return kBlendWeightSets + static_cast<uint32_t>(sizeof(BlendWeightSet)) * slot;
}
inline uint32_t deform_recipe_output_address(uint32_t slot) {
  return kDeformRecipeOutputs + static_cast<uint32_t>(sizeof(DeformRecipeOutput)) * slot;
}

}  // namespace velra::game::deformation
