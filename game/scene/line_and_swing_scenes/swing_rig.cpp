// The swing rig of the swing-rig scene: eleven carriers that move with the
// scene clock, each carrying a list of members that swing about their local
// X axis, and two fixed groups of four members that swing the same way. The
// carriers' and groups' records are static data of the image; nothing lasts
// from one frame to the next but the draw settings of the drawn elements.
#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/line_and_swing_scenes/swing_rig.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/placement_builders.h"
#include "scene/location_scenes/prop_draw.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using engine::Mat4;
using engine::multiply;
using guest::load_f32;
using guest::load_u32;

constexpr uint32_t kSwingCarrierSize = sizeof(SwingRigRecord);
constexpr uint32_t kSwingGroupSize = sizeof(SwingMemberBlock);

// SwingRigRecord fields.
constexpr uint32_t kCarrierOffset = offsetof(SwingRigRecord, offset);  // q
constexpr uint32_t kCarrierElement = offsetof(SwingRigRecord, element);
constexpr uint32_t kCarrierBlock = offsetof(SwingRigRecord, block);
constexpr uint32_t kCarrierMembers = offsetof(SwingRigRecord, members);
constexpr uint32_t kCarrierMemberCount = offsetof(SwingRigRecord, member_count);
constexpr uint32_t kBlockPivot = offsetof(SwingMemberBlock, pivot);  // p, after B

// Floats of the image.
constexpr uint32_t kCarrierStep = 0x821E277C;  // S1
constexpr uint32_t kGroupStep = 0x822A77C4;    // S2
constexpr uint32_t kAngularRate = 0x821CE4A4;  // W
constexpr uint32_t kTimeFactor = 0x82B782EC;   // K1
constexpr uint32_t kSpaceFactor = 0x82B782F0;  // K2
constexpr uint32_t kAmplitude = 0x82B782F4;    // K3
constexpr uint32_t kGroupSpace = 0x82064494;   // X2

constexpr uint32_t kCarrierMotion = 0x8261E7A8;
constexpr uint32_t kRotationX = 0x82417988;
constexpr uint32_t kQueueElementDraw = 0x825B4458;
constexpr uint32_t kQueueMatrixDraw = 0x825B4B50;
constexpr uint32_t kQueueModelDraw = 0x825B3F78;

// The swing's stack frame: the by-value argument area, then the buffers.
constexpr uint32_t kSwingFrame = 0x180;
constexpr uint32_t kFlagWord = 100;
constexpr uint32_t kMotionBuffer = 0x80;
constexpr uint32_t kRotationBuffer = 0xC0;
constexpr uint32_t kWorldBuffer = 0x100;
constexpr uint32_t kSetupList = 0x140;

constexpr uint16_t kCarrierDrawKind = 2;
constexpr uint16_t kMemberDrawKind = 1;

Mat4 translation(float x, float y, float z) {
  return Mat4{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}};
}

float guest_sine(PPCContext& ctx, uint8_t* base, float x) {
  ctx.f1 = x;
  sub_829ECE48(ctx, base);
  return static_cast<float>(ctx.f1);
}

class SwingRig {
 public:
  SwingRig(PPCContext& ctx, uint8_t* base)
      : ctx_(ctx), base_(base), frame_(ctx, base, kSwingFrame), scene_(guest::r32(ctx.r3)) {}

  void run() {
    const float clock = load_f32(base_, kSwingClock);
    const float carrier_step = load_f32(base_, kCarrierStep);
    for (uint32_t i = 0; i < kSwingCarrierCount; ++i) {
      carrier(kSwingCarriers + kSwingCarrierSize * i,
              guest::fma(static_cast<float>(i), carrier_step, clock));
    }
    const float group_step = load_f32(base_, kGroupStep);
    for (uint32_t k = 0; k < kSwingFixedGroupCount; ++k) {
      fixed_group(kSwingFixedGroups + kSwingGroupSize * k,
                  guest::fma(static_cast<float>(k), group_step, clock));
    }
  }

