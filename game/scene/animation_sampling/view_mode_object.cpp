// The view-mode object: its draw-state tables refreshed for the current view
// mode, its placement (at a fixed distance from the camera towards a turning
// point, or from the location's table) and its draw through the render
// callback record.
#include <cmath>

#include "scene/animation_sampling/keyframe_sets.h"
#include "scene/animation_sampling/view_mode_object.h"
#include "velra_pch.h"

namespace {

namespace as = velra::game::animation_sampling;
namespace engine = velra::game::engine;
using as::diagonal;
using as::DrawStateSlot;
using as::ViewModeParams;
using guest::load_f32;
using guest::load_u32;
using guest::r32;

constexpr uint32_t kSceneModeBlock = 0x833B4C68;
constexpr uint32_t kSceneModeId = kSceneModeBlock + 6;
constexpr uint16_t kHiddenIds[] = {0x0092, 0x0097, 0x00B5};

constexpr uint32_t kLocationIndex = 0x833B745F;  // byte: index into the location codes
constexpr uint32_t kLocationCodes = 0x833B851C;
constexpr uint32_t kLocationPlacements = 0x82B836E0;  // 16-byte rows, word m per view mode
constexpr uint32_t kModeFilterParams = 0x82B83B10;    // 20 bytes per view mode
constexpr uint32_t kFilterTexture = 0x83456708;
constexpr uint32_t kPointResult = 0x82B9752C;  // written by the point evaluation

constexpr uint32_t kCameraPoint = 0x839BC290;
constexpr uint32_t kPlacementPoint = 0x83DC9680;
constexpr uint32_t kDistance = 0x821CE340;
constexpr uint32_t kUnit = 0x82063DE0;

constexpr uint32_t kSetWorldMatrixSlot = 32 / 4;
constexpr uint32_t kDrawCallback = 0x825A71B0;
constexpr uint32_t kMatrixTable = 0x83DC7260;
constexpr uint32_t kIdentitySlot = 2;

engine::Mat4 translation(const engine::Vec4& v) { return as::translation(v[0], v[1], v[2]); }
engine::Vec4 load_vec(const uint8_t* base, uint32_t address) {
  return {load_f32(base, address), load_f32(base, address + 4), load_f32(base, address + 8),
          load_f32(base, address + 12)};
}

// The object's world matrix through its class table: the matrix by value from
// r4 on and a word 0 after it.
void set_world_matrix(PPCContext& ctx, uint8_t* base, uint32_t object, const engine::Mat4& m) {
  engine::pass_matrix(ctx, base, m, 1);
  guest::set_stack_arg(base, r32(ctx.r1), 10, uint64_t{0});
  guest::call_virtual(ctx, base, object, kSetWorldMatrixSlot);
}

void evaluate_point(PPCContext& ctx, uint8_t* base, const engine::Vec4& p) {
  engine::set_vreg(ctx, 1, p);
  sub_82543020(ctx, base);
}

// Camera-relative placement of view modes 0 and 2: at the fixed distance from
// the camera point towards the mode's point turned by the angle; the object
// scaled, turned by the same angle and moved there.
void place_near_camera(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t scratch,
                       const ViewModeParams& params, float angle) {
  const engine::Mat4 r = as::rotation_y(ctx, base, scratch, angle);
  const engine::Vec4 p =
      engine::transform_point(engine::row(r, 0), engine::row(r, 1), engine::row(r, 2),
                              engine::row(r, 3), params.point[0], params.point[1], params.point[2]);
  const engine::Vec4 c = load_vec(base, kCameraPoint);
  const float d[3] = {p[0] - c[0], p[1] - c[1], p[2] - c[2]};
  const float length = std::sqrt(guest::fma(d[2], d[2], guest::fma(d[1], d[1], d[0] * d[0])));
  const float distance = load_f32(base, kDistance);
  engine::Vec4 q = c;
  for (int i = 0; i < 3; ++i) {
    const float n = length == 0.0f ? 0.0f : d[i] / length;
    q[i] = guest::fma(distance, n, c[i]);
  }
  for (uint32_t i = 0; i < 4; ++i) guest::store_f32(base, kPlacementPoint + 4 * i, q[i]);

  const float s = params.scale * load_f32(base, kUnit);
  const engine::Mat4 turn = as::rotation_y(ctx, base, scratch, angle);
  const engine::Mat4 world =
      engine::multiply(engine::multiply(as::diagonal(s, s, s), turn), translation(q));
  set_world_matrix(ctx, base, object, world);
  evaluate_point(ctx, base, q);
}

}  // namespace

