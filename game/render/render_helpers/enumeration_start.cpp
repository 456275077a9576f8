// Start of one step of an asynchronous platform enumeration, for the save
// content helpers of the engine and the online network layer.
#include "guest.h"
#include "velra_pch.h"

using guest::r32;

// ---- Start an enumeration step: r3 = record {+0 enumeration handle, +4
// overlapped block}, r4 = buffer, r5 = size in bytes. 0x80004005 without a handle (the block is
// left alone); otherwise clears the block and answers the platform's enumeration call (997 while
// the step is pending).
PPC_FUNC_IMPL(__imp__sub_82749DF0) {
  const uint32_t record = r32(ctx.r3);
  const uint32_t handle = guest::load_u32(base, record);
  if (handle == 0) {
    ctx.r3 = 0x80004005u;
    return;
  }
  for (uint32_t i = 0; i < 28; i += 4) guest::store_u32(base, record + 4 + i, 0);
  const uint32_t buffer = r32(ctx.r4), size = r32(ctx.r5);
  ctx.r3 = handle;
  ctx.r4 = buffer;
  ctx.r5 = size;
  ctx.r6 = 0;
  ctx.r7 = record + 4;
  sub_82A04470(ctx, base);
}
