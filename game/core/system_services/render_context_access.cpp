// Accessor of the engine's render context.
#include "velra_pch.h"

// r3 = the address of `RenderContext`.
PPC_FUNC_IMPL(__imp__sub_82410BD0) { ctx.r3 = 0x83DC4EE8; }
