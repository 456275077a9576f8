// The draw of a spin's outcome on the player's machine: which prize the spin
// pays (drawn by weight, then granted by its percentage or, for the
// jackpot-style prizes, by its odds over the machine's luck factor), the
// symbol each reel must stop on, and for a losing spin a combination that
// pays nothing, sometimes set up as a near miss on the third reel. The reel
// animation then runs each reel until its target stands in the window.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "minigames/casino_games/slot_machine.h"
#include "velra_pch.h"

namespace {

namespace cg = velra::game::casino_games;
using guest::load_f32;
using guest::load_u32;
using guest::load_u8;
using guest::r32;

constexpr uint32_t kJackpotOffset = 0x820BD90C;  // f32 added to luck x odds
constexpr uint32_t kLuckRanges = 0x82D6B050;     // nine {base, range} f32 pairs
constexpr uint32_t kLuckLowest = 0x82064494;
constexpr uint32_t kLuckHighest = 0x821CE4A4;
constexpr uint32_t kTimeSlotByte = 0x83989EA7;
constexpr int32_t kLuckPeriods = 15;

// The drawn prize is one of the first nine entries, 9 when none of them is
// reached.
constexpr uint32_t kWeightedEntries = 9;
constexpr int32_t kFallbackSymbol = 6;
constexpr uint32_t kAllowanceMax = 2;

uint32_t draw(PPCContext& ctx, uint8_t* base) {
  sub_8273FA10(ctx, base);
  return r32(ctx.r3);
}

float draw_float(PPCContext& ctx, uint8_t* base) {
  sub_8273F948(ctx, base);
  return static_cast<float>(ctx.f1);
}

bool is_symbol(uint32_t s) { return s < static_cast<uint32_t>(cg::kSlotSymbolCount); }

uint32_t outcome_list(const uint8_t* base, uint32_t machine) {
  return load_u32(base, cg::kSlotScripts + 4 * machine);
}

const cg::SlotOutcome& outcome_at(uint8_t* base, uint32_t list, uint32_t i) {
  return guest::at<cg::SlotOutcome>(base, list + cg::kSlotScriptEntrySize * i);
}

// Number of entries before the end entry of `machine`'s outcome list.
uint32_t outcome_count(uint8_t* base, uint32_t machine) {
  const uint32_t list = outcome_list(base, machine);
  uint32_t n = 0;
  while (n < cg::kSlotListLimit && outcome_at(base, list, n).kind != cg::kSlotScriptEnd) ++n;
  return n;
}

cg::SlotReel& reel(cg::SlotHall& hall, uint32_t j) { return hall.machines[hall.machine].reel[j]; }
void set_target(cg::SlotHall& hall, uint32_t j, uint32_t symbol) {
  reel(hall, j).symbol = static_cast<int8_t>(symbol);
}

uint32_t other_symbol(PPCContext& ctx, uint8_t* base, uint32_t hall, uint32_t x) {
  ctx.r3 = hall;
  ctx.r4 = x;
  sub_82457908(ctx, base);
  return r32(ctx.r3);
}

uint32_t keeping_symbol(PPCContext& ctx, uint8_t* base, uint32_t hall, uint32_t j, uint32_t s) {
  ctx.r3 = hall;
  ctx.r4 = j;
  ctx.r5 = s;
  sub_82457A88(ctx, base);
  return r32(ctx.r3);
}

// Sets the three targets of a winning entry; false for a kind that pays as
// no prize.
bool set_prize_targets(PPCContext& ctx, uint8_t* base, uint32_t address,
                       const cg::SlotOutcome& entry) {
  auto& hall = cg::slot_hall(base, address);
  const uint32_t a = entry.symbol_a, b = entry.symbol_b;
  switch (entry.kind.get()) {
    case cg::kSlotKindTriple:
      for (uint32_t j = 0; j < cg::kSlotReelCount; ++j) set_target(hall, j, a);
      return true;
    case cg::kSlotKindMix: {
      const uint32_t t0 = (draw(ctx, base) & 1) ? b : a;
      const uint32_t t1 = (draw(ctx, base) & 1) ? b : a;
      uint32_t t2;
      if (t0 == a && t1 == a)
        t2 = b;
      else if (t0 == b && t1 == b)
        t2 = a;
      else
        t2 = (draw(ctx, base) & 1) ? b : a;
      set_target(hall, 0, t0);
      set_target(hall, 1, t1);
      set_target(hall, 2, t2);
      return true;
    }
    case cg::kSlotKindEitherTriple: {
      hall.symbol_bit = draw(ctx, base) & 1;
      const uint32_t s = hall.symbol_bit != 0 ? b : a;
      for (uint32_t j = 0; j < cg::kSlotReelCount; ++j) set_target(hall, j, s);
      return true;
    }
    case cg::kSlotKindPair:
    case cg::kSlotKindEitherPair: {
      const uint32_t p = draw(ctx, base) % 3;
      uint32_t s = a;
      if (entry.kind == cg::kSlotKindEitherPair) {
        hall.symbol_bit = draw(ctx, base) & 1;
        s = hall.symbol_bit != 0 ? b : a;
      }
      const uint32_t odd = other_symbol(ctx, base, address, s);
      for (uint32_t j = 0; j < cg::kSlotReelCount; ++j) set_target(hall, j, j == p ? odd : s);
      return true;
    }
    case cg::kSlotKindSingle: {
      // Machine 2 always shows its symbol on the first reel.
      const uint32_t p = hall.machine == 2 ? 0 : draw(ctx, base) % 3;
      set_target(hall, p, a);
      for (uint32_t j = 0; j < cg::kSlotReelCount; ++j) {
        if (j != p) set_target(hall, j, keeping_symbol(ctx, base, address, j, a));
      }
      return true;
    }
    default: return false;
  }
}

}  // namespace

