// Gifts from the current girl to another girl: the receiver's reaction, the
// change of her relation value and where the item ends up; the item a girl
// wishes for next, whether she owns an item, her liking of it and the newest
// pending gift.
#include "vacation/vacation_menus/girl_profile.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

constexpr uint32_t kTypeTwoDeltas = 0x82194A34;
constexpr uint32_t kWearDeltas = 0x82194A39;  // item types 1, 14 and 15
constexpr uint32_t kOtherDeltas = 0x82194A3E;
constexpr uint32_t kTimeTable = 0x82194A18;  // [0] last slot of the day, [1] other slots
constexpr int32_t kSecondItemBonus[5] = {10, 10, 0, -10, -20};
constexpr uint32_t kFirstWish = 627, kFlaggedWish = 695;
constexpr uint32_t kOwnedEntries = 48;

enum Reaction : uint32_t { kModest = 5, kNothing = 6, kNotRetained = 7, kRetainedBonus = 8 };

uint32_t liking(PPCContext& ctx, uint8_t* base, uint32_t item, uint32_t girl) {
  ctx.r3 = item;
  ctx.r4 = girl;
  sub_826BA8F0(ctx, base);
  return guest::r32(ctx.r3) & 0xFF;
}

bool owns(PPCContext& ctx, uint8_t* base, uint32_t item, uint32_t girl) {
  ctx.r3 = item;
  ctx.r4 = girl;
  sub_826BA1C0(ctx, base);
  return guest::r32(ctx.r3) != 0;
}

void add_pending(PPCContext& ctx, uint8_t* base, uint32_t girl, uint32_t item) {
  ctx.r3 = profile_address(girl);
  ctx.r4 = item;
  sub_826BC608(ctx, base);
}

int32_t relation_delta(uint8_t* base, int32_t type, uint32_t like) {
  if (like >= 5) return 0;
  const uint32_t table = type == 2                               ? kTypeTwoDeltas
                         : type == 1 || type == 14 || type == 15 ? kWearDeltas
                                                                 : kOtherDeltas;
  return static_cast<int8_t>(guest::load_u8(base, table + like));
}

// The item's entry in the received-items list, added when absent and there
// is room, is marked new.
void record_received(GirlProfile& r, uint32_t item) {
  const uint32_t count = std::min<uint32_t>(r.received_count, 55);
  uint32_t i = 0;
  while (i < count && r.received[i].item.get() != item) ++i;
  if (i == count) {
    if (count == 55) return;
    r.received[i].item = static_cast<uint16_t>(item);
    ++r.received_count;
  }
  r.received[i].marker = 0xFF;
}

}  // namespace

// r3 = girl r4's liking byte for item r3, 0 while her flag bit for the item
// is set (0 too for an item id outside the item table).
PPC_FUNC_IMPL(__imp__sub_826BA8F0) {
  const uint32_t item = guest::r32(ctx.r3) & 0xFFFF, g = guest::r32(ctx.r4) & 0xFF;
  if (item >= kItemIds || item_flag(ctx, base, item, g)) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = guest::load_u8(base, items::definition_address(base, item) + 18 + g);
}

// r3 = 1 when girl r4 owns item r3: its state says so or one of her first 48
// list entries holds it.
PPC_FUNC_IMPL(__imp__sub_826BA1C0) {
  const uint32_t item = guest::r32(ctx.r3) & 0xFFFF, g = guest::r32(ctx.r4) & 0xFF;
  bool owned = item_state(ctx, base, item, g) == 0;
  for (uint32_t k = 0; !owned && g < kGirls && k < kOwnedEntries; ++k)
    owned = items::entry(base, g, k).id.get() == item;
  ctx.r3 = owned;
}

