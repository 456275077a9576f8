// Services of the scene-timeline player that its slot update and mode
// dispatch call and that are not translated yet: each reports its call and
// does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- Framing reset: r3 = slot. Writes the default framing parameters
// (+256 to +447) and the mode-behaviour words.
PPC_FUNC_IMPL(__imp__sub_8241ABD8) { velra::game::unbuilt_routine(ctx, base, 0x8241ABD8); }

// ---- Pose bookkeeping before the timeline step: r3 = slot. Keeps the pose
// changes since the previous update and copies source to +2736.
PPC_FUNC_IMPL(__imp__sub_8241CD58) { velra::game::unbuilt_routine(ctx, base, 0x8241CD58); }

// ---- Display pass of a slot, run while slot +3644 is nonzero: r3 = slot.
PPC_FUNC_IMPL(__imp__sub_8241B1E0) { velra::game::unbuilt_routine(ctx, base, 0x8241B1E0); }

// ---- Post-steps of the slot update, in this order: r3 = slot.
PPC_FUNC_IMPL(__imp__sub_8241BFE0) { velra::game::unbuilt_routine(ctx, base, 0x8241BFE0); }
PPC_FUNC_IMPL(__imp__sub_8241BC30) { velra::game::unbuilt_routine(ctx, base, 0x8241BC30); }
// Applies the input channels to the published pose.
PPC_FUNC_IMPL(__imp__sub_8241C360) { velra::game::unbuilt_routine(ctx, base, 0x8241C360); }

// ---- Camera behaviour of mode 32: r3 = slot.
PPC_FUNC_IMPL(__imp__sub_82424820) { velra::game::unbuilt_routine(ctx, base, 0x82424820); }

// ---- Camera behaviour of mode 39: r3 = slot.
PPC_FUNC_IMPL(__imp__sub_8241EEE8) { velra::game::unbuilt_routine(ctx, base, 0x8241EEE8); }