// Spin outcome, r3 = hall: the prize drawn by weight (+0x64), whether it is
// granted (+0xAA, 0xFF none), and the target symbol of each reel of the
// player's machine with the prize's payout value (+0x5C); a spin without a
// prize gets a losing combination. A machine number past the nine machines
// has no lists and no reels: its spin pays nothing and sets no reel.
PPC_FUNC_IMPL(__imp__sub_82457468) {
  const uint32_t address = r32(ctx.r3);
  auto& hall = cg::slot_hall(base, address);
  hall.outcome = cg::kNoOutcome;
  hall.near_miss = cg::kNearMissNone;
  if (hall.machine >= cg::kSlotMachineCount) return;
  ctx.r3 = address;
  sub_82457260(ctx, base);
  hall.drawn_prize = r32(ctx.r3);
  ctx.r3 = address;
  sub_82457308(ctx, base);
  bool composed = false;
  if (hall.outcome != cg::kNoOutcome) {
    const uint32_t list = outcome_list(base, hall.machine);
    uint32_t i = 0;
    while (i < hall.outcome && i < cg::kSlotListLimit &&
           outcome_at(base, list, i).kind != cg::kSlotScriptEnd)
      ++i;
    const auto& entry = outcome_at(base, list, i);
    hall.win_multiplier = entry.payout.get();
    composed = set_prize_targets(ctx, base, address, entry);
  }
  if (!composed) {
    ctx.r3 = address;
    sub_82457D68(ctx, base);
  }
}

// Weighted prize draw, r3 = hall: a raw draw modulo the total weight of the
// machine's list picks the first of its first nine entries whose running
// sum passes it; r3 = that index, 9 when none does. A list without weight
// (empty, or every weight 0) has nothing to draw from: the draw is still
// taken and r3 names the list's end entry, which is never granted.
PPC_FUNC_IMPL(__imp__sub_82457260) {
  const auto& hall = cg::slot_hall(base, r32(ctx.r3));
  const uint32_t machine = hall.machine;
  std::vector<uint32_t> sums;
  uint32_t total = 0;
  if (machine < cg::kSlotMachineCount) {
    const uint32_t list = load_u32(base, cg::kSlotWeights + 4 * machine);
    for (uint32_t i = 0; i < cg::kSlotListLimit; ++i) {
      const auto& w = guest::at<cg::SlotWeight>(base, list + 8 * i);
      if (w.weight == cg::kSlotWeightEnd) break;
      total += w.weight;
      sums.push_back(total);
    }
  }
  const uint32_t r = draw(ctx, base);
  if (total == 0) {
    ctx.r3 = machine < cg::kSlotMachineCount
                 ? std::max<uint32_t>(outcome_count(base, machine), kWeightedEntries)
                 : kWeightedEntries;
    return;
  }
  const uint32_t pick = r % total;
  uint32_t i = 0;
  while (i < kWeightedEntries && i < sums.size() &&
         static_cast<int32_t>(sums[i]) <= static_cast<int32_t>(pick))
    ++i;
  ctx.r3 = i < sums.size() ? i : kWeightedEntries;
}

