// What happened to the girls other than the current girl during a time slot:
// pending deliveries are handed over, the items they decided to use are used,
// every girl's place adds points to her active type-2 item, the mood
// counters run down, the casino state is reset before the evening and the
// night rules apply. Also the placement of an item into a full item list by
// discarding an old entry.
#include <algorithm>

#include "vacation/vacation_menus/day_parts.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

constexpr uint32_t kPlacePoints = 0x82194A50;   // 14 x 4 signed bytes: place, part of the day
constexpr uint32_t kColourRules = 0x82194AAC;   // 4 x {u16 item, u8 girl, u8 n, u32 weights}
constexpr uint32_t kColourValues = 0x823E6DBC;  // by drawn weight index
constexpr uint32_t kCasino = 0x82E22540;
constexpr uint32_t kCasinoTables = 0x83A8DAD8, kSlotMachines = 0x83A8D558;
constexpr guest::Global<be<uint32_t>> kSlotSettled{0x8398411C};
constexpr uint32_t kItemPoints = 256;  // three {u16 item, u8 points, u8} in the profile
constexpr uint8_t kGiftBit = 0x20;
constexpr uint32_t kColourClass = 16;
constexpr uint32_t kNightPlace = 11;

bool is_girl(uint32_t g) { return g < kGirls; }

uint32_t low_part(uint8_t* base) { return static_cast<uint8_t>(items::kTimeSlot(base)) & 3; }

records::ItemPoints& item_points(uint8_t* base, uint32_t g, uint32_t k) {
  return guest::at<records::ItemPoints>(base, profile_address(g) + kItemPoints + 4 * k);
}

int8_t& mood_counter(uint8_t* base, uint32_t g) {
  return reinterpret_cast<int8_t&>(profile(base, g).byte272);
}

uint8_t saturating_add(uint32_t v, uint32_t gain) {
  return static_cast<uint8_t>(std::min(v + gain, 255u));
}

// The item action of entry a of girl g's list (sub_82503940): -1 when it
// did not apply.
int32_t use_entry(PPCContext& ctx, uint8_t* base, int32_t a, uint32_t g) {
  ctx.r3 = static_cast<uint32_t>(a);
  ctx.r4 = g;
  sub_82503940(ctx, base);
  return static_cast<int32_t>(guest::r32(ctx.r3));
}

uint32_t used_entries(PPCContext& ctx, uint8_t* base, uint32_t g) {
  ctx.r3 = g;
  sub_82504118(ctx, base);
  return guest::r32(ctx.r3);
}

uint32_t add_to_list(PPCContext& ctx, uint8_t* base, uint32_t item, uint32_t g) {
  ctx.r3 = item;
  ctx.r4 = g;
  sub_82503728(ctx, base);
  return guest::r32(ctx.r3);
}

uint32_t class_of(uint8_t* base, const items::ItemEntry& e) {
  const uint32_t definition = e.definition.get();
  return definition == 0 ? 0 : guest::load_u16(base, definition);
}

void reset_casino(PPCContext& ctx, uint8_t* base) {
  guest::store_u32(base, kCasino + 12, 0);
  for (uint32_t i = 0; i < kGirls; ++i) {
    guest::store_u32(base, kCasino + 44 + 4 * i, 4);
    guest::store_u32(base, kCasino + 80 + 4 * i, 0);
  }
  guest::store_u32(base, kCasino + 116, 4);
  guest::store_u32(base, kCasino + 120, 4);
  for (uint32_t offset = 24; offset <= 36; offset += 4) guest::store_u32(base, kCasino + offset, 0);
  ctx.r3 = kCasinoTables;
  sub_82440FC0(ctx, base);
  ctx.r3 = kCasino;
  sub_82441B58(ctx, base);
  ctx.r3 = kCasino + 44;
  ctx.r4 = kCasino + 80;
  sub_826EDB58(ctx, base);
  ctx.r3 = kSlotMachines;
  sub_824569D0(ctx, base);
}

}  // namespace

