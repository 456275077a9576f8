// Relations between the nine girls: the relation value as the current girl
// sees it, pairing and break-ups, the girls found at a location, the review
// of the pairs at the end of a period, the outcome of an activity, the status
// comparison and the reset of a girl's profile for a new game.
#include "vacation/vacation_menus/girl_profile.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

constexpr uint32_t kDefaultRelations = 0x82AB0DF8;  // 9 x 9, row b, column a
constexpr uint32_t kBreakUpThresholds = 0x82194A1C;
constexpr uint32_t kStatusThresholds = 0x82194A28;
constexpr uint32_t kDefaultLevels = 0x82194A44;
constexpr uint32_t kResults = 0x834E6CB0;  // 56-byte activity result records
constexpr uint32_t kResultsState = 0x834D9D04;
constexpr uint32_t kOutcome = 0x8349E1F7;
constexpr uint32_t kLocations = 14;
constexpr uint32_t kActivityLocation = 4;
constexpr uint8_t kBrokenUp = 4;

bool is_girl(uint32_t g) { return g < kGirls; }

void unpair(uint8_t* base, uint32_t a, uint32_t b) {
  profile(base, a).partner = kNoGirl;
  profile(base, b).partner = kNoGirl;
}

// After a break-up: girl d takes the status 4 when fewer than three girls
// have a status above 3 and `relation` is below d's status threshold.
void mark_broken_up(PPCContext& ctx, uint8_t* base, uint32_t d, uint32_t relation) {
  sub_826BC248(ctx, base);
  if (guest::r32(ctx.r3) < 3 && relation < guest::load_u8(base, kStatusThresholds + d))
    profile(base, d).status = kBrokenUp;
}

void change_level(PPCContext& ctx, uint8_t* base, uint32_t girl, int32_t delta) {
  ctx.r3 = girl;
  ctx.r4 = guest::sign_extend(delta);
  sub_826BB088(ctx, base);
}

bool event_found(PPCContext& ctx, uint8_t* base, uint32_t key1, uint32_t key2) {
  ctx.r3 = key1;
  ctx.r4 = key2;
  sub_826CC098(ctx, base);
  return static_cast<int32_t>(guest::r32(ctx.r3)) != -1;
}

int32_t placing(uint8_t* base, uint32_t record) {
  return static_cast<int32_t>(guest::load_u32(base, kResults + 56 * record));
}

}  // namespace

// r3 = R[b][a] (r3 = girl a, r4 = girl b), 255 for a girl above 8 or a = b.
// Outside vacation mode the default table answers. Towards the current girl,
// girls 2 and 4 cool down in the first slot of a day and girl 8 in the third,
// unless they are her partner; the stored byte is not changed.
PPC_FUNC_IMPL(__imp__sub_826B9F98) {
  const uint32_t a = guest::r32(ctx.r3) & 0xFF, b = guest::r32(ctx.r4) & 0xFF;
  if (!is_girl(a) || !is_girl(b) || a == b) {
    ctx.r3 = 255;
    return;
  }
  if (items::kGameMode(base).get() != items::kVacationMode) {
    ctx.r3 = guest::load_u8(base, kDefaultRelations + 9 * b + a);
    return;
  }
  const int32_t w = profile(base, b).relation[a];
  int32_t value = w;
  if (current_girl(ctx, base) == b && current_partner(ctx, base) != a) {
    const uint32_t t = time_of_day(base);
    if ((a == 2 || a == 4) && t == 0) value = w > 130 ? 100 : std::max(0, w - 30);
    if (a == 8 && t == 2) value = w > 120 ? 100 : std::max(0, w - 20);
  }
  ctx.r3 = static_cast<uint32_t>(value);
}

