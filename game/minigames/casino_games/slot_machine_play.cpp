// The slot machine's play frame, its continue step after a play round and
// the payout count. The hall's frame step reaches them through its handler
// table, one handler per frame, with r3 = the SlotHall.
//
// A spin's win is credited to the girl's money inside the play frame, in the
// frame of the spin (the port's winnings multiplier wraps the play frame and
// compares the girls' money around it); the credit word follows later, when
// the payout count credits the same win and counts it down on the HUD
// counter. Money is kept within 0 to 99,999,999.
#include <algorithm>
#include <initializer_list>

#include "core/main_loop/main_loop.h"
#include "minigames/casino_games/casino_block.h"
#include "minigames/casino_games/event_voice_stops.h"
#include "minigames/casino_games/roulette_resets.h"
#include "minigames/casino_games/slot_hall_services.h"
#include "minigames/casino_games/slot_machine.h"
#include "sound/sound_manager/sound_records.h"
#include "ui/window_manager/ui_text.h"
#include "velra_pch.h"

namespace {

namespace cg = velra::game::casino_games;
namespace sm = velra::game::sound_manager;
namespace ut = velra::game::ui_text;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::store_u32;
using guest::store_u8;

constexpr int32_t kMoneyCap = 99999999;

// The money counter record and its words.
constexpr uint32_t kCounter = 0x83AB38C0;
constexpr uint32_t kCounterDone = kCounter + 12;        // 1 once a change has finished
constexpr uint32_t kCounterShown = kCounter + 16;       // byte
constexpr uint32_t kCounterAmount = kCounter + 24;      // s64
constexpr uint32_t kCounterMoney = kCounter + 32;       // s64
constexpr uint32_t kCounterShownMoney = kCounter + 56;  // s64

// The first HUD money counter entry.
constexpr uint32_t kHudCounter = 0x83975640;
constexpr uint32_t kHudValue = kHudCounter + 0;
constexpr uint32_t kHudCounting = kHudCounter + 12;  // 0 while idle
constexpr uint32_t kHudStep = kHudCounter + 16;

constexpr uint32_t kDialogueMode = 0x833BC450;

// Texts per language and the wide formats of the lines.
constexpr uint32_t kInsertText = 0x82E5F5DC;    // TA
constexpr uint32_t kCreditsText = 0x82E5F594;   // TB
constexpr uint32_t kSpinText = 0x82E5F8AC;      // TC
constexpr uint32_t kChooseText = 0x82E5FF00;    // TD
constexpr uint32_t kWaitText = 0x82E5FEDC;      // TE
constexpr uint32_t kNoCreditText = 0x82E5FEB8;  // TF
constexpr uint32_t kFormatOne = 0x822A7740;
constexpr uint32_t kFormatTwo = 0x822A76E0;
constexpr uint32_t kFormatSpinOne = 0x822A77D0;
constexpr uint32_t kFormatSpinThree = 0x822A76F8;
constexpr uint32_t kRequestBuffer = 0x83DC9690;
constexpr uint32_t kCoinsBuffer = 0x83DC9790;
constexpr uint32_t kNoCoinsBuffer = 0x83DC9890;

// Pad buttons.
constexpr uint32_t kSpinButton = 0x40;
constexpr uint32_t kCoinButtons = 0x10 | 0x100 | 0x40;
constexpr uint32_t kLeaveButtons = 0x20 | 0x200;

// Sounds: offsets into the interface sound table, and event ids.
constexpr uint32_t kInterfaceSounds = 0x839866A0;
constexpr uint32_t kConfirmSound = 316;
constexpr uint32_t kLeaveSound = 8;
constexpr uint32_t kSpinEvent = 491;
constexpr uint32_t kPayoutEvent = 493;
constexpr int32_t kPayoutSoundLevel = 5;

constexpr uint32_t kPlayTimeActivity = 8;
constexpr int32_t kCountDivisor = 111;
constexpr int32_t kLeastCountStep = 100;
constexpr int32_t kCountDelay = 20;

int32_t credits(const uint8_t* base) {
  return static_cast<int32_t>(load_u32(base, cg::kCasinoTableMoney));
}
void set_credits(uint8_t* base, int32_t value) {
  store_u32(base, cg::kCasinoTableMoney, static_cast<uint32_t>(value));
}
int32_t coin_value(const uint8_t* base) {
  return static_cast<int32_t>(load_u32(base, cg::kCasinoChipValue));
}
int8_t phase(const uint8_t* base) { return static_cast<int8_t>(load_u8(base, cg::kSlotPhase)); }
void set_phase(uint8_t* base, int8_t value) {
  store_u8(base, cg::kSlotPhase, static_cast<uint8_t>(value));
}
int8_t count_step(const uint8_t* base) {
  return static_cast<int8_t>(load_u8(base, cg::kSlotCountStep));
}
void set_count_step(uint8_t* base, int8_t value) {
  store_u8(base, cg::kSlotCountStep, static_cast<uint8_t>(value));
}

int32_t wrapping_product(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// c + amount, added without wrapping and kept within 0 to 99,999,999.
int32_t clamped_money(int32_t c, int32_t amount) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(int64_t{c} + int64_t{amount}, 0, int64_t{kMoneyCap}));
}

