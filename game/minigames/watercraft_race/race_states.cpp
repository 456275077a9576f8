// The racer race-state machine: one step per update for each racer that
// takes part (intro, countdown, racing, finish or retirement, payout, waiting
// for the others, results, closing). The step only decides the changes; the
// state-entry handler does what entering a state means. Runs on the race
// loop fiber while the game is not paused.
#include <algorithm>

#include "minigames/watercraft_race/countdown_digit.h"
#include "minigames/watercraft_race/race_flow.h"
#include "velra_pch.h"

namespace velra::game::watercraft {
namespace {

constexpr uint32_t kWaterFocus = 0x834F8120;  // focus point of the view, 4 floats
constexpr Global<be<int32_t>> kWaterFocusWord{0x834F80B4};
constexpr Global<be<uint32_t>> kPadMode{0x82BE4A90};
constexpr Global<uint8_t> kPauseMenuState{0x833B8515};
constexpr uint32_t kZero = 0x823E9434;

constexpr int32_t kIntroLength = 630;
constexpr int32_t kIntroConfirmFrom = 15;
constexpr int32_t kCountdownStart = 267;
constexpr int32_t kFinishedHold = 1079;
constexpr int32_t kPayoutFrom = 270;
constexpr int32_t kOutLength = 721;
constexpr int32_t kPayoutWait = 61;
constexpr int32_t kResultsFrom = 150;
constexpr int32_t kResultsLength = 630;
constexpr int32_t kPayoutHoldSteps = 60;

enum State : uint32_t {
  kIntro = 0,
  kCountdown = 1,
  kRacing = 2,
  kFinished = 3,
  kOut = 5,
  kPayout = 6,
  kWaiting = 7,
  kResults = 8,
  kClosingFirst = 9,
  kClosing = 11,
  kModeZeroEnd = 12,
};

int32_t word(uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(guest::load_u32(base, address));
}

bool any_racer_confirms(PPCContext& ctx, uint8_t* base) {
  sub_82631E30(ctx, base);
  return guest::r32(ctx.r3) != 0;
}

bool participant_confirms(PPCContext& ctx, uint8_t* base, uint32_t k) {
  ctx.r3 = k;
  sub_824FFF20(ctx, base);
  return (guest::load_u32(base, guest::r32(ctx.r3) + 8) & kConfirmButtons) != 0;
}

void close_window(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  ctx.r3 = slot;
  ctx.r4 = 8;
  ctx.r5 = 0;
  sub_824C42E0(ctx, base);
}

void credit_payout(PPCContext& ctx, uint8_t* base) { sub_824F1B18(ctx, base); }

// The water follows the active camera track's focus point, or the origin.
void feed_water_focus(uint8_t* base) {
  const uint32_t c = guest::load_u32(base, kCameraIndexWord);
  const uint32_t slot = guest::load_u32(base, kCameraSlotsWord) + kCameraSlotSize * c;
  if (c < kCameraSlotCount && guest::load_u32(base, slot + kCameraSlotActive) != 0) {
    guest::copy_guest(base, kWaterFocus, slot + 208, 16);
  } else {
    const uint32_t zero = guest::load_u32(base, kZero);
    for (uint32_t i = 0; i < 4; ++i) guest::store_u32(base, kWaterFocus + 4 * i, zero);
  }
  kWaterFocusWord(base) = -1;
}

struct Step {
  PPCContext& ctx;
  uint8_t* base;
  RaceSlot& slot;
  uint32_t r;      // racer index of the slot
  uint32_t local;  // racer of this console
  int32_t mode;    // play mode
  int32_t t;       // time in the state at the start of the step

  void set(uint32_t state) { slot.mode = state; }

  void intro() {
    if (t >= kIntroLength || (t >= kIntroConfirmFrom && any_racer_confirms(ctx, base))) {
      set(kCountdown);
      return;
    }
    feed_water_focus(base);
  }

  void countdown() {
    const int32_t left = slot.countdown.get() - 3;
    slot.countdown = left;
    if (left <= 0) {
      set(kRacing);
      slot.countdown_digit = 0;
      return;
    }
    // The time left is what the race timers' digit counts down to.
    slot.countdown_digit = std::min(3, countdown_digit(0, left));
  }

  void racing() {
    const int32_t p = progress(base, r).phase;
    if (p == 4 || p == 5) {
      set(kOut);
    } else if (p == 3) {
      set(kFinished);
    } else if (p == 2 && mode == 4 && (kSessionFlags(base) & 1) != 0) {
      ctx.r3 = r;
      sub_82647530(ctx, base);
      set(kFinished);
    }
  }

  void finished() {
    const JetRacer& jr = racer(base, r);
    bool ready_now = false;
    if ((jr.motion_ready != 0 && jr.finish_pose_done != 0) || t > kFinishedHold) {
      set(kPayout);
      ready_now = slot.results_ready == 1;
    }
    uint32_t phase;
    if ((t >= kPayoutFrom && slot.results_ready == 1) || ready_now) {
      if (guest::load_u32(base, kPayoutState) == 0) guest::store_u8(base, kPayoutStartByte, 1);
      slot.results_ready = 0;
      guest::store_u32(base, kPayoutPhase, 1);
      phase = 1;
    } else {
      phase = guest::load_u32(base, kPayoutPhase);
    }
    if (mode != 4 && r == local && phase == 1 && any_racer_confirms(ctx, base)) {
      credit_payout(ctx, base);
      set(kPayout);
      guest::store_u32(base, kPayoutHold, 0);
      guest::store_u32(base, kPayoutPhase, 2);
    }
  }

