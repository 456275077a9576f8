// The camera-facing prop pair of the line-object scene: every frame each
// prop gets two world matrices from its fixed place and the camera angles,
// one turned about the vertical only and one facing the camera and pulled
// towards it, and during cut 98 two flip-book textures step on parts of the
// scene's model. The late draw draws the farther prop first, each with
// items 2 + n and 5.
#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/line_and_swing_scenes/line_object_scene_draw.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/prop_draw.h"
#include "scene/location_scenes/scene_textures.h"
#include "scene/soft_body/vector_math.h"
#include "velra_pch.h"

namespace {

namespace engine = velra::game::engine;
namespace ls = velra::game::location_scenes;
namespace lo = velra::game::location_scenes::line_object;
namespace sb = velra::game::soft_body;
using guest::load_f32;
using guest::load_u32;
using guest::r32;

constexpr uint32_t kPropCount = 2;
constexpr uint32_t kCameraAngles = 0x839BC410;  // x: pitch, y: yaw (radians)
constexpr uint32_t kCameraPosition = 0x839BC290;
constexpr uint32_t kPropScales = 0x83C9B6C0;     // + 16 k
constexpr uint32_t kPropPositions = 0x83C9B770;  // + 16 k
constexpr uint32_t kFacingScale = 0x83C9ABC0;
constexpr uint32_t kFacingOffset = 0x83C921C0;
constexpr uint32_t kFacingPull = 0x820BD90C;
constexpr uint32_t kTurnedMatrices = 0x83C8DB20;  // A_k, + 64 k
constexpr uint32_t kFacingMatrices = 0x83C91920;  // B_k, + 64 k
constexpr uint32_t kRotationX = 0x82417988, kRotationY = 0x82417A58;

constexpr uint32_t kCut98 = 0x82624C28;
constexpr ls::TextureFrameAnimRow kCutFlipbooks{
    .records = 0x82B78000, .count = 2, .fixed_period = 1, .own_set = true};

constexpr uint32_t kFirstPropItem = 2;
constexpr uint32_t kFacingItem = 5;
constexpr uint16_t kPairDrawPass = 2;
constexpr uint32_t kItemDraw = 0x825B4458;

engine::Vec4 point3(const uint8_t* base, uint32_t address) {
  return {load_f32(base, address), load_f32(base, address + 4), load_f32(base, address + 8), 0.0f};
}

engine::Mat4 scaling(const engine::Vec4& v) {
  return {{{v[0], 0, 0, 0}, {0, v[1], 0, 0}, {0, 0, v[2], 0}, {0, 0, 0, 1}}};
}
engine::Mat4 translation(const engine::Vec4& v) {
  return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {v[0], v[1], v[2], 1}}};
}

using lo::rotation;

// Distance from the camera to the point, 0 when they coincide.
float camera_distance(const uint8_t* base, uint32_t point) {
  return sb::length3(sb::sub(point3(base, point), point3(base, kCameraPosition)));
}

// The item in the pair's draw pass, placed by the matrix (by value from r4,
// the eighth doubleword in the frame's word at +88) and drawn.
void place_and_draw(PPCContext& ctx, uint8_t* base, uint32_t item, uint32_t matrix) {
  auto& p = guest::at<ls::ScenePropObject>(base, item);
  p.draw_variant = kPairDrawPass;
  p.draw_word = 0;
  guest::Frame frame(ctx, base, 0x80);
  engine::pass_matrix(ctx, base, engine::load_mat4(base, matrix), 1);
  guest::call_virtual(ctx, base, item, ls::kPropSetMatrix);
  ctx.r3 = item;
  ctx.r5 = 0;
  ctx.f1 = load_f32(base, ls::kPropDrawUnit);
  guest::call_indirect(ctx, base, kItemDraw);
}

}  // namespace

// Per-frame transforms of the prop pair (r3 = the scene): A_k = S(P_k) Ry(yaw)
// T(Q_k) and B_k = S(s) Rx(-pitch) Ry(yaw) T(u) T(Q_k) T(d n_k), n_k the unit
// direction from Q_k to the camera; then, unpaused during cut 98, the two
// flip-books one frame on.
PPC_FUNC_IMPL(__imp__sub_82624E98) {
  const uint64_t scene = ctx.r3;
  guest::Frame frame(ctx, base, 0x100);
  const uint32_t scratch = frame.local(0x80);
  const float pitch = load_f32(base, kCameraAngles), yaw = load_f32(base, kCameraAngles + 4);
  const engine::Vec4 camera = point3(base, kCameraPosition);
  for (uint32_t k = 0; k < kPropCount; ++k) {
    const engine::Vec4 q = point3(base, kPropPositions + 16 * k);
    const engine::Mat4 ry = rotation(ctx, base, scratch, kRotationY, yaw);
    const engine::Mat4 turned = engine::multiply(
        engine::multiply(scaling(point3(base, kPropScales + 16 * k)), ry), translation(q));
    engine::store_mat4(base, kTurnedMatrices + 64 * k, turned);

    const engine::Vec4 n = sb::normalized(sb::sub(camera, q));
    const engine::Mat4 rx = rotation(ctx, base, scratch, kRotationX, -pitch);
    engine::Mat4 facing = engine::multiply(scaling(point3(base, kFacingScale)), rx);
    facing = engine::multiply(facing, ry);
    facing = engine::multiply(facing, translation(point3(base, kFacingOffset)));
    facing = engine::multiply(facing, translation(q));
    facing = engine::multiply(facing, translation(sb::scale(n, load_f32(base, kFacingPull))));
    engine::store_mat4(base, kFacingMatrices + 64 * k, facing);
  }
  if (load_u32(base, ls::kTimingPause) != 0) return;
  if (!lo::call_predicate(ctx, base, kCut98)) return;
  ctx.r3 = scene;
  ls::texture_frame_anim(ctx, base, kCutFlipbooks);
}

// Late draw of the prop pair (r4 = the scene; r3 is not read): the prop
// farther from the camera first (prop 0 when both are as far), each as item
// 2 + n at its matrix A and item 5 at its matrix B, all in draw pass 2.
PPC_FUNC_IMPL(__imp__sub_82624C90) {
  const uint32_t scene = r32(ctx.r4);
  const bool second_farther =
      camera_distance(base, kPropPositions) < camera_distance(base, kPropPositions + 16);
  const uint32_t order[kPropCount] = {second_farther ? 1u : 0u, second_farther ? 0u : 1u};
  for (uint32_t n = 0; n < kPropCount; ++n) {
    const uint32_t k = order[n];
    place_and_draw(ctx, base, ls::scene_prop(base, scene, kFirstPropItem + n),
                   kTurnedMatrices + 64 * k);
    place_and_draw(ctx, base, ls::scene_prop(base, scene, kFacingItem), kFacingMatrices + 64 * k);
  }
}