// r3 = address of a float, f1 = its value. Resolves the resources of the 17
// base draw states from the scene's packed data block (0 while there is
// none), copies them into the view-mode table with every factor scaled by the
// current view mode's factor, and stores f1 at r3.
PPC_FUNC_IMPL(__imp__sub_825A7298) {
  const uint32_t target = r32(ctx.r3);
  const double value = ctx.f1;
  for (uint32_t k = 0; k < as::kDrawStateSlots; ++k) {
    ctx.r3 = load_u32(base, as::kDrawStateElements + 4 * k);
    sub_82532B90(ctx, base);
    guest::at<DrawStateSlot>(base, as::kBaseDrawStates + 16 * k).resource = r32(ctx.r3);
  }
  const uint32_t mode = as::kViewModeWord(base);
  const float factor = guest::at<ViewModeParams>(base, as::kViewModeParams + 32 * mode).factor;
  for (uint32_t k = 0; k < as::kDrawStateSlots; ++k) {
    const auto& from = guest::at<DrawStateSlot>(base, as::kBaseDrawStates + 16 * k);
    auto& to = guest::at<DrawStateSlot>(base, as::kViewModeDrawStates + 16 * k);
    to.word0 = from.word0;
    to.word4 = from.word4;
    to.resource = from.resource;
    to.factor = from.factor * factor;
  }
  guest::store_f32(base, target, static_cast<float>(value));
}

// r3 = address of the placement angle. Places the view-mode object for the
// current view mode and queues its draw: modes 0 and 2 near the camera with
// the view-mode draw states, mode 1 from the location's placement table with
// the base draw states; mode 3 shows nothing. Returns r3 = 0 when the scene's
// mode hides the object, else 1. View modes above 3 have no placement
// record and are treated as mode 3.
PPC_FUNC_IMPL(__imp__sub_825A75D0) {
  if (guest::load_u8(base, kSceneModeBlock) == 1) {
    const uint16_t id = guest::load_u16(base, kSceneModeId);
    for (const uint16_t hidden : kHiddenIds) {
      if (id == hidden) {
        ctx.r3 = 0;
        return;
      }
    }
  }
  const uint32_t mode = as::kViewModeWord(base);
  if (mode >= 3) {
    ctx.r3 = 1;
    return;
  }
  const float angle = load_f32(base, r32(ctx.r3));
  guest::Frame frame(ctx, base, 0x110);
  const uint32_t scratch = frame.local(0xC0);
  const uint32_t object = as::view_mode_object(base);
  uint32_t table = as::kBaseDrawStates;
  if (mode == 0 || mode == 2) {
    const auto& params = guest::at<ViewModeParams>(base, as::kViewModeParams + 32 * mode);
    place_near_camera(ctx, base, object, scratch, params, angle);
    table = as::kViewModeDrawStates;
  } else {
    const uint32_t code =
        guest::load_u8(base, kLocationCodes + guest::load_u8(base, kLocationIndex));
    const uint32_t placement = load_u32(base, kLocationPlacements + 16 * code + 4 * mode);
    const engine::Vec4 a = load_vec(base, placement);
    const engine::Vec4 b = load_vec(base, placement + 16);
    set_world_matrix(ctx, base, object,
                     engine::multiply(as::diagonal(b[0], b[1], b[2]), translation(a)));
    evaluate_point(ctx, base, a);
  }
  ctx.r3 = kDrawCallback;
  ctx.r4 = table;
  ctx.r5 = as::kDrawStateSlots;
  ctx.r6 = 0;
  sub_82543C10(ctx, base);
  ctx.r3 = kModeFilterParams + 20 * mode;
  ctx.r5 = load_u32(base, kFilterTexture);
  ctx.f1 = load_f32(base, kPointResult);
  sub_825456D8(ctx, base);
  ctx.r3 = 1;
}

// Draw callback of the view-mode object: publishes the identity as matrix
// slot 2, marks the object (half-word +8 = 2, word +12 = 0) and draws it.
PPC_FUNC_IMPL(__imp__sub_825A71B0) {
  guest::Frame frame(ctx, base, 0x70);
  engine::pass_matrix(ctx, base, diagonal(1.0f, 1.0f, 1.0f), 2);
  ctx.r3 = kMatrixTable;
  ctx.r4 = kIdentitySlot;
  sub_82740E08(ctx, base);
  const uint32_t object = as::view_mode_object(base);
  guest::store_u32(base, object + 12, 0);
  guest::store_u16(base, object + 8, 2);
  ctx.r3 = object;
  ctx.r5 = 0;
  ctx.r10 = 0;
  ctx.f1 = load_f32(base, kUnit);
  sub_825B4458(ctx, base);
}
