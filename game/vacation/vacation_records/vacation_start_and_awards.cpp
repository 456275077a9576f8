// The start of a vacation with the girl the player chose, the drawing of her
// two appointments, and the award check that compares the girls' collections
// with the award set of the game state and unlocks the matching achievements.
// Runs on the main thread (screen script of the vacation start).
#include "core/items/items.h"
#include "ppc/records/game_state_block.h"
#include "vacation/vacation_records/local_date_stamp.h"
#include "velra_pch.h"

using namespace velra::game;
using records::GameStateBlock;
using records::kGirlCount;

namespace {

using guest::r32;
using guest::sign_extend;

constexpr uint32_t kSecondStartItems = 0x82AB064C;  // {u16 item (0xFFFF none), u16 kind}
constexpr uint32_t kCollectionSeeds = 0x82B49344;   // u16 item id per girl
constexpr uint32_t kAppointmentLists = 0x82AB0760;  // {u32 count, u32 value bytes}
constexpr uint32_t kFirstAwards = 0x821946E8;       // first achievement id of a girl's group
constexpr uint32_t kStartFileTime = 0x83975898;
constexpr uint32_t kCastUsers = 0x83426228;
constexpr uint32_t kUserRecords = 0x83C14528;  // 120 bytes per user
constexpr uint32_t kUserRecordSize = 120;
constexpr uint32_t kMaxAppointments = 2;  // the block holds two records
constexpr uint16_t kGirl5Extra = 625;
constexpr int16_t kKindItemType = 16;  // items whose entry takes the kind byte
constexpr uint32_t kAwardIdBase = 8;   // award bit n stands for achievement n + 8
constexpr uint32_t kAwardBits = 46;
constexpr uint32_t kCollectionAward = 53;

GameStateBlock& state(uint8_t* base) { return records::game_state(base); }

int32_t give_item(PPCContext& ctx, uint8_t* base, uint32_t item, uint32_t girl) {
  ctx.r3 = item;
  ctx.r4 = girl;
  sub_826CB768(ctx, base);
  return static_cast<int32_t>(r32(ctx.r3));
}

// Sets the kind byte of entry `index` of the girl's list when it holds an
// item of the kind-taking type.
void set_kind(uint8_t* base, uint32_t girl, int32_t index, uint16_t kind) {
  if (index < 0 || index >= static_cast<int32_t>(items::kListEntries)) return;
  items::ItemEntry& e = items::entry(base, girl, static_cast<uint32_t>(index));
  if (items::is_empty(e)) return;
  if (items::definition(base, e.id.get()).type.get() == kKindItemType)
    e.state = static_cast<uint8_t>(kind);
}

// The full set-up of girl i on the first vacation: an empty list, the two
// starting items and the collection seed.
void first_setup(PPCContext& ctx, uint8_t* base, uint32_t i) {
  ctx.r3 = i;
  sub_825036D0(ctx, base);
  const int32_t first =
      give_item(ctx, base, guest::load_u32(base, items::kDefaultOutfits + 4 * i) & 0xFFFF, i);
  if (first >= 0) {
    ctx.r3 = sign_extend(first);
    ctx.r4 = i;
    sub_82503940(ctx, base);
  }
  const uint16_t second = guest::load_u16(base, kSecondStartItems + 4 * i);
  if (second != items::kEmptyId) {
    const int32_t index = give_item(ctx, base, second, i);
    set_kind(base, i, index, guest::load_u16(base, kSecondStartItems + 4 * i + 2));
  }
  if (i == 5) give_item(ctx, base, kGirl5Extra, i);
  const uint32_t seed = guest::load_u16(base, kCollectionSeeds + 2 * i);
  state(base).profiles[i].type17_bits =
      (seed >= 628 && seed <= 690) ? uint64_t{1} << (seed - 628) : uint64_t{1};
}

// A later vacation: the chosen girl's second starting item gets its kind
// byte back.
void repeat_setup(PPCContext& ctx, uint8_t* base, uint32_t g) {
  const uint16_t item = guest::load_u16(base, kSecondStartItems + 4 * g);
  const uint16_t kind = guest::load_u16(base, kSecondStartItems + 4 * g + 2);
  if (item == items::kEmptyId) return;
  int32_t index = -1;
  if (kind == 0) {
    for (uint32_t k = 0; k < items::kListEntries && index < 0; ++k) {
      const items::ItemEntry& e = items::entry(base, g, k);
      if (e.id.get() == item && e.state < 7) index = static_cast<int32_t>(k);
    }
  } else {
    ctx.r3 = g;
    ctx.r4 = item;
    sub_826BBFE0(ctx, base);
    index = static_cast<int32_t>(r32(ctx.r3));
  }
  set_kind(base, g, index, kind);
}

// The start date: the system time as a file time (kept at 0x83975898), then
// its local calendar date as six bytes.
void record_start(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kStartFileTime;
  sub_82781F18(ctx, base);
  vacation::store_local_date(ctx, base, kStartFileTime,
                             records::state_field(offsetof(GameStateBlock, start_time)));
}

bool award_set(uint8_t* base, uint32_t bit) {
  return (state(base).award_set[bit / 8] >> (bit % 8)) & 1;
}

}  // namespace

