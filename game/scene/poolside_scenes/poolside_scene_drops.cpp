// Model steps of the poolside scene class that disturb the pool surface: a
// drop whenever a model object moves fast enough, an entry drop when a body
// passes through the surface, one timed drop, and the collision quad that
// follows one of the objects.
#include <cmath>

#include "scene/poolside_scenes/poolside_scene.h"
#include "scene/soft_body/vector_math.h"
#include "velra_pch.h"

namespace velra::game::location_scenes::poolside {
namespace {

using engine::Vec4;
using guest::load_f32;
using guest::load_f64;
using soft_body::length3;
using soft_body::load_vec;

constexpr uint32_t kModelStep = 0x825A57F8;
constexpr uint32_t kSurfaceDrop = 0x8262AEB0;
constexpr uint32_t kSurfaceEffect = 0x83C653D0;
constexpr uint32_t kEventTime = 0x833B4C84;
constexpr uint32_t kSurfaceHeight = 0x821E083C;
constexpr uint32_t kScaleA = 0x82063DE0;
constexpr uint32_t kOffsetB = 0x823E9434;
constexpr uint32_t kMotionScale = 0x821CE340;
constexpr uint32_t kStrongFactor = 0x823E9438;
constexpr uint32_t kWeakFactor = 0x821CE7D4;
constexpr uint32_t kLowBound = 0x823E9438;
constexpr uint32_t kLowValue = 0x823EB978;  // double
constexpr uint32_t kHighBound = 0x82289490;
constexpr uint32_t kHighValue = 0x823EBB58;  // double
constexpr uint32_t kMotionMinimum = 0x821CE540;
constexpr uint32_t kEntryScale = 0x823EB8BC;
constexpr uint32_t kEntryBound = 0x823EC618;
constexpr uint32_t kEntryValue = 0x823EB840;  // double
constexpr uint32_t kTimedStrength = 0x82289490;
constexpr int32_t kFirstDropFrame = 6;
constexpr int32_t kTimedDropFrame = 316;

constexpr uint32_t kHandBone = 0x833B5700;  // character 0's bone 15 translation
constexpr uint32_t kBodyBone = 0x833B53C0;  // character 0's bone 2 translation
constexpr uint32_t kEntryPair = 0x833B74B8;
constexpr uint32_t kQuadPoints = 0x83C6D5D0;

constexpr uint32_t kWorldRows = 224;
constexpr uint32_t kTranslation = 272;

int32_t event_frame(const uint8_t* base) { return guest::to_s32(load_f32(base, kEventTime)); }

void model_step(PPCContext& ctx, uint8_t* base, uint32_t object) {
  ctx.r3 = object;
  guest::call_indirect(ctx, base, kModelStep);
}

void drop(PPCContext& ctx, uint8_t* base, const Vec4& at, double strength) {
  guest::v128 v{};
  for (int k = 0; k < 4; ++k) guest::v128_set_element(v, k, at[k]);
  ctx.r3 = kSurfaceEffect;
  ctx.v[1] = v;
  ctx.f1 = strength;
  guest::call_indirect(ctx, base, kSurfaceDrop);
}

// The drop point of a body position: x and z scaled about the surface
// offset, y lifted onto the surface.
Vec4 surface_point(const uint8_t* base, const Vec4& p) {
  const float a = load_f32(base, kScaleA), b = load_f32(base, kOffsetB);
  const float h = load_f32(base, kSurfaceHeight);
  return {p[0] * a + b, p[1] * b + h, p[2] * a + b, p[3] * b + b};
}

// How fast the object moves: its first pair of positions apart, plus the x
// and z distances of its second pair.
float motion(const uint8_t* base, uint32_t object) {
  const Vec4 a = load_vec(base, object + 80), b = load_vec(base, object + 96);
  const Vec4 c = load_vec(base, object + 128), d = load_vec(base, object + 144);
  const float pair = length3({a[0] - b[0], a[1] - b[1], a[2] - b[2], 0});
  const float x = std::fabs(c[0] - d[0]);
  const float z = std::fabs(c[2] - d[2]);
  return pair + x + z;
}

float motion_scaled(const uint8_t* base, uint32_t object, float factor) {
  return factor * (load_f32(base, kMotionScale) * motion(base, object));
}

void collision_quad(uint8_t* base, uint32_t object) {
  for (uint32_t k = 0; k < 4; ++k) {
    const Vec4 p = load_vec(base, kQuadPoints + 16 * k);
    const uint32_t vertex = kQuadVertices + 16 * k;
    for (uint32_t c = 0; c < 3; ++c) {
      float sum = load_f32(base, object + kTranslation + 4 * c);
      for (const uint32_t r : {2u, 1u, 0u}) {
        sum = sum + p[r] * load_f32(base, object + kWorldRows + 16 * r + 4 * c);
      }
      guest::store_f32(base, vertex + 4 * c, sum);
    }
    guest::store_u8(base, vertex + 12, 1);
  }
  const uint16_t triangles[2][3] = {{0, 1, 2}, {3, 2, 1}};
  for (uint32_t t = 0; t < 2; ++t) {
    const uint32_t triangle = kQuadTriangles + 8 * t;
    for (uint32_t i = 0; i < 3; ++i) guest::store_u16(base, triangle + 2 * i, triangles[t][i]);
    guest::store_u8(base, triangle + 6, 3);
    guest::store_u8(base, triangle + 7, 0);
  }
}

}  // namespace
}  // namespace velra::game::location_scenes::poolside

