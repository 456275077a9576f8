// Putting a grid sheet back into its rest shape (the placement that also
// hands the part its world matrix, and the reset that writes the rest shape
// into both vertex buffers), and the push that sets it swinging.
#include "scene/animation_evaluators/grid_sheets.h"
#include "velra_pch.h"

namespace velra::game::animation_evaluators {

using engine::Mat4;
using engine::Vec4;

namespace {

// One byte per asset slot: below 44 it moves the slot's part-object set 2 * b
// entries further on.
constexpr uint32_t kSlotGroups = 0x833B851C;
constexpr uint32_t kSlotGroupCount = 44;
// One part-object set per entry; a set holds at +4 its array of 40-byte part
// objects, one per part index. Method +32 of a part object takes a matrix by
// value and makes it the part's transform.
constexpr uint32_t kPartObjectSets = 0x82B82CF8;
constexpr uint32_t kPartObjectSize = 40;
constexpr uint32_t kSetTransformSlot = 8;

// Every node laid out at rest; `settle` starts the rest of it afresh.
template <typename Settle>
void lay_out_at_rest(uint8_t* base, GridSheet& sheet, Settle&& settle) {
  for (uint32_t j = 0; j < sheet.height; ++j) {
    for (uint32_t i = 0; i < sheet.width; ++i) {
      auto& node = guest::at<GridSheetNode>(base, sheet_node(sheet, j, i));
      engine::put(node.position, sheet_rest_position(base, sheet, j, i));
      settle(node);
    }
  }
}

// The sheet's world matrix: its rotation from the three angles at +16, then
// its position.
Mat4 sheet_matrix(PPCContext& ctx, uint8_t* base, uint32_t sheet_address) {
  const auto& sheet = guest::at<GridSheet>(base, sheet_address);
  Mat4 rotation;
  {
    guest::Frame frame(ctx, base, 160);
    const uint32_t result = frame.local(80);
    ctx.r3 = result;
    ctx.v[1] = guest::load_v128(base, sheet_address + offsetof(GridSheet, angles));
    sub_82440050(ctx, base);
    rotation = engine::load_mat4(base, result);
  }
  Mat4 translation{};
  for (int k = 0; k < 3; ++k) translation.m[k][k] = 1.0f;
  for (int c = 0; c < 3; ++c) translation.m[3][c] = sheet.position.v[c];
  translation.m[3][3] = 1.0f;
  return engine::multiply(rotation, translation);
}

// R = Rx(a.x) Ry(a.y) Rz(a.z) through the scene code's axis builders.
Mat4 sheet_rotation(PPCContext& ctx, uint8_t* base, const GridSheet& sheet) {
  guest::Frame frame(ctx, base, 288);
  PPCFunc* const builders[3] = {sub_82417988, sub_82417A58, sub_82417B28};
  Mat4 axes[3];
  for (int k = 0; k < 3; ++k) {
    ctx.r3 = frame.local(80 + 64 * k);
    ctx.f1 = sheet.angles.v[k];
    builders[k](ctx, base);
    axes[k] = engine::load_mat4(base, frame.local(80 + 64 * k));
  }
  return engine::multiply(engine::multiply(axes[0], axes[1]), axes[2]);
}

}  // namespace

}  // namespace velra::game::animation_evaluators

using namespace velra::game::animation_evaluators;

// Placement of a grid sheet: r3 = the sheet. Hands the sheet's part object
// its world matrix (rotation from the angles, then the position), lays the
// nodes out at rest with their copies and tilts afresh (their velocities
// stay), writes the vertices once (only an active sheet writes) and lets the
// sheet rest. With no model in the slot or no such part nothing happens.
PPC_FUNC_IMPL(__imp__sub_825B6458) {
  const uint32_t sheet_address = guest::r32(ctx.r3);
  auto& sheet = guest::at<GridSheet>(base, sheet_address);
  if (!find_model_part(base, sheet.slot, sheet.part).found) return;
  const uint32_t slot = sheet.slot;
  const uint32_t group = guest::load_u8(base, kSlotGroups + slot);
  const uint32_t entry = group < kSlotGroupCount ? slot + 2 * group : slot;
  const uint32_t set = guest::load_u32(base, kPartObjectSets + 4 * entry);
  const uint32_t objects = guest::load_u32(base, set + 4);
  const Mat4 world = sheet_matrix(ctx, base, sheet_address);
  {
    guest::Frame frame(ctx, base, 128);
    engine::pass_matrix(ctx, base, world, 1);
    guest::call_virtual(ctx, base, objects + kPartObjectSize * sheet.part, kSetTransformSlot);
  }
  const float zero = guest::load_f32(base, kSheetZero);
  lay_out_at_rest(base, sheet, [zero](GridSheetNode& node) {
    node.start_position = node.position;
    node.start_velocity = node.velocity;
    for (int l = 0; l < 3; ++l) node.displacement.v[l] = zero;
    node.tilt = zero;
  });
  ctx.r3 = sheet_address;
  sub_825B6FD8(ctx, base);
  sheet.active = 0;
  sheet.steps = 0;
}

// Reset of a grid sheet: r3 = the sheet. Activates it, lays the nodes out at
// rest with zero velocity and writes the rest shape into both of the part's
// vertex buffers (flip, write, flip, write), which leaves the toggle as it
// was and the part drawn from that buffer. With no model in the slot or no
// such part nothing happens.
PPC_FUNC_IMPL(__imp__sub_825B7330) {
  const uint32_t sheet_address = guest::r32(ctx.r3);
  auto& sheet = guest::at<GridSheet>(base, sheet_address);
  if (!find_model_part(base, sheet.slot, sheet.part).found) return;
  sheet.active = 1;
  const float zero = guest::load_f32(base, kSheetZero);
  lay_out_at_rest(base, sheet, [zero](GridSheetNode& node) {
    engine::put(node.velocity, {0.0f, 0.0f, 0.0f, 0.0f});
    node.start_position = node.position;
    node.start_velocity = node.velocity;
    node.tilt = zero;
  });
  for (int pass = 0; pass < 2; ++pass) {
    ctx.r3 = sheet_address;
    sub_825B74B0(ctx, base);
    ctx.r3 = sheet_address;
    sub_825B6FD8(ctx, base);
  }
}

// Push of a grid sheet: r3 = the sheet, v1 = a push in the scene's frame.
// The push is carried into the sheet's frame by the inverse of its rotation
// and added to the velocity of the last node of each strand, strand j
// receiving it carried j + 1 times; the sheet becomes active. A sheet
// without nodes per strand has no last node and is left alone.
PPC_FUNC_IMPL(__imp__sub_825B76B8) {
  const uint32_t sheet_address = guest::r32(ctx.r3);
  auto& sheet = guest::at<GridSheet>(base, sheet_address);
  if (sheet.width == 0) return;
  Vec4 push = engine::vreg(ctx, 1);
  for (uint32_t j = 0; j < sheet.height; ++j) {
    const Mat4 inverse = engine::scene_inverse(ctx, base, sheet_rotation(ctx, base, sheet));
    push = engine::transform_point(engine::row(inverse, 0), engine::row(inverse, 1),
                                   engine::row(inverse, 2), engine::row(inverse, 3), push[0],
                                   push[1], push[2]);
    auto& node = guest::at<GridSheetNode>(base, sheet_node(sheet, j, sheet.width - 1));
    Vec4 velocity = engine::get(node.velocity);
    for (int l = 0; l < 4; ++l) velocity[l] = guest::flush_denormal(velocity[l] + push[l]);
    engine::put(node.velocity, velocity);
  }
  sheet.active = 1;
}
