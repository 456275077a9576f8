// The vacation's clock of time slots (four a day, counter at GameStateBlock
// +12559, -1 before the first slot): the vacation start that winds it back,
// and the advance by one slot with everything that hangs on it: the reached
// flags of the slot table, the daily variation picks and the mood, the timed
// items, the shop stock, the deliveries, the slot's relation changes and,
// from slot 56 on, the decay of each girl's level towards her base.
#include "core/items/items.h"
#include "ppc/records/game_state_block.h"
#include "vacation/vacation_records/vacation_scene_state.h"
#include "velra_pch.h"

using namespace velra::game;
using records::GameStateBlock;
using records::GirlProfile;
using records::kGirlCount;

namespace {

constexpr uint32_t kSlotTable = 0x82AB070C;  // nine entries {id, s8 slot, screen, -}
constexpr uint32_t kDayTiming = 0x82E2DD10;  // +116..+128 picks, +200 time of day
constexpr uint32_t kPickDivisors[4] = {2, 2, 2, 1};
constexpr uint32_t kMenuInputUser = 0x82E2D948;  // u8: pad slot of the controlling player
constexpr uint32_t kBaseLevels = 0x82194A44;     // nine base levels
constexpr uint32_t kSlotWords[2] = {0x83974EF8, 0x83974EFC};
constexpr uint16_t kMostCount = 32766;
constexpr int32_t kDecayFrom = 56;  // from this slot on levels decay and no play time is kept
constexpr uint32_t kListedIds = 50;
constexpr uint8_t kSlotFlag = 0x10;  // profile +275: set during a slot, cleared at its end

GameStateBlock& state(uint8_t* base) { return records::game_state(base); }

// Remainder with the sign of the counter, as the slot of the day is read.
int32_t slot_of_day(int32_t counter) { return counter % 4; }

uint32_t draw(PPCContext& ctx, uint8_t* base) {
  sub_8273FA10(ctx, base);
  return guest::r32(ctx.r3);
}

void bump(guest::be<uint16_t>& counter) {
  if (counter.get() <= kMostCount - 1) counter = static_cast<uint16_t>(counter.get() + 1);
}

void refresh_shops(PPCContext& ctx, uint8_t* base) {
  for (uint32_t shop = 0; shop < 4; ++shop) {
    ctx.r3 = shop;
    sub_82506938(ctx, base);
  }
}

void change_relation(PPCContext& ctx, uint8_t* base, int32_t amount, uint32_t a, uint32_t b) {
  ctx.r3 = guest::sign_extend(amount);
  ctx.r4 = a;
  ctx.r5 = b;
  sub_826BA120(ctx, base);
}

// The current girl's item ids that ran out at the last countdown (the
// expired-item table, ended by 0x0000FFFF) become her id list: at most 50
// ids and the end mark.
void list_expired(uint8_t* base, uint32_t girl) {
  auto& list = state(base).received_items[girl];
  uint32_t k = 0;
  for (; k < kListedIds; ++k) {
    const uint32_t id = guest::load_u32(base, items::kExpiredItems + 4 * k);
    if (id == items::kEmptyId) break;
    list[k] = static_cast<uint16_t>(id);
  }
  list[k] = items::kEmptyId;
}

}  // namespace

// Vacation start: counts the vacation (in the block and for the current
// girl), renews the nine girls' records, winds the clock back to -1 and
// records the current girl; the place-visit flags and +12591..+12599 clear.
PPC_FUNC_IMPL(__imp__sub_826CB660) {
  GameStateBlock& s = state(base);
  bump(s.repeat_count);
  const uint32_t girl = items::current_girl(base);
  if (girl < kGirlCount) bump(records::girl_profile(base, girl).own_wish);
  sub_826B90E0(ctx, base);
  s.time_slot = -1;
  s.time_slot2 = 0xFF;
  s.kept_girl = static_cast<uint8_t>(girl);
  s.word12584 = 0;
  s.byte12588 = 0;
  for (uint8_t& b : s.bytes12591) b = 0;
}

