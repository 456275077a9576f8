// Spring nodes: the one-step update of a node's angular spring and world
// matrix, the depth-first walk that steps a subtree, and the impulse that
// kicks the velocities of a subtree. A step has no time input: every call
// advances the spring by exactly one step.
#include "scene/animation_evaluators/spring_trees.h"
#include "scene/scene_timeline/camera_math.h"
#include "velra_pch.h"

namespace velra::game::animation_evaluators::springs {

using engine::Mat4;
using guest::load_f32;
using guest::load_u32;

void multiply_into(uint8_t* base, uint32_t acc, const Mat4& factor) {
  engine::store_mat4(base, acc, engine::multiply(engine::load_mat4(base, acc), factor));
}

void multiply_into(uint8_t* base, uint32_t acc, uint32_t factor) {
  multiply_into(base, acc, engine::load_mat4(base, factor));
}

Mat4 scale_matrix(const uint8_t* base, uint32_t scale) {
  Mat4 s{};
  for (int i = 0; i < 3; ++i) s.m[i][i] = load_f32(base, scale + 4 * i);
  s.m[3][3] = 1.0f;
  return s;
}

void build_rotation(PPCContext& ctx, uint8_t* base, PPCFunc* builder, uint32_t out, float angle) {
  ctx.r3 = out;
  ctx.f1 = angle;
  builder(ctx, base);
}

void rotate_and_translate(PPCContext& ctx, uint8_t* base, uint32_t acc, uint32_t pose,
                          uint32_t scratch) {
  build_rotation(ctx, base, sub_82417988, scratch, load_f32(base, pose + 16));
  multiply_into(base, acc, scratch);
  build_rotation(ctx, base, sub_82417A58, scratch, load_f32(base, pose + 20));
  multiply_into(base, acc, scratch);
  build_rotation(ctx, base, sub_82417B28, scratch, load_f32(base, pose + 24));
  multiply_into(base, acc, scratch);
  Mat4 t{};
  for (int i = 0; i < 4; ++i) t.m[i][i] = 1.0f;
  for (int j = 0; j < 3; ++j) t.m[3][j] = load_f32(base, pose + 4 * j);
  multiply_into(base, acc, t);
}

void step_subtree(PPCContext& ctx, uint8_t* base, uint32_t node, uint32_t parent) {
  ctx.r3 = node;
  ctx.r4 = parent;
  sub_825B7C08(ctx, base);
  for (uint32_t i = 0; i < load_u32(base, node + 36); ++i) {
    ctx.r3 = load_u32(base, node + 136) + kSpringNodeBytes * i;
    ctx.r4 = node + kNodeWorld;
    sub_825B87B8(ctx, base);
  }
}

}  // namespace velra::game::animation_evaluators::springs

using namespace velra::game::animation_evaluators;
using namespace velra::game::animation_evaluators::springs;
namespace engine = velra::game::engine;
using guest::load_f32;
using guest::load_u32;
using guest::r32;
using velra::game::scene_timeline::lane_add;
using velra::game::scene_timeline::lane_fma;
using velra::game::scene_timeline::lane_mul;

// One spring step of a node: r3 = the SpringNode, r4 = the parent's world
// matrix. The angles move with the old velocity, the velocity is damped and
// then pulled back by the stiffness against the new angles (four lanes), and
// the world matrix becomes Rx(a.x) Ry(a.y) Rz(a.z) x Local(rest) x parent,
// formed from the left with every partial product stored at node +64; the
// parent matrix is read last, so it must not be the node's own +64.
PPC_FUNC_IMPL(__imp__sub_825B7C08) {
  const uint32_t node = r32(ctx.r3), parent = r32(ctx.r4);
  const uint32_t params = load_u32(base, node + 44), rest = load_u32(base, node + 48);
  engine::Vec4 angles = engine::load_vec4(base, node);
  engine::Vec4 velocity = engine::load_vec4(base, node + 16);
  const float stiffness = load_f32(base, params), damping = load_f32(base, params + 12);
  for (int l = 0; l < 4; ++l) {
    angles[l] = lane_add(angles[l], velocity[l]);
    velocity[l] = lane_mul(velocity[l], damping);
    velocity[l] = lane_fma(-stiffness, angles[l], velocity[l]);
  }
  engine::store_vec4(base, node, angles);
  engine::store_vec4(base, node + 16, velocity);

  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t scratch = frame.local(0x50);
  const uint32_t world = node + kNodeWorld;
  build_rotation(ctx, base, sub_82417988, world, angles[0]);
  build_rotation(ctx, base, sub_82417A58, scratch, angles[1]);
  multiply_into(base, world, scratch);
  build_rotation(ctx, base, sub_82417B28, scratch, angles[2]);
  multiply_into(base, world, scratch);
  multiply_into(base, world, scale_matrix(base, rest + 32));
  rotate_and_translate(ctx, base, world, rest, scratch);
  multiply_into(base, world, parent);
}

// Steps a subtree: r3 = a SpringNode, r4 = its parent's world matrix. The node
// first, then each child in array order against the node's new world matrix,
// depth first.
PPC_FUNC_IMPL(__imp__sub_825B87B8) { step_subtree(ctx, base, r32(ctx.r3), r32(ctx.r4)); }

// Kicks a subtree: r3 = a SpringNode, v1 = the impulse. The node's velocity
// gains the impulse times K1 / divisor (one single division); each child
// receives the impulse times this node's child factor, so a node k levels
// down gets the product of its ancestors' factors. The angles are untouched.
PPC_FUNC_IMPL(__imp__sub_825B8890) {
  const uint32_t node = r32(ctx.r3);
  const uint32_t params = load_u32(base, node + 44);
  const engine::Vec4 impulse = engine::vreg(ctx, 1);
  const float f = load_f32(base, engine::kK1) / load_f32(base, params + 4);
  engine::Vec4 velocity = engine::load_vec4(base, node + 16);
  const float factor = load_f32(base, params + 8);
  engine::Vec4 handed{};
  for (int l = 0; l < 4; ++l) {
    velocity[l] = lane_fma(impulse[l], f, velocity[l]);
    handed[l] = lane_mul(impulse[l], factor);
  }
  engine::store_vec4(base, node + 16, velocity);
  for (uint32_t i = 0; i < load_u32(base, node + 36); ++i) {
    ctx.r3 = load_u32(base, node + 136) + kSpringNodeBytes * i;
    engine::set_vreg(ctx, 1, handed);
    sub_825B8890(ctx, base);
  }
}