 private:
  // The carrier's clock-driven motion in its own frame, handed to the carrier
  // element and drawn, then its members around the moved pivot.
  void carrier(uint32_t record, float t) {
    const uint32_t motion = frame_.local(kMotionBuffer);
    ctx_.r3 = motion;
    ctx_.f1 = t;
    guest::call_indirect(ctx_, base_, kCarrierMotion);
    const Mat4 frame_matrix = engine::load_mat4(base_, record);
    const Mat4 inverse = engine::scene_inverse(ctx_, base_, frame_matrix);
    const Mat4 moved = multiply(inverse, multiply(engine::load_mat4(base_, motion), frame_matrix));

    const uint32_t element = scene_prop(base_, scene_, load_u32(base_, record + kCarrierElement));
    engine::pass_matrix(ctx_, base_, moved, 1);
    guest::store_u32(base_, frame_.local(kFlagWord), 0);
    guest::call_virtual(ctx_, base_, element, kPropSetMatrix);
    auto& e = guest::at<ScenePropObject>(base_, element);
    e.draw_variant = kCarrierDrawKind;
    e.draw_word = 0;
    ctx_.r3 = element;
    ctx_.f1 = load_f32(base_, kPropDrawUnit);
    guest::call_indirect(ctx_, base_, kQueueElementDraw);

    const uint32_t count = load_u32(base_, record + kCarrierMemberCount);
    if (count == 0) return;
    const uint32_t block = load_u32(base_, record + kCarrierBlock);
    const Mat4 rest = engine::load_mat4(base_, block);
    const engine::Vec4 p = engine::load_vec4(base_, block + kBlockPivot);
    const engine::Vec4 q = engine::load_vec4(base_, record + kCarrierOffset);
    const uint32_t members = load_u32(base_, record + kCarrierMembers);
    const float pivot_x =
        engine::transform_point(engine::row(moved, 0), engine::row(moved, 1), engine::row(moved, 2),
                                engine::row(moved, 3), p[0], p[1], p[2])[0];
    const float step = load_f32(base_, kCarrierStep);
    const float spatial = -(pivot_x * load_f32(base_, kSpaceFactor));
    for (uint32_t j = 0; j < count; ++j) {
      const float tj = guest::fma(static_cast<float>(j), step, t);
      const Mat4 swing = rotation(swing_angle(tj, spatial));
      const Mat4 world =
          multiply(multiply(multiply(multiply(rest, swing), translation(p[0], p[1], p[2])),
                            translation(q[0], q[1], q[2])),
                   moved);
      member(load_u32(base_, members + 4 * j), world);
    }
  }

  // A fixed group: its members swing by the untransformed pivot, placed by
  // the pivot alone.
  void fixed_group(uint32_t block, float t) {
    const Mat4 rest = engine::load_mat4(base_, block);
    const engine::Vec4 p = engine::load_vec4(base_, block + kBlockPivot);
    const float step = load_f32(base_, kGroupStep);
    const float spatial = -((load_f32(base_, kSpaceFactor) * p[0]) * load_f32(base_, kGroupSpace));
    for (uint32_t j = 0; j < kSwingFixedMemberCount; ++j) {
      const float tj = guest::fma(static_cast<float>(j), step, t);
      const Mat4 world = multiply(multiply(rest, rotation(swing_angle(tj, spatial))),
                                  translation(p[0], p[1], p[2]));
      member(load_u32(base_, kSwingFixedMembers + 4 * j), world);
    }
  }

  // K3 sin(fma(K1 t, W, spatial)).
  float swing_angle(float t, float spatial) {
    const float x =
        guest::fma(t * load_f32(base_, kTimeFactor), load_f32(base_, kAngularRate), spatial);
    return load_f32(base_, kAmplitude) * guest_sine(ctx_, base_, x);
  }

