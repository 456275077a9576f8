// Spin and result step of a roulette round (round phase 3). It walks the ten
// RoulettePhase values in the casino block: the spin starts (input on, spot
// flags and girl rows reset, spin sound, spin camera), StepList step 2 runs to
// its end, the ball is watched until it rests in a pocket, every covering
// spot with chips is paid and the computer seats settled, the result record
// filled, a reaction sound chosen by the biggest win, the winnings counted
// into the table money and the round ended. The wheel and ball steps run after
// each frame that leaves the phase below 4.
#include "minigames/casino_games/roulette_result.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "minigames/casino_games/casino_block.h"
#include "minigames/casino_games/roulette_resets.h"
#include "minigames/casino_games/roulette_payout.h"
#include "minigames/casino_games/roulette_record.h"
#include "scene/scene_camera/minigame_cameras.h"
#include "velra_pch.h"

namespace velra::game::casino_games {
namespace {

using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::store_u32;
using guest::store_u8;

constexpr uint32_t kSoundManagerWord = 0x83986698;
constexpr uint32_t kSpinVolume = 0x820BD90C;
constexpr uint32_t kUnitVolume = 0x82063DE0;
constexpr uint32_t kZeroFloat = 0x823E9434;
constexpr uint32_t kSpinSound = 480;
constexpr uint32_t kTalkingParticipant = 0x82D6E654;  // -1: nobody

constexpr uint32_t kCameraTracks = 0x82E15A30;
constexpr uint32_t kSpinTrack = 681;
constexpr uint32_t kTrackStart = 3696;  // six doublewords of the script block
constexpr uint32_t kTrackStartFlag = 3700;

constexpr uint32_t kItemOwner = 0x833BC720;
constexpr uint32_t kItem = 0x833BC7C8;
constexpr uint32_t kItemTemplate = 0x833BC6C0;

constexpr uint32_t kPanelDrawEnable = 0x83A76554;
constexpr uint32_t kPanelFades = 0x83A7655E;  // three bytes
constexpr uint32_t kBallShown = 0x82E226F2;
constexpr uint32_t kCountStarted = 0x83DC9D50;
constexpr uint32_t kSeenStep = 0x83DC9D51;
constexpr uint32_t kSequenceBytes = 0x83A765A8;  // two bytes
constexpr uint32_t kHudSoundOff = 0x8397564C;
constexpr uint32_t kCounterDone = kMoneyCounterRecord + 12;

constexpr uint32_t kFrameWait = kCasinoTableMoney;  // the wait record the roulette uses
constexpr int32_t kMoneyCap = 99999999;
constexpr uint8_t kSeated = 2;
constexpr uint8_t kFree = 3;

// Presentation modes of RouletteRecord +19308.
constexpr uint32_t kShowSpin = 1, kShowBall = 2, kShowResult = 3, kShowSettle = 4, kShowCount = 6;

// Result record D (0x83A7645C): +0..+16 winning spots, +17 count, +18 result
// spot, +19..+22 place girls, +23, +24 step byte, +25, +26, +27, +28 flags.
constexpr uint32_t kResultCount = kResultRecord + 17;
constexpr uint32_t kResultSpot = kResultRecord + 18;
constexpr uint32_t kResultStep = kResultRecord + 24;
constexpr uint32_t kResultShown = kResultRecord + 27;
constexpr uint32_t kResultCounting = kResultRecord + 28;

uint8_t phase(const uint8_t* base) { return load_u8(base, kRoulettePhase); }
void set_phase(uint8_t* base, uint8_t p) { store_u8(base, kRoulettePhase, p); }

void show(RouletteRecord& r, uint32_t mode) {
  if (r.presentation.get() == mode) return;
  r.presentation = mode;
  r.mode_changed = 1;
}

void wheel_and_ball(PPCContext& ctx, uint8_t* base) {
  sub_82451D60(ctx, base);
  sub_82451F08(ctx, base);
}

// One call of the shared frame wait; true on the call on which it runs out.
bool waited(PPCContext& ctx, uint8_t* base, uint32_t frames) {
  ctx.r3 = kFrameWait;
  ctx.r4 = frames;
  ctx.r5 = 1;
  sub_8246F7F0(ctx, base);
  return r32(ctx.r3) == 1;
}

void step_list(PPCContext& ctx, uint8_t* base, bool add, uint32_t step) {
  ctx.r3 = kStepList;
  ctx.r4 = step;
  if (add) {
    sub_8246F880(ctx, base);
  } else {
    sub_8246F8E0(ctx, base);
  }
}

void dialogue_window(PPCContext& ctx, uint8_t* base, bool open) {
  ctx.r3 = guest::sign_extend(-1);
  ctx.r4 = 0;
  if (open) {
    sub_8246FA50(ctx, base);
  } else {
    sub_8246FB08(ctx, base);
  }
}

void play(PPCContext& ctx, uint8_t* base, uint32_t event, uint32_t volume) {
  ctx.r3 = load_u32(base, kSoundManagerWord);
  ctx.r4 = event;
  ctx.r6 = 1;
  ctx.r7 = guest::sign_extend(-1);
  ctx.f1 = guest::load_f32(base, volume);
  sub_82666DA0(ctx, base);
}

void counter_change(PPCContext& ctx, uint8_t* base, uint32_t kind, int32_t amount) {
  ctx.r3 = kMoneyCounterRecord;
  ctx.r4 = kind;
  ctx.r5 = 0;
  ctx.r6 = guest::sign_extend(amount);
  ctx.r7 = 20;
  sub_824704F8(ctx, base);
}

void clear_panel_fades(uint8_t* base) { guest::fill_guest(base, kPanelFades, 0, 3); }

void start_spin(PPCContext& ctx, uint8_t* base, RouletteRecord& r) {
  r.pause = 0;
  r.input_enabled = 1;
  release_unseated_girls(base);
  for (RouletteBetSpot& spot : r.spots) {
    spot.round_flag78 = 0;
    spot.round_flag79 = 0;
  }
  play(ctx, base, kSpinSound, kSpinVolume);
  r.set_up = 0;
  set_phase(base, 1);
  std::fill(std::begin(r.bytes19244), std::end(r.bytes19244), 127);
  r.byte19252 = 0;
  r.byte19253 = 0;
  r.byte19254 = 1;
}

// The spin camera: the current slot plays camera track 681 from its start.
void spin_camera(PPCContext& ctx, uint8_t* base, RouletteRecord& r) {
  using scene_camera::minigame::current_camera_slot;
  using scene_timeline::SceneTrackSlot;
  r.prompt_choice = 0;
  roulette::detach_table_camera_events(base);
  if (const uint32_t slot = current_camera_slot(base)) {
    SceneTrackSlot& s = guest::at<SceneTrackSlot>(base, slot);
    store_u32(base, slot + offsetof(SceneTrackSlot, timeline), load_u32(base, kZeroFloat));
    store_u32(base, slot + offsetof(SceneTrackSlot, timeline_delay), load_u32(base, kZeroFloat));
    s.event_list = static_cast<int32_t>(kSpinTrack);
    s.events_consumed = 0;
    s.next_event = load_u32(base, kCameraTracks + 4 * kSpinTrack);
    guest::fill_guest(base, slot + kTrackStart, 0, 48);
    store_u32(base, slot + kTrackStartFlag, 1);
  }
  show(r, kShowSpin);
  dialogue_window(ctx, base, false);
  set_phase(base, 2);
  for (uint32_t j = 0; j < 4; ++j) {
    store_u32(base, kSeatReactions + 12 * j, 0xFFFFFFFFu);
    store_u32(base, kSeatReactions + 12 * j + 4, 0);
    store_u32(base, kSeatReactions + 12 * j + 8, 0);
  }
  store_u32(base, kTalkingParticipant, 0xFFFFFFFFu);
}

// The table's 2D item, as the frame driver builds it, with type byte +17 = 0.
void build_table_item(PPCContext& ctx, uint8_t* base) {
  store_u8(base, kItemTemplate + 0, 1);
  store_u8(base, kItemTemplate + 1, 9);
  store_u8(base, kItemTemplate + 2, 0);
  store_u8(base, kItemTemplate + 3, 0);
  guest::store_u16(base, kItemTemplate + 8, 10);
  store_u32(base, kItemTemplate + 4, 0);
  guest::store_u16(base, kItemTemplate + 10, 0);
  store_u8(base, kItemTemplate + 16, 3);
  store_u8(base, kItemTemplate + 17, 0);
  store_u32(base, kItemTemplate + 20, 0);
  ctx.r3 = kItemOwner;
  ctx.r4 = kItem;
  ctx.r5 = kItemTemplate;
  ctx.r6 = 0;
  sub_824DABF0(ctx, base);
}

// The newest pocket joins the history: at the counter's position while fewer
// than 20 spins are kept, else the history shifts down one and it goes last.
// A counter that has wrapped past 32,767 counts as a full history.
void record_history(PPCContext& ctx, uint8_t* base, uint32_t record, RouletteRecord& r,
                    uint8_t pocket) {
  const auto n = static_cast<int16_t>(r.spin_counter.get());
  r.spin_counter = static_cast<uint16_t>(n + 1);
  if (n >= 0 && n < 20) {
    r.history[n] = pocket;
    return;
  }
  ctx.r3 = record + offsetof(RouletteRecord, history);
  ctx.r4 = record + offsetof(RouletteRecord, history) + 1;
  ctx.r5 = 19;
  sub_829F0280(ctx, base);
  r.history[19] = pocket;
}

void pay_out(PPCContext& ctx, uint8_t* base, uint32_t record, RouletteRecord& r) {
  const uint8_t w = r.winning_pocket;
  record_history(ctx, base, record, r, w);
  r.chip_result = static_cast<int32_t>(static_cast<uint32_t>(r.chip_result.get()) +
                                       static_cast<uint32_t>(r.chip_delta.get()));
  // A pocket past the wheel has no list; entries past the spots (255 = empty)
  // pay nothing.
  const PocketList* list = w < kRoulettePocketCount ? &r.pockets[w] : nullptr;
  const uint32_t count = list ? std::min<uint32_t>(list->count, sizeof(PocketList::spots)) : 0;
  for (uint32_t k = 0; k < count; ++k) {
    const uint8_t s = list->spots[k];
    if (s >= kRouletteSpotCount || r.spots[s].total_chips == 0) continue;
    ctx.r3 = record;
    ctx.r4 = s;
    sub_8244B348(ctx, base);
  }
  settle_roulette_seats(base, record);
  show(r, kShowResult);

  for (const uint32_t offset : {27u, 25u, 28u, 26u, 18u, 24u})
    store_u8(base, kResultRecord + offset, 0);
  guest::fill_guest(base, kResultRecord, 0, kResultSpotCapacity);
  store_u8(base, kResultCount, 0);
  guest::fill_guest(base, kResultRecord + 19, kNoGirl, 4);
  guest::fill_guest(base, kSequenceBytes, 0, 2);
  store_u8(base, kResultRecord + 23, 0);

  const uint8_t shown = static_cast<uint8_t>(std::min<uint32_t>(count, kResultSpotCapacity));
  store_u8(base, kResultCount, shown);
  for (uint32_t k = 0; k < shown; ++k) {
    const uint8_t s = list->spots[k];
    const uint8_t entry =
        s < kRouletteSpotCount ? s : (k == 0 ? 0 : load_u8(base, kResultRecord + k - 1));
    store_u8(base, kResultRecord + k, entry);
  }
  release_unseated_girls(base);
  ctx.r3 = kResultRecord;
  sub_82447620(ctx, base);
  const auto player = static_cast<uint8_t>(ctx.r3);
  ctx.r3 = kResultRecord;
  ctx.r4 = player;
  ctx.r5 = r.seats[0].girl_code;
  ctx.r6 = r.seats[1].girl_code;
  ctx.r7 = r.seats[2].girl_code;
  sub_8244ED18(ctx, base);
  store_u8(base, kResultSpot, load_u8(base, kResultSpots + w));
  step_list(ctx, base, false, 1);
  step_list(ctx, base, true, 3);
  store_u8(base, kPanelDrawEnable, 1);
  clear_panel_fades(base);
  set_phase(base, 6);
  store_u8(base, kSeenStep, 1);
}

void count_winnings(PPCContext& ctx, uint8_t* base, RouletteRecord& r) {
  const uint8_t step = load_u8(base, kResultStep);
  if (step != load_u8(base, kSeenStep)) {
    if (step == 3) {
      store_u8(base, kResultCounting, 1);
      show(r, kShowCount);
      store_u8(base, kCountStarted, 0);
      counter_change(ctx, base, 1, casino_block(base).winnings.get());
      store_u8(base, kSeenStep, 3);
    } else if (step == 6 && load_u8(base, kCountStarted) == 1) {
      set_phase(base, 8);
    }
  }
  if (r.presentation.get() != kShowCount) return;
  if (load_u8(base, kCountStarted) == 0 && waited(ctx, base, 30)) {
    store_u8(base, kResultShown, 1);
    store_u8(base, kCountStarted, 1);
  }
  if (load_u8(base, kCountStarted) == 1) waited(ctx, base, 105);
}

// The winnings go to the table money, capped at 99,999,999 (the sum is taken
// in 64 bits so that no wrapped amount slips under the cap); the money
// counter shows the amount actually added.
void settle(PPCContext& ctx, uint8_t* base, RouletteRecord& r) {
  store_u8(base, kResultCounting, 0);
  show(r, kShowSettle);
  set_phase(base, 9);
  CasinoBlock& block = casino_block(base);
  const int32_t money = block.table_money.get();
  int32_t win = block.winnings.get();
  if (int64_t{money} + win > kMoneyCap) win = kMoneyCap - money;
  const int32_t total =
      static_cast<int32_t>(static_cast<uint32_t>(money) + static_cast<uint32_t>(win));
  block.table_money = total;
  counter_change(ctx, base, 0, 0);
  guest::store_u64(base, kMoneyCounterRecord + 24, guest::sign_extend(win));
  guest::store_u64(base, kMoneyCounterRecord + 32, guest::sign_extend(total));
  if (load_u32(base, kHudSoundOff) == 0)
    guest::store_u64(base, kMoneyCounterRecord + 56, guest::sign_extend(total));
  ctx.r3 = kMoneyCounterRecord;
  ctx.r4 = guest::sign_extend(win);
  ctx.r5 = 10;
  sub_82470498(ctx, base);
  counter_change(ctx, base, 2, 0);
}

struct ReactionStep {
  int32_t least;
  uint32_t event;
};
constexpr ReactionStep kReactions[] = {{5000, 4787}, {4000, 4770}, {3000, 4749}, {2000, 4746},
                                       {1000, 4774}, {500, 4736},  {1, 647}};
constexpr uint32_t kNoWinReaction = 4778;

}  // namespace

void release_unseated_girls(uint8_t* base) {
  for (uint32_t code = 0; code < 9; ++code) {
    const uint32_t row = kRouletteGirlParams + kRouletteGirlParamsSize * code;
    if (load_u8(base, row + 7) != kSeated) store_u8(base, row + 7, kFree);
  }
  for (uint32_t code = 0; code < 9; ++code) {
    const uint32_t row = kRouletteGirlParams + kRouletteGirlParamsSize * code;
    if (load_u8(base, row + 7) != kSeated) store_u8(base, row + 4, 255);
  }
}

uint32_t roulette_reaction_event(uint8_t* base, uint32_t record) {
  const CasinoBlock& block = casino_block(base);
  int32_t best = guest::divw(block.winnings.get(), block.chip_value.get());
  if (best < 1) best = 0;
  for (const RouletteSeat& seat : roulette_at(base, record).seats) {
    const int16_t gross = seat.round_payout.get();
    if (seat.seat_empty == 0 && gross > 0 && seat.round_stake.get() != 0 && best < gross)
      best = gross;
  }
  for (const ReactionStep& step : kReactions)
    if (best >= step.least) return step.event;
  return kNoWinReaction;
}

}  // namespace velra::game::casino_games