// Gift of item r4 from the current girl to girl r3 (r5 = the current girl's
// second item, 0xFFFF for none); r3 = the reaction code.
PPC_FUNC_IMPL(__imp__sub_826BA950) {
  const uint32_t x = guest::r32(ctx.r3) & 0xFF, item = guest::r32(ctx.r4) & 0xFFFF;
  const uint32_t second = guest::r32(ctx.r5) & 0xFFFF;
  const uint32_t c = current_girl(ctx, base);
  if (item >= kItemIds || x >= kGirls || x == c) {
    ctx.r3 = kNothing;
    return;
  }
  GirlProfile& r = profile(base, x);
  const uint32_t like = liking(ctx, base, item, x);
  const bool late = time_of_day(base) == 3;
  const int32_t t = static_cast<int8_t>(guest::load_u8(base, kTimeTable + (late ? 0 : 1)));
  r.flags |= kGiftFlag;
  int32_t bonus = 0;
  if (second != 0xFFFF && second < kItemIds) {
    const uint32_t b = guest::load_u8(base, items::definition_address(base, second) + 18 + x);
    if (b < 5) bonus = kSecondItemBonus[b];
  }
  int32_t modifier = 0;
  if (late) {
    ctx.r3 = x;
    sub_826BC1C8(ctx, base);
    modifier = guest::r32(ctx.r3) != 0 ? 10 : -10;
  }
  const int32_t score =
      std::clamp(bonus + modifier + static_cast<int32_t>(relation_value(ctx, base, x, c)), 0, 100);
  const items::ItemDefinition& def = items::definition(base, item);
  const int32_t type = def.type.get();
  const int32_t delta = relation_delta(base, type, like);
  guest::Frame frame(ctx, base, 112);
  const uint32_t bound = frame.local(80);

  uint32_t reaction = kModest;
  int32_t entry = -1;
  bool pending = def.girl_mask.get() != 0xFFFF;
  if (pending && !late) {
    ctx.r3 = kNothing;
    return;
  }
  if (!pending) {
    guest::store_u32(base, bound, 100);
    ctx.r3 = bound;
    sub_8273FAB8(ctx, base);
    const int32_t v = static_cast<int32_t>(guest::r32(ctx.r3));
    if (score <= 59 && v <= 60 - score) {
      sub_8273FA10(ctx, base);
      if (!late && (guest::r32(ctx.r3) & 1) != 0) {
        ctx.r3 = kNothing;
        return;
      }
      pending = true;
    }
  }
  if (pending) {
    change_relation(ctx, base, delta, x, c);
    add_pending(ctx, base, x, item);
  } else {
    reaction = score < 85 ? kModest : like;
    change_relation(ctx, base, delta, x, c);
    const int32_t q = static_cast<int32_t>(relation_value(ctx, base, x, c));
    int32_t threshold = 1000;
    switch (like) {
      case 1: threshold = 10 * (q - t); break;
      case 2: threshold = 8 * q - 10 * t; break;
      case 3: threshold = 4 * q - 10 * t; break;
      case 4: threshold = 3 * q - 10 * t; break;
    }
    const int32_t z = static_cast<int16_t>(10 * bonus + static_cast<int16_t>(threshold));
    const int32_t w = static_cast<int32_t>(draw_below(ctx, base, bound, 1000));
    if (z > 999 || w < z) {
      entry = place_item(ctx, base, x, item);
      if (!late && reaction != kModest && type == 2 && !item_flag(ctx, base, item, x)) {
        change_relation(ctx, base, 30, x, c);
        reaction = kRetainedBonus;
      }
    } else if (late || reaction == kModest) {
      add_pending(ctx, base, x, item);
    } else {
      reaction = kNotRetained;
    }
  }
  if (entry != -1) {
    ctx.r3 = item;
    ctx.r4 = x;
    sub_826CBEB8(ctx, base);
    if (type == 2 && reaction != kRetainedBonus) {
      if (item_state(ctx, base, item, x) != 0) {
        ctx.r3 = item;
        ctx.r4 = x;
        sub_826CBF30(ctx, base);
        ctx.r3 = static_cast<uint32_t>(entry);
        ctx.r4 = x;
        sub_82503898(ctx, base);
      }
    } else if (type == 2 || type == 5 || type == 7 || type == 8) {
      r.item_slot = static_cast<uint8_t>(entry);
    } else if (type == 13 && (entry != 0 || r.byte274 != 0)) {
      r.item_slot = static_cast<uint8_t>(entry);
    }
    record_received(r, item);
  }
  ctx.r3 = reaction;
}

