// The sound of a ball event (a touch, a bounce): chosen by the event number
// and the ball's speed or the contact's strength. Not translated yet: it
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Plays the sound of ball event r3 (low byte) at the ball.
PPC_FUNC_IMPL(__imp__sub_82686338) { velra::game::unbuilt_routine(ctx, base, 0x82686338); }