using namespace velra::game::casino_games;

// Round phase 3 on the record in r3: answers 3 while the round goes on and 5
// on the frame its end is reached.
PPC_FUNC_IMPL(__imp__sub_82449378) {
  const uint32_t record = r32(ctx.r3);
  RouletteRecord& r = roulette_at(base, record);
  uint32_t result = 3;
  switch (phase(base)) {
    case 0: start_spin(ctx, base, r); break;
    case 1: spin_camera(ctx, base, r); break;
    case 2:
      ctx.r3 = record;
      sub_8244B138(ctx, base);
      if (r32(ctx.r3) == 1) {
        build_table_item(ctx, base);
        set_phase(base, 3);
        roulette::reset_table_camera(base);
      }
      break;
    case 3:
      store_u8(base, kPanelDrawEnable, 0);
      clear_panel_fades(base);
      show(r, kShowBall);
      set_phase(base, 4);
      store_u8(base, kBallShown, 1);
      r.byte19313 = 0;
      break;
    case 4:
      ctx.r3 = record;
      sub_8244B280(ctx, base);
      if (r32(ctx.r3) == 1) {
        set_phase(base, 5);
        r.set_up = 0;
      }
      break;
    case 5: pay_out(ctx, base, record, r); break;
    case 6:
      if (waited(ctx, base, 2)) {
        play(ctx, base, roulette_reaction_event(base, record), kUnitVolume);
        set_phase(base, 7);
      }
      break;
    case 7: count_winnings(ctx, base, r); break;
    case 8: settle(ctx, base, r); break;
    case 9:
      if (load_u32(base, kCounterDone) != 0) {
        step_list(ctx, base, false, 3);
        set_phase(base, 1);
        result = 5;
      }
      break;
    default: break;
  }
  if (static_cast<int8_t>(phase(base)) < 4) wheel_and_ball(ctx, base);
  ctx.r3 = result;
}