// Buttons pressed this frame on the pad of cast slot 0.
uint32_t pressed(const uint8_t* base) { return load_u32(base, cg::slot_pad_record(base) + 8); }

// The text of `table` in the player's language.
uint32_t text(const uint8_t* base, uint32_t table) {
  return load_u32(base, table + 4 * ut::language_column(base, ut::kCurrentLanguage));
}

void show(PPCContext& ctx, uint8_t* base, uint32_t line) {
  ctx.r3 = line;
  sub_8246FB60(ctx, base);
}

// Formats the texts of `tables` into `buffer` and shows it.
void show_line(PPCContext& ctx, uint8_t* base, uint32_t buffer, uint32_t format,
               std::initializer_list<uint32_t> tables) {
  ctx.r3 = buffer;
  ctx.r4 = format;
  uint64_t* args[] = {&ctx.r5, &ctx.r6, &ctx.r7};
  size_t i = 0;
  for (uint32_t table : tables) *args[i++] = text(base, table);
  sub_82781950(ctx, base);
  show(ctx, base, buffer);
}

void sound_arguments(PPCContext& ctx, uint8_t* base, uint32_t event) {
  ctx.r3 = load_u32(base, sm::kSoundManagerWord);
  ctx.r4 = event;
  ctx.r6 = 1;
  ctx.r7 = guest::sign_extend(-1);
  ctx.f1 = guest::load_f32(base, sm::kDefaultVolume);
}
// The interface sound at byte `offset` of the interface sound table.
void interface_sound(PPCContext& ctx, uint8_t* base, uint32_t offset) {
  sound_arguments(ctx, base, load_u32(base, load_u32(base, kInterfaceSounds) + offset));
  sub_82666EB0(ctx, base);
}
void sound_event(PPCContext& ctx, uint8_t* base, uint32_t event) {
  sound_arguments(ctx, base, event);
  sub_82666DA0(ctx, base);
}

// The spin's win, put into the girl's money now; the credit word keeps its
// value until the payout count credits the win.
void pay_spin(PPCContext& ctx, uint8_t* base, const cg::SlotHall& hall, uint32_t machine) {
  const int32_t multiplier = hall.outcome == cg::kNoOutcome
                                 ? 0
                                 : wrapping_product(hall.win_multiplier, hall.coins[machine]);
  const int32_t win = wrapping_product(multiplier, coin_value(base));
  const int32_t c = credits(base);
  const int32_t money = clamped_money(c, win);
  set_credits(base, money);
  if (load_u32(base, cg::kMoneyOverrideWord) == 0) {
    ctx.r3 = guest::sign_extend(money);
    sub_826CAA50(ctx, base);
    sub_826CA8B0(ctx, base);
    ctx.r4 = r32(ctx.r3) & 0xFF;
    ctx.r3 = kPlayTimeActivity;
    sub_826E4650(ctx, base);
  }
  set_credits(base, c);
}

