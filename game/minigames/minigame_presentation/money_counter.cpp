// The casino games' money panel: set-up, counting a change of the money and
// counting a result amount, all on the shared money counters (counter 0 shows
// the money, counters 1, 3 and 4 the results), and the first-use set-up of
// the panel that shows it.
#include "minigames/minigame_presentation/money_counter.h"

#include "guest.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::minigame_presentation;

constexpr uint32_t kScreenKind = 0x82E22544;
constexpr uint32_t kChangeFrames = 10;
constexpr uint32_t kResultFrames = 20;
constexpr uint32_t kStepByLength = 2;

uint32_t counter_at(uint32_t n) { return kMoneyCounters + kMoneyCounterSize * n; }

bool counter0_idle(uint8_t* base) { return guest::load_u32(base, kMoneyCounterIdleWord) == 0; }

// Sets counter n to value at once.
void set_counter(PPCContext& ctx, uint8_t* base, uint64_t value, uint32_t n) {
  ctx.r3 = value;
  ctx.r4 = n;
  sub_826CDE68(ctx, base);
}

// Counts counter n from start by change over the given frames.
void count_counter(PPCContext& ctx, uint8_t* base, uint64_t start, uint64_t change, uint32_t frames,
                   uint32_t n) {
  ctx.r3 = start;
  ctx.r4 = change;
  ctx.r5 = frames;
  ctx.r6 = kStepByLength;
  ctx.r7 = n;
  sub_826CDC38(ctx, base);
}

}  // namespace

// r3 = panel, r4 = money (64-bit): clears the panel, notes the money and shows
// it on counter 0 at once.
PPC_FUNC_IMPL(__imp__sub_8246FD18) {
  const uint32_t at = guest::r32(ctx.r3);
  const uint64_t money = ctx.r4;
  auto& panel = guest::at<MoneyCounterRecord>(base, at);
  panel.word0 = 0;
  panel.word4 = 0;
  panel.shown_flag = 0;
  panel.change = 0;
  panel.shown_money = 0;
  panel.first_value = 0;
  panel.result_base = 0;
  panel.result = 0;
  panel.result_kind = 0;
  panel.x = 800;
  panel.y = 400;
  panel.idle = 1;
  panel.money = static_cast<int64_t>(money);
  if (counter0_idle(base)) panel.idle_money = static_cast<int64_t>(money);
  set_counter(ctx, base, money, 0);
}

// r3 = panel, r4 = signed change of the money: counts it on counter 0 over ten
// frames. A fall while counter 0 already shows less than nothing sets it to 0.
PPC_FUNC_IMPL(__imp__sub_82470498) {
  const uint32_t at = guest::r32(ctx.r3);
  const auto change = static_cast<int64_t>(ctx.r4);
  auto& panel = guest::at<MoneyCounterRecord>(base, at);
  panel.idle = counter0_idle(base) ? 1 : 0;
  const int32_t shown = guest::at<MoneyCounter>(base, counter_at(0)).shown;
  if (change < 0 && shown < 0) {
    set_counter(ctx, base, 0, 0);
    return;
  }
  count_counter(ctx, base, guest::sign_extend(shown), static_cast<uint64_t>(change), kChangeFrames,
                0);
}

// r3 = panel, r4 = result kind (low byte), r6 = result amount: notes the kind
// and, for the kinds that show a counted amount, counts it from 0 over twenty
// frames on the kind's counter.
PPC_FUNC_IMPL(__imp__sub_824704F8) {
  const uint32_t at = guest::r32(ctx.r3);
  const auto kind = static_cast<uint8_t>(ctx.r4);
  const auto amount = static_cast<int32_t>(ctx.r6);
  auto& panel = guest::at<MoneyCounterRecord>(base, at);
  panel.result_kind = kind;
  panel.result_base = 0;
  panel.result = 0;
  const int n = counter_of_result(kind);
  if (n < 0) return;
  panel.result = amount;
  set_counter(ctx, base, 0, static_cast<uint32_t>(n));
  const int32_t shown = guest::at<MoneyCounter>(base, counter_at(static_cast<uint32_t>(n))).shown;
  const auto change = static_cast<int32_t>(panel.result - panel.result_base);
  count_counter(ctx, base, guest::sign_extend(shown), guest::sign_extend(change), kResultFrames,
                static_cast<uint32_t>(n));
}

// First use of the panel r3: marks it shown (+16), takes its idle flag (+12)
// from counter 0 and its place (+8, +10) from the screen kind word. Later
// calls change nothing.
PPC_FUNC_IMPL(__imp__sub_82470418) {
  const uint32_t record = guest::r32(ctx.r3);
  if (guest::load_u8(base, record + 16) != 0) return;
  guest::store_u8(base, record + 16, 1);
  guest::store_u32(base, record + 12, counter0_idle(base) ? 1 : 0);
  const bool kind_two = guest::load_u32(base, kScreenKind) == 2;
  guest::store_u16(base, record + 8, kind_two ? 70 : 800);
  guest::store_u16(base, record + 10, kind_two ? 350 : 400);
}
