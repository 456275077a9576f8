// The per-frame packet of a spring hierarchy: every instance (root) is placed
// by its own pose and stepped, then every node's world matrix goes to the
// instance matrix list it names; and the random impulse that shakes all
// instances, each in its own frame.
#include "guest.h"
#include "scene/animation_evaluators/spring_trees.h"
#include "scene/scene_timeline/camera_math.h"
#include "velra_pch.h"

using namespace velra::game::animation_evaluators;
using namespace velra::game::animation_evaluators::springs;
namespace engine = velra::game::engine;
using guest::load_u32;
using guest::r32;

namespace {

// The 140-byte instance matrix list: its size and method-table slots.
constexpr uint32_t kInstanceListBytes = 140;
constexpr uint32_t kListFinish = 12 / 4;   // after the frame's last matrix
constexpr uint32_t kListPrepare = 44 / 4;  // before the frame's matrices
constexpr uint32_t kListAppend = 52 / 4;   // r4 = matrix, f1 = its float

uint32_t list_at(uint32_t lists, uint32_t index) { return lists + kInstanceListBytes * index; }

}  // namespace

// One frame of a spring hierarchy: r3 = the SpringHierarchy. Each root is
// stepped against its placement Local(pose) and its instance walked depth
// first; only then are the lists prepared (method +44, in list order), filled
// instance by instance and finished (method +12). With no roots the lists are
// still prepared and finished.
PPC_FUNC_IMPL(__imp__sub_825B8AD8) {
  const uint32_t hierarchy = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x100);
  const uint32_t placement = frame.local(0x60), scratch = frame.local(0xA0);
  for (uint32_t k = 0; k < load_u32(base, hierarchy + 20); ++k) {
    const uint32_t pose = load_u32(base, hierarchy + 4) + sizeof(SpringPose) * k;
    const uint32_t root = load_u32(base, hierarchy + 0) + kSpringNodeBytes * k;
    engine::store_mat4(base, placement, scale_matrix(base, pose + 32));
    rotate_and_translate(ctx, base, placement, pose, scratch);
    step_subtree(ctx, base, root, placement);
  }
  for (uint32_t i = 0; i < load_u32(base, hierarchy + 16); ++i)
    guest::call_virtual(ctx, base, list_at(load_u32(base, hierarchy + 8), i), kListPrepare);
  for (uint32_t k = 0; k < load_u32(base, hierarchy + 20); ++k) {
    ctx.r3 = load_u32(base, hierarchy + 0) + kSpringNodeBytes * k;
    ctx.r4 = load_u32(base, hierarchy + 8);
    ctx.r5 = load_u32(base, hierarchy + 16);
    sub_825B8810(ctx, base);
  }
  for (uint32_t i = 0; i < load_u32(base, hierarchy + 16); ++i)
    guest::call_virtual(ctx, base, list_at(load_u32(base, hierarchy + 8), i), kListFinish);
}

// Submits a subtree's world matrices: r3 = a SpringNode, r4 = the hierarchy's
// list array, r5 = its list count. The node's matrix goes to the list its +40
// names (method +52, r4 = node +64, f1 = K1) before its children's, children
// in array order. A node whose list index is not below the count names no
// list of the hierarchy: its own matrix is not submitted (the call would go
// through whatever lies past the lists), its children still are.
PPC_FUNC_IMPL(__imp__sub_825B8810) {
  const uint32_t node = r32(ctx.r3), lists = r32(ctx.r4), count = r32(ctx.r5);
  const uint32_t index = load_u32(base, node + 40);
  if (index < count) {
    ctx.r4 = node + kNodeWorld;
    ctx.f1 = guest::load_f32(base, engine::kK1);
    guest::call_virtual(ctx, base, list_at(lists, index), kListAppend);
  }
  for (uint32_t i = 0; i < load_u32(base, node + 36); ++i) {
    ctx.r3 = load_u32(base, node + 136) + kSpringNodeBytes * i;
    ctx.r4 = lists;
    ctx.r5 = count;
    sub_825B8810(ctx, base);
  }
}

// Shakes every instance of a hierarchy: r3 = the SpringHierarchy, v1 = the
// impulse in the scene's frame. Per root, in root order: one random float r
// of the shared generator, w = v x r, turned into the root's frame by the
// inverse of the rotation about Y of its placement (w as a point, so the
// fourth lane becomes 1), and handed to the root's subtree.
PPC_FUNC_IMPL(__imp__sub_825B91A0) {
  using velra::game::scene_timeline::lane_mul;
  const uint32_t hierarchy = r32(ctx.r3);
  const engine::Vec4 impulse = engine::vreg(ctx, 1);
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t rotation = frame.local(0x50);
  for (uint32_t k = 0; k < load_u32(base, hierarchy + 20); ++k) {
    const uint32_t pose = load_u32(base, hierarchy + 4) + sizeof(SpringPose) * k;
    const uint32_t root = load_u32(base, hierarchy + 0) + kSpringNodeBytes * k;
    sub_8273F948(ctx, base);
    const float r = static_cast<float>(ctx.f1);
    engine::Vec4 w{};
    for (int l = 0; l < 4; ++l) w[l] = lane_mul(impulse[l], r);
    build_rotation(ctx, base, sub_82417A58, rotation, guest::load_f32(base, pose + 20));
    const engine::Mat4 inverse =
        engine::scene_inverse(ctx, base, engine::load_mat4(base, rotation));
    const engine::Vec4 u =
        engine::transform_point(engine::row(inverse, 0), engine::row(inverse, 1),
                                engine::row(inverse, 2), engine::row(inverse, 3), w[0], w[1], w[2]);
    ctx.r3 = root;
    engine::set_vreg(ctx, 1, u);
    sub_825B8890(ctx, base);
  }
}
