// The step record of the vacation screen that runs the event sequence (its
// screen data word): the current state, the state entered when the running
// message finishes, the state left last and the frames spent in the current
// state. Main thread only.
#pragma once

#include <cstdint>

#include "ppc/ppc_memory.h"

namespace velra::game::vacation {

struct EventStepRecord {
  guest::be<uint32_t> state;       // +0 0 to 11; above 11 idle
  guest::be<uint32_t> next_state;  // +4 entered when the message finishes; 12 = leave
  guest::be<uint32_t> previous;    // +8
  guest::be<uint32_t> frames;      // +12 counted by the screen's per-frame routine
};
static_assert(sizeof(EventStepRecord) == 16);

// The next-state value that makes the screen return to the earlier screen.
constexpr uint32_t kLeaveEventScreen = 12;

}  // namespace velra::game::vacation
