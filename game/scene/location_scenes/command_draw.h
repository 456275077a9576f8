// The command draws of the location scene classes: a class's animated
// object, then a few props named by index words, each queued with a draw
// command list of its own that its base command opens and one extra command
// (an 8-byte node from the frame's scratch ring) closes. Also the item lists
// a class's draw runs after its props.
#pragma once

#include <cstdint>
#include <span>

#include "ppc/ppc_context.h"

namespace velra::game::location_scenes {

struct CommandDrawRow {
  uint32_t animated;    // drawn first through sub_825AE108; 0: none
  uint32_t props;       // words holding prop indices (of the object's +4)
  uint32_t prop_count;  // drawn in order, with no exclusion test
  uint32_t descriptor;  // first word of each extra command node
  // Not 0: r3 is itself the one prop, queued with this variant and draw
  // word 0 (both 0 again after); `animated` and the prop words are not used.
  uint16_t self_variant = 0;
  // Not 0: the one prop at this address is drawn, highlighted around its
  // model draw (begin_prop_highlight), with a 12-byte command {descriptor,
  // next 0, the scene object} behind its base command; `animated` and the
  // prop words are not used.
  uint32_t owned_prop = 0;
};

// Takes an 8-byte node {descriptor, next 0} from the frame's scratch ring
// (sub_8275A6E0) and appends it to the draw command list; a node the ring
// cannot give is left out.
void append_closing_command(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t descriptor);

// Takes a 12-byte command {command_class, next 0, owner} from the frame's
// scratch ring and appends it to the draw command list; a command the ring
// cannot give is left out.
void append_owned_command(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t command_class,
                          uint32_t owner);

// r3 = the scene object. A node the scratch ring cannot give is left out;
// the prop is queued all the same.
void command_draw(PPCContext& ctx, uint8_t* base, const CommandDrawRow& row);

// A render-queue callback (r4 = the scene object; r3 is not read) that
// publishes the identity into transform slot 2, then queues one prop (draw
// variant 2, draw word 0) through a command list of its own that carries a
// 12-byte command {command_class, next 0, the scene object}; a failed
// allocation appends nothing.
struct PublishedPropCallbackRow {
  uint32_t prop;
  uint32_t command_class;
};
void published_prop_callback(PPCContext& ctx, uint8_t* base, const PublishedPropCallbackRow& row);

// Each item list in order through sub_825C8578 (r3 = the list, r4 = the
// object, r5 = `mode`).
void draw_item_lists(PPCContext& ctx, uint8_t* base, uint32_t object,
                     std::span<const uint32_t> lists, uint32_t mode);

}  // namespace velra::game::location_scenes
