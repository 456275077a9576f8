// The pushing contest's end routine, called by the launcher when the event
// closes: marks the girls beaten in at least one bout, deletes the contest's
// fibers, clears the participants and releases the scene camera's tracks.
#include "minigames/pushing_contests/push_contest.h"
#include "velra_pch.h"

using namespace velra::game::push_contest;

namespace {

// The girl of character c's code, or kGirlCount and above for none.
uint32_t girl_of(const uint8_t* base, uint32_t c) {
  const uint8_t code = guest::load_u8(base, kCharacterStates + kCharacterStateSize * c + 1);
  return guest::load_u8(base, kGirlIndexTable + code);
}

void mark_girl(uint8_t* base, uint32_t girl) {
  if (girl < kGirlCount)
    guest::store_u8(base, kGirlRecords + kGirlContestMark + kGirlRecordSize * girl, 1);
}

void release_track(uint8_t* base, uint32_t slot) {
  if (guest::load_u32(base, slot + kCameraTrackActive) != 0)
    guest::store_u32(base, slot + kCameraTrackStop, 0xFFFFFFFFu);
}

}  // namespace

// r3 is not read. Does nothing once the contest has ended, so a second call
// is harmless. Each player who won a bout marks the opponent's girl, unless
// the word 0x833B7458 is set.
PPC_FUNC_IMPL(__imp__sub_82699DA8) {
  auto& s = contest_state(base);
  if (s.running == 0) return;
  if (kMarkGate(base) == 0) {
    if (s.players[0].bouts_won != 0) mark_girl(base, girl_of(base, 1));
    if (s.players[1].bouts_won != 0) mark_girl(base, girl_of(base, 0));
  }
  ctx.r3 = 9;
  sub_8258CE60(ctx, base);
  ctx.r3 = 4;
  sub_8258CE60(ctx, base);
  s.running = 0;
  for (uint32_t c = 0; c < 4; ++c)
    guest::store_u8(base, kCharacterStates + kCharacterStateSize * c + 10, 0);
  kPlatformShown(base) = 0;
  const uint32_t tracks = kCameraTracks(base);
  release_track(base, tracks);
  const uint32_t current = kCameraTrackIndex(base);
  if (current < kCameraTrackCount) release_track(base, tracks + kCameraTrackSize * current);
}
