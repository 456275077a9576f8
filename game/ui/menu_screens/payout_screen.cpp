// The minigame payout screen: the window of slot 8 that lists a minigame's
// winnings and rolls the HUD money counter up by their sum. The minigames add
// the money themselves; this screen only shows the roll from the balance it is
// given. One PayoutRecord serves every open.
#include "ui/menu_screens/result_screens.h"
#include "ui/window_manager/window_manager.h"
#include "velra_pch.h"

namespace {

using namespace velra::game;
using namespace velra::game::result_screens;

constexpr uint32_t kEventActive = 0x834204BC;       // non-zero while an event scene is shown
constexpr uint32_t kPresentationFade = 0x8340F334;  // the UI presentation block's fade
constexpr uint32_t kHudCounters = 0x83975640;       // 32-byte money counters of the HUD
constexpr uint32_t kCounterValue = 0;
constexpr uint32_t kCounterRolling = 12;
constexpr int8_t kEventBackdropOffset = -39;  // the panel's backdrop sits higher over events

PayoutRecord& payout(uint8_t* base, uint32_t address) {
  return guest::at<PayoutRecord>(base, address);
}

// Sets HUD counter 0 to `value` at once.
void set_money_counter(PPCContext& ctx, uint8_t* base, int32_t value) {
  ctx.r3 = guest::sign_extend(value);
  ctx.r4 = 0;
  sub_826CDE68(ctx, base);
}

}  // namespace

// Opens the payout screen: r3 = minigame number (selects the drawer), r4 =
// the balance before the winnings, r5 = guest array of the amounts, r6 = the
// label table (one message id per amount), r7 = number of amounts (at most 4
// are kept; a count of 0 or below is stored as given and lists nothing).
// Hands the record to the slot-8 window and opens it over 8 frames; r3 = the
// window opener's result.
PPC_FUNC_IMPL(__imp__sub_824F19F0) {
  // Without a window in slot 8 there is no descriptor to hand the record to
  // (and the open below fails).
  const uint32_t window = ui::slot_window(base, kPayoutSlot);
  if (window != ui::kNoWindow) ui::window_callbacks(base, window).argument = kPayoutRecord;
  auto& record = payout(base, kPayoutRecord);
  record.minigame = static_cast<int32_t>(ctx.r3);
  int32_t count = static_cast<int32_t>(ctx.r7);
  if (count > 4) count = 4;
  const uint32_t amounts = static_cast<uint32_t>(ctx.r5);
  for (int32_t i = 0; i < 4; ++i) {
    record.amounts[i] =
        i < count ? static_cast<int32_t>(guest::load_u32(base, amounts + 4 * i)) : 0;
  }
  record.base_money = static_cast<int32_t>(ctx.r4);
  record.shown_money = static_cast<int32_t>(ctx.r4);
  record.count_state = kPayoutWaiting;
  record.byte28 = 0;
  record.start_request = 0;
  record.label_table = static_cast<uint32_t>(ctx.r6);
  record.amount_count = count;
  ctx.r3 = kPayoutSlot;
  ctx.r4 = 8;
  ctx.r5 = 0;
  sub_824C4258(ctx, base);
}

// Open callback of the payout window: r4 = the PayoutRecord. Shows the
// starting balance on HUD counter 0 at once and lifts the backdrop while an
// event scene is shown. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_824F1B88) {
  const uint32_t address = static_cast<uint32_t>(ctx.r4);
  set_money_counter(ctx, base, payout(base, address).shown_money);
  payout(base, address).backdrop_offset =
      guest::load_u32(base, kEventActive) != 0 ? kEventBackdropOffset : 0;
  ctx.r3 = 1;
}

// Per-frame callback of the payout window: r3 = its UiWindow, r4 = the
// PayoutRecord. Starts the roll on the minigame's request (the whole sum of
// the amounts onto HUD counter 0), follows the counter while it rolls and
// marks the count finished when it stops; then draws the panel of the
// minigame, faded with the window. Numbers outside 0..6 show only the plain
// money counter. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_824F1BD8) {
  const uint32_t window = static_cast<uint32_t>(ctx.r3);
  const uint32_t address = static_cast<uint32_t>(ctx.r4);
  auto& record = payout(base, address);
  bool follow = record.count_state == kPayoutCounting;
  if (record.count_state == kPayoutWaiting && record.start_request != 0) {
    record.start_request = 0;
    record.count_state = kPayoutCounting;
    uint32_t sum = 0;
    for (int i = 0; i < 4; ++i) sum += static_cast<uint32_t>(int32_t{record.amounts[i]});
    ctx.r3 = guest::sign_extend(record.shown_money);
    ctx.r4 = guest::sign_extend(static_cast<int32_t>(sum));
    ctx.r5 = 1;
    ctx.r6 = 0;
    ctx.r7 = 0;
    sub_826CDC38(ctx, base);
    follow = true;
  }
  if (follow) {
    const uint32_t counter = kHudCounters;
    payout(base, address).shown_money =
        static_cast<int32_t>(guest::load_u32(base, counter + kCounterValue));
    if (guest::load_u32(base, counter + kCounterRolling) == 0) {
      payout(base, address).count_state = kPayoutFinished;
    }
  }
  sub_82460E68(ctx, base);
  guest::store_u32(base, kPresentationFade,
                   guest::load_u32(base, window + offsetof(ui::UiWindow, progress)));
  const uint32_t minigame = static_cast<uint32_t>(int32_t{payout(base, address).minigame});
  ctx.r3 = window;
  ctx.r4 = address;
  switch (minigame) {
    case 0: sub_824F22C8(ctx, base); break;
    case 4: sub_824F2018(ctx, base); break;
    case 1:
    case 2:
    case 3:
    case 5:
    case 6: sub_824F1D40(ctx, base); break;
    default:
      // The plain counter panel reads none of the arguments loaded for it.
      ctx.r3 = 100;
      ctx.r4 = 100;
      ctx.r5 = 170;
      ctx.r7 = 0;
      ctx.f1 = guest::load_f32(base, ui::kFullProgress);
      sub_826CDD18(ctx, base);
      break;
  }
  ctx.r3 = 1;
}

// Ends the payout count at once: HUD counter 0 and the shown money jump to
// the base money plus every amount (wrapping 32-bit sum, not clamped here),
// and the count is finished. Works in any count state.
PPC_FUNC_IMPL(__imp__sub_824F1B18) {
  auto& record = payout(base, kPayoutRecord);
  uint32_t total = static_cast<uint32_t>(int32_t{record.base_money});
  for (int i = 0; i < 4; ++i) total += static_cast<uint32_t>(int32_t{record.amounts[i]});
  set_money_counter(ctx, base, static_cast<int32_t>(total));
  auto& after = payout(base, kPayoutRecord);
  after.shown_money = static_cast<int32_t>(total);
  after.count_state = kPayoutFinished;
}

// Whether the payout window has closed: r3 = 1 when the window of slot 8 is
// closed or absent (states 5 and 6), 0 while it opens, is open or closes, and
// 0 when the slot has no window.
PPC_FUNC_IMPL(__imp__sub_824F1AC8) {
  const uint32_t window = ui::slot_window(base, kPayoutSlot);
  if (window == ui::kNoWindow) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t state = ui::window(base, window).state;
  ctx.r3 = (state == ui::kWindowClosed || state == ui::kWindowAbsent) ? 1 : 0;
}
