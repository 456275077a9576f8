// The flag sprint's payout: the winnings of a race (the win, the early
// bonus, the pose bonus) go into the current character's money at once when
// the payout screen opens; the screen then steps from the pad and from
// timers, credits its shown total and closes. A count-up list advances once
// a frame beside it.
#include "minigames/flag_sprint/runner_race.h"
#include "minigames/flag_sprint/sprint_outcome.h"
#include "minigames/flag_sprint/sprint_records.h"
#include "ui/menu_screens/result_screens.h"
#include "ui/window_manager/window_manager.h"
#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::flag_sprint;

namespace {

using guest::load_u32;
using guest::r32;

constexpr uint32_t kWinAmount = 20000;
constexpr uint32_t kEarlyBonus = 5000;
// A winning pose of 4 to 6 (an early dive) pays 5,000 more.
constexpr uint32_t kPoseBonus = 5000;
constexpr uint32_t kFlagSprintMinigame = 6;
constexpr uint32_t kPayoutLabels = 0x82AC0164;
constexpr uint32_t kAmountCount = 3;

constexpr Global<be<uint32_t>> kNoMoneyBase{0x833B7458};  // non-zero: the screen shows no base
constexpr Global<be<uint32_t>> kPayoutCountdown{0x8341F984};
constexpr Global<be<uint32_t>> kPayoutStep{0x8341F9F8};
constexpr uint32_t kCreditTimeOffset = 0x821CE610;  // f32 added to the phase timer
constexpr uint32_t kResultWait = 0x82AB1714;        // f32 set by the results phase
constexpr uint32_t kOpenFrames = 90;
constexpr uint32_t kShowFrames = 60;
constexpr uint32_t kHurryButtons = 0x10 | 0x100;

enum PayoutStep : uint32_t {
  kStepOpening = 0,  // up to 90 frames or a press
  kStepCrediting = 1,
  kStepShowing = 2,  // up to 60 frames or a press
  kStepClosing = 3,
  kStepDone = 4,
};

// The count-up list of the payout and its 20-byte entries.
constexpr uint32_t kCountUpList = 0x82E53B24;
struct CountUpList {
  be<uint32_t> entries;
  be<uint32_t> count;
  be<uint32_t> step_counts;  // u32 per entry
  be<uint32_t> delays;       // u32 per entry
  be<uint32_t> current;
  be<uint32_t> total;
  be<uint32_t> cleared_18;
};
static_assert(sizeof(CountUpList) == 0x1C);
struct CountUpEntry {
  be<uint32_t> amount;
  be<uint32_t> remaining;
  be<uint32_t> frame;  // 0: not started
  be<uint32_t> step_count;
  be<uint32_t> delay;
};
static_assert(sizeof(CountUpEntry) == 20);

CountUpEntry& count_up_entry(uint8_t* base, const CountUpList& list, uint32_t i) {
  return guest::at<CountUpEntry>(base, list.entries + sizeof(CountUpEntry) * i);
}

void close_payout_window(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kPayoutWindowSlot;
  ctx.r4 = 30;
  ctx.r5 = 0;
  sub_824C42E0(ctx, base);
}

}  // namespace

// r3 = the count-up list (always the payout's own list), r4 = finish flag:
// non-zero completes the whole list now. Each entry waits its delay, then
// counts its amount up in step-count steps.
PPC_FUNC_IMPL(__imp__sub_826AB1B8) {
  const uint32_t finish = r32(ctx.r4);
  auto& list = guest::at<CountUpList>(base, kCountUpList);
  if (list.current >= list.count) return;
  const uint32_t i = list.current;
  CountUpEntry& e = count_up_entry(base, list, i);
  if (e.frame == 0) {
    e.step_count = load_u32(base, list.step_counts + 4 * i);
    e.delay = load_u32(base, list.delays + 4 * i);
  }
  uint32_t step = 0;
  if (e.frame <= e.delay) {
    e.frame = e.frame + 1;
  } else {
    // An entry of zero steps has nothing to divide by: the trap is reported
    // and the entry counts nothing.
    if (e.step_count == 0) guest::trap(ctx, kZeroDivideTrap);
    step = guest::divwu(e.amount, e.step_count);
    if (step > e.remaining) step = e.remaining;
    e.remaining = e.remaining - step;
    if (e.remaining == 0) e.frame = e.delay + e.step_count;
  }
  list.total = list.total + step;
  if (e.frame >= e.delay + e.step_count) list.current = list.current + 1;
  if (finish != 0) {
    list.current = list.count;
    for (uint32_t n = 0; n < list.count; ++n) {
      CountUpEntry& rest = count_up_entry(base, list, n);
      list.total = list.total + rest.remaining;
      rest.remaining = 0;
      rest.frame = rest.delay + rest.step_count;
    }
  }
}