// The per-slot update of the girls (see above), once per time slot.
PPC_FUNC_IMPL(__imp__sub_826BB6E8) {
  for (uint32_t g = 0; g < kGirls; ++g) {
    if (g == current_girl(ctx, base)) continue;
    GirlProfile& r = profile(base, g);
    const uint32_t item = r.word244.get();
    if (item < kItemIds) {
      r.word244 = 0xFFFF;
      ctx.r3 = g;
      ctx.r4 = item;
      ctx.r5 = r.word246.get();
      sub_826BA950(ctx, base);
    }
    r.flags &= ~kGiftBit;
  }
  const bool night = low_part(base) == 3;
  if (night) {
    sub_826BB5E0(ctx, base);
    sub_826BBAF8(ctx, base);
    sub_826BBD80(ctx, base);
    sub_826B9D00(ctx, base);
  }
  if (low_part(base) == 2) reset_casino(ctx, base);
  sub_826BAF28(ctx, base);
  sub_826BB0E8(ctx, base);
  for (uint32_t g = 0; g < kGirls; ++g) {
    GirlProfile& r = profile(base, g);
    if (r.byte273 == 1 || r.byte273 == 2) r.byte273 = 0;
    int8_t& counter = mood_counter(base, g);
    if (counter > 0) {
      if (--counter == 0) r.byte273 = 1;
    } else if (counter < 0) {
      if (++counter == 0) r.byte273 = 2;
    }
  }
  kSlotSettled(base) = 1;
  for (uint32_t g = 0; g < kGirls; ++g) {
    GirlProfile& r = profile(base, g);
    r.flags &= ~kGiftBit;
    if (!night) continue;
    if (g != current_girl(ctx, base) && (g == 2 || g == 4)) mood_counter(base, g) = -4;
    r.alt_outfit = 0;
  }
}

// Carries out the item actions the girls other than the current girl
// decided on. Classes 2, 5, 7, 8 and 13 act (7 and 8 set the mood counter,
// 13 the class-13 value) and clear the decision; other classes keep it. An
// action below -1 (a stray byte of a loaded save) is no action either.
PPC_FUNC_IMPL(__imp__sub_826BAF28) {
  for (uint32_t g = 0; g < kGirls; ++g) {
    if (g == current_girl(ctx, base)) continue;
    GirlProfile& r = profile(base, g);
    const int32_t a = static_cast<int8_t>(r.item_slot);
    if (a < 0) continue;
    if (static_cast<uint32_t>(a) >= used_entries(ctx, base, g)) continue;
    const items::ItemEntry& e = items::entry(base, g, static_cast<uint32_t>(a));
    // The action may remove the entry: its definition is taken first.
    const uint32_t definition = e.definition.get();
    const uint32_t kind = class_of(base, e);
    switch (kind) {
      case 2:
      case 5: use_entry(ctx, base, a, g); break;
      case 7:
      case 8:
        if (use_entry(ctx, base, a, g) != -1) mood_counter(base, g) = kind == 7 ? 2 : -2;
        break;
      case 13:
        if (use_entry(ctx, base, a, g) != -1) r.byte274 = guest::load_u8(base, definition + 3);
        break;
      default: continue;
    }
    r.item_slot = 0xFF;
  }
}