void leave_test(PPCContext& ctx, uint8_t* base) {
  const int8_t now = phase(base);
  if ((pressed(base) & kLeaveButtons) == 0 ||
      !(now < cg::kSlotPhaseClosing || now == cg::kSlotPhaseReady)) {
    return;
  }
  set_phase(base, cg::kSlotPhaseLeaving);
  interface_sound(ctx, base, kLeaveSound);
  ctx.r3 = kCounter;
  sub_82470418(ctx, base);
  cg::start_slot_counter_change(ctx, base);
}

// The player's machine at the ready phase: the line for its text mode, the
// coins, the spin and the leave request. `coin_answer` is the coin insert's
// answer when it ran. r = 1 when a spin was made.
bool play_machine(PPCContext& ctx, uint8_t* base, uint32_t address, uint32_t& coin_answer) {
  auto& hall = cg::slot_hall(base, address);
  const uint32_t machine = hall.machine;
  // Only nine machines exist: a machine number past them is not played.
  if (machine >= cg::kSlotMachineCount) {
    leave_test(ctx, base);
    return false;
  }
  const uint8_t mode = hall.text_mode[machine];
  if (mode == 1) {
    const bool short_of_coin = credits(base) < coin_value(base);
    if (hall.coins[machine] == 0) {
      if (short_of_coin)
        show_line(ctx, base, kNoCoinsBuffer, kFormatOne, {kInsertText});
      else
        show_line(ctx, base, kNoCoinsBuffer, kFormatTwo, {kCreditsText, kInsertText});
    } else {
      if (short_of_coin)
        show_line(ctx, base, kCoinsBuffer, kFormatSpinOne, {kInsertText, kSpinText});
      else
        show_line(ctx, base, kCoinsBuffer, kFormatSpinThree,
                  {kCreditsText, kInsertText, kSpinText});
    }
    ctx.r3 = address;
    sub_82456170(ctx, base);
    coin_answer = r32(ctx.r3);
    if (coin_answer != 0) set_count_step(base, 1);
    const uint8_t coins = hall.coins[machine];
    if (((pressed(base) & kSpinButton) != 0 && coins > 0) || coins == 3) {
      hall.spins[machine] = hall.spins[machine] + 1;
      set_phase(base, cg::kSlotPhaseOpen);
      sound_event(ctx, base, kSpinEvent);
      store_u8(base, cg::kSlotSpunByte, 1);
      ctx.r3 = address;
      sub_82457468(ctx, base);
      pay_spin(ctx, base, hall, machine);
      return true;
    }
  } else if (hall.coin_request != 0) {
    show_line(ctx, base, kRequestBuffer, kFormatOne, {kInsertText});
  } else {
    if (mode == 0)
      show(ctx, base, text(base, kChooseText));
    else if (mode == 2)
      show(ctx, base, text(base, kWaitText));
    if (pressed(base) & kCoinButtons) {
      interface_sound(ctx, base, kConfirmSound);
      hall.coin_request = 1;
    }
  }
  leave_test(ctx, base);
  return false;
}

// The credit display's count: a coin put in (or any other answer of the
// coin insert) counts the counter by one coin value, then waits for it.
void run_count_step(PPCContext& ctx, uint8_t* base, uint32_t coin_answer) {
  switch (count_step(base)) {
    case 1: {
      const int32_t amount = wrapping_product(coin_value(base), coin_answer == 1 ? -1 : 1);
      cg::start_slot_counter_change(ctx, base);
      const int32_t c = credits(base);
      guest::store_u64(base, kCounterAmount, guest::sign_extend(amount));
      guest::store_u64(base, kCounterMoney, guest::sign_extend(c));
      if (load_u32(base, kHudCounting) == 0)
        guest::store_u64(base, kCounterShownMoney, guest::sign_extend(c));
      ctx.r3 = kCounter;
      ctx.r4 = guest::sign_extend(amount);
      ctx.r5 = 10;
      sub_82470498(ctx, base);
      set_count_step(base, 2);
      break;
    }
    case 2:
      if (load_u32(base, kCounterDone) == 1) set_count_step(base, 3);
      break;
    case 3:
      set_count_step(base, 0);
      store_u8(base, cg::kSlotSpunByte, 1);
      break;
    default: break;
  }
}

