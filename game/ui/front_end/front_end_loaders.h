// The polls of the front-end's packed 2D slot loads as the screens that wait
// for them run them: the slot group of sub_824C24F8 and the pair of slots 11
// and 12 of sub_824C1EE8.
#pragma once

#include <cstdint>

#include "guest.h"

namespace velra::game::front_end {

// A load the queue refused never arrives, and nothing asks for it again, so
// a wait for it would never end. These run the poll (sub_824C25F0 for the
// group, sub_824C2008 for the pair) and, when it answers 0, ask again for
// every slot of the group (or the pair) that no load is on its way into: at
// its packed place, with the variant the request already stored. A slot
// bound elsewhere belongs to someone else and is left alone. r3 = the poll's
// answer. For callers that wait for the answer 1; the polls themselves ask
// for nothing.
void poll_slot_group_for_wait(PPCContext& ctx, uint8_t* base);
void poll_slot_pair_for_wait(PPCContext& ctx, uint8_t* base);

}  // namespace velra::game::front_end
