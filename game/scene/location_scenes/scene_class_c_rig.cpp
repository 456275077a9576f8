// The part routines of class C's rig: an X hinge with two leaf children, a Z
// hinge with an offset and one leaf child, and a part whose pose is one of
// four presets chosen by a byte of the first character.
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

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// X hinge part of class C's rig: RotX(channel angle) x parent, two leaves under it.
PPC_FUNC_IMPL(__imp__sub_825D3AA0) { rig_part(ctx, base, kHingeXPart); }

// Z hinge part of class C's rig: RotZ(channel angle) x T(offset) x parent, one leaf.
PPC_FUNC_IMPL(__imp__sub_825D3CD8) { rig_part(ctx, base, kSwingZPart); }

// Preset part of class C's rig: one of four rotation and offset presets x parent.
PPC_FUNC_IMPL(__imp__sub_825D4010) { rig_part(ctx, base, kPresetPart); }
