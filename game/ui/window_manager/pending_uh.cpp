// Window, text, colour and option-row routines that the lobby menu drawing
// calls and that are not translated yet: each reports its call and does
// nothing, answering "nothing there" where its callers read a result.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_float;
using velra::game::unbuilt_routine_result;

// The subtitle window calls this with a slot in r3 and a frame count in r4 to open a window, and
// does not read the answer. The address argument repeats the one in the routine's name; keep the
// two equal so that the report names the right routine.
PPC_FUNC_IMPL(__imp__sub_824C4258) { unbuilt_routine_result(ctx, base, 0x824C4258, 0); }
// The panel window uses this answer as the colour word of its row texts, so 0 there means a zero
// alpha byte as well as black.
PPC_FUNC_IMPL(__imp__sub_824C48C8) { unbuilt_routine_result(ctx, base, 0x824C48C8, 0); }
PPC_FUNC_IMPL(__imp__sub_824C7460) { unbuilt_routine_result(ctx, base, 0x824C7460, 0); }
PPC_FUNC_IMPL(__imp__sub_824C8828) { unbuilt_routine_result(ctx, base, 0x824C8828, 0); }
PPC_FUNC_IMPL(__imp__sub_824C7340) { unbuilt_routine_result(ctx, base, 0x824C7340, 0); }
// The form without a trailing value is for routines whose callers expect no answer; use the result
// form when a caller reads r3.
PPC_FUNC_IMPL(__imp__sub_824C7858) { unbuilt_routine(ctx, base, 0x824C7858); }
PPC_FUNC_IMPL(__imp__sub_824CD000) { unbuilt_routine(ctx, base, 0x824CD000); }
PPC_FUNC_IMPL(__imp__sub_824CC710) { unbuilt_routine(ctx, base, 0x824CC710); }
PPC_FUNC_IMPL(__imp__sub_824CD500) { unbuilt_routine(ctx, base, 0x824CD500); }
PPC_FUNC_IMPL(__imp__sub_824CC3F8) { unbuilt_routine_result(ctx, base, 0x824CC3F8, 0); }
PPC_FUNC_IMPL(__imp__sub_824CD418) { unbuilt_routine_result(ctx, base, 0x824CD418, 0); }
PPC_FUNC_IMPL(__imp__sub_824CC600) { unbuilt_routine(ctx, base, 0x824CC600); }
PPC_FUNC_IMPL(__imp__sub_824C9F08) { unbuilt_routine(ctx, base, 0x824C9F08); }
PPC_FUNC_IMPL(__imp__sub_824CA050) { unbuilt_routine(ctx, base, 0x824CA050); }
PPC_FUNC_IMPL(__imp__sub_824CA210) { unbuilt_routine(ctx, base, 0x824CA210); }
PPC_FUNC_IMPL(__imp__sub_824CAFA0) { unbuilt_routine(ctx, base, 0x824CAFA0); }
PPC_FUNC_IMPL(__imp__sub_824C9DC8) { unbuilt_routine(ctx, base, 0x824C9DC8); }
PPC_FUNC_IMPL(__imp__sub_824CC348) { unbuilt_routine_result(ctx, base, 0x824CC348, 0); }
PPC_FUNC_IMPL(__imp__sub_824CC328) { unbuilt_routine_result(ctx, base, 0x824CC328, 0); }