  Mat4 rotation(float angle) {
    const uint32_t buffer = frame_.local(kRotationBuffer);
    ctx_.r3 = buffer;
    ctx_.f1 = angle;
    guest::call_indirect(ctx_, base_, kRotationX);
    return engine::load_mat4(base_, buffer);
  }

  // A member queued as a model with its own world matrix and an empty setup
  // list.
  void member(uint32_t index, const Mat4& world) {
    const uint32_t element = scene_prop(base_, scene_, index);
    auto& e = guest::at<ScenePropObject>(base_, element);
    e.draw_variant = kMemberDrawKind;
    e.draw_word = 0;
    const uint32_t list = frame_.local(kSetupList), copy = frame_.local(kWorldBuffer);
    guest::store_u32(base_, list, 0);
    guest::store_u32(base_, list + 4, 0);
    engine::store_mat4(base_, copy, world);
    ctx_.r3 = element;
    ctx_.r4 = list;
    ctx_.r5 = copy;
    guest::call_indirect(ctx_, base_, kQueueMatrixDraw);
    ctx_.r3 = element;
    ctx_.r4 = list;
    guest::call_indirect(ctx_, base_, kQueueModelDraw);
  }

  PPCContext& ctx_;
  uint8_t* base_;
  guest::Frame frame_;
  uint32_t scene_;
};

constexpr PlacementMatrixRow kMemberBlockPlacement{false, false, 0, 0};
constexpr PlacementMatrixRow kCarrierPlacement{
    .scaled = false, .tagged = false, .tag = 0, .flag = 0, .carrier = true};

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// Member block builder (static initialisers): r3 = the SwingMemberBlock,
// f1-f3 = the pivot, f4-f6 = the angles about X, Y and Z in the callers'
// unit; B = Rx Ry Rz of the angles turned into radians, p = (x, y, z, w).
PPC_FUNC_IMPL(__imp__sub_8261DF60) { placement_matrix(ctx, base, kMemberBlockPlacement); }

// Carrier builder (static initialisers): r3 = the SwingRigRecord, f1-f3 =
// its offset, f5 = its yaw in the callers' unit, r10 = its element. The frame
// is Rx(w) Ry(yaw in radians) Rz(w); the record keeps the unscaled yaw in its
// angle vector and takes the unit as its three factors.
PPC_FUNC_IMPL(__imp__sub_8261E308) { placement_matrix(ctx, base, kCarrierPlacement); }

// Carrier motion matrix: r3 = a 64-byte matrix, f1 = the parameter t. The
// identity with row 1 replaced by (c0, D, z, 0), z made from two sines of t
// at the rig's two rates: z = fma(E (sb + D), V, Y (E (sa + D))) with
// sa = sin(U (Ka t)) and sb = sin(U (Kb t)).
PPC_FUNC_IMPL(__imp__sub_8261E7A8) {
  namespace engine = velra::game::engine;
  const uint32_t matrix = guest::r32(ctx.r3);
  const float t = static_cast<float>(ctx.f1);
  const float zero = load_f32(base, 0x823E9434), unit = load_f32(base, 0x82063DE0);
  const float u = load_f32(base, 0x821CE4A4), e = load_f32(base, 0x820BD90C);
  const float sa = guest_sine(ctx, base, u * (load_f32(base, 0x82B782F8) * t));
  const float sb = guest_sine(ctx, base, u * (load_f32(base, 0x82B782FC) * t));
  const float y = load_f32(base, 0x82B78300), v = load_f32(base, 0x82B78304);
  const float z = guest::fma(e * (sb + unit), v, y * (e * (sa + unit)));
  Mat4 m{{{1, 0, 0, 0}, {zero, unit, z, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  engine::store_mat4(base, matrix, m);
}

// Per-frame placement and draw of the swing rig (r3 = the scene): the
// eleven carriers with their members, then the two fixed groups.
PPC_FUNC_IMPL(__imp__sub_8261E8D8) { SwingRig(ctx, base).run(); }
