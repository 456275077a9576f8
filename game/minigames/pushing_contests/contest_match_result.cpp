// The pushing contest's match result (state 5) and end (state 6). The match
// result places the winner, plays its closing pose, pays the prize and runs
// the payout screen when the player's contestant (player 0) won, and lasts
// until the winner's closing motion is over; the end state closes the payout
// window and tells the event code that the minigame has finished.
#include "minigames/pushing_contests/contest_states.h"
#include "scene/scene_timeline/track_requests.h"
#include "velra_pch.h"

using namespace velra::game::push_contest;

namespace {

constexpr int32_t kResultFrames = 30;
constexpr int32_t kResultSoundFrames = 28;
constexpr uint32_t kMinigameNumber = 5;
constexpr uint32_t kPayoutLabels = 0x82E71DA0;
constexpr uint32_t kWinPrize = 20000;
constexpr uint32_t kShutoutBonus = 30000;
constexpr uint32_t kClosingSound = 425;
constexpr uint32_t kClosingItemLead = 15;  // frames before the motion's end
constexpr uint32_t kStopLevel = 15;
// Payout screen words and the payout record.
constexpr uint32_t kPayoutCountdown = 0x8341F984;
constexpr uint32_t kPayoutPhase = 0x8341F9F8;
constexpr uint32_t kPayoutState = 0x8341F9A8;  // 2 = credited
constexpr uint32_t kPayoutGo = 0x8341F9A5;
constexpr uint32_t kPayoutWindow = 8;
constexpr uint32_t kWindowCloseFrames = 30;
constexpr uint32_t kPayoutWait = 90;
constexpr uint32_t kPayoutHold = 60;
// Scene camera track slot words of the closing scene.
constexpr uint32_t kTrackWords[] = {3536, 3548, 3552};
constexpr uint32_t kTrackScene = 3600;
constexpr uint32_t kClosingTrackMode = 8;
constexpr uint32_t kEventFinished = 0x833B74B3;
constexpr uint32_t kEventByte = 0x833B851E;
// Frame locals of the enter.
constexpr uint32_t kEnterFrame = 0xA0;
constexpr uint32_t kAmountsLocal = 0x50;     // two words
constexpr uint32_t kTrackBlockLocal = 0x60;  // 48 bytes

bool track_active(const uint8_t* base, uint32_t slot) {
  return guest::load_u32(base, slot + kCameraTrackActive) != 0;
}

void close_payout_window(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kPayoutWindow;
  ctx.r4 = kWindowCloseFrames;
  ctx.r5 = 0;
  sub_824C42E0(ctx, base);
}

// The prize of a won match: 20,000, and 30,000 more when the opponent won no
// bout; credited to the current girl's money, then shown on the payout
// screen with the money from before the credit.
void pay_prize(PPCContext& ctx, uint8_t* base, const guest::Frame& frame,
               const PushContestState& s) {
  sub_826ED880(ctx, base);
  const uint32_t money = guest::load_u32(base, guest::r32(ctx.r3));
  const uint32_t amounts = frame.local(kAmountsLocal);
  const bool shutout = s.players[1].bouts_won == 0;
  guest::store_u32(base, amounts, kWinPrize);
  guest::store_u32(base, amounts + 4, shutout ? kShutoutBonus : 0);
  ctx.r3 = shutout ? kWinPrize + kShutoutBonus : kWinPrize;
  sub_826CAAA8(ctx, base);
  ctx.r3 = kMinigameNumber;
  ctx.r4 = money;
  ctx.r5 = amounts;
  ctx.r6 = kPayoutLabels;
  ctx.r7 = 2;
  sub_824F19F0(ctx, base);
  guest::store_u32(base, kPayoutCountdown, kPayoutWait);
  guest::store_u32(base, kPayoutPhase, 0);
}

// One frame of the payout screen: a 90-frame wait, then the go to the
// payout record, a wait until it is credited, 60 frames, and the close.
void step_payout_screen(PPCContext& ctx, uint8_t* base) {
  uint32_t countdown = guest::load_u32(base, kPayoutCountdown);
  if (countdown != 0) guest::store_u32(base, kPayoutCountdown, --countdown);
  switch (guest::load_u32(base, kPayoutPhase)) {
    case 0:
      if (countdown == 0) {
        if (guest::load_u32(base, kPayoutState) == 0) guest::store_u8(base, kPayoutGo, 1);
        guest::store_u32(base, kPayoutPhase, 1);
      }
      break;
    case 1:
      if (guest::load_u32(base, kPayoutState) == 2) {
        guest::store_u32(base, kPayoutCountdown, kPayoutHold);
        guest::store_u32(base, kPayoutPhase, 2);
      }
      break;
    case 2:
      if (countdown == 0) {
        close_payout_window(ctx, base);
        guest::store_u32(base, kPayoutPhase, 3);
      }
      break;
    default: break;
  }
}

}  // namespace

