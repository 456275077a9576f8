// The object command stream of a track slot in the script mode: the record of
// one command.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::scene_timeline {

using guest::be;

// One command of the stream, in the game's command data (4-byte aligned).
// The next command follows at its address + 4 x length; a negative length
// moves back, 0 stays on the same command.
struct ObjectCommand {
  be<uint16_t> code;    // +0 handler of the table, 0..26
  be<int16_t> length;   // +2 in 4-byte words, the header included
  be<uint32_t> arg[7];  // +4 parameters, per handler
};
static_assert(offsetof(ObjectCommand, arg) == 4);

}  // namespace velra::game::scene_timeline
