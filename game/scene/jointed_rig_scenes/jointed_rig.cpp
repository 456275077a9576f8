// The jointed rig of the 154-element scene: its root pose, which is the same
// as class C's rig over its own record at 0x82E4EE80.
#include "scene/location_scenes/rig_pose.h"
#include "velra_pch.h"

using namespace velra::game::location_scenes;

// Root pose: r3 = 64-byte result buffer, r4 not read (the record at
// 0x82E4EE80 is always the one posed), the parent matrix by value from r5.
PPC_FUNC_IMPL(__imp__sub_8261AB58) { pose_rig_root(ctx, base, kJointedRigRecord); }
