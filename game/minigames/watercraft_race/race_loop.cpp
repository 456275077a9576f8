// The race loop fiber (script fiber slot 4): it starts the race and then,
// once per scheduler pass, runs the race's per-update work in a fixed order
// and yields one update. A restart request (any nonzero value in the restart
// word) runs the start sequence again at the beginning of the next pass.
#include "minigames/watercraft_race/race_loop.h"

#include "core/game_flow/game_flow.h"
#include "core/main_loop/main_loop.h"
#include "minigames/watercraft_race/race_flow.h"

namespace velra::game::watercraft {

namespace {

constexpr Global<be<uint32_t>> kTimingWordA{0x82E2DD20};
constexpr Global<be<uint32_t>> kTimingWordB{0x82E2DD28};

bool session_asks_to_leave(uint8_t* base) {
  return guest::load_u64(base, kSessionRecord(base) + kSessionLeaveWord) != 0;
}

void step_racer_states(PPCContext& ctx, uint8_t* base) {
  if (race_control(base).local_retired == 0 && session_asks_to_leave(base)) {
    sub_82641D90(ctx, base);
    return;
  }
  if (kPauseByte(base) != 0) return;
  ctx.r3 = kRaceControl;
  sub_82640938(ctx, base);
  for (uint32_t k = 0; k < kRacerCount; ++k) {
    if (race_slot(base, k).taking_part == 0) continue;
    ctx.r3 = kRaceSlots + sizeof(RaceSlot) * k;
    ctx.r4 = kRaceControl;
    sub_82640B70(ctx, base);
  }
}

void step_standings(PPCContext& ctx, uint8_t* base) {
  if (kRaceActive(base) == 0 || kPauseByte(base) != 0) return;
  for (uint32_t k = 0; k < kRacerCount; ++k) {
    ctx.r3 = kRacerProgress + sizeof(RacerProgress) * k;
    ctx.r4 = kRaceStatus;
    sub_826456A8(ctx, base);
  }
  ctx.r3 = kRaceStatus;
  ctx.r4 = kRacerProgress;
  sub_82646CB0(ctx, base);
  ctx.r3 = kRaceStatus;
  sub_82647410(ctx, base);
}

// Holds or releases the game-flow fiber of slot 9 while the start-up yields,
// when that slot is in use.
void hold_flow_fiber(uint8_t* base, bool hold) {
  TaskRecord& t = task(base, kHeldFiberSlot);
  const uint32_t flags = t.flags;
  if ((flags & kTaskInUse) == 0) return;
  t.flags = hold ? (flags | kTaskSuspended) : (flags & ~kTaskSuspended);
}

}  // namespace

void race_loop_pass(PPCContext& ctx, uint8_t* base) {
  if (kRestartRequest(base) != 0) {
    sub_826423C0(ctx, base);
    kRestartRequest(base) = 0;
  }
  sub_826328D8(ctx, base);
  step_racer_states(ctx, base);
  sub_82638CE0(ctx, base);
  for (uint32_t k = 0; k < kRacerCount; ++k) {
    ctx.r3 = racer_address(k);
    sub_82630458(ctx, base);
  }
  sub_82643028(ctx, base);
  sub_8263B1A0(ctx, base);
  sub_8263C310(ctx, base);
  step_standings(ctx, base);
  sub_82642E08(ctx, base);
  sub_826496A0(ctx, base);
  sub_826448A8(ctx, base);
  sub_8263D340(ctx, base);
}

}  // namespace velra::game::watercraft

using namespace velra::game;
using namespace velra::game::watercraft;

// Fiber entry of the race loop; never returns (the race exit deletes the slot).
PPC_FUNC_IMPL(__imp__sub_82642228) {
  kRestartRequest(base) = 0;
  sub_826423C0(ctx, base);
  for (;;) {
    race_loop_pass(ctx, base);
    flow::wait_one_frame(ctx, base, false);
  }
}

// The race (re)start sequence: course choice, start-up and the online start
// synchronisation with the game-flow fiber of slot 9 held, then the riding
// characters' flags, the timing and scene words and the race-ready byte.
PPC_FUNC_IMPL(__imp__sub_826423C0) {
  kSceneStateByte(base) = 0;
  hold_flow_fiber(base, true);
  sub_826403F0(ctx, base);
  sub_82642510(ctx, base);
  sub_824FF558(ctx, base);
  hold_flow_fiber(base, false);
  for (uint32_t k = 0; k < kRacerCount; ++k) {
    if (guest::load_u32(base, kRacerPresent + 4 * k) == 0) continue;
    const uint32_t cs = character_state(k);
    if (!riding_character(guest::load_u8(base, cs + 1))) continue;
    guest::store_u8(base, cs + 10, 1);
    guest::store_u8(base, cs + 11, 1);
  }
  kSessionByte(base) = 1;
  kTimingWordA(base) = 1;
  kTimingWordB(base) = 1;
  if (kFixedCastByte(base) != 1) sub_825C03E0(ctx, base);
  kRaceReady(base) = 1;
  kSceneStateByte(base) = 3;
}