// Prize grant, r3 = hall: entry +0x64 of the machine's lists is granted by
// its percentage, or with percent 0 by one chance in n with n its odds base
// over (payout below 1) or times (else) the machine's luck factor; a grant
// stores the index in +0xAA. An index past the list's end grants nothing.
PPC_FUNC_IMPL(__imp__sub_82457308) {
  auto& hall = cg::slot_hall(base, r32(ctx.r3));
  const uint32_t machine = hall.machine;
  if (machine >= cg::kSlotMachineCount) return;
  const uint32_t index = hall.drawn_prize;
  const uint32_t list = outcome_list(base, machine);
  for (uint32_t i = 0; i < index; ++i) {
    if (i >= cg::kSlotListLimit || outcome_at(base, list, i).kind == cg::kSlotScriptEnd) return;
  }
  const auto& entry = outcome_at(base, list, index);
  if (entry.kind == cg::kSlotScriptEnd) return;
  const auto& weight =
      guest::at<cg::SlotWeight>(base, load_u32(base, cg::kSlotWeights + 4 * machine) + 8 * index);
  bool granted;
  if (const int32_t percent = weight.percent; percent != 0) {
    granted = percent > static_cast<int32_t>((draw(ctx, base) & 0x7FFFFFFF) % 100);
  } else {
    const auto odds = static_cast<float>(entry.odds_base.get());
    const float luck = hall.luck[machine];
    const float f =
        entry.payout < 1 ? odds / luck : guest::fma(luck, odds, load_f32(base, kJackpotOffset));
    const int32_t n = guest::to_s32(f);
    granted = n >= 1 && draw(ctx, base) % static_cast<uint32_t>(n) == 0;
  }
  if (granted) hall.outcome = static_cast<uint8_t>(index);
}

// Other symbol, r3 = hall, r4 = symbol x: r3 = a random symbol other than x
// that no one-symbol (kind 123) prize of the machine uses, 6 when none is
// left.
PPC_FUNC_IMPL(__imp__sub_82457908) {
  const auto& hall = cg::slot_hall(base, r32(ctx.r3));
  const uint32_t x = r32(ctx.r4);
  std::array<bool, cg::kSlotSymbolCount> allowed{};
  allowed.fill(true);
  if (is_symbol(x)) allowed[x] = false;
  if (hall.machine < cg::kSlotMachineCount) {
    const uint32_t list = outcome_list(base, hall.machine);
    for (uint32_t i = 0; i < cg::kSlotListLimit; ++i) {
      const auto& entry = outcome_at(base, list, i);
      if (entry.kind == cg::kSlotScriptEnd) break;
      if (entry.kind == cg::kSlotKindSingle && is_symbol(entry.symbol_a))
        allowed[entry.symbol_a] = false;
    }
  }
  std::array<uint32_t, cg::kSlotSymbolCount> listed{};
  uint32_t count = 0;
  for (uint32_t s = 0; s < listed.size(); ++s)
    if (allowed[s]) listed[count++] = s;
  ctx.r3 = count == 0 ? kFallbackSymbol : listed[draw(ctx, base) % count];
}

