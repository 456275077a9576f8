// RenderQueueTest: a render queue laid out by hand over small storage in the
// test's guest memory; the adders take their list slots through the lobby's
// list-slot helper.
#pragma once

#include <vector>

#include "game_test.h"
#include "render/render_helpers/render_queue.h"

namespace velra::test {

class RenderQueueTest : public GameTest {
 protected:
  static constexpr uint32_t kQueue = game::render_helpers::kRenderQueue;
  static constexpr uint32_t kArena = 0x83100000;
  static constexpr uint32_t kLists = 0x83102000;  // list k at kLists + 0x100 k

  game::render_helpers::RenderQueue& queue() {
    return game::render_helpers::render_queue(base, kQueue);
  }
  game::render_helpers::BoundedEntryArray& record(int k) { return queue().records[k]; }

  // Arena of arena_bytes and every list with list_entries slots, all empty.
  void lay_out(uint32_t arena_bytes = 0x400, uint32_t list_entries = 8) {
    for (int k = 0; k < 7; ++k) {
      const uint32_t begin = k == 0 ? kArena : kLists + 0x100 * k;
      record(k).begin = begin;
      record(k).capacity = k == 0 ? arena_bytes : list_entries;
      record(k).next = begin;
      record(k).requests = 0;
      queue().marks[k] = begin;
    }
  }

  uint32_t add(uint32_t list, uint32_t callback, uint32_t argument, uint16_t flags = 1,
               int32_t key = 0) {
    game::render_helpers::QueuedEntry e;
    e.callback = callback;
    e.argument = argument;
    e.flags = flags;
    e.key = key;
    return game::render_helpers::add_render_queue_entry(ctx, base, kQueue, list, e);
  }
};

}  // namespace velra::test
