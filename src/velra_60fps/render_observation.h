// Read-only observation of the render stack and the CPU render queue while
// velra_render_queue_probe is on; the hooks call their bodies unchanged.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::native60 {

// Logs the class (first word) of a render object the first time this thread
// meets it, with the words at class + 4 to + 32; the short form reads only up
// to + 20 and prints the rest as 0. At most 128 classes per thread.
void ObserveRenderType(const uint8_t* base, uint32_t object, bool short_form);

// Offsets in the dispatcher object of a queue list's start and end words.
struct RenderQueueList {
  uint32_t start, end;
};
extern const RenderQueueList kRenderQueueLists[6];

struct RenderQueueWalk {
  uint32_t entries = 0;
  uint32_t enabled = 0;
};
// Walks the six lists of the dispatcher (at most 16 KiB of entry addresses a
// list, 4,096 entries in all) and logs each new caller/callback pair of an
// enabled entry.
RenderQueueWalk WalkRenderQueue(const uint8_t* base, uint32_t dispatcher, uint32_t caller);

// The engines of the hooks, around the translated body.
void ObserveDrawChainMatrices(PPCContext& ctx, uint8_t* base, PPCFunc* body, uint32_t matrices);
void ObserveShadingSource(PPCContext& ctx, uint8_t* base, PPCFunc* body);
void ObserveBatchDraw(PPCContext& ctx, uint8_t* base, PPCFunc* body);
void ObserveRenderQueue(PPCContext& ctx, uint8_t* base, PPCFunc* body);

}  // namespace velra::native60
