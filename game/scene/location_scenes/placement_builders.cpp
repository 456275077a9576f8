// Builders of the static placement tables' records.
#include "scene/location_scenes/placement_builders.h"

#include "core/engine/shader_state.h"

using namespace velra::game::location_scenes;
namespace engine = velra::game::engine;

namespace {

using guest::r32;

constexpr PlacementMatrixRow kScaledPlacement{true, false, 0, 0};
constexpr PlacementMatrixRow kTaggedPlacement{false, true, 7, 8};
constexpr PlacementMatrixRow kScaledTaggedPlacement{true, true, 10, 11};

// An angle argument in radians, rounded to single.
float angle(const uint8_t* base, double argument) {
  return static_cast<float>(argument * guest::load_f32(base, kPlacementAngleFactor));
}

void store_vector(uint8_t* base, uint32_t address, double x, double y, double z) {
  guest::store_f32(base, address, static_cast<float>(x));
  guest::store_f32(base, address + 4, static_cast<float>(y));
  guest::store_f32(base, address + 8, static_cast<float>(z));
  guest::store_f32(base, address + 12, guest::load_f32(base, kPlacementW));
}

engine::Mat4 rotation(PPCContext& ctx, uint8_t* base, PPCFunc* builder, uint32_t out, float a) {
  ctx.r3 = out;
  ctx.f1 = a;
  builder(ctx, base);
  return engine::load_mat4(base, out);
}

}  // namespace

namespace velra::game::location_scenes {

void placement_matrix(PPCContext& ctx, uint8_t* base, const PlacementMatrixRow& row) {
  const uint32_t record = r32(ctx.r3);
  const double x = ctx.f1, y = ctx.f2, z = ctx.f3;
  const float w = guest::load_f32(base, kPlacementW);
  const float yaw = static_cast<float>(ctx.f5);
  const uint32_t element = r32(ctx.r10);
  const float ax = row.carrier ? w : angle(base, ctx.f4), ay = angle(base, ctx.f5);
  const float az = row.carrier ? w : angle(base, ctx.f6);
  const float sx = static_cast<float>(ctx.f7), sy = static_cast<float>(ctx.f8);
  const float sz = static_cast<float>(ctx.f9);
  // The tag and flag may lie in the caller's frame: read before this one opens.
  const uint32_t tag = row.tagged ? r32(guest::call_argument(ctx, base, row.tag)) : 0;
  const uint32_t flag = row.tagged ? r32(guest::call_argument(ctx, base, row.flag)) : 0;

  guest::Frame frame(ctx, base, 0x100);
  const uint32_t local = frame.local(0x50);
  engine::Mat4 m = rotation(ctx, base, sub_82417988, local, ax);
  if (row.scaled) {
    const engine::Mat4 s{{{sx, 0.0f, 0.0f, 0.0f},
                          {0.0f, sy, 0.0f, 0.0f},
                          {0.0f, 0.0f, sz, 0.0f},
                          {0.0f, 0.0f, 0.0f, 1.0f}}};
    m = engine::multiply(s, m);
  }
  m = engine::multiply(m, rotation(ctx, base, sub_82417A58, local, ay));
  m = engine::multiply(m, rotation(ctx, base, sub_82417B28, local, az));
  if (row.tagged) {
    const engine::Mat4 t{
        {{1.0f, 0.0f, 0.0f, 0.0f},
         {0.0f, 1.0f, 0.0f, 0.0f},
         {0.0f, 0.0f, 1.0f, 0.0f},
         {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), 1.0f}}};
    m = engine::multiply(m, t);
  }
  engine::store_mat4(base, record, m);
  store_vector(base, record + 64, x, y, z);
  if (row.carrier) {
    const float unit = guest::load_f32(base, kPlacementUnit);
    const float angles[4] = {w, yaw, w, w};
    for (uint32_t k = 0; k < 4; ++k) guest::store_f32(base, record + 80 + 4 * k, angles[k]);
    guest::store_u32(base, record + 96, element);
    for (uint32_t k = 0; k < 3; ++k) guest::store_f32(base, record + 104 + 4 * k, unit);
  }
  if (row.tagged) {
    auto& tagged = guest::at<TaggedPlacementMatrixRecord>(base, record);
    tagged.tag = tag;
    tagged.flag = flag;
  }
  ctx.r3 = record;
}

}  // namespace velra::game::location_scenes

// ---- Placement record at r3: the position f1-f3, the angles f4-f6 turned
// into radians and the scale f7-f9, each a vector with w = the image's
// fourth-component float. No calls; r3 is kept.
PPC_FUNC_IMPL(__imp__sub_825D0890) {
  const uint32_t record = r32(ctx.r3);
  store_vector(base, record, ctx.f1, ctx.f2, ctx.f3);
  store_vector(base, record + 16, angle(base, ctx.f4), angle(base, ctx.f5), angle(base, ctx.f6));
  store_vector(base, record + 32, ctx.f7, ctx.f8, ctx.f9);
}

// ---- Placement matrix record at r3: M = S Rx Ry Rz (no translation), then
// the position f1-f3 at +64.
PPC_FUNC_IMPL(__imp__sub_825D0988) { placement_matrix(ctx, base, kScaledPlacement); }

// ---- Tagged placement matrix record at r3 without scale: M = Rx Ry Rz T,
// the position, the tag (r10) and the flag (the caller's word at r1 + 0x54).
PPC_FUNC_IMPL(__imp__sub_825D0F08) { placement_matrix(ctx, base, kTaggedPlacement); }

// ---- Tagged placement matrix record at r3 with scale: M = S Rx Ry Rz T,
// the position, the tag and the flag (the caller's words at r1 + 0x64 and
// r1 + 0x6C).
PPC_FUNC_IMPL(__imp__sub_825D55D0) { placement_matrix(ctx, base, kScaledTaggedPlacement); }
