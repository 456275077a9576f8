// The poolside scene's placed part draws: the pool-stepping minigame's
// elements drawn with the scene objects of their kinds, and the world matrix
// of one swaying part.
#include <cmath>

#include "core/engine/shader_state.h"
#include "scene/location_scenes/prop_draw.h"
#include "scene/location_scenes/rig_pose.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using engine::Mat4;
using engine::multiply;
using guest::load_f32;
using guest::load_u32;

constexpr uint32_t kEventActive = 0x834204BC;
constexpr uint32_t kEventId = 0x833B7454;
constexpr uint32_t kPoolHopEvent = 2;
constexpr uint32_t kHopState = 0x83952DE0;
constexpr uint32_t kFirstGroup = kHopState + 96;
constexpr uint32_t kSecondGroup = kHopState + 9216;
constexpr uint32_t kMaxExtraGroups = 3;  // the group list has four entries
constexpr uint32_t kGroupElements = 57;
constexpr uint32_t kElementSize = 160;
constexpr uint32_t kKindObjects = 0x82B7FCA8;
constexpr uint32_t kAngleRadians = 0x823EB9AC;
constexpr uint32_t kDrawUnit = 0x82063DE0;
constexpr uint32_t kMarkParts = 0x825B4D90;
constexpr uint32_t kDrawObject = 0x825B4458;
constexpr uint32_t kSetMatrixSlot = 8;

Mat4 turn(PPCContext& ctx, uint8_t* base, RigAxis axis, uint32_t scratch, uint32_t angle) {
  return rig_rotation(ctx, base, axis, scratch, load_f32(base, angle));
}

Mat4 turned(PPCContext& ctx, uint8_t* base, Mat4 m, uint32_t scratch, uint32_t angles) {
  m = multiply(m, turn(ctx, base, RigAxis::X, scratch, angles));
  m = multiply(m, turn(ctx, base, RigAxis::Y, scratch, angles + 4));
  return multiply(m, turn(ctx, base, RigAxis::Z, scratch, angles + 8));
}

Mat4 moved(const uint8_t* base, const Mat4& m, uint32_t at) {
  return multiply(
      m, rig_translation(load_f32(base, at), load_f32(base, at + 4), load_f32(base, at + 8)));
}

void mark_parts(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t on) {
  ctx.r3 = object;
  ctx.r4 = on;
  guest::call_indirect(ctx, base, kMarkParts);
}

// Places the object with m (slot 8, third argument 0) and
// draws it.
void place_and_draw(PPCContext& ctx, uint8_t* base, const guest::Frame& frame, uint32_t object,
                    const Mat4& m) {
  engine::pass_matrix(ctx, base, m, 1);
  guest::set_stack_arg(base, frame.sp(), 10, uint64_t{0});
  guest::call_virtual(ctx, base, object, kSetMatrixSlot);
  ctx.r3 = object;
  ctx.r5 = 0;
  ctx.f1 = load_f32(base, kDrawUnit);
  guest::call_indirect(ctx, base, kDrawObject);
}

// Every active element of the minigame's groups, with the scene object of
// its kind placed at Rx Ry Rz T(offset) Ry(heading) T(position).
void pool_hop_elements(PPCContext& ctx, uint8_t* base) {
  const uint32_t scene = guest::r32(ctx.r3);
  if (load_u32(base, kEventActive) == 0 || load_u32(base, kEventId) != kPoolHopEvent) return;
  const uint32_t side = load_u32(base, kHopState + 20);
  const int32_t h =
      static_cast<int32_t>(load_u32(base, kHopState + 88) + (side != 0 ? 0xC000u : 0x4000u));
  const float yaw = static_cast<float>(h) * load_f32(base, kAngleRadians);
  // The extra group count sizes a four-entry list: a count above 3 is
  // clamped; 0xFFFFFFFF leaves the list empty.
  const uint32_t extra = load_u32(base, kHopState + 4);
  const uint32_t groups = extra == 0xFFFFFFFFu ? 0 : std::min(extra, kMaxExtraGroups) + 1;
  guest::Frame frame(ctx, base, 208);
  const uint32_t scratch = frame.local(128);
  for (uint32_t g = 0; g < groups; ++g) {
    const uint32_t group = g == 0 ? kFirstGroup : kSecondGroup;
    for (uint32_t e = 0; e < kGroupElements; ++e) {
      const uint32_t element = group + kElementSize * e;
      if (load_u32(base, element + 12) == 0) continue;
      const uint32_t index = load_u32(base, kKindObjects + 4 * load_u32(base, element + 8));
      const uint32_t object = scene_prop(base, scene, index);
      Mat4 m = turned(ctx, base, rig_identity(), scratch, element + 48);
      m = moved(base, m, element + 64);
      m = multiply(m, rig_rotation(ctx, base, RigAxis::Y, scratch, yaw));
      m = moved(base, m, element + 32);
      auto& o = guest::at<ScenePropObject>(base, object);
      o.flags = o.flags | 1u;
      mark_parts(ctx, base, object, 1);
      o.draw_variant = 2;
      o.draw_word = 0;
      place_and_draw(ctx, base, frame, object, m);
      o.flags = o.flags & ~1u;
      mark_parts(ctx, base, object, 0);
    }
  }
}

