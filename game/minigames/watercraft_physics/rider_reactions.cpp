// What the rider code asks of the physics at the start of a racer update:
// which reaction the event flags the physics raised call for (a reaction
// kind with its direction code, a plain direction code, or nothing), and
// whether the racer's current reaction has finished. Only the four racer
// records exist: a racer index above 3 gets "nothing" and "not finished".
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

namespace {

namespace race = velra::game::watercraft;

constexpr int32_t kReaction = 11;  // a reaction kind was chosen
constexpr int32_t kDirection = 3;  // only a direction code
constexpr int32_t kNothing = 14;

// The event flags in the order they are tested, with the reaction kind each
// asks for (+1796 is the published capsize flag).
struct EventRow {
  uint32_t offset;
  int32_t kind;
};
constexpr EventRow kEvents[] = {{1176, 0}, {1796, 1}, {1140, 0}, {1144, 0}, {1152, 3},
                                {1156, 4}, {1148, 0}, {1160, 2}, {1164, 5}};

// The two direction events and the step each takes its code from.
struct DirectionRow {
  uint32_t flag, step;
};
constexpr DirectionRow kDirections[] = {{1168, offsetof(race::CraftPhysics, impact_direction)},
                                        {1172, offsetof(race::CraftPhysics, side_code)}};

bool in_own_motion(int32_t state) { return state >= 5 && state <= 8; }

}  // namespace

// r3 = racer k, r4 = the direction-code word, r5 = the reaction-kind word.
// r3 = 11, 3 or 14.
PPC_FUNC_IMPL(__imp__sub_826373C0) {
  const uint32_t k = guest::r32(ctx.r3), code_word = guest::r32(ctx.r4);
  const uint32_t kind_word = guest::r32(ctx.r5);
  guest::store_u32(base, kind_word, 0xFFFFFFFFu);
  ctx.r3 = kNothing;
  if (k >= race::kRacerCount) return;
  const uint32_t craft = race::craft_address(base, k);
  for (const EventRow& row : kEvents) {
    if (guest::load_u32(base, craft + row.offset) == 0) continue;
    guest::store_u32(base, kind_word, static_cast<uint32_t>(row.kind));
    ctx.r3 = static_cast<uint32_t>(row.kind);
    ctx.r4 = k;
    ctx.r5 = code_word;
    sub_82638098(ctx, base);
    ctx.r3 = kReaction;
    return;
  }
  for (const DirectionRow& row : kDirections) {
    if (guest::load_u32(base, craft + row.flag) == 0) continue;
    const auto step = static_cast<int32_t>(guest::load_u32(base, craft + row.step));
    // The remainder of a signed division: a negative step gives a negative
    // code. The sum wraps as the guest's add does.
    const auto sum = static_cast<int32_t>(static_cast<uint32_t>(step) + 4u);
    guest::store_u32(base, code_word, static_cast<uint32_t>(sum % 8));
    ctx.r3 = kDirection;
    return;
  }
}

// r3 = racer k. r3 = nonzero once the racer's reaction has finished: in the
// states of the rider's own motions when no rider motion is set, otherwise
// the racer's reaction answer.
PPC_FUNC_IMPL(__imp__sub_82637358) {
  const uint32_t k = guest::r32(ctx.r3);
  if (k >= race::kRacerCount) {
    ctx.r3 = 0;
    return;
  }
  const race::JetRacer& j = race::racer(base, k);
  if (in_own_motion(j.state)) {
    ctx.r3 = race::craft(base, race::craft_address(base, k)).anim_id == -1 ? 1 : 0;
    return;
  }
  ctx.r3 = static_cast<uint32_t>(j.motion_ready.get());
}
