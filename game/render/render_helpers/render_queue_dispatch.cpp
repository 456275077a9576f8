// The render-queue dispatcher: runs the enabled entries of every list.
#include "render/render_helpers/render_queue.h"
#include "velra_pch.h"

using namespace velra::game::render_helpers;

namespace {

// Lists in the order they run: the state-sorted opaque lists and the near
// depth list first, the far-to-near lists 6 and 4 after them, list 5 last.
constexpr uint32_t kDispatchOrder[6] = {1, 2, 3, 6, 4, 5};

}  // namespace

// Runs the queue at r3 (r4 is not read): for each list in the dispatch order,
// every entry from the list's mark on whose flags have bit 0 set has its
// callback called with r3 = 1, r4 = the entry's argument. The list's next is
// read again before every step, so an entry a callback adds to the running
// list runs in the same pass. The walk ends when it reaches next or finds
// next behind it: a callback that resets or rewinds the queue ends the walk
// of that list instead of sending it on into stale slots. Nothing is removed.
PPC_FUNC_IMPL(__imp__sub_827571F8) {
  const uint32_t queue = guest::r32(ctx.r3);
  for (const uint32_t list : kDispatchOrder) {
    uint32_t p = render_queue(base, queue).marks[list];
    while (p < render_queue(base, queue).records[list].next) {
      const auto& entry = guest::at<RenderQueueEntry>(base, guest::load_u32(base, p));
      if (entry.flags & kEntryEnabled) {
        const uint32_t callback = entry.callback;
        ctx.r3 = 1;
        ctx.r4 = entry.argument;
        guest::call_indirect(ctx, base, callback);
      }
      p += 4;
    }
  }
}
