// Set-up and per-frame routines of the graphics and model layer's records
// that live in a model slot (attached meshes, effect records, 16-, 96-,
// 240- and 208-byte records) and the slot's reference points. Not translated
// yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_824804E8) { unbuilt_routine(ctx, base, 0x824804E8); }
PPC_FUNC_IMPL(__imp__sub_82480648) { unbuilt_routine(ctx, base, 0x82480648); }
PPC_FUNC_IMPL(__imp__sub_82480800) { unbuilt_routine(ctx, base, 0x82480800); }
PPC_FUNC_IMPL(__imp__sub_82481698) { unbuilt_routine(ctx, base, 0x82481698); }
PPC_FUNC_IMPL(__imp__sub_82482750) { unbuilt_routine(ctx, base, 0x82482750); }
PPC_FUNC_IMPL(__imp__sub_82483300) { unbuilt_routine(ctx, base, 0x82483300); }
PPC_FUNC_IMPL(__imp__sub_82483C38) { unbuilt_routine(ctx, base, 0x82483C38); }
PPC_FUNC_IMPL(__imp__sub_82483D90) { unbuilt_routine(ctx, base, 0x82483D90); }
PPC_FUNC_IMPL(__imp__sub_82483EA0) { unbuilt_routine(ctx, base, 0x82483EA0); }
