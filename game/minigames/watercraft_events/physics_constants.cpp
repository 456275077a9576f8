// Race physics set-up data: the physics constants block the water forces and
// the body contacts read every step, and the box hull shape of a craft. Both
// only copy tuning values of the game image and derive the corners from them.
#include "guest.h"
#include "minigames/watercraft_events/hull_water.h"
#include "velra_pch.h"

namespace {

using velra::game::watercraft::HullShape;
using velra::game::watercraft::kPhysicsParams;

constexpr uint32_t kOne = 0x82063DE0, kHalf = 0x820BD90C;

// Word offset in the constants block and the image address of its value.
struct ConstantWord {
  uint32_t offset;
  uint32_t source;
};
constexpr ConstantWord kHeadWords[] = {
    {0, 0x821CE604},    // gravity magnitude
    {4, 0x821CE85C},    // linear drag scale
    {8, 0x821CB094},    // angular drag scale
    {12, 0x821CB16C},   // buoyancy force scale
    {16, kOne},         // buoyancy force scale
    {20, 0x821CE618},   // buoyancy moment scale
    {224, 0x821CE7D4},  // torque limit
};
// The ten words of a contact material; the five materials are the same.
constexpr uint32_t kMaterialWords[] = {0x822006C8, 0x821E2CE4, 0x821CE554, 0x821CE4B8, 0x821CE4BC,
                                       0x821CE4C0, 0x821CE4C4, 0x821CE4C8, 0x821CE4CC, 0x821CE4D0};
constexpr uint32_t kMaterials = 24, kMaterialCount = 5, kMaterialSize = 40;

// The box hull's dimensions and the word at +264.
constexpr uint32_t kBoxDims[4] = {0x82064468, 0x821CE85C, 0x821CD7D4, 0x823E9434};
constexpr uint32_t kBoxWord264 = 0x82200B40;
constexpr uint32_t kShapeWord264 = 264;

}  // namespace

// No arguments: fills the physics constants block at 0x834F0D90.
PPC_FUNC_IMPL(__imp__sub_82651000) {
  for (const ConstantWord& w : kHeadWords)
    guest::store_u32(base, kPhysicsParams + w.offset, guest::load_u32(base, w.source));
  for (uint32_t k = 0; k < kMaterialCount; ++k) {
    const uint32_t material = kPhysicsParams + kMaterials + kMaterialSize * k;
    for (uint32_t n = 0; n < std::size(kMaterialWords); ++n)
      guest::store_u32(base, material + 4 * n, guest::load_u32(base, kMaterialWords[n]));
  }
}

// r3 = the HullShape to fill with the box hull: dimensions, the eight corners
// (x positive when bit 0 of the corner index is set, y for bit 1, z for bit
// 2), the face normals derived from them and a drag factor of 1 per face.
PPC_FUNC_IMPL(__imp__sub_826514C0) {
  const uint32_t shape = guest::r32(ctx.r3);
  for (uint32_t n = 0; n < 4; ++n)
    guest::store_u32(base, shape + offsetof(HullShape, dims) + 4 * n,
                     guest::load_u32(base, kBoxDims[n]));
  guest::store_u32(base, shape + kShapeWord264, guest::load_u32(base, kBoxWord264));
  const float half = guest::load_f32(base, kHalf), one = guest::load_f32(base, kOne);
  float h[3];
  for (uint32_t l = 0; l < 3; ++l) h[l] = guest::load_f32(base, kBoxDims[l]) * half;
  for (uint32_t k = 0; k < 8; ++k) {
    const uint32_t corner = shape + offsetof(HullShape, corners) + 16 * k;
    for (uint32_t l = 0; l < 3; ++l)
      guest::store_f32(base, corner + 4 * l, (k >> l & 1) != 0 ? h[l] : -h[l]);
    guest::store_f32(base, corner + 12, one);
  }
  ctx.r3 = shape + offsetof(HullShape, normals);
  ctx.r4 = shape + offsetof(HullShape, corners);
  sub_82653700(ctx, base);
  for (uint32_t f = 0; f < 6; ++f)
    guest::store_f32(base, shape + offsetof(HullShape, face_drag) + 4 * f, 1.0f);
}