// Runs StepList step 2 to its end: lists it, waits for its done word, removes
// it; answers 1 on the frame after its removal, else 0.
PPC_FUNC_IMPL(__imp__sub_8244B138) {
  const uint8_t s = load_u8(base, kRouletteSubStep);
  uint32_t result = 0;
  if (s == 0) {
    step_list(ctx, base, true, 2);
    store_u8(base, kRouletteSubStep, 1);
  } else if (s == 1) {
    int32_t slot = -1;
    for (uint32_t j = 0; j < 8; ++j)
      if (load_u8(base, kStepList + 32 + j) == 2) slot = static_cast<int32_t>(j);
    if (slot >= 0 && load_u32(base, kStepList + 4 * static_cast<uint32_t>(slot)) == 1) {
      step_list(ctx, base, false, 2);
      store_u8(base, kRouletteSubStep, 2);
    }
  } else if (s == 2) {
    store_u8(base, kRouletteSubStep, 0);
    result = 1;
  }
  ctx.r3 = result;
}

// Waits for the ball on the record in r3: the resting pocket is taken into
// +19298, then 30 more frames pass and the dialogue window opens; answers 1
// on that frame, else 0. The wheel and ball step every call.
PPC_FUNC_IMPL(__imp__sub_8244B280) {
  const uint32_t record = r32(ctx.r3);
  const uint8_t s = load_u8(base, kRouletteSubStep);
  uint32_t result = 0;
  if (s == 0) {
    store_u8(base, kRouletteSubStep, 1);
  } else if (s == 1) {
    sub_82452048(ctx, base);
    const auto pocket = static_cast<uint8_t>(ctx.r3);
    if (pocket < kRoulettePocketCount) {
      roulette_at(base, record).winning_pocket = pocket;
      store_u8(base, kRouletteSubStep, 2);
    }
  } else if (s == 2 && phase(base) == 4 && waited(ctx, base, 30)) {
    dialogue_window(ctx, base, true);
    store_u8(base, kRouletteSubStep, 0);
    result = 1;
  }
  wheel_and_ball(ctx, base);
  ctx.r3 = result;
}
