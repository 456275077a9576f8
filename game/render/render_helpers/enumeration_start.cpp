// Start of one step of an asynchronous platform enumeration, for the save
// content helpers of the engine and the online network layer.
#include "guest.h"
#include "velra_pch.h"

using guest::r32;

// ---- Start an enumeration step: r3 = EnumeratorRecord {+0 enumeration handle,
// +4 28-byte overlapped block}, r4 = result buffer, r5 = its size in bytes.
// Without a handle the answer is 0x80004005 and the block is left alone;
// otherwise the block is cleared through the platform fill and the answer is
// the platform enumeration call's (no item count word; 997 while the step is
// pending).
PPC_FUNC_IMPL(__imp__sub_82749DF0) {
  const uint32_t record = r32(ctx.r3);
  const uint32_t handle = guest::load_u32(base, record);
  if (handle == 0) {
    ctx.r3 = 0x80004005u;
    return;
  }
  const uint32_t buffer = r32(ctx.r4), size = r32(ctx.r5);
  ctx.r3 = record + 4;
  ctx.r4 = 0;
  ctx.r5 = 28;
  sub_82782250(ctx, base);
  ctx.r3 = handle;
  ctx.r4 = buffer;
  ctx.r5 = size;
  ctx.r6 = 0;
  ctx.r7 = record + 4;
  sub_82A04470(ctx, base);
}