// Losing combination, r3 = hall: a near-miss mode one time in four, then
// targets that show no symbol more often than the machine's prizes allow (a
// triple symbol at most twice, a one-symbol prize's symbol never, a pair's
// symbol once). In a near miss the first two reels show a triple symbol and
// the third stops next to a place of it on its strip.
PPC_FUNC_IMPL(__imp__sub_82457D68) {
  auto& hall = cg::slot_hall(base, r32(ctx.r3));
  const uint32_t machine = hall.machine;
  if (machine >= cg::kSlotMachineCount) return;
  hall.near_miss = cg::kNearMissNone;
  if ((draw(ctx, base) & 3) == 0)
    hall.near_miss = (draw(ctx, base) & 1) == 0 ? cg::kNearMissBefore : cg::kNearMissAfter;

  std::array<uint32_t, cg::kSlotSymbolCount> allowance{};
  allowance.fill(kAllowanceMax);
  const auto set = [&](uint32_t s, uint32_t value) {
    if (is_symbol(s)) allowance[s] = value;
  };
  const auto lower = [&](uint32_t s) {
    if (is_symbol(s) && allowance[s] != 0) allowance[s] = 1;
  };
  std::vector<uint32_t> triples;
  const uint32_t list = outcome_list(base, machine);
  for (uint32_t i = 0; i < cg::kSlotListLimit; ++i) {
    const auto& entry = outcome_at(base, list, i);
    const uint32_t a = entry.symbol_a, b = entry.symbol_b;
    switch (entry.kind.get()) {
      case cg::kSlotScriptEnd: i = cg::kSlotListLimit; break;
      case cg::kSlotKindTriple: triples.push_back(a); break;
      case cg::kSlotKindSingle: set(a, 0); break;
      case cg::kSlotKindPair: lower(a); break;
      case cg::kSlotKindMix:
        switch (draw(ctx, base) % 3) {
          case 1: set(a, 0); break;
          case 2: set(b, 0); break;
          default:
            lower(a);
            lower(b);
            break;
        }
        break;
      case cg::kSlotKindEitherPair:
        lower(a);
        lower(b);
        break;
      default: break;
    }
  }
  const auto allows = [&](uint32_t s) { return is_symbol(s) ? allowance[s] : 0u; };

  if (hall.near_miss != cg::kNearMissNone) {
    // The start draw is taken even without a triple symbol to start from.
    const uint32_t r = draw(ctx, base);
    const auto n = static_cast<uint32_t>(triples.size());
    const uint32_t* match = nullptr;
    for (uint32_t i = 0; i < n && match == nullptr; ++i) {
      const uint32_t& c = triples[(r % n + i) % n];
      if (allows(c) > 1) match = &c;
    }
    if (match != nullptr) {
      const uint32_t c = *match;
      set_target(hall, 0, c);
      set_target(hall, 1, c);
      const uint32_t strip = cg::slot_strip_row(base, machine, 2);
      const uint32_t start = draw(ctx, base) % cg::kSlotStops;
      const uint32_t step = hall.near_miss == cg::kNearMissAfter ? 1 : cg::kSlotStops - 1;
      for (uint32_t i = 0; i < cg::kSlotStops; ++i) {
        const uint32_t at = (start + i) % cg::kSlotStops;
        if (load_u8(base, strip + at) != c) continue;
        const uint32_t next = (at + step) % cg::kSlotStops;
        const uint32_t shown = load_u8(base, strip + next);
        if (shown == c || allows(shown) == 0) continue;
        reel(hall, 2).near_stop = next;
        set_target(hall, 2, shown);
        return;
      }
    }
  }

  for (uint32_t j = 0; j < cg::kSlotReelCount; ++j) {
    uint32_t s = draw(ctx, base) % cg::kSlotSymbolCount;
    for (int32_t tries = 1; allowance[s] == 0 && tries < cg::kSlotSymbolCount; ++tries)
      s = (s + 1) % cg::kSlotSymbolCount;
    if (allowance[s] != 0) --allowance[s];
    set_target(hall, j, s);
  }
}

// Luck factors, r3 = hall: rolled again when the period of the day (the
// time-slot byte / 4 + 1) changed since the last roll, lies outside 0-14, or
// a factor left its bounds; each factor is base + range x a random float.
PPC_FUNC_IMPL(__imp__sub_824569D0) {
  auto& hall = cg::slot_hall(base, r32(ctx.r3));
  const int32_t period = static_cast<int8_t>(load_u8(base, kTimeSlotByte)) / 4 + 1;
  bool reroll = period < 0 || period >= kLuckPeriods || hall.luck_period != period;
  const float lowest = load_f32(base, kLuckLowest), highest = load_f32(base, kLuckHighest);
  for (uint32_t i = 0; i < cg::kSlotMachineCount; ++i) {
    const float f = hall.luck[i];
    if (f < lowest || f > highest) reroll = true;
  }
  hall.luck_period = period;
  if (!reroll) return;
  for (uint32_t i = 0; i < cg::kSlotMachineCount; ++i) {
    const float lo = load_f32(base, kLuckRanges + 8 * i);
    const float range = load_f32(base, kLuckRanges + 8 * i + 4);
    hall.luck[i] = guest::fma(range, draw_float(ctx, base), lo);
  }
}
