// The pass over the whole callback table.
#include "velra_pch.h"

// Dispatches the eight callback groups in the order 0 to 7 and answers 0,
// whatever their routines answer.
PPC_FUNC_IMPL(__imp__sub_829B4AB8) {
  sub_829B1010(ctx, base);
  sub_829B1018(ctx, base);
  sub_829B1020(ctx, base);
  sub_829B1028(ctx, base);
  sub_829B1030(ctx, base);
  sub_829B1038(ctx, base);
  sub_829B1040(ctx, base);
  sub_829B1048(ctx, base);
  ctx.r3 = 0;
}
