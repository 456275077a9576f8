// The render-queue commands of the location scene classes: each frame a
// class's draw queues 16-byte commands whose callbacks the frame render
// queue's flush runs later with the scene object in r4. One engine queues
// them; one more runs the callbacks that draw animated composite objects
// under the slot's location camera.
#pragma once

#include <cstdint>

#include "guest.h"

namespace velra::game::location_scenes {

// One command a class queues for its scene object (r3).
struct QueueEntryRow {
  uint32_t list;      // render-queue list: 3 (the list at +48) or 5 (+80)
  uint32_t word;      // the command's +0
  uint32_t callback;  // the command's +4
  // Animated object whose draw step (sub_825AE108) follows, queued or not; 0: none.
  uint32_t then_draw_step;
  // 32-byte commands (lists 2, 4, 6): the 16-byte vector copied to +16; their
  // +0 is not written.
  uint32_t position = 0;
};

// Queues the row's command for the scene object in r3. A full ring or list
// queues nothing; the ring's requested bytes grow by 16 all the same.
void queue_entry(PPCContext& ctx, uint8_t* base, const QueueEntryRow& row);

// A callback that draws composite objects under the slot's location camera
// (r4 = the scene object; r3 is not read).
struct CompositeCallbackRow {
  bool location_presets;   // also the camera presets of the location list
  uint32_t composites[3];  // drawn in order through sub_825B07E8
  uint32_t composite_count;
};

void composite_callback(PPCContext& ctx, uint8_t* base, const CompositeCallbackRow& row);

}  // namespace velra::game::location_scenes