// Starts a vacation with girl r3 (254 and 255 go to the code byte as they
// are). Without a girl 0 to 8 the appointment draw and the chosen girl's
// repeat set-up are skipped: both index per-girl tables.
PPC_FUNC_IMPL(__imp__sub_826CAC10) {
  const uint32_t girl = r32(ctx.r3) & 0xFF;
  GameStateBlock& s = state(base);
  s.girl_code = (girl == 254 || girl == 255)
                    ? static_cast<uint8_t>(girl)
                    : guest::load_u8(base, items::kModelVariants + (girl < kGirlCount ? girl : 0));
  for (uint8_t& b : s.greeting_girl) b = records::kNoGirl;
  for (auto& list : s.received_items)
    for (auto& id : list) id = items::kEmptyId;
  s.time_slot = -1;
  s.time_slot2 = 255;
  if (girl < kGirlCount) {
    ctx.r3 = girl;
    sub_826CC5D8(ctx, base);
  }
  s.visit_counters[0] = 0;
  s.visit_counters[1] = 0;
  s.visit_counters[2] = 0;
  sub_82505480(ctx, base);
  ctx.r3 = girl;
  sub_826BC0D0(ctx, base);
  const bool repeat = s.repeat_count.get() != 0;
  if (!repeat) {
    for (uint32_t i = 0; i < kGirlCount; ++i) first_setup(ctx, base, i);
  } else if (girl < kGirlCount) {
    repeat_setup(ctx, base, girl);
  }
  ctx.r3 = 1;
  ctx.r4 = sign_extend(-1);
  ctx.r5 = 1;
  ctx.r6 = 0;
  sub_826CB1A0(ctx, base);
  ctx.r3 = girl;
  ctx.r4 = 0;
  sub_826CB020(ctx, base);
  if (repeat && s.kept_girl < kGirlCount) {
    for (uint32_t i = 0; i < kGirlCount; ++i) {
      const uint32_t kept = s.kept_girl;
      if (i == items::current_girl(base) && i != kept) {
        ctx.r3 = records::profile_field_address(22, i);
        sub_826EDCD0(ctx, base);
      } else {
        s.profiles[i].received_count = 0;
      }
    }
  }
  record_start(ctx, base);
}

// Draws the appointments of girl r3: one record per value of her list, at
// most the two the block holds, on a random day 1 to 13, in the second part
// of the day for value 1.
PPC_FUNC_IMPL(__imp__sub_826CC5D8) {
  const uint32_t girl = r32(ctx.r3) & 0xFF;
  GameStateBlock& s = state(base);
  guest::fill_guest(base, records::state_field(offsetof(GameStateBlock, appointments)), 0, 12);
  if (girl >= kGirlCount) return;
  const uint32_t count = guest::load_u32(base, kAppointmentLists + 8 * girl);
  const uint32_t values = guest::load_u32(base, kAppointmentLists + 8 * girl + 4);
  for (uint32_t k = 0; k < count && k < kMaxAppointments; ++k) {
    const uint8_t v = guest::load_u8(base, values + k);
    sub_8273FA10(ctx, base);
    const uint32_t r = r32(ctx.r3) & 0x7FFFFFFF;
    s.appointments[k].done = 0;
    s.appointments[k].slot = static_cast<uint8_t>(4 * (1 + r % 13) + (v == 1 ? 1 : 0));
    s.appointments[k].value = v;
  }
}

// Award check for the user of cast slot r3: reads the unlocked achievements
// into the award set, then unlocks the current girl's collection awards that
// are still missing and writes them out. Without a current girl there is no
// group to check.
PPC_FUNC_IMPL(__imp__sub_826CC930) {
  const uint32_t user = guest::load_u32(base, kCastUsers + 4 * (r32(ctx.r3)));
  const uint32_t record = kUserRecords + kUserRecordSize * user;
  const uint32_t status = guest::load_u32(base, record + 32);
  if (status == 0 || status == 3) return;
  GameStateBlock& s = state(base);
  if (status == 2 && guest::load_u32(base, record + 116) != 0) {
    const uint32_t list = guest::load_u32(base, record + 40);
    const uint32_t count = guest::load_u32(base, record + 112);
    for (uint32_t n = 0; n < kAwardBits; ++n) {
      for (uint32_t j = 0; j < count; ++j) {
        const uint32_t entry = list + 36 * j;
        if (guest::load_u32(base, entry) == n + kAwardIdBase &&
            (guest::load_u32(base, entry + 32) & 0x300) != 0) {
          s.award_set[n / 8] |= static_cast<uint8_t>(1u << (n % 8));
          break;
        }
      }
    }
  }
  const uint32_t current = items::current_girl(base);
  if (current >= kGirlCount) return;
  bool own = false;
  uint32_t others = 0;
  for (uint32_t i = 0; i < kGirlCount; ++i) {
    ctx.r3 = current;
    ctx.r4 = i;
    sub_82507C38(ctx, base);
    if (r32(ctx.r3) == 0) continue;
    if (i == current)
      own = true;
    else
      ++others;
  }
  bool unlocked = false;
  auto unlock = [&](uint32_t id) {
    if (id < kAwardIdBase || id - kAwardIdBase >= kAwardBits) return;
    if (award_set(base, id - kAwardIdBase)) return;
    ctx.r3 = user;
    ctx.r4 = id;
    sub_8252C1E0(ctx, base);
    unlocked = true;
  };
  const uint32_t first = guest::load_u32(base, kFirstAwards + 4 * current);
  if (own) unlock(first);
  if (others > 1) unlock(first + 1);
  if (others > 3) unlock(first + 2);
  if (others > 5) unlock(first + 3);
  if (others == 8) unlock(first + 4);
  if (own && others == 8 && !award_set(base, kCollectionAward - kAwardIdBase)) {
    sub_82507D08(ctx, base);
    if (r32(ctx.r3) != 0) unlock(kCollectionAward);
  }
  if (unlocked) {
    ctx.r3 = record;
    sub_8252B8B0(ctx, base);
  }
}
