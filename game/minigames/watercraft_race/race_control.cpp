// The race control step, once per update before the racer state machines:
// it tells the racers when all of them wait in state 7, notes the first
// finisher, drops online racers whose peer has gone (as retired) and, in an
// online race, runs the common finish sequence once every racer has reached
// the closing state 11.
#include "minigames/watercraft_race/race_flow.h"
#include "velra_pch.h"

namespace velra::game::watercraft {
namespace {

constexpr uint32_t kWaiting = 7;
constexpr uint32_t kFinished = 3;
constexpr uint32_t kClosing = 11;
constexpr int32_t kRetired = 4;

uint64_t player_id(uint8_t* base, uint32_t k) {
  return guest::load_u64(base, kOnlinePlayerIds + 8 * k);
}

// Ids of the online players up to the first empty one.
uint32_t listed_players(uint8_t* base) {
  uint32_t n = 0;
  while (n < kRacerCount && player_id(base, n) != 0) ++n;
  return n;
}

// Whether online racer k's console has gone: no peer answers for its id, or
// the session no longer lists it.
bool peer_gone(PPCContext& ctx, uint8_t* base, uint64_t id) {
  ctx.r3 = kPeerTable;
  ctx.r4 = id;
  sub_82523670(ctx, base);
  if (guest::r32(ctx.r3) != 0) return true;
  ctx.r3 = kSessionIdList;
  ctx.r4 = id;
  sub_8251F1B8(ctx, base);
  return guest::r32(ctx.r3) == 0;
}

void rank_again(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kRaceStatus;
  ctx.r4 = kRacerProgress;
  sub_82646DE8(ctx, base);
}

}  // namespace
}  // namespace velra::game::watercraft

using namespace velra::game::watercraft;

// r3 = `RaceControl`.
PPC_FUNC_IMPL(__imp__sub_82640938) {
  RaceControl& control = guest::at<RaceControl>(base, guest::r32(ctx.r3));
  const bool online = kPlayMode(base) == 4;
  bool all_waiting = true;
  bool finished = false;
  for (uint32_t k = 0; k < kRacerCount; ++k) {
    const RaceSlot& slot = race_slot(base, k);
    if (slot.taking_part == 0) continue;
    if (online && k < listed_players(base)) {
      const uint64_t id = player_id(base, k);
      if (id != 0 && peer_gone(ctx, base, id)) {
        if (progress(base, k).phase != kRetired) {
          progress(base, k).phase = kRetired;
          rank_again(ctx, base);
        }
        continue;
      }
    }
    if (slot.mode == kWaiting) continue;
    all_waiting = false;
    if (slot.mode == kFinished) finished = true;
  }
  if (all_waiting) control.all_waiting = 1;

  if (online) {
    if (control.finish_started != 0) {
      sub_824FF930(ctx, base);
      control.finish_result = control.finish_result.get() | guest::r32(ctx.r3);
      sub_824DA790(ctx, base);
      if (guest::r32(ctx.r3) == 255 && control.finish_result != 0) {
        kOutcomeByte(base) = 3;
        kGameEndByte(base) = 1;
      }
    } else {
      bool all_closing = true;
      for (uint32_t k = 0; k < kRacerCount; ++k) {
        const RaceSlot& slot = race_slot(base, k);
        if (slot.taking_part != 0 && slot.mode != kClosing) all_closing = false;
      }
      if (all_closing) {
        control.finish_started = 1;
        control.finish_result = 0;
        sub_82522070(ctx, base);
        kFinishSequenceState(base) = guest::r32(ctx.r3) == 1 ? 0 : 1;
      }
    }
  }
  if (control.someone_finished == 0 && finished) control.someone_finished = 1;
}
