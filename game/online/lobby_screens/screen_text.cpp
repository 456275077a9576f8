// The caption bar and the message box of the online screens: the caption
// refresh, the changed-bit marker, the prompt lists and the message-box
// preparer. Not built yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Caption bar refresh: r3 = the caption bar.
PPC_FUNC_IMPL(__imp__sub_8255BAC8) { unbuilt_routine(ctx, base, 0x8255BAC8); }
// Sets bit r4 of the bit-set words r3.
PPC_FUNC_IMPL(__imp__sub_82563128) { unbuilt_routine(ctx, base, 0x82563128); }
// Message box: r3 = type, r4 = style, r5 = text, r6 and r7 = text sources.
PPC_FUNC_IMPL(__imp__sub_8255B538) { unbuilt_routine(ctx, base, 0x8255B538); }
// Prompt lists of caption bar r3: r4 = list B, r5 = list A.
PPC_FUNC_IMPL(__imp__sub_8255AE90) { unbuilt_routine(ctx, base, 0x8255AE90); }