using namespace velra::game::location_scenes::poolside;

// Model object 0: from the sixth event frame on, a drop under character 0's
// hand when the object moves faster than the motion scale.
PPC_FUNC_IMPL(__imp__sub_825F3410) {
  model_step(ctx, base, model_object(0));
  if (event_frame(base) < kFirstDropFrame) return;
  const float k = load_f32(base, kMotionScale);
  const float strength = motion_scaled(base, model_object(0), load_f32(base, kStrongFactor));
  if (strength > k) drop(ctx, base, surface_point(base, load_vec(base, kHandBone)), strength);
}

// Model object 5: its motion drop (weaker while character 0's body is not
// above the surface, clamped at both ends), the entry drop of a body passing
// down through the surface, and the collision quad.
PPC_FUNC_IMPL(__imp__sub_825F3F98) {
  const uint32_t object = model_object(5);
  model_step(ctx, base, object);
  const float h = load_f32(base, kSurfaceHeight);
  if (event_frame(base) >= kFirstDropFrame) {
    const float body_y = load_vec(base, kBodyBone)[1];
    const float m = load_f32(base, body_y > h ? kStrongFactor : kWeakFactor);
    // A replacement is the image's double as it stands.
    double v = motion_scaled(base, object, m);
    if (v - load_f32(base, kLowBound) < 0.0) v = load_f64(base, kLowValue);
    if (v - load_f32(base, kHighBound) >= 0.0) v = load_f64(base, kHighValue);
    if (load_f32(base, kMotionMinimum) < v) {
      drop(ctx, base, surface_point(base, load_vec(base, object + kTranslation)), v);
    }
  }
  const Vec4 a = load_vec(base, kEntryPair + 64), b = load_vec(base, kEntryPair + 80);
  if (a[1] < h && b[1] > h) {
    double w = guest::round_single(length3({a[0] - b[0], a[1] - b[1], a[2] - b[2], 0}) *
                                   load_f32(base, kEntryScale));
    if (w - load_f32(base, kEntryBound) >= 0.0) w = load_f64(base, kEntryValue);
    drop(ctx, base, {a[0], a[1], a[2], load_f32(base, kOffsetB)}, w);
  }
  collision_quad(base, object);
}

// Model object 6: one drop on the surface under the object at event frame
// 316.
PPC_FUNC_IMPL(__imp__sub_825F4540) {
  const uint32_t object = model_object(6);
  model_step(ctx, base, object);
  if (event_frame(base) != kTimedDropFrame) return;
  Vec4 at = load_vec(base, object + kTranslation);
  at[1] = load_f32(base, kSurfaceHeight);
  drop(ctx, base, at, load_f32(base, kTimedStrength));
}
