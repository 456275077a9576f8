// Stages of the body pipeline that are not translated yet.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Head look-at and neck and head bones: r3 = CharacterBody, r4 = bones, r5 = pose.
PPC_FUNC_IMPL(__imp__sub_82515C28) { unbuilt_routine(ctx, base, 0x82515C28); }
// Limb set-up: target, pole and aim frame of LimbRecord r6.
PPC_FUNC_IMPL(__imp__sub_825141F0) { unbuilt_routine(ctx, base, 0x825141F0); }
// Limb bend solve and segment matrices of LimbRecord r6.
PPC_FUNC_IMPL(__imp__sub_82514BC8) { unbuilt_routine(ctx, base, 0x82514BC8); }
// Limb end bone of LimbRecord r6.
PPC_FUNC_IMPL(__imp__sub_82514FD8) { unbuilt_routine(ctx, base, 0x82514FD8); }
// Twist and auxiliary bones: r3 = character, r4 = BoneOffsetTable, r5 = bones.
PPC_FUNC_IMPL(__imp__sub_825153A0) { unbuilt_routine(ctx, base, 0x825153A0); }
