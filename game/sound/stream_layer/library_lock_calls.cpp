// The stream layer's calls of the library's global lock and error report.
#include "velra_pch.h"

// Takes the library's global lock.
PPC_FUNC_IMPL(__imp__sub_82A062E0) { sub_829B0518(ctx, base); }

// Releases the library's global lock.
PPC_FUNC_IMPL(__imp__sub_82A062E8) { sub_829B0558(ctx, base); }

// Reports the text r3 through the library's error report.
PPC_FUNC_IMPL(__imp__sub_82A062F0) { sub_829B05E0(ctx, base); }

// The container player module's entry of callback group 5: takes and
// releases the global lock. Answers 0.
PPC_FUNC_IMPL(__imp__sub_82A046F0) {
  sub_829B0518(ctx, base);
  sub_829B0558(ctx, base);
  ctx.r3 = 0;
}