// Pairs girls r3 and r4, first leaving their old partners alone; a partner
// of the current girl keeps the level she had as her partner, and the new
// partner moves to the current girl's location.
PPC_FUNC_IMPL(__imp__sub_826B9BD8) {
  const uint32_t a = guest::r32(ctx.r3) & 0xFF, b = guest::r32(ctx.r4) & 0xFF;
  if (!is_girl(a) || !is_girl(b) || a == b) return;
  const uint32_t c = current_girl(ctx, base);
  const uint32_t g = c == b ? b : a, h = g == a ? b : a;
  const uint32_t p = profile(base, g).partner;
  if (is_girl(p)) {
    if (g == c) {
      ctx.r3 = p;
      sub_826BB978(ctx, base);
      profile(base, p).level = static_cast<uint8_t>(std::min<uint32_t>(guest::r32(ctx.r3), 9));
    }
    unpair(base, p, g);
  }
  const uint32_t q = profile(base, h).partner;
  if (is_girl(q)) unpair(base, q, h);
  profile(base, g).partner = static_cast<uint8_t>(h);
  profile(base, h).partner = static_cast<uint8_t>(g);
  if (g == c) profile(base, h).location = profile(base, g).location;
}

namespace velra::game::vacation {

uint32_t list_girls_at_location(PPCContext& ctx, uint8_t* base, uint32_t k, uint32_t list,
                                uint32_t capacity) {
  if (k >= kLocations) return 0;
  const uint32_t c = current_girl(ctx, base);
  const uint32_t partner = is_girl(c) ? profile(base, c).partner : kNoGirl;
  uint32_t count = 0;
  for (uint32_t e = 0; e < kGirls; ++e) {
    if (e == c || e == partner || profile(base, e).location != k) continue;
    if (list != 0 && count < capacity) guest::store_u8(base, list + count, static_cast<uint8_t>(e));
    ++count;
  }
  return count;
}

}  // namespace velra::game::vacation

// Lists the girls at location r3 into the byte array r4 (0: only count),
// leaving out the current girl and her partner; r3 = the count. The array
// has room for all nine girls.
PPC_FUNC_IMPL(__imp__sub_826B9AF8) {
  ctx.r3 = list_girls_at_location(ctx, base, guest::r32(ctx.r3) & 0xFF, guest::r32(ctx.r4), kGirls);
}

// End of a period: every pair but the current girl's is dissolved, and hers
// too when the partner's relation falls below the partner's threshold.
PPC_FUNC_IMPL(__imp__sub_826B9D00) {
  const uint32_t c = current_girl(ctx, base);
  const uint32_t d = current_partner(ctx, base);
  for (uint32_t i = 0; i < kGirls; ++i) {
    profile(base, i).flags &= 0x3F;
    if (i == d) {
      if (relation_value(ctx, base, d, c) < guest::load_u8(base, kBreakUpThresholds + d)) {
        unpair(base, d, c);
        mark_broken_up(ctx, base, d, relation_value(ctx, base, d, c));
      }
    } else if (i != c) {
      const uint32_t t = profile(base, i).partner;
      if (is_girl(t) && i < t) unpair(base, i, t);
    }
  }
}

// The current girl leaves her partner: the pair is dissolved and the
// partner's relation towards her drops by 50.
PPC_FUNC_IMPL(__imp__sub_826B9E80) {
  const uint32_t c = current_girl(ctx, base);
  const uint32_t d = current_partner(ctx, base);
  if (!is_girl(c) || !is_girl(d)) return;
  unpair(base, d, c);
  change_relation(ctx, base, -50, d, c);
  mark_broken_up(ctx, base, d, profile(base, c).relation[d]);
}

// r3 = 1 when girl r3's status byte equals the current girl's, else 0 (also
// when there is no current girl to compare with).
PPC_FUNC_IMPL(__imp__sub_826BC1C8) {
  const uint32_t x = guest::r32(ctx.r3) & 0xFF;
  const uint32_t c = current_girl(ctx, base);
  ctx.r3 = is_girl(x) && is_girl(c) && profile(base, x).status == profile(base, c).status;
}

