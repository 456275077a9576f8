// The four volleyball players' start pose: action 0, facing a quarter turn to
// the side that the team side word gives their team, so that the two teams
// face each other across the net.
#include "hooked_calls.h"
#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kQuarterLeft = 0xFFFFC000;  // -0x4000
constexpr uint32_t kQuarterRight = 0x00004000;

}  // namespace

// Resets the four volleyball players (action 0, facing by team side).
PPC_FUNC_IMPL(__imp__sub_8267A838) {
  const guest::CallsFrom calls(ctx, 0x8267A838);
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    ctx.r3 = character_address(i);
    ctx.r4 = 0;
    ctx.f1 = guest::load_f32(base, kUnitFloat);
    sub_8268DAE8(ctx, base);
    // The side word is read again for each player, after its action start.
    character(base, i).facing = (i & 1) == kSideWord(base).get() ? kQuarterLeft : kQuarterRight;
  }
}
