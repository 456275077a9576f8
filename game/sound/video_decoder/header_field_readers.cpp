// The readers of the stream-header block's fields in its two layouts, which
// the movie player's header accessors hand their arguments to (probe entry
// r3, then the stream id and the result address, or the result address). Not
// built yet: each reports its call, writes nothing and answers 0 (nothing
// found).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine_result;

// Reader: byte +177 of a layout-100 block.
PPC_FUNC_IMPL(__imp__sub_829D5290) { unbuilt_routine_result(ctx, base, 0x829D5290, 0); }
// Reader: little-endian word +192 of a layout-100 block.
PPC_FUNC_IMPL(__imp__sub_829D53B0) { unbuilt_routine_result(ctx, base, 0x829D53B0, 0); }
// Reader: presence of stream r4 in a layout-100 block.
PPC_FUNC_IMPL(__imp__sub_829D5BC0) { unbuilt_routine_result(ctx, base, 0x829D5BC0, 0); }
// Reader: flag of stream r4, layout 100.
PPC_FUNC_IMPL(__imp__sub_829D5C60) { unbuilt_routine_result(ctx, base, 0x829D5C60, 0); }
// Reader: coding detail of stream r4, layout 100.
PPC_FUNC_IMPL(__imp__sub_829D54F8) { unbuilt_routine_result(ctx, base, 0x829D54F8, 0); }
// Reader: audio value of stream r4, layout 100.
PPC_FUNC_IMPL(__imp__sub_829D5560) { unbuilt_routine_result(ctx, base, 0x829D5560, 0); }
// Reader: sampling frequency of stream r4, layout 100.
PPC_FUNC_IMPL(__imp__sub_829D55B8) { unbuilt_routine_result(ctx, base, 0x829D55B8, 0); }
// Reader: coding class of stream r4, layout 100.
PPC_FUNC_IMPL(__imp__sub_829D5640) { unbuilt_routine_result(ctx, base, 0x829D5640, 0); }
// Reader: descriptor value of stream r4, layout 100.
PPC_FUNC_IMPL(__imp__sub_829D56E8) { unbuilt_routine_result(ctx, base, 0x829D56E8, 0); }
// Reader: frame rate of stream r4, layout 100.
PPC_FUNC_IMPL(__imp__sub_829D57F0) { unbuilt_routine_result(ctx, base, 0x829D57F0, 0); }
// Reader: byte +33 of stream r4, layout 100.
PPC_FUNC_IMPL(__imp__sub_829D5850) { unbuilt_routine_result(ctx, base, 0x829D5850, 0); }
// Reader: byte +34 of stream r4, layout 100.
PPC_FUNC_IMPL(__imp__sub_829D58A8) { unbuilt_routine_result(ctx, base, 0x829D58A8, 0); }
// Reader: bit 0 of byte +35 of stream r4, layout 100.
PPC_FUNC_IMPL(__imp__sub_829D5900) { unbuilt_routine_result(ctx, base, 0x829D5900, 0); }
// Reader: byte +36 of stream r4, layout 100.
PPC_FUNC_IMPL(__imp__sub_829D59C0) { unbuilt_routine_result(ctx, base, 0x829D59C0, 0); }
// Reader: byte +37 of stream r4, layout 100.
PPC_FUNC_IMPL(__imp__sub_829D5A18) { unbuilt_routine_result(ctx, base, 0x829D5A18, 0); }
// Reader: byte +38 of stream r4, layout 100.
PPC_FUNC_IMPL(__imp__sub_829D5A80) { unbuilt_routine_result(ctx, base, 0x829D5A80, 0); }
// Reader: byte +39 of stream r4, layout 100.
PPC_FUNC_IMPL(__imp__sub_829D5AE8) { unbuilt_routine_result(ctx, base, 0x829D5AE8, 0); }
// Reader: byte +193 of a layout-200 block.
PPC_FUNC_IMPL(__imp__sub_829D4860) { unbuilt_routine_result(ctx, base, 0x829D4860, 0); }
// Reader: byte +195 of a layout-200 block.
PPC_FUNC_IMPL(__imp__sub_829D4890) { unbuilt_routine_result(ctx, base, 0x829D4890, 0); }
// Reader: presence of stream r4 in a layout-200 block.
PPC_FUNC_IMPL(__imp__sub_829D4EB0) { unbuilt_routine_result(ctx, base, 0x829D4EB0, 0); }
// Reader: flag of video stream r4, layout 200.
PPC_FUNC_IMPL(__imp__sub_829D4EF0) { unbuilt_routine_result(ctx, base, 0x829D4EF0, 0); }
// Reader: coding detail of stream r4, layout 200.
PPC_FUNC_IMPL(__imp__sub_829D4A50) { unbuilt_routine_result(ctx, base, 0x829D4A50, 0); }
// Reader: audio value of stream r4, layout 200.
PPC_FUNC_IMPL(__imp__sub_829D4A88) { unbuilt_routine_result(ctx, base, 0x829D4A88, 0); }
// Reader: sampling frequency of stream r4, layout 200.
PPC_FUNC_IMPL(__imp__sub_829D4AC0) { unbuilt_routine_result(ctx, base, 0x829D4AC0, 0); }
// Reader: coding class of stream r4, layout 200.
PPC_FUNC_IMPL(__imp__sub_829D4B10) { unbuilt_routine_result(ctx, base, 0x829D4B10, 0); }
// Reader: descriptor value of stream r4, layout 200.
PPC_FUNC_IMPL(__imp__sub_829D4B78) { unbuilt_routine_result(ctx, base, 0x829D4B78, 0); }
// Reader: frame rate of stream r4, layout 200.
PPC_FUNC_IMPL(__imp__sub_829D4C38) { unbuilt_routine_result(ctx, base, 0x829D4C38, 0); }
// Reader: byte +33 of stream r4, layout 200.
PPC_FUNC_IMPL(__imp__sub_829D4C80) { unbuilt_routine_result(ctx, base, 0x829D4C80, 0); }
// Reader: byte +34 of stream r4, layout 200.
PPC_FUNC_IMPL(__imp__sub_829D4CB8) { unbuilt_routine_result(ctx, base, 0x829D4CB8, 0); }
// Reader: bit 0 of byte +35 of stream r4, layout 200.
PPC_FUNC_IMPL(__imp__sub_829D4CF0) { unbuilt_routine_result(ctx, base, 0x829D4CF0, 0); }
// Reader: byte +36 of stream r4, layout 200.
PPC_FUNC_IMPL(__imp__sub_829D4D60) { unbuilt_routine_result(ctx, base, 0x829D4D60, 0); }
// Reader: byte +37 of stream r4, layout 200.
PPC_FUNC_IMPL(__imp__sub_829D4D98) { unbuilt_routine_result(ctx, base, 0x829D4D98, 0); }
// Reader: byte +38 of stream r4, layout 200.
PPC_FUNC_IMPL(__imp__sub_829D4DD8) { unbuilt_routine_result(ctx, base, 0x829D4DD8, 0); }
// Reader: byte +39 of stream r4, layout 200.
PPC_FUNC_IMPL(__imp__sub_829D4E18) { unbuilt_routine_result(ctx, base, 0x829D4E18, 0); }