// Applies the outcome of the current girl's activity at her location to the
// relations and levels of her partner and of the girls met there. Without a
// current girl there is no activity; girls missing from the location are left
// out of the pair.
PPC_FUNC_IMPL(__imp__sub_826BB318) {
  const uint32_t c = current_girl(ctx, base);
  if (!is_girl(c)) return;
  const uint32_t location = profile(base, c).location;
  guest::Frame frame(ctx, base, 112);
  const uint32_t listed = frame.local(80);
  if (location == kActivityLocation) {
    if (event_found(ctx, base, static_cast<uint8_t>(items::kTimeSlot(base)), 1)) return;
    const int32_t p = guest::load_u32(base, kResultsState) == 3 ? placing(base, 0) : 4;
    uint32_t n = 1;
    const uint32_t partner = current_partner(ctx, base);
    if (is_girl(partner)) {
      change_level(ctx, base, partner, p >= placing(base, 1) ? -1 : 1);
      n = 2;
    }
    ctx.r3 = kActivityLocation;
    ctx.r4 = listed;
    sub_826B9AF8(ctx, base);
    const uint32_t count = guest::r32(ctx.r3);
    for (uint32_t i = 0; i < count; ++i, ++n) {
      const uint32_t girl = guest::load_u8(base, listed + i);
      profile(base, girl).flags |= kMetFlag;
      change_level(ctx, base, girl, p >= placing(base, n) ? -1 : 1);
    }
    return;
  }
  ctx.r3 = location;
  ctx.r4 = listed;
  sub_826B9AF8(ctx, base);
  const uint32_t count = std::min<uint32_t>(guest::r32(ctx.r3), 2);
  uint32_t met[2] = {kNoGirl, kNoGirl};
  for (uint32_t i = 0; i < count; ++i) met[i] = guest::load_u8(base, listed + i);
  const bool lost = guest::load_u8(base, kOutcome) != 0;
  int32_t partner_delta = -5, pair_delta = 5, step = -1;
  if (!lost) {
    GirlProfile& own = profile(base, c);
    if (own.activity != 255) ++own.activity;
    partner_delta = 10, pair_delta = -10, step = 1;
  }
  const uint32_t partner = current_partner(ctx, base);
  change_relation(ctx, base, partner_delta, partner, c);
  if (count == 2) {
    change_relation(ctx, base, pair_delta, met[0], met[1]);
    change_relation(ctx, base, pair_delta, met[1], met[0]);
  }
  if (!event_found(ctx, base, 2, 1))
    for (uint32_t i = 0; i < count; ++i) change_level(ctx, base, met[i], step);
  for (uint32_t i = 0; i < count; ++i) profile(base, met[i]).flags |= kMetFlag;
  if (lost) {
    int32_t extra = 0;
    if (partner == 3) extra = met[0] == 0 || met[1] == 0 ? -25 : -10;
    if (partner == 5) extra = -15;
    if (extra != 0) change_relation(ctx, base, extra, partner, c);
  }
}

// New-game reset of girl r4's GirlProfile at r3: no gifts, items, location or
// partner, the default relation row and, unless the block says otherwise,
// the default level. A girl above 8 has no default row or level to take.
PPC_FUNC_IMPL(__imp__sub_826B8F40) {
  GirlProfile& r = guest::at<GirlProfile>(base, guest::r32(ctx.r3));
  const uint32_t g = guest::r32(ctx.r4) & 0xFF;
  r.word244 = 0xFFFF, r.word256 = 0xFFFF, r.word260 = 0xFFFF, r.word264 = 0xFFFF;
  r.pending_count = 0, r.pending_second = 0;
  r.byte254 = 0, r.byte258 = 0, r.byte262 = 0, r.byte266 = 0;
  r.item_slot = 255;
  r.location = 14;
  r.partner = kNoGirl;
  r.byte272 = 0, r.byte273 = 0, r.byte274 = 0, r.alt_outfit = 0;
  r.flags &= 0x0F;
  if (is_girl(g))
    for (uint32_t a = 0; a < kGirls; ++a)
      r.relation[a] = guest::load_u8(base, kDefaultRelations + 9 * g + a);
  guest::store_u8(base, items::kGameStateBlock + 12589, 255);
  if (guest::load_u16(base, items::kGameStateBlock + 12564) == 0 && is_girl(g))
    r.level = guest::load_u8(base, kDefaultLevels + g);
  r.status = 0;
}