// Adds each girl's place points of this slot to her active type-2 item and
// to her total. Places 8 and 9 never count; place 11 only for the current
// girl and her partner. A good mood doubles the points, a bad one takes them.
PPC_FUNC_IMPL(__imp__sub_826BB0E8) {
  const uint32_t c = current_girl(ctx, base);
  uint32_t pc = kNoGirl;
  if (is_girl(c) && is_girl(profile(base, c).partner)) pc = profile(base, c).partner;
  for (uint32_t g = 0; g < kGirls; ++g) {
    GirlProfile& r = profile(base, g);
    const uint32_t p = r.location;
    if (p > 13 || p == 8 || p == 9) continue;
    if (p == kNightPlace && g != c && g != pc) continue;
    const int32_t u =
        static_cast<int8_t>(guest::load_u8(base, kPlacePoints + 4 * p + low_part(base)));
    if (u <= 0) continue;
    const int32_t mood = mood_counter(base, g);
    const uint32_t gain = static_cast<uint32_t>(mood > 0 ? 2 * u : mood < 0 ? 0 : u);
    if (gain == 0) continue;
    ctx.r3 = g;
    sub_82504A78(ctx, base);
    const uint16_t w = static_cast<uint16_t>(guest::r32(ctx.r3) & 0xFFFF);
    if (item_points(base, g, 0).item.get() != w) {
      item_points(base, g, 2) = item_points(base, g, 1);
      item_points(base, g, 1) = item_points(base, g, 0);
      item_points(base, g, 0).item = w;
      item_points(base, g, 0).points = 0;
    }
    item_points(base, g, 0).points = saturating_add(item_points(base, g, 0).points, gain);
    r.byte254 = saturating_add(r.byte254, gain);
  }
}

// Night item colours: for each of the image's four rules, the rule's girl
// (not the current girl) gets the rule's item into her list if she can, and
// a colour-class item takes a colour drawn with the rule's weights.
PPC_FUNC_IMPL(__imp__sub_826BBD80) {
  for (uint32_t k = 0; k < 4; ++k) {
    const uint32_t rule = kColourRules + 8 * k;
    const uint32_t g = guest::load_u8(base, rule + 2);
    if (!is_girl(g) || g == current_girl(ctx, base)) continue;
    ctx.r3 = g;
    ctx.r4 = guest::load_u16(base, rule);
    sub_826BBFE0(ctx, base);
    const int32_t e = static_cast<int32_t>(guest::r32(ctx.r3));
    if (e < 0 || e >= static_cast<int32_t>(items::kListEntries)) continue;
    ctx.r3 = guest::load_u8(base, rule + 3);
    ctx.r4 = guest::load_u32(base, rule + 4);
    sub_826BC678(ctx, base);
    const uint32_t m = guest::r32(ctx.r3);
    items::ItemEntry& entry = items::entry(base, g, static_cast<uint32_t>(e));
    if (!items::is_empty(entry) && class_of(base, entry) == kColourClass)
      entry.state = guest::load_u8(base, kColourValues + m);
  }
}

// Puts item r4 into girl r3's list; r3 = its entry, or -1. A full list
// gives up its oldest entry that is held (not in use), not owned yet and,
// for a girl other than the current girl, not of the colour class: that
// item is marked owned and its entry makes room.
PPC_FUNC_IMPL(__imp__sub_826BBE70) {
  const uint32_t g = guest::r32(ctx.r3) & 0xFF, item = guest::r32(ctx.r4) & 0xFFFF;
  auto answer = [&](uint32_t entry) {
    ctx.r3 = guest::sign_extend(static_cast<int8_t>(entry & 0xFF));
  };
  if (!is_girl(g) || item >= kItemIds) return answer(0xFF);
  const uint32_t r = add_to_list(ctx, base, item, g);
  if (static_cast<int32_t>(r) != -1) return answer(r);
  const uint32_t n = used_entries(ctx, base, g);
  for (uint32_t f = 0; f < n; ++f) {
    uint32_t m = 0;
    while (m < items::kOrdinaryEntries &&
           (items::is_empty(items::entry(base, g, m)) || items::entry(base, g, m).order != f))
      ++m;
    if (m == items::kOrdinaryEntries) continue;
    const items::ItemEntry& e = items::entry(base, g, m);
    if (e.state != items::kHeld) continue;
    if (g != current_girl(ctx, base) && class_of(base, e) == kColourClass) continue;
    const uint32_t id = e.id.get();
    if (item_state(ctx, base, id, g) == 0) continue;
    ctx.r3 = id;
    ctx.r4 = g;
    sub_826CBF30(ctx, base);
    ctx.r3 = m;
    ctx.r4 = g;
    sub_82503898(ctx, base);
    return answer(add_to_list(ctx, base, item, g));
  }
  answer(0xFF);
}
