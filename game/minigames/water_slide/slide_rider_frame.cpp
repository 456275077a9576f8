// The rider's frame on the water slide: the 4 x 4 world matrix built from a
// slide record (its pivot and three angles), and the rider's placement matrix
// built from the record's position and direction. Not translated yet.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_826A90C0) { velra::game::unbuilt_routine(ctx, base, 0x826A90C0); }
PPC_FUNC_IMPL(__imp__sub_826A9338) { velra::game::unbuilt_routine(ctx, base, 0x826A9338); }
// r3 = the rider frame: writes the display copy of the frame.
PPC_FUNC_IMPL(__imp__sub_826A9508) { velra::game::unbuilt_routine(ctx, base, 0x826A9508); }
// r3 = the display frame, r4 = the character record: places the character.
PPC_FUNC_IMPL(__imp__sub_826A99C8) { velra::game::unbuilt_routine(ctx, base, 0x826A99C8); }