bool reels_stopped(const cg::SlotHall& hall) {
  const uint32_t machine = hall.machine;
  if (machine >= cg::kSlotMachineCount) return true;  // no such machine turns
  for (const cg::SlotReel& reel : hall.machines[machine].reel) {
    if (reel.busy != 0) return false;
  }
  return true;
}

}  // namespace

// Play frame, r3 = hall: the dialogue's phases, and at the ready phase the
// player's machine (its line, coins, spin and payout, the leave request);
// then the credit display's count. r3 = 1 on the frame a spin was made.
PPC_FUNC_IMPL(__imp__sub_82455330) {
  const uint32_t address = r32(ctx.r3);
  auto& hall = cg::slot_hall(base, address);
  switch (phase(base)) {
    case cg::kSlotPhaseOpen:
      cg::open_slot_dialogue(ctx, base);
      cg::reset_slot_dialogue(ctx, base);
      set_phase(base, cg::kSlotPhaseReady);
      break;
    case cg::kSlotPhaseClosing:
      cg::reset_slot_dialogue(ctx, base);
      set_phase(base, cg::kSlotPhaseClose);
      [[fallthrough]];
    case cg::kSlotPhaseClose:
      cg::close_slot_dialogue(ctx, base);
      set_phase(base, cg::kSlotPhaseWaitClosed);
      interface_sound(ctx, base, kConfirmSound);
      break;
    case cg::kSlotPhaseWaitClosed: {
      const uint32_t mode = load_u32(base, kDialogueMode);
      if (mode == 5 || mode == 6) {
        set_phase(base, cg::kSlotPhaseOpen);
        cg::roulette::free_step_slots(base);
        store_u8(base, cg::kSlotRoundEndByte, 3);
        hall.result = 3;
      }
      break;
    }
    case cg::kSlotPhaseLeaving:
      ctx.r3 = address;
      sub_82456670(ctx, base);
      if (r32(ctx.r3) != 0) {
        set_phase(base, cg::kSlotPhaseReady);
        store_u8(base, kCounterShown, 0);
        store_u32(base, kCounterDone, 0);
        cg::start_slot_counter_change(ctx, base);
        hall.coin_request = 0;
        ctx.r3 = 0;
        return;
      }
      break;
    default: break;
  }
  bool spun = false;
  uint32_t coin_answer = 0;
  if (phase(base) == cg::kSlotPhaseReady) spun = play_machine(ctx, base, address, coin_answer);
  run_count_step(ctx, base, coin_answer);
  ctx.r3 = spun ? 1 : 0;
}

