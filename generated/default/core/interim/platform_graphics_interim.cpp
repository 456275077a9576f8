// Least forms of routines of the platform graphics library that the core
// calls; the platform owner replaces each block.
#include "core/unbuilt/unbuilt_routine.h"
#include "orun/logging.h"
#include "velra_pch.h"

// ---- sub_8286FEA8: free of the graphics allocator (owner replaces it) ----
// r3 = guest address of the block; no result is read. The block is not freed yet.
PPC_FUNC_IMPL(__imp__sub_8286FEA8) { velra::game::unbuilt_routine(ctx, base, 0x8286FEA8); }

// ---- Photo image codec and texture memory lock (owner replaces them) ----
// The image library's header query (r3 buffer, r4 byte count, r5-r7 output
// words) and decode (r3/r4 locked memory and pitch, r5-r7 header words, r9
// buffer, r10 byte count): no codec here, so both refuse the image with
// 0x80004005 and a log line; the photo code then reports a failed load.
PPC_FUNC_IMPL(__imp__sub_82870278) {
  ORUN_LOG_WARN(orun::GetCategoryLogger("d3d"), "image header query: no image codec ({} bytes)",
                static_cast<uint32_t>(ctx.r4));
  ctx.r3 = 0x80004005;
}
PPC_FUNC_IMPL(__imp__sub_8286FEB0) {
  ORUN_LOG_WARN(orun::GetCategoryLogger("d3d"), "image decode: no image codec ({} bytes)",
                static_cast<uint32_t>(ctx.r10));
  ctx.r3 = 0x80004005;
}
// Lock (r3 data address, r4-r6 level and flags, r7-r10 output words) and
// unlock of texture memory: reported, nothing done.
PPC_FUNC_IMPL(__imp__sub_826F60D0) { velra::game::unbuilt_routine(ctx, base, 0x826F60D0); }
PPC_FUNC_IMPL(__imp__sub_826F4C28) { velra::game::unbuilt_routine(ctx, base, 0x826F4C28); }
