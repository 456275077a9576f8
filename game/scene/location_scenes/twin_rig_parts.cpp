// The part routines of the twin rig, which class C's rig shares: a leaf part,
// a part with two rotations, a hinge with two children and an offset-only part.
#include "scene/location_scenes/rig_pose.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

// RotX(channel angle +0x2C) x T(+0x10) x parent into +0x30.
constexpr RigPartRow kLeafPart{0x20, {{{RigAxis::X, 0x2C}}}, 1, 0x10, false, 0x30, {}, 0};
// RotY(channel angle +0x30) x RotX(+0x20) x T(+0x10) x parent into +0x120; child at +0x40.
constexpr RigPartRow kTwoTurnPart{
    0x24, {{{RigAxis::Y, 0x30}, {RigAxis::X, 0x20}}}, 2, 0x10, false, 0x120, {{{0x82619A90, 0x40}}},
    1};
// RotX(channel angle +0x2C) x T(+0x10) x parent into +0x120; children at +0x30 and +0xB0.
constexpr RigPartRow kForkPart{
    0x20, {{{RigAxis::X, 0x2C}}}, 1, 0x10, false, 0x120, {{{0x82619770, 0x30}, {0x8261A608, 0xB0}}},
    2};
// RotX(channel angle +0x2C) x T(+0x10) x parent into +0x40.
constexpr RigPartRow kLongLeafPart{.channel = 0x20,
                                   .turns = {{{RigAxis::X, 0x2C}}},
                                   .turn_count = 1,
                                   .offset = 0x10,
                                   .preset = false,
                                   .matrix = 0x40,
                                   .children = {},
                                   .child_count = 0};
// T(0, channel value +0x14, 0) x parent into +0xA0; child at +0x20.
constexpr RigPartRow kSlidePart{.channel = 0x08,
                                .turns = {},
                                .turn_count = 0,
                                .offset = kNoField,
                                .preset = false,
                                .matrix = 0xA0,
                                .children = {{{0x82619770, 0x20}}},
                                .child_count = 1,
                                .slide = 0x14};
// T(+0x20) x parent into +0x50; the channel at +0x30 is refreshed but not used.
constexpr RigPartRow kOffsetPart{0x30, {}, 0, 0x20, false, 0x50, {}, 0};

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// Leaf part of a rig: RotX(channel angle) x T(offset) x parent.
PPC_FUNC_IMPL(__imp__sub_8261A608) { rig_part(ctx, base, kLeafPart); }

// Two-rotation part of a rig: RotY(channel angle) x RotX(fixed angle) x T(offset) x parent.
PPC_FUNC_IMPL(__imp__sub_82619D08) { rig_part(ctx, base, kTwoTurnPart); }

// Hinge part of a rig with two children: RotX(channel angle) x T(offset) x parent.
PPC_FUNC_IMPL(__imp__sub_8261A298) { rig_part(ctx, base, kForkPart); }

// Offset-only part of a rig: T(offset) x parent.
PPC_FUNC_IMPL(__imp__sub_8261A928) { rig_part(ctx, base, kOffsetPart); }

// Sliding part of a rig: T(0, channel value, 0) x parent.
PPC_FUNC_IMPL(__imp__sub_82619A90) { rig_part(ctx, base, kSlidePart); }

// Leaf part of a rig with its matrix after a longer record head: RotX(channel
// angle) x T(offset) x parent.
PPC_FUNC_IMPL(__imp__sub_82619770) { rig_part(ctx, base, kLongLeafPart); }
