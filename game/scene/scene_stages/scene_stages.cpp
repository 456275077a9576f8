// Per-frame scene and effect stages over the timing block 0x82E2DD10. Not
// translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "scene/scene_stages/location_scene_objects.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_825C19C8) { unbuilt_routine(ctx, base, 0x825C19C8); }
PPC_FUNC_IMPL(__imp__sub_825C1E88) { velra::game::scene::late_scene_stage(ctx, base); }
PPC_FUNC_IMPL(__imp__sub_825C1FC8) { unbuilt_routine(ctx, base, 0x825C1FC8); }
PPC_FUNC_IMPL(__imp__sub_825C2130) { unbuilt_routine(ctx, base, 0x825C2130); }
PPC_FUNC_IMPL(__imp__sub_825C2288) { unbuilt_routine(ctx, base, 0x825C2288); }
