// The stream slots' reader bookkeeping that the library and the engine
// teardown reach: the reader identities taken at library start and the
// release of the source readers of slots 0 to 2. Not built yet: both
// report their call and do nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Records the reader identities into the library state's record r3.
PPC_FUNC_IMPL(__imp__sub_829D28D0) { unbuilt_routine(ctx, base, 0x829D28D0); }
// Releases the source readers of stream slots 0, 1 and 2 of the player r3.
PPC_FUNC_IMPL(__imp__sub_829D2A30) { unbuilt_routine(ctx, base, 0x829D2A30); }
