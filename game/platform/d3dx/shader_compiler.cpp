// The shader compiler of the platform's D3DX library: r3 = shader text, r4 =
// its length, r5 = macros, r6 = include handler, r7 = entry name, r8 = profile
// name, r9 = flags, r10 = the word for the compiled-code buffer object, stack
// slot 8 = the word for the error-text buffer object (or 0). r3 = a status.
// This platform carries no shader compiler: it answers "not implemented"
// (0x80004001), which no compile of a text gives, and makes no buffer.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82790210) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82790210, 0x80004001u);
}
