// The vacation mode's resumption after a game state has been loaded: the
// time-slot bytes are shifted as a completed advance leaves them, the advance
// that the save point interrupted is replayed, and the play-time clock starts
// afresh so that the time the game stood unloaded is not counted.
#include "ppc/records/game_state_block.h"
#include "vacation/vacation_screens/play_time.h"
#include "velra_pch.h"

namespace {

using namespace velra::game;

constexpr uint32_t kSlotBeforeResume = 0x83983F37;  // u8: previous counter before the last resume
constexpr uint32_t kModeByte = 0x8349E1F7;          // set to 1 around the activity outcome
constexpr int8_t kNoResume = -1;

// The advance without a play-time commit, with the timed items counted down
// and the current girl keeping her partner.
void replay_advance(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 0;
  ctx.r4 = guest::sign_extend(-1);
  ctx.r5 = 1;
  ctx.r6 = 0;
  sub_826CB1A0(ctx, base);
}

}  // namespace

// Resumption after a load: no arguments, no result. Resume kinds 2 and 23
// replay the advance; 11 first applies the activity's outcome with the mode
// byte at 1 (restored afterwards); -1 and any other kind replay nothing.
PPC_FUNC_IMPL(__imp__sub_826E4578) {
  records::GameStateBlock& s = records::game_state(base);
  guest::store_u8(base, kSlotBeforeResume, s.time_slot2);
  s.time_slot2 = static_cast<uint8_t>(s.time_slot);
  switch (s.resume_kind) {
    case 2:
    case 23: replay_advance(ctx, base); break;
    case 11: {
      const uint8_t mode = guest::load_u8(base, kModeByte);
      guest::store_u8(base, kModeByte, 1);
      sub_826BB318(ctx, base);
      guest::store_u8(base, kModeByte, mode);
      replay_advance(ctx, base);
      break;
    }
    case kNoResume:
    default: break;
  }
  const uint64_t now = vacation::kGuestPlayTimeServices.now(ctx, base);
  guest::store_u64(base, vacation::kTotalTimeMark, now);
  guest::store_u64(base, vacation::kGirlTimeMark, now);
}