// Enter of state 5: the winner in the middle of the platform in its closing
// pose, the fade out and the result cue, the prize when player 0 won, the
// closing scene on camera track 0 and its sound.
PPC_FUNC_IMPL(__imp__sub_8269B5B8) {
  const uint32_t r = guest::r32(ctx.r3);
  auto& s = guest::at<PushContestState>(base, r);
  guest::Frame frame(ctx, base, kEnterFrame);
  const int32_t out = s.out;
  const uint32_t w = static_cast<uint32_t>(winner_of(out));
  s.phase_frames = kResultFrames;
  const uint32_t cs = character_state(w);
  guest::store_u32(base, cs + 12, guest::load_u32(base, 0x821CB07C));
  guest::store_u32(base, cs + 16, guest::load_u32(base, 0x823EBD64));
  guest::store_u32(base, cs + 20, guest::load_u32(base, 0x821CB084));
  ctx.r3 = r;
  ctx.r4 = w;
  sub_8269DC08(ctx, base);
  s.fade_rate = -1;
  kCueWord(base) = 5;
  if (out != 1) pay_prize(ctx, base, frame, s);
  const uint32_t slot0 = kCameraTracks(base);
  if (track_active(base, slot0))
    for (uint32_t word : kTrackWords) guest::store_u32(base, slot0 + word, 0);
  velra::game::scene_timeline::request_track_mode(ctx, base, kCameraPlayer, 0, kClosingTrackMode,
                                                  frame.local(kTrackBlockLocal), {0, 1, 1, 0, w});
  if (track_active(base, slot0)) {
    kCameraTrackIndex(base) = 0;
    guest::store_u32(base, slot0 + kTrackScene, 11);
  }
  const uint32_t current = kCameraTrackIndex(base);
  if (current < kCameraTrackCount) {
    const uint32_t slot = kCameraTracks(base) + kCameraTrackSize * current;
    if (track_active(base, slot)) guest::store_u32(base, slot + kCameraTrackStop, 0);
  }
  // The play's variant is not set by the closing scene: -1 asks for a random
  // one rather than whatever the register last held.
  ctx.r3 = guest::load_u32(base, kSoundManagerWord);
  ctx.r4 = kClosingSound;
  ctx.r5 = guest::sign_extend(-1);
  ctx.r6 = 1;
  ctx.r7 = guest::sign_extend(-1);
  ctx.f1 = constant(base, kConstOne);
  sub_82666DA0(ctx, base);
}

// Update of state 5.
PPC_FUNC_IMPL(__imp__sub_8269B7A0) { sub_8269B7B0(ctx, base); }

// One frame of the match result: platform and contestants, the payout screen
// after a win of player 0, and the winner's closing motion: 15 frames before
// its end the closing text, the sound stop, the payout record's finish and
// the window's close; at its end the end state.
PPC_FUNC_IMPL(__imp__sub_8269B7B0) {
  const uint32_t r = guest::r32(ctx.r3);
  auto& s = guest::at<PushContestState>(base, r);
  step_platform(ctx, base, r, s.phase_frames < kResultSoundFrames ? 1 : 0);
  const int32_t out = s.out;
  if (out != 1) step_payout_screen(ctx, base);
  const uint32_t w = static_cast<uint32_t>(winner_of(out));
  const int32_t n = static_cast<int32_t>(frames_played(base, w));
  const int32_t length =
      guest::load_u16(base, kMotionRecords + kMotionRecordSize * w + kMotionLength);
  if (n >= length) {
    s.next_state = kStateEnd;
    return;
  }
  if (length == n + static_cast<int32_t>(kClosingItemLead)) {
    start_text_item(ctx, base, 18);
    ctx.r3 = kStopLevel;
    sub_82669180(ctx, base);
    sub_824F1B18(ctx, base);
    close_payout_window(ctx, base);
  }
  chain_moves(ctx, base, r);
}

// Enter of state 6: no cue, the payout window closing.
PPC_FUNC_IMPL(__imp__sub_8269B988) {
  kCueWord(base) = -1;
  close_payout_window(ctx, base);
}

// Update of state 6: the event has finished; the launcher's end routine then
// ends the contest.
PPC_FUNC_IMPL(__imp__sub_8269B9A8) {
  guest::store_u8(base, kEventFinished, 1);
  guest::store_u8(base, kEventByte, 0);
}