// Time-slot advance: r3 = non-zero to commit the play time at the end, r4
// unused, r5 = non-zero to count the timed items down, r6 = non-zero to let
// the current girl part from her partner first; r3 = the new counter.
// The current girl's partner memory and id list exist only for girls 0 to 8:
// with no girl current (254, 255) both are left alone.
PPC_FUNC_IMPL(__imp__sub_826CB1A0) {
  const bool commit = guest::r32(ctx.r3) != 0;
  const bool count_down = guest::r32(ctx.r5) != 0;
  const bool part = guest::r32(ctx.r6) != 0;
  GameStateBlock& s = state(base);
  const uint32_t c = items::current_girl(base);
  const bool is_girl = c < kGirlCount;

  if (is_girl) {
    sub_826CA900(ctx, base);
    s.greeting_girl[c] = static_cast<uint8_t>(ctx.r3);
  }
  const int32_t v = s.time_slot;
  for (uint32_t k = 0; k < kGirlCount; ++k) {
    if (v == -1) {
      s.event_done[k] = 0;
    } else if (static_cast<int8_t>(guest::load_u8(base, kSlotTable + 4 * k + 1)) <= v) {
      s.event_done[k] = 1;
    }
  }
  if (part) sub_826B9E80(ctx, base);
  sub_826BB6E8(ctx, base);
  s.time_slot2 = static_cast<uint8_t>(v);
  s.time_slot = static_cast<int8_t>(v + 1);
  const int32_t now = s.time_slot;

  if (slot_of_day(v) == 3) {
    for (uint32_t j = 0; j < 4; ++j)
      guest::store_u32(base, kDayTiming + 116 + 4 * j, draw(ctx, base) % kPickDivisors[j]);
    ctx.r3 = guest::load_u8(base, kMenuInputUser);
    sub_826CC930(ctx, base);
  }
  const int32_t day_slot = slot_of_day(now);
  guest::store_u32(base, kDayTiming + 200, static_cast<uint32_t>(day_slot));

  if (count_down) {
    ctx.r3 = c;
    sub_825042C8(ctx, base);
  }
  if (is_girl) list_expired(base, c);

  if (day_slot != 3) refresh_shops(ctx, base);
  if (day_slot == 0) {
    if (now == 0) refresh_shops(ctx, base);
    auto& mood = vacation::scene_state(base).ambient;
    uint32_t n = (draw(ctx, base) & 0x7FFFFFFF) % 3;
    if (n >= mood.get()) ++n;
    mood = n;
  } else if (day_slot == 3) {
    sub_826BA468(ctx, base);
  }
  ctx.r3 = guest::sign_extend(now);
  sub_826CBA00(ctx, base);
  sub_826B9290(ctx, base);

  uint32_t p = records::kNoGirl;
  if (is_girl && records::girl_profile(base, c).partner < kGirlCount)
    p = records::girl_profile(base, c).partner;
  if (day_slot != 0) {
    if (day_slot == 3 && c != 1)
      change_relation(ctx, base, static_cast<int32_t>((draw(ctx, base) & 0x7FFFFFFF) % 31) - 20, 1,
                      c);
    if (c != 0 && p != 0 && (records::girl_profile(base, 0).flags & kSlotFlag) == 0)
      change_relation(ctx, base, -5, 0, c);
  }

  for (uint32_t g = 0; g < kGirlCount; ++g) records::girl_profile(base, g).flags &= ~kSlotFlag;
  for (uint32_t word : kSlotWords) guest::store_u32(base, word, 0);
  sub_826CC1C8(ctx, base);

  if (now >= kDecayFrom) {
    for (uint32_t g = 0; g < kGirlCount; ++g) {
      GirlProfile& r = records::girl_profile(base, g);
      const uint32_t a = guest::load_u8(base, kBaseLevels + g);
      if (a < r.level) r.level = static_cast<uint8_t>((a + r.level) / 2);
    }
  } else if (now >= 1 && commit) {
    ctx.r3 = guest::sign_extend(-1);
    ctx.r4 = c;
    sub_826E4650(ctx, base);
  }
  s.time_slot2 = static_cast<uint8_t>(s.time_slot);
  ctx.r3 = guest::sign_extend(s.time_slot);
}
