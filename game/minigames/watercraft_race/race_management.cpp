// Race management step of the race loop: the computer control pass over the
// four racers, then, for each racer that takes part, is driven by the
// computer and has surface contact, its drive speed decays by the image's
// factor and its acceleration hold is refreshed from the hold table of its
// relation class.
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;

namespace {

constexpr uint32_t kSpeedDecay = 0x820BD90C;
constexpr uint32_t kHoldTable = 0x834CEBC8;  // u32 per relation class
constexpr uint32_t kSurfaceContact = 0x400;

}  // namespace

PPC_FUNC_IMPL(__imp__sub_82638CE0) {
  ctx.r3 = kRouteControl;
  sub_8262FB90(ctx, base);
  for (uint32_t k = 0; k < kRacerCount; ++k) {
    if (guest::load_u32(base, kRacerPresent + 4 * k) == 0) continue;
    if (guest::load_u32(base, kFollowRequest + 4 * k) == 0) continue;
    if ((rig(base, k).contact_bits & kSurfaceContact) == 0) continue;
    RacerRouteState& state = route_state(base, k);
    state.speed = state.speed * guest::load_f32(base, kSpeedDecay);
    const uint32_t selector = guest::load_u8(base, kRelationClass + k);
    guest::store_u32(base, route_state_address(k) + offsetof(RacerRouteState, acceleration_hold),
                     guest::load_u32(base, kHoldTable + 4 * selector));
  }
}
