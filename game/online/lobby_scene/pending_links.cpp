// Routines of the lobby that other parts of this work build and that the
// name tags, icons, options window and session balloon call before those
// parts are in: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Screen point of character r3 at weight f1 on an f2 x f3 screen: r3 = x in
// the upper and y in the lower 32 bits (floats); nothing there answers 0.
PPC_FUNC_IMPL(__imp__sub_8257B108) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8257B108, 0);
}
// Direction input with auto-repeat on the DirectionRepeat record at r3.
PPC_FUNC_IMPL(__imp__sub_825818A8) { velra::game::unbuilt_routine(ctx, base, 0x825818A8); }
// Guide line with its caption: r4, r5 style, r6 text, f1 fade.
PPC_FUNC_IMPL(__imp__sub_8257F730) { velra::game::unbuilt_routine(ctx, base, 0x8257F730); }
// Lobby point projection: v1 = room point, r3 = in-front flag byte; r3 = sx
// in the upper and sy in the lower 32 bits (floats); nothing there answers 0.
PPC_FUNC_IMPL(__imp__sub_8257BA88) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8257BA88, 0);
}
