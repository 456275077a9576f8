// The winnings multiplier's hooks: the payout engine of the payout rows, the
// card game's transfer of pending extra credit, the roulette payout, the
// minigame payout screen, the pool-stepping prize and the add-money routine.
#include "winnings.h"

#include <algorithm>

#include "native60_common.h"
#include "seam.h"
#include "velra_pch.h"

// A report under a fixed function name (the hook's own, where __func__ would
// name a helper).
#define VELRA_MONEY_LOG(function, ...)                                                    \
  do {                                                                                    \
    ::spdlog::logger* money_log_ = ::velra::native60::CoreLog();                          \
    if (::orun::detail::ShouldLog(money_log_, ::spdlog::level::info)) {                   \
      ::orun::detail::Log(money_log_, ::spdlog::source_loc{__FILE__, __LINE__, function}, \
                          ::spdlog::level::info, __VA_ARGS__);                            \
    }                                                                                     \
  } while (0)

namespace velra::native60::velra_money {

namespace {

constexpr uint32_t kMoney = 0x83986D9C;  // nine words, one per character
constexpr int kCharacters = 9;
constexpr uint32_t kRecordWord = 1032;  // of the table game record in r3

// Chip counters: the value, its reference and its step.
struct Counter {
  uint32_t value, reference, step;
};
constexpr Counter kCounterA{0x83A704FC, 0x83A70500, 0x83A70504};
constexpr Counter kCounterB{0x83A70508, 0x83A7050C, 0x83A70510};

constexpr uint32_t kRouletteWin = 0x82E22714;
constexpr uint32_t kPoolPrize = 0x839576BC;
constexpr int kScreenAmounts = 4;

thread_local int32_t t_depth = 0;
uint32_t g_pending = 0;

void reset_state() { g_pending = 0; }
const seam::ResetRegistration g_reset{&reset_state};

uint32_t capped(uint64_t value) {
  return static_cast<uint32_t>(std::min<uint64_t>(value, kMoneyCap));
}

// Adds to a chip counter within 0 to the cap and rewrites its step as
// (counter - reference) / 5, truncated toward zero.
void add_to_counter(uint8_t* base, const Counter& c, int64_t amount) {
  const auto now = static_cast<int64_t>(static_cast<int32_t>(guest::load_u32(base, c.value)));
  const auto value = static_cast<int32_t>(std::clamp<int64_t>(now + amount, 0, kMoneyCap));
  guest::store_u32(base, c.value, static_cast<uint32_t>(value));
  const auto reference = static_cast<int32_t>(guest::load_u32(base, c.reference));
  const int64_t step = (static_cast<int64_t>(value) - reference) / 5;
  guest::store_u32(base, c.step, static_cast<uint32_t>(static_cast<int32_t>(step)));
}

// m * amount within the cap, for a positive signed amount; else the amount.
uint32_t scaled_amount(uint32_t m, uint32_t amount) {
  if (static_cast<int32_t>(amount) <= 0) return amount;
  return capped(uint64_t{m} * amount);
}

}  // namespace

uint32_t Multiplier() {
  const int32_t m = VELRA_FLAG(velra_money_multiplier);
  return m == 10 || m == 15 || m == 20 || m == 100 ? static_cast<uint32_t>(m) : 1;
}

uint32_t PendingCasinoExtra() { return g_pending; }
int32_t PayoutDepth() { return t_depth; }

void Payout(PPCContext& ctx, uint8_t* base, const PayoutRow& row, PPCFunc* body) {
  const uint32_t m = Multiplier();
  if (m == 1) {
    body(ctx, base);
    return;
  }
  const auto record = static_cast<uint32_t>(ctx.r3);
  uint32_t before[kCharacters];
  for (int i = 0; i < kCharacters; ++i) before[i] = guest::load_u32(base, kMoney + 4 * i);

  // Only the outermost payout on this thread scales: it sees the inner ones'
  // increases in its own.
  struct Depth {
    Depth() { ++t_depth; }
    ~Depth() { --t_depth; }
  };
  {
    const Depth depth;
    body(ctx, base);
  }
  if (t_depth != 0) return;

  for (int i = 0; i < kCharacters; ++i) {
    const uint32_t word = kMoney + 4 * i;
    const uint32_t after = guest::load_u32(base, word);
    if (after > kMoneyCap || after <= before[i]) continue;
    const uint32_t native = after - before[i];
    const uint32_t scaled = capped(before[i] + uint64_t{m} * native);
    guest::store_u32(base, word, scaled);
    const uint32_t extra = scaled - after;
    switch (row.kind) {
      case PayoutKind::kTable: {
        const uint32_t address = record + kRecordWord;
        guest::store_u32(base, address, capped(uint64_t{guest::load_u32(base, address)} + extra));
        add_to_counter(base, kCounterA, extra);
        break;
      }
      case PayoutKind::kCards:
        add_to_counter(base, kCounterA, extra);
        // Saturates: the transfer moves at most the counter's value anyway.
        g_pending = capped(uint64_t{g_pending} + extra);
        break;
      case PayoutKind::kPlain: break;
    }
    VELRA_MONEY_LOG("velra_money::Payout", "VELRA winnings x{} (sub_{:08X}): girl {} +{} -> +{}", m,
                    row.routine, i, native, scaled - before[i]);
  }
}

// Card game transfer of chip counter A to counter B: moves the extra credit
// that the scaled card payouts put on A along with the game's own transfer.
void Transfer(PPCContext& ctx, uint8_t* base, PPCFunc* body) {
  const uint32_t before = guest::load_u32(base, kCounterA.value);
  body(ctx, base);
  const uint32_t now = guest::load_u32(base, kCounterA.value);
  if (g_pending == 0 || now >= before) return;
  const uint32_t take = std::min(now, g_pending);
  add_to_counter(base, kCounterA, -static_cast<int64_t>(take));
  add_to_counter(base, kCounterB, take);
  g_pending = 0;
}

// Roulette payout: scales the increase of the roulette winnings word.
void Roulette(PPCContext& ctx, uint8_t* base, PPCFunc* body) {
  const uint32_t m = Multiplier();
  const uint32_t before = guest::load_u32(base, kRouletteWin);
  body(ctx, base);
  const uint32_t after = guest::load_u32(base, kRouletteWin);
  if (m == 1 || after <= before || after >= 100'000'000) return;
  const uint32_t native = after - before;
  const uint32_t written = capped(before + uint64_t{m} * native);
  guest::store_u32(base, kRouletteWin, written);
  VELRA_MONEY_LOG("sub_8244B348", "VELRA winnings x{} (roulette): +{} -> +{}", m, native,
                  written - before);
}

// Minigame payout screen (r3 = minigame, r5 = up to four amounts, r7 = their
// count): the positive amounts are shown scaled; the base amount in r4 stays.
void PayoutScreen(PPCContext& ctx, uint8_t* base, PPCFunc* body) {
  const uint32_t m = Multiplier();
  if (m >= 2) {
    const int32_t n = std::min(static_cast<int32_t>(ctx.r7), kScreenAmounts);
    const auto amounts = static_cast<uint32_t>(ctx.r5);
    for (int32_t k = 0; k < n; ++k) {
      const uint32_t address = amounts + 4 * static_cast<uint32_t>(k);
      guest::store_u32(base, address, scaled_amount(m, guest::load_u32(base, address)));
    }
    VELRA_MONEY_LOG("sub_824F19F0", "VELRA winnings x{} (payout screen, minigame {}): {} amounts",
                    m, static_cast<uint32_t>(ctx.r3), n);
  }
  body(ctx, base);
}

// Pool-stepping payout: the prize word holds the scaled prize for the length
// of the call and its own value again afterwards.
void PoolPrize(PPCContext& ctx, uint8_t* base, PPCFunc* body) {
  const uint32_t m = Multiplier();
  const uint32_t prize = guest::load_u32(base, kPoolPrize);
  if (m >= 2) guest::store_u32(base, kPoolPrize, capped(uint64_t{m} * prize));
  body(ctx, base);
  guest::store_u32(base, kPoolPrize, prize);
}

// Add money (r3 = the amount) to the current character: scaled unless a
// payout hook around it scales the money increase itself.
void AddMoney(PPCContext& ctx, uint8_t* base, PPCFunc* body) {
  const uint32_t m = Multiplier();
  const auto amount = static_cast<uint32_t>(ctx.r3);
  if (m >= 2 && static_cast<int32_t>(amount) > 0 && t_depth == 0) {
    ctx.r3 = scaled_amount(m, amount);
    VELRA_MONEY_LOG("sub_826CAAA8", "VELRA winnings x{} (add money): +{} -> +{}", m, amount,
                    static_cast<uint32_t>(ctx.r3));
  }
  body(ctx, base);
}

}  // namespace velra::native60::velra_money

using namespace velra::native60::velra_money;

PPC_FUNC(sub_8245E628) { Transfer(ctx, base, __imp__sub_8245E628); }
PPC_FUNC(sub_8244B348) { Roulette(ctx, base, __imp__sub_8244B348); }
PPC_FUNC(sub_824F19F0) { PayoutScreen(ctx, base, __imp__sub_824F19F0); }
PPC_FUNC(sub_82699980) { PoolPrize(ctx, base, __imp__sub_82699980); }
PPC_FUNC(sub_826CAAA8) { AddMoney(ctx, base, __imp__sub_826CAAA8); }