// r3 = the state block: pays the winnings and opens the payout screen.
PPC_FUNC_IMPL(__imp__sub_826AB328) {
  const uint32_t state = r32(ctx.r3);
  uint32_t money = 0;
  if (kNoMoneyBase(base) == 0) {
    sub_826ED880(ctx, base);
    money = load_u32(base, r32(ctx.r3));
  }
  auto& list = guest::at<CountUpList>(base, kCountUpList);
  list.current = 0;
  list.total = money;
  list.cleared_18 = 0;

  const FlagSprintState& s = sprint_state(base, state);
  const uint32_t win = player_won(ctx, base, state) ? kWinAmount : 0;
  const uint32_t early = s.early_flag != 0 ? kEarlyBonus : 0;
  const uint32_t pose = runner(base, s.runner_table, 0).result_pose;
  const bool pose_bonus = player_won(ctx, base, state) && pose >= 4 && pose <= 6;
  const uint32_t bonus = pose_bonus ? kPoseBonus : 0;

  ctx.r3 = early + bonus + win;
  sub_826CAAA8(ctx, base);

  guest::Frame frame(ctx, base, 0x70);
  const uint32_t amounts = frame.local(0x50);
  guest::store_u32(base, amounts, win);
  guest::store_u32(base, amounts + 4, early);
  guest::store_u32(base, amounts + 8, bonus);
  ctx.r3 = kFlagSprintMinigame;
  ctx.r4 = money;
  ctx.r5 = amounts;
  ctx.r6 = kPayoutLabels;
  ctx.r7 = kAmountCount;
  sub_824F19F0(ctx, base);
  kPayoutCountdown(base) = kOpenFrames;
  kPayoutStep(base) = kStepOpening;
}

// r3 = the state block: one frame of the payout screen.
PPC_FUNC_IMPL(__imp__sub_826AB488) {
  const uint32_t state = r32(ctx.r3);
  ctx.r3 = kCountUpList;
  ctx.r4 = sprint_state(base, state).payout_skip.get();
  sub_826AB1B8(ctx, base);

  FlagSprintState& s = sprint_state(base, state);
  const uint32_t window = ui::slot_window(base, kPayoutWindowSlot);
  if (window != ui::kNoWindow) {
    const uint32_t w = ui::window(base, window).state;
    if (w == ui::kWindowClosed || w == ui::kWindowAbsent) return;
  }
  if (s.results_done != 0) return;
  if (kPayoutCountdown(base) != 0) kPayoutCountdown(base) = kPayoutCountdown(base) - 1;
  const bool press = (pad_buttons(ctx, base) & kHurryButtons) != 0;

  auto& payout = guest::at<result_screens::PayoutRecord>(base, result_screens::kPayoutRecord);
  switch (kPayoutStep(base).get()) {
    case kStepOpening:
      if (kPayoutCountdown(base) == 0 || press) {
        if (payout.count_state == result_screens::kPayoutWaiting) payout.start_request = 1;
        kPayoutStep(base) = kStepCrediting;
      }
      break;
    case kStepCrediting:
      if (s.phase_timer + guest::load_f32(base, kCreditTimeOffset) >
              guest::load_f32(base, kResultWait) ||
          press)
        sub_824F1B18(ctx, base);
      if (payout.count_state == result_screens::kPayoutFinished) {
        kPayoutCountdown(base) = kShowFrames;
        kPayoutStep(base) = kStepShowing;
      }
      break;
    case kStepShowing:
      if (press) s.payout_skip = 1;
      if (kPayoutCountdown(base) == 0 || s.payout_skip != 0) {
        close_payout_window(ctx, base);
        kPayoutStep(base) = kStepClosing;
      }
      break;
    case kStepClosing:
      if (press) s.payout_skip = 1;
      sub_824F1AC8(ctx, base);
      if (r32(ctx.r3) == 1 || s.payout_skip != 0) kPayoutStep(base) = kStepDone;
      break;
    default: break;  // done: the results phase ends the minigame
  }
}