  void out() {
    if (t < kOutLength) return;
    set(mode == 0 ? kModeZeroEnd : mode == 3 ? kClosing : mode == 4 ? kWaiting : kResults);
  }

  void payout() {
    if (mode == 4 || r != local) {
      if (t >= kPayoutWait) set(mode == 4 ? kWaiting : kResults);
      return;
    }
    int32_t hold = word(base, kPayoutHold);
    if (hold != 0) guest::store_u32(base, kPayoutHold, static_cast<uint32_t>(--hold));
    const uint32_t phase = guest::load_u32(base, kPayoutPhase);
    if (phase == 1) {
      if (any_racer_confirms(ctx, base)) {
        credit_payout(ctx, base);
        guest::store_u32(base, kPayoutHold, 0);
        guest::store_u32(base, kPayoutPhase, 2);
      }
      if (guest::load_u32(base, kPayoutState) == 2) {
        guest::store_u32(base, kPayoutHold, kPayoutHoldSteps);
        guest::store_u32(base, kPayoutPhase, 2);
      }
    } else if (phase == 2 && hold == 0) {
      set(kResults);
      guest::store_u32(base, kPayoutPhase, 4);
    }
  }

  void waiting() {
    if (race_control(base).all_waiting != 0) set(kResults);
  }

  void results() {
    if (mode == 0) {
      if (t >= kResultsFrom && participant_confirms(ctx, base, r)) set(kClosing);
    } else if (mode == 3) {
      if (t >= kResultsFrom && (participant_confirms(ctx, base, r) || t > kResultsLength))
        set(kClosing);
    } else if (mode == 4) {
      const int32_t i = std::clamp(word(base, kRaceRacerCount.address) - 2, 0, 2);
      if (t < 3 * word(base, kOnlineWaitSteps + 4 * static_cast<uint32_t>(i))) return;
      if ((guest::load_u32(base, kCombinedPadWord) & kConfirmButtons) != 0 || t > kResultsLength)
        set(kClosing);
    }
  }

  void closing_first() {
    sub_824FE988(ctx, base);
    if (guest::r32(ctx.r3) != 0) kGameEndByte(base) = 1;
  }

  void closing() {
    if (mode == 4) return;
    sub_824DA790(ctx, base);
    if (guest::r32(ctx.r3) == 255) {
      kOutcomeByte(base) = 0;
      kGameEndByte(base) = 1;
    }
  }

  void action() {
    switch (slot.mode.get()) {
      case kIntro: intro(); break;
      case kCountdown: countdown(); break;
      case kRacing: racing(); break;
      case kFinished: finished(); break;
      case kOut: out(); break;
      case kPayout: payout(); break;
      case kWaiting: waiting(); break;
      case kResults: results(); break;
      case kClosingFirst: closing_first(); break;
      case kClosing: closing(); break;
      default: break;  // 4, 10, 12, 13 and values past them: nothing
    }
  }

  // On a change (made here or stored by other code since the last step) the
  // state time restarts and the entry handler runs; else the time counts.
  void tail(uint32_t slot_address) {
    const uint32_t now = slot.mode;
    if (now != slot.previous_state) {
      slot.state_time = 0;
      if (now == kRacing && r == local) {
        if (mode != 4) {
          kPadMode(base) = kPauseMenuState(base) == 1 ? 1 : 0;
          close_window(ctx, base, 11);
        } else if (r < kRacerCount && progress(base, r).phase != 5) {
          close_window(ctx, base, 11);
        }
      }
      if (now == kWaiting) slot.input_allowed = 0;
      if (now == kResults && r == local) close_window(ctx, base, 12);
      ctx.r3 = slot_address;
      ctx.r4 = now;
      sub_826412A8(ctx, base);
    } else {
      slot.state_time = slot.state_time.get() + 3;
    }
    if (mode == 3 && r < kRacerCount) mark_vacation_race(r);
    slot.previous_state = slot.mode.get();
  }

  // In a vacation-mode race a racer who has just fallen (motion state 11,
  // other than the selector-4 entry) marks its character's profile.
  void mark_vacation_race(uint32_t k) {
    const JetRacer& jr = racer(base, k);
    if (jr.state == jr.previous_state || jr.state != 11 || jr.respawn_kind == 4) return;
    const uint8_t code = guest::load_u8(base, character_state(k) + 1);
    const uint8_t g = guest::load_u8(base, kCharacterNumberTable + code);
    if (g < 9) guest::store_u8(base, kGirlProfiles + kGirlProfileSize * g + kGirlRaceMark, 1);
  }
};

}  // namespace
}  // namespace velra::game::watercraft

using namespace velra::game::watercraft;

// r3 = the racer's `RaceSlot`, r4 = `RaceControl`. A slot whose racer index
// names no racer (the start-up never makes one) runs no state action and no
// per-racer test; its state time and entry handler go on as for any slot.
PPC_FUNC_IMPL(__imp__sub_82640B70) {
  const uint32_t address = guest::r32(ctx.r3);
  RaceSlot& slot = guest::at<RaceSlot>(base, address);
  Step step{ctx,
            base,
            slot,
            slot.index,
            static_cast<uint32_t>(kLocalRacer(base).get()),
            kPlayMode(base),
            slot.state_time};
  if (step.r < kRacerCount) step.action();
  step.tail(address);
}