constexpr uint32_t kPhaseScale = 0x821E0854;
constexpr uint32_t kSwayOffset = 0x821E0820;
constexpr uint32_t kRollScale = 0x820BD90C;
constexpr uint32_t kCosine = 0x829ECF20;
constexpr uint32_t kSine = 0x829ECE48;

float crt(PPCContext& ctx, uint8_t* base, uint32_t routine, float x) {
  ctx.f1 = x;
  guest::call_indirect(ctx, base, routine);
  return static_cast<float>(ctx.f1);
}

// r3 = the output matrix, r4 = the sway set, r5 = the part: its sway about X
// and Z, its own turn and offset, then the set's turn and position.
void sway_part_matrix(PPCContext& ctx, uint8_t* base) {
  const uint32_t out = guest::r32(ctx.r3), set = guest::r32(ctx.r4), part = guest::r32(ctx.r5);
  engine::store_mat4(base, out, rig_identity());
  const uint32_t sway = load_u32(base, set + 52) + 16 * part;
  const float p = load_f32(base, sway), d = load_f32(base, sway + 4);
  const float a = load_f32(base, sway + 8), b = load_f32(base, sway + 12);
  const float t = p * (1.0f / d);
  const float k1 = load_f32(base, kPhaseScale);
  const float c = crt(ctx, base, kCosine, guest::fma(k1, t, load_f32(base, kSwayOffset)));
  const float c2 = c * std::fabs(c);
  const float ax = guest::fma(a, c2, b);
  const float s = crt(ctx, base, kSine, k1 * t);
  const float az = load_f32(base, kRollScale) * guest::fma(a, s, b);

  guest::Frame frame(ctx, base, 160);
  const uint32_t scratch = frame.local(80);
  Mat4 m = engine::load_mat4(base, out);
  m = multiply(m, rig_rotation(ctx, base, RigAxis::X, scratch, ax));
  m = multiply(m, rig_rotation(ctx, base, RigAxis::Z, scratch, az));
  m = turned(ctx, base, m, scratch, load_u32(base, set + 48) + 16 * part);
  m = moved(base, m, load_u32(base, set + 44) + 16 * part);
  m = turned(ctx, base, m, scratch, set + 16);
  m = moved(base, m, set);
  engine::store_mat4(base, out, m);
}

constexpr uint32_t kSwayPartMatrix = 0x825EB9A0;

// r3 = the sway set: its base object with the identity, then each part's
// object (the count re-read after every part) with the part's matrix.
void sway_parts(PPCContext& ctx, uint8_t* base) {
  const uint32_t set = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, 224);
  const uint32_t buffer = frame.local(144);
  auto object_of = [&](uint32_t number) { return load_u32(base, set + 40) + 40 * number; };
  // Every element, the base object too, is drawn as variant 2 with its word
  // cleared.
  auto prepare = [&](uint32_t object) {
    auto& o = guest::at<ScenePropObject>(base, object);
    o.draw_variant = 2;
    o.draw_word = 0;
  };
  const uint32_t root = object_of(load_u32(base, set + 32));
  prepare(root);
  place_and_draw(ctx, base, frame, root, rig_identity());
  for (uint32_t i = 0; i < load_u32(base, set + 36); ++i) {
    const uint32_t object = object_of(load_u32(base, load_u32(base, set + 56) + 4 * i));
    prepare(object);
    ctx.r3 = buffer;
    ctx.r4 = set;
    ctx.r5 = i;
    guest::call_indirect(ctx, base, kSwayPartMatrix);
    place_and_draw(ctx, base, frame, object, engine::load_mat4(base, buffer));
  }
}

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

PPC_FUNC_IMPL(__imp__sub_825EC7F0) { sway_parts(ctx, base); }

PPC_FUNC_IMPL(__imp__sub_825F1298) { pool_hop_elements(ctx, base); }
PPC_FUNC_IMPL(__imp__sub_825EB9A0) { sway_part_matrix(ctx, base); }
