// The part routines of class C's rig: an X hinge with two leaf children, a Z
// hinge with an offset and one leaf child, and a part whose pose is one of
// four presets chosen by a byte of the first character. Then the rig's links
// to its sub-objects and its draw for a view.
#include <array>
#include <utility>

#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/rig_part_draws.h"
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

// Link pairs {index word, sub-object address word} of the rig record.
constexpr std::array<uint32_t, 20> kRigLinks{
    0x000, 0x050, 0x058, 0x090, 0x0B0, 0x0E0, 0x1B0, 0x1E0, 0x290, 0x300,
    0x320, 0x390, 0x440, 0x470, 0x4A0, 0x4F0, 0x5A0, 0x5A8, 0x5B0, 0x630,
};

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
PPC_FUNC_IMPL(__imp__sub_825D5048) { draw_rig_pieces(ctx, base, kRig, guest::r32(ctx.r4)); }

// Rig draw of class C for view r3, when the rig's sub-objects are bound (the
// first one's method 1) or can be bound now; nothing otherwise.
PPC_FUNC_IMPL(__imp__sub_825D5560) {
  draw_bound_rig(ctx, base, kRigSubObjects, kRig, kRigPartDraw, guest::r32(ctx.r3));
}