// Continue step after a play round, r3 = hall: r3 = 3 while the "no credit"
// message runs, 0 when another round may start (result word 1), -1 when the
// credits are used up.
PPC_FUNC_IMPL(__imp__sub_82455F18) {
  const uint32_t address = r32(ctx.r3);
  auto& hall = cg::slot_hall(base, address);
  if (phase(base) == cg::kSlotPhaseClosing) {
    cg::open_slot_dialogue(ctx, base);
    cg::reset_slot_dialogue(ctx, base);
    set_phase(base, cg::kSlotPhaseClose);
    show(ctx, base, text(base, kNoCreditText));
  }
  if (phase(base) == cg::kSlotPhaseClose) {
    ctx.r3 = cg::kSlotFrameTimer;
    ctx.r4 = 30;
    ctx.r5 = 1;
    sub_8246F7F0(ctx, base);
    if (r32(ctx.r3) == 1) {
      store_u8(base, cg::kSlotRoundByte, 0);
      store_u8(base, cg::kSlotRoundEndByte, 3);
      hall.result = 3;
      cg::close_slot_dialogue(ctx, base);
      cg::roulette::free_step_slots(base);
      set_phase(base, cg::kSlotPhaseOpen);
    }
  }
  if (phase(base) != 0) {
    ctx.r3 = 3;
    return;
  }
  const int32_t c = credits(base);
  if (c <= 2) {
    cg::roulette::free_step_slots(base);
    interface_sound(ctx, base, kConfirmSound);
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  if (c < coin_value(base)) {
    set_phase(base, cg::kSlotPhaseClosing);
    ctx.r3 = 3;
    return;
  }
  hall.result = 1;
  ctx.r3 = 0;
}

// Payout count, r3 = hall, once per frame while the payout multiplier is
// set: credits the win (step 0), hands it to the HUD counter after 20 frames
// (1), follows the HUD count down (2) and, once the reels have stopped,
// quiets the payout sound and clears the multiplier (3).
PPC_FUNC_IMPL(__imp__sub_82456298) {
  const uint32_t address = r32(ctx.r3);
  auto& hall = cg::slot_hall(base, address);
  int8_t step = count_step(base);
  if (step == 0) {
    const auto low = static_cast<int32_t>(static_cast<uint32_t>(hall.payout_multiplier.get()));
    const int32_t win = wrapping_product(low, coin_value(base));
    hall.count_left = win;
    int32_t per_frame = guest::divw(win, kCountDivisor);
    if (win >= 0 && per_frame < kLeastCountStep) per_frame = kLeastCountStep;
    if (win < 0 && per_frame > -kLeastCountStep) per_frame = -kLeastCountStep;
    hall.count_step = per_frame;
    const int32_t c = credits(base);
    const int32_t money = clamped_money(c, win);
    hall.credited = static_cast<int32_t>(static_cast<uint32_t>(money) - static_cast<uint32_t>(c));
    set_credits(base, money);
    hall.count_frames = kCountDelay;
    step = 1;
    set_count_step(base, step);
  }
  switch (step) {
    case 1: {
      hall.count_frames = hall.count_frames - 1;
      if (hall.count_frames > 0) break;
      const int32_t credited = hall.credited;
      if (credited > 0) sound_event(ctx, base, kPayoutEvent);
      store_u32(base, kCounterDone, load_u32(base, kHudCounting) == 0 ? 1 : 0);
      const auto value = static_cast<int32_t>(load_u32(base, kHudValue));
      if (credited >= 0 || value >= 0) {
        ctx.r3 = guest::sign_extend(value);
        ctx.r4 = guest::sign_extend(credited);
        ctx.r5 = 1;
        ctx.r6 = 1;
        ctx.r7 = 0;
        sub_826CDC38(ctx, base);
      } else {
        ctx.r3 = 0;
        ctx.r4 = 0;
        sub_826CDE68(ctx, base);
      }
      set_count_step(base, 2);
      break;
    }
    case 2: {
      const int32_t counted = wrapping_product(static_cast<int32_t>(load_u32(base, kHudStep)),
                                               static_cast<int32_t>(load_u32(base, kHudCounting)));
      int32_t left = hall.count_left;
      if (counted != 0) {
        left = static_cast<int32_t>(static_cast<uint32_t>(left) - static_cast<uint32_t>(counted));
      } else if (credits(base) != kMoneyCap) {
        left = 0;
      } else {
        // At the cap the HUD counts nothing: step the rest down by the count
        // step, in whole steps.
        const int32_t per_frame = hall.count_step;
        const int32_t x =
            static_cast<int32_t>(static_cast<uint32_t>(left) - static_cast<uint32_t>(per_frame));
        left = wrapping_product(guest::divw(x, per_frame), per_frame);
      }
      if (left < 0) left = 0;
      hall.count_left = left;
      if (left == 0) set_count_step(base, 3);
      break;
    }
    case 3:
      if (!reels_stopped(hall)) break;
      cg::stop_event_voices(ctx, base, kPayoutEvent, kPayoutSoundLevel);
      hall.count_left = 0;
      hall.payout_multiplier = 0;
      set_count_step(base, 0);
      break;
    default: break;
  }
}
