// Orientation frames of the chain's nodes: every segment as two rotation
// angles (about Y and about Z) against a reference axis, and every inner
// node's frame the blend of the frames of its two segments.
#include "core/engine/shader_state.h"
#include "render/model_slots/model_slot_math.h"
#include "scene/animation_evaluators/chains.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::animation_evaluators;
namespace engine = velra::game::engine;
namespace vm = velra::game::model_slots;
using engine::Mat4;
using engine::Vec4;
using guest::load_f32;
using guest::load_u32;
using guest::r32;

// The cosine of the angle between v and the reference axis r over x, y, z.
float cosine_to(const Vec4& v, const Vec4& r) {
  return vm::flush(vm::flush(vm::dot3(v, r) * vm::refined_rsqrt(vm::dot3(v, v))) *
                   vm::refined_rsqrt(vm::dot3(r, r)));
}

// Arc cosine of c through the scene camera's four-lane routine (lane 0).
float arc_cosine(PPCContext& ctx, uint8_t* base, float c) {
  engine::set_vreg(ctx, 1, vm::splat(c));
  sub_8242A518(ctx, base);
  return guest::v128_element(ctx.v[1], 0);
}

// The angle between v and r, or K4 for a vector of zero length, which has
// no direction to measure.
float angle_to(PPCContext& ctx, uint8_t* base, const Vec4& v, const Vec4& r) {
  if (vm::dot3(v, v) == 0.0f) return load_f32(base, kChainK4);
  return arc_cosine(ctx, base, cosine_to(v, r));
}

// A rotation matrix from one of the scene's builders (r3 = result, f1 =
// angle), built in a frame of its own.
Mat4 rotation(PPCContext& ctx, uint8_t* base, PPCFunc* builder, float angle) {
  guest::Frame frame(ctx, base, 176);
  ctx.r3 = frame.local(96);
  ctx.f1 = angle;
  builder(ctx, base);
  return engine::load_mat4(base, frame.local(96));
}

// The quaternion of the rotation part of m, normalised over four lanes
// (zero for a zero quaternion).
Vec4 unit_quaternion(PPCContext& ctx, uint8_t* base, const Mat4& m) {
  {
    guest::Frame frame(ctx, base, 128);
    engine::pass_matrix(ctx, base, m, 0);
    sub_8256A668(ctx, base);
  }
  const Vec4 q = engine::vreg(ctx, 1);
  const float s = engine::dot4(q, q);
  if (s == 0.0f) return vm::splat(0.0f);
  return vm::scale(q, vm::refined_rsqrt(s));
}

// The frame of a segment: Y(a.y) x Z(a.z) from its angles.
Mat4 segment_frame(PPCContext& ctx, uint8_t* base, const Vec4& angles) {
  return engine::multiply(rotation(ctx, base, sub_82417A58, angles[1]),
                          rotation(ctx, base, sub_82417B28, angles[2]));
}

Vec4 segment_angles(PPCContext& ctx, uint8_t* base, const Vec4& r, uint32_t from, uint32_t to) {
  engine::set_vreg(ctx, 1, r);
  engine::set_vreg(ctx, 2, vm::load_vec4(base, from));
  engine::set_vreg(ctx, 3, vm::load_vec4(base, to));
  sub_825B1088(ctx, base);
  return engine::vreg(ctx, 1);
}

// The rotation matrix of the unit quaternion (x, y, z, w), rows as points
// are multiplied (row vectors).
Mat4 quaternion_matrix(const Vec4& q) {
  const float x = q[0], y = q[1], z = q[2], w = q[3];
  Mat4 m{};
  m.m[0][0] = 1 - 2 * y * y - 2 * z * z;
  m.m[0][1] = 2 * x * y + 2 * w * z;
  m.m[0][2] = 2 * x * z - 2 * w * y;
  m.m[1][0] = 2 * x * y - 2 * w * z;
  m.m[1][1] = 1 - 2 * x * x - 2 * z * z;
  m.m[1][2] = 2 * y * z + 2 * w * x;
  m.m[2][0] = 2 * x * z + 2 * w * y;
  m.m[2][1] = 2 * y * z - 2 * w * x;
  m.m[2][2] = 1 - 2 * x * x - 2 * y * y;
  m.m[3][3] = 1;
  return m;
}

}  // namespace

// Segment angles: v1 = reference axis R, v2 = segment start A, v3 = segment
// end B; v1 = (K4, angle about Y, angle about Z, K4). The angle about Z is
// that of the segment's projection on the x-y plane (negative, through K6,
// below the axis), the angle about Y that of the segment turned back about Z
// (negative for z above K4). A segment or projection of zero length has no
// direction and gives the angle K4.
PPC_FUNC_IMPL(__imp__sub_825B1088) {
  const Vec4 r = engine::vreg(ctx, 1), a = engine::vreg(ctx, 2), b = engine::vreg(ctx, 3);
  const float k1 = load_f32(base, kChainK1), k4 = load_f32(base, kChainK4);
  const float k6 = load_f32(base, kChainK6);
  const Vec4 d = vm::sub(b, a);
  const Vec4 p = vm::mul(d, {k1, k1, k4, k4});
  float about_z = angle_to(ctx, base, p, r);
  if (p[1] < k4) about_z = vm::flush(k6 * about_z);
  const Mat4 z = rotation(ctx, base, sub_82417B28, -about_z);
  const Vec4 turned = engine::transform_point(
      engine::row(z, 0), engine::row(z, 1), engine::row(z, 2), engine::row(z, 3), d[0], d[1], d[2]);
  float about_y = angle_to(ctx, base, turned, r);
  if (turned[2] > k4) about_y = vm::flush(k6 * about_y);
  engine::set_vreg(ctx, 1, {k4, about_y, about_z, k4});
}

// Node frames of the chain r3: every inner node's matrix (+100, 64 bytes a
// node) is the rotation of the blend at K2 of the quaternions of its two
// segments' frames; then node 0 takes node 1's matrix and the last node its
// neighbour's. Nothing is written for fewer than two nodes.
PPC_FUNC_IMPL(__imp__sub_825B27D0) {
  const uint32_t sim = r32(ctx.r3);
  const auto& chain = guest::at<ChainSim>(base, sim);
  const uint32_t n = load_u32(base, chain.params + 20), nodes = chain.nodes;
  const uint32_t matrices = chain.node_matrices;
  const float k1 = load_f32(base, kChainK1), k4 = load_f32(base, kChainK4);
  const Vec4 axis{k1, k4, k4, k4};
  for (uint32_t i = 1; i + 1 < n; ++i) {
    const Vec4 a = segment_angles(ctx, base, axis, chain_node(nodes, i - 1), chain_node(nodes, i));
    const Vec4 b = segment_angles(ctx, base, axis, chain_node(nodes, i), chain_node(nodes, i + 1));
    const Mat4 m1 = segment_frame(ctx, base, a), m2 = segment_frame(ctx, base, b);
    const Vec4 q1 = unit_quaternion(ctx, base, m1), q2 = unit_quaternion(ctx, base, m2);
    engine::set_vreg(ctx, 1, q1);
    engine::set_vreg(ctx, 2, q2);
    engine::set_vreg(ctx, 3, vm::splat(load_f32(base, kChainK2)));
    sub_8256A560(ctx, base);
    engine::store_mat4(base, matrices + 64 * i, quaternion_matrix(engine::vreg(ctx, 1)));
  }
  if (n >= 2) {
    guest::copy_guest(base, matrices, matrices + 64, 64);
    guest::copy_guest(base, matrices + 64 * (n - 1), matrices + 64 * (n - 2), 64);
  }
}
