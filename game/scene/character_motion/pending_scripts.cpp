// Stand-in for the voice commands of the motion scripts until they are built
// beside the executor: it plays nothing.
#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::character_motion {

bool run_voice_command(PPCContext&, uint8_t*, uint32_t, uint32_t) { return false; }

}  // namespace velra::game::character_motion
