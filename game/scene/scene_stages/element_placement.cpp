// World matrices of placed elements (positions, optional scales, Euler
// angles) that face the scene camera: turned by both camera angles, upright
// and turned about Y only, or keeping their own up axis with the camera's
// depth axis. The three builders share one argument layout so that an element
// set can keep the one it wants in a function table; each is a list of steps
// for one engine: M = [S(scale)], then M = M * step for every step.
#include <array>

#include "core/engine/shader_state.h"
#include "render/model_slots/model_slot_math.h"
#include "scene/scene_stages/parted_models.h"
#include "velra_pch.h"

using namespace velra::game;
using engine::Mat4;
using engine::Vec4;

namespace {

// PlacedElementSet: arrays of one 16-byte vector per element.
constexpr uint32_t kPositions = 8;
constexpr uint32_t kScales = 12;  // 0 = no scaling
constexpr uint32_t kAngles = 20;  // Euler angles, in the element angle unit
constexpr uint32_t kElementStride = 16;

// SceneTimelinePlayer vectors: two camera vectors (their difference is the
// depth axis) and the camera angles in radians (x about X, y about Y).
constexpr uint32_t kCameraFrom = 0x839BC290;
constexpr uint32_t kCameraTo = 0x839BC2A0;
constexpr uint32_t kCameraAngles = 0x839BC2B0;

// Floats of the game image (read at every use).
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kAngleUnit = 0x823EB8DC;

enum class Step : uint8_t {
  kNone,
  kTurnX,      // Rx(-camera x angle)
  kTurnY,      // Ry(camera y angle)
  kPlace,      // T(position)
  kFaceDepth,  // own up axis, camera depth axis, position in row 3
};

using Builder = std::array<Step, 3>;
constexpr Builder kCameraFacing{Step::kTurnX, Step::kTurnY, Step::kPlace};
constexpr Builder kUprightFacing{Step::kTurnY, Step::kPlace, Step::kNone};
constexpr Builder kOriented{Step::kFaceDepth, Step::kNone, Step::kNone};

struct Element {
  uint32_t set;
  uint32_t index;
  uint32_t scratch;  // a 64-byte matrix of the engine's frame
  uint32_t vector(const uint8_t* base, uint32_t array) const {
    return guest::load_u32(base, set + array) + kElementStride * index;
  }
};

Mat4 identity() {
  Mat4 m{};
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
  return m;
}

// Rows (r, u, n, p): u the element's rotated up point, n the camera's depth
// axis, r = normalize(u x n); u is not made perpendicular to n.
Mat4 facing_depth(PPCContext& ctx, uint8_t* base, const Element& e) {
  const uint32_t angles = e.vector(base, kAngles);
  const float k = guest::load_f32(base, kAngleUnit);
  const auto turn = [&](PPCFunc* builder, uint32_t lane) {
    return parted_models::part_rotation(ctx, base, builder, e.scratch,
                                        k * guest::load_f32(base, angles + 4 * lane));
  };
  const Mat4 rx = turn(sub_82417988, 0);
  const Mat4 ry = turn(sub_82417A58, 1);
  const Mat4 rz = turn(sub_82417B28, 2);
  const Mat4 r = engine::multiply(engine::multiply(rx, ry), rz);

  const float zero = guest::load_f32(base, kZero), one = guest::load_f32(base, kOne);
  const Vec4 u = model_slots::through_matrix(r, zero, one, zero);
  const Vec4 n = model_slots::normalize3(
      model_slots::sub(engine::load_vec4(base, kCameraFrom), engine::load_vec4(base, kCameraTo)));
  Vec4 side = model_slots::cross3(u, n);
  side[3] = 0.0f;
  const Vec4 s = model_slots::normalize3(side);
  const Vec4 p = engine::load_vec4(base, e.vector(base, kPositions));
  return Mat4{{{s[0], s[1], s[2], zero},
               {u[0], u[1], u[2], zero},
               {n[0], n[1], n[2], zero},
               {p[0], p[1], p[2], one}}};
}

Mat4 step_matrix(PPCContext& ctx, uint8_t* base, const Element& e, Step step) {
  switch (step) {
    case Step::kTurnX:
      return parted_models::part_rotation(ctx, base, sub_82417988, e.scratch,
                                          -guest::load_f32(base, kCameraAngles));
    case Step::kTurnY:
      return parted_models::part_rotation(ctx, base, sub_82417A58, e.scratch,
                                          guest::load_f32(base, kCameraAngles + 4));
    case Step::kPlace: {
      const Vec4 p = engine::load_vec4(base, e.vector(base, kPositions));
      Mat4 t = identity();
      for (int c = 0; c < 3; ++c) t.m[3][c] = p[c];
      return t;
    }
    case Step::kFaceDepth: return facing_depth(ctx, base, e);
    case Step::kNone: break;
  }
  return identity();
}

// r3 = the 64-byte result, r4 = PlacedElementSet, r5 = element index; the
// result address comes back in r3.
void build_placement(PPCContext& ctx, uint8_t* base, const Builder& builder) {
  const uint32_t result = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, 160);
  const Element e{guest::r32(ctx.r4), guest::r32(ctx.r5), frame.local(80)};

  bool started = false;
  Mat4 m{};
  if (guest::load_u32(base, e.set + kScales) != 0) {
    const Vec4 s = engine::load_vec4(base, e.vector(base, kScales));
    m = identity();
    for (int c = 0; c < 3; ++c) m.m[c][c] = s[c];
    started = true;
  }
  for (const Step step : builder) {
    if (step == Step::kNone) break;
    const Mat4 next = step_matrix(ctx, base, e, step);
    m = started ? engine::multiply(m, next) : next;
    started = true;
  }
  engine::store_mat4(base, result, m);
  ctx.r3 = result;
}

}  // namespace

// Camera-facing element matrix: [S(scale)] * Rx(-camera x) * Ry(camera y) *
// T(position).
PPC_FUNC_IMPL(__imp__sub_825C8000) { build_placement(ctx, base, kCameraFacing); }

// Upright camera-facing element matrix: [S(scale)] * Ry(camera y) *
// T(position).
PPC_FUNC_IMPL(__imp__sub_825C8670) { build_placement(ctx, base, kUprightFacing); }

// Oriented element matrix: the element's Euler angles give its up axis, the
// two camera vectors the depth axis, their cross product the side axis;
// [S(scale)] * those rows with the position in row 3.
PPC_FUNC_IMPL(__imp__sub_825C8A80) { build_placement(ctx, base, kOriented); }
