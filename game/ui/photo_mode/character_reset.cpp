// Reset of a character's CharacterState by the view and event code.
// Not translated yet: reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Resets the CharacterState of character r3 (r3 is left unchanged).
PPC_FUNC_IMPL(__imp__sub_824FEC88) { velra::game::unbuilt_routine(ctx, base, 0x824FEC88); }