// r3 = the item girl r3 wishes for next, 0xFFFF for none: the first wish,
// her own wish, the flagged wish, a wish by her activity count, and else, one
// time in ten, the first of her shop items she has not met yet. A girl above
// 8 has no profile and wishes for nothing beyond the first wish.
PPC_FUNC_IMPL(__imp__sub_826BA250) {
  const uint32_t g = guest::r32(ctx.r3) & 0xFF;
  auto answer = [&](uint32_t item) { ctx.r3 = item; };
  if (!owns(ctx, base, kFirstWish, g)) return answer(kFirstWish);
  if (g >= kGirls) return answer(0xFFFF);
  if (profile(base, g).own_wish.get() != 0) {
    const uint32_t h = items::signature_outfit(base, g) & 0xFFFF;
    if (!owns(ctx, base, h, g)) return answer(h);
  }
  const uint32_t c = current_girl(ctx, base);
  if (c < kGirls && (profile(base, c).flags289 & 0x80) != 0) return answer(kFlaggedWish);
  const uint32_t n = profile(base, g).activity;
  const uint32_t candidate = n >= 50 ? 624 : n >= 30 ? 611 : n >= 10 ? 619 : 0xFFFF;
  if (candidate != 0xFFFF && !owns(ctx, base, candidate, g)) return answer(candidate);
  guest::Frame frame(ctx, base, 112);
  if (draw_below(ctx, base, frame.local(80), 100) > 9) return answer(0xFFFF);
  for (uint32_t k = 0;; ++k) {
    ctx.r3 = g;
    ctx.r4 = k;
    sub_82505740(ctx, base);
    const uint32_t w = guest::r32(ctx.r3) & 0xFFFF;
    if (w == 0xFFFF) return answer(0xFFFF);
    bool listed = false;
    for (uint32_t e = 0; !listed && e < items::kListEntries; ++e)
      listed = items::entry(base, g, e).id.get() == w;
    if (!listed && item_state(ctx, base, w, g) >= 2) return answer(w);
  }
}

// Takes the newest pending gift out of its list (the count drops by one)
// and writes it into the record at r3 ({u16 item, byte +4 holder: 9 for the
// current girl}); r3 = that address, or 0 when there is none (or r3 is 0).
// The current girl's own list comes first, when there is a current girl. A
// gift handed out leaves the list, so the hand-over that asks again gets the
// next one rather than the same gift for ever.
PPC_FUNC_IMPL(__imp__sub_826BA6D0) {
  const uint32_t out = guest::r32(ctx.r3);
  if (out == 0) return;
  const uint32_t c = current_girl(ctx, base);
  auto newest = [&](uint32_t girl) -> uint32_t {
    const GirlProfile& r = profile(base, girl);
    if (r.pending_count == 0 || r.pending_count > 5) return 0xFFFF;
    const uint32_t item = r.pending[r.pending_count - 1].item.get();
    return item < kItemIds ? item : 0xFFFF;
  };
  for (uint32_t step = 0; step <= kGirls; ++step) {
    const uint32_t girl = step == 0 ? c : step - 1;
    if (girl >= kGirls || (step != 0 && girl == c)) continue;
    const uint32_t item = newest(girl);
    if (item == 0xFFFF) continue;
    GirlProfile& r = profile(base, girl);
    r.pending_count = static_cast<uint8_t>(r.pending_count - 1);
    guest::store_u16(base, out, static_cast<uint16_t>(item));
    guest::store_u8(base, out + 4, static_cast<uint8_t>(step == 0 ? 9 : girl));
    ctx.r3 = out;
    return;
  }
  ctx.r3 = 0;
}
