// The part routines of class C's rig: an X hinge with two leaf children, a Z
// hinge with an offset and one leaf child, and a part whose pose is one of
// four presets chosen by a byte of the first character. Then the rig's links
// to its sub-objects and its draw for a view.
#include <array>
#include <utility>

#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/rig_pose.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

// RotX(angle +0x14) x parent into +0x100; leaves at +0x20 and +0x90.
constexpr RigPartRow kHingeXPart{0x08,
                                 {{{RigAxis::X, 0x14}}},
                                 1,
                                 kNoField,
                                 false,
                                 0x100,
                                 {{{0x8261A608, 0x20}, {0x8261A608, 0x90}}},
                                 2};
// RotZ(angle +0x2C) x T(+0x10) x parent into +0xA0; leaf at +0x30.
constexpr RigPartRow kSwingZPart{0x20, {{{RigAxis::Z, 0x2C}}}, 1, 0x10, false,
                                 0xA0, {{{0x8261A608, 0x30}}}, 1};
// RotX(+0x50) x RotY(+0x54) x RotZ(+0x58) x T(+0x10), all at the preset's
// offset, x parent into +0x90; no channel, no children.
constexpr RigPartRow kPresetPart{
    kNoField, {{{RigAxis::X, 0x50}, {RigAxis::Y, 0x54}, {RigAxis::Z, 0x58}}},
    3,        0x10,
    true,     0x90,
    {},       0};

constexpr uint32_t kRig = kRigRecord;
constexpr uint32_t kRigPartDraw = 0x825D5048;
constexpr uint32_t kRigBind = 0x82619400;
constexpr uint32_t kDrawSubObject = 0x82619280;
constexpr uint32_t kDrawPartRecord = 0x8261A1A8;
constexpr uint32_t kViewArgument = 100;  // the caller's parameter word after the matrix

// Link pairs {index word, sub-object address word} of the rig record.
constexpr std::array<uint32_t, 20> kRigLinks{
    0x000, 0x050, 0x058, 0x090, 0x0B0, 0x0E0, 0x1B0, 0x1E0, 0x290, 0x300,
    0x320, 0x390, 0x440, 0x470, 0x4A0, 0x4F0, 0x5A0, 0x5A8, 0x5B0, 0x630,
};

// The rig's draws after the part record at +0x050: sub-object address word
// and the part matrix it is drawn with.
constexpr std::array<std::pair<uint32_t, uint32_t>, 9> kRigDraws{{
    {0x1B4, 0x250},
    {0x1E4, 0x210},
    {0x294, 0x2C0},
    {0x304, 0x400},
    {0x324, 0x350},
    {0x394, 0x3C0},
    {0x444, 0x560},
    {0x474, 0x4B0},
    {0x4F4, 0x520},
}};
constexpr uint32_t kRootDraw = 0x004, kRootMatrix = 0x700, kPartRecord = 0x050;
constexpr uint32_t kFrameScaleA = 0x5DC, kFrameScaleB = 0x5E0, kFrameMatrix = 0x5F0;
constexpr std::array<uint32_t, 3> kFrameDraws{0x5A4, 0x5AC, 0x5B4};
constexpr uint32_t kLastDraw = 0x634, kLastMatrix = 0x6C0;

// Draws the sub-object named by the rig word `link` with the rig matrix at
// `matrix`, by value from r4, and the view in the caller's parameter word.
void draw_rig_piece(PPCContext& ctx, uint8_t* base, uint32_t link, uint32_t matrix, uint32_t view) {
  guest::Frame frame(ctx, base, 0x70);
  engine::pass_matrix(ctx, base, engine::load_mat4(base, kRig + matrix), 1);
  guest::store_u32(base, frame.local(kViewArgument), view);
  ctx.r3 = guest::load_u32(base, kRig + link);
  guest::call_indirect(ctx, base, kDrawSubObject);
}

// Which of the three alternative sub-objects the three-frame part shows: the
// product of its two floats, truncated to 64 bits with the guest's
// saturation, its low word taken unsigned, modulo 3.
uint32_t rig_frame_choice(const uint8_t* base) {
  const float p =
      guest::load_f32(base, kRig + kFrameScaleA) * guest::load_f32(base, kRig + kFrameScaleB);
  const auto n = static_cast<uint32_t>(static_cast<uint64_t>(guest::to_s64(p)));
  return n % 3;
}

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// X hinge part of class C's rig: RotX(channel angle) x parent, two leaves under it.
PPC_FUNC_IMPL(__imp__sub_825D3AA0) { rig_part(ctx, base, kHingeXPart); }

// Z hinge part of class C's rig: RotZ(channel angle) x T(offset) x parent, one leaf.
PPC_FUNC_IMPL(__imp__sub_825D3CD8) { rig_part(ctx, base, kSwingZPart); }

// Preset part of class C's rig: one of four rotation and offset presets x parent.
PPC_FUNC_IMPL(__imp__sub_825D4010) { rig_part(ctx, base, kPresetPart); }

// Rig links of class C: each link pair's address word becomes the address of
// the sub-object its index word names, recomputed on every load.
PPC_FUNC_IMPL(__imp__sub_825D5350) {
  for (const uint32_t link : kRigLinks) {
    const uint32_t index = guest::load_u32(base, kRig + link);
    guest::store_u32(base, kRig + link + 4, kRigSubObjects + kRigSubObjectStride * index);
  }
}

// Rig part draw of class C for view r4: the root, the part record's four
// sub-objects, nine parts, one of the three-frame part's alternatives and the
// last part, each with its part matrix.
PPC_FUNC_IMPL(__imp__sub_825D5048) {
  const uint32_t view = guest::r32(ctx.r4);
  draw_rig_piece(ctx, base, kRootDraw, kRootMatrix, view);
  ctx.r3 = kRig + kPartRecord;
  ctx.r4 = view;
  guest::call_indirect(ctx, base, kDrawPartRecord);
  for (const auto& [link, matrix] : kRigDraws) draw_rig_piece(ctx, base, link, matrix, view);
  draw_rig_piece(ctx, base, kFrameDraws[rig_frame_choice(base)], kFrameMatrix, view);
  draw_rig_piece(ctx, base, kLastDraw, kLastMatrix, view);
}

// Rig draw of class C for view r3, when the rig's sub-objects are bound (the
// first one's method 1) or can be bound now; nothing otherwise.
PPC_FUNC_IMPL(__imp__sub_825D5560) {
  const uint32_t view = guest::r32(ctx.r3);
  guest::call_virtual(ctx, base, kRigSubObjects, kPropResources);
  if (guest::r32(ctx.r3) == 0) {
    ctx.r3 = kRigSubObjects;
    guest::call_indirect(ctx, base, kRigBind);
  }
  if (guest::r32(ctx.r3) == 0) return;
  ctx.r3 = kRig;
  ctx.r4 = view;
  guest::call_indirect(ctx, base, kRigPartDraw);
}
