// The small bookkeeping of the girls' profiles: a relation change clamped to
// 0..100, the level 0..9 and the level shown for the current girl's partner,
// the night relation penalty, the group bytes (their reset and the count of
// girls who stay apart at place 11) and the three-value draw of the decision
// routine.
#include <algorithm>

#include "vacation/vacation_menus/day_parts.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

constexpr uint32_t kDefaultGroups = 0x82AB0FE0;   // one byte per girl
constexpr uint32_t kDrawThresholds = 0x82AB0E50;  // 12 bytes per girl: t0, t1, unused
constexpr uint32_t kThirdRange = 0x82194ACC;      // number of values of the third draw
constexpr uint32_t kCompareA = 0x834CD964, kCompareB = 0x834CD968, kCompareC = 0x834CD974;
constexpr uint32_t kSceneByte = 0x833B851B;
constexpr uint32_t kPartnerLevelScene = 23;
constexpr uint32_t kMaxRelation = 100, kMaxLevel = 9;
constexpr uint8_t kApart = 4;  // group bytes from here on keep a girl at place 11

bool is_girl(uint32_t g) { return g < kGirls; }

uint8_t default_group(uint8_t* base, uint32_t g) {
  return guest::load_u8(base, kDefaultGroups + g);
}

}  // namespace

// Adds the signed 16-bit r3 to girl r4's (a) relation towards girl r5 (b),
// clamped to 0..100. A girl above 8, a = b or a being the current girl
// changes nothing.
PPC_FUNC_IMPL(__imp__sub_826BA120) {
  const int32_t change = static_cast<int16_t>(guest::r32(ctx.r3) & 0xFFFF);
  const uint32_t a = guest::r32(ctx.r4) & 0xFF, b = guest::r32(ctx.r5) & 0xFF;
  if (!is_girl(a) || !is_girl(b) || a == b || current_girl(ctx, base) == a) return;
  uint8_t& relation = profile(base, b).relation[a];
  relation = static_cast<uint8_t>(
      std::clamp<int32_t>(relation + change, 0, static_cast<int32_t>(kMaxRelation)));
}

// Adds the signed byte r4 to girl r3's level, kept within 0..9; r3 = the new
// level (9 and no change for a girl above 8).
PPC_FUNC_IMPL(__imp__sub_826BB088) {
  const uint32_t g = guest::r32(ctx.r3) & 0xFF;
  if (!is_girl(g)) {
    ctx.r3 = kMaxLevel;
    return;
  }
  const int32_t v = profile(base, g).level + static_cast<int8_t>(guest::r32(ctx.r4) & 0xFF);
  const uint32_t level = static_cast<uint32_t>(std::clamp<int32_t>(v, 0, kMaxLevel));
  profile(base, g).level = static_cast<uint8_t>(level);
  ctx.r3 = level;
}

// r3 = the level shown for girl r3, 0 to 9: the scheduled events of slots 2
// and 0 fix it (the stand-by girl shows 9 at the first, everybody 0), the
// current girl's partner shows her relation towards the current girl in
// tens (unless scene 23 runs), everybody else her level byte.
PPC_FUNC_IMPL(__imp__sub_826BB978) {
  const uint32_t a = guest::r32(ctx.r3) & 0xFF;
  if (!is_girl(a)) {
    ctx.r3 = kMaxLevel;
    return;
  }
  const uint32_t c = current_girl(ctx, base);
  uint32_t pc = kNoGirl;
  if (is_girl(c) && is_girl(profile(base, c).partner)) pc = profile(base, c).partner;
  if (event_pending(ctx, base, 2, 1) && part_of_day(base) == 2) {
    const uint32_t stand_by = c == 6 ? 0 : 6;
    ctx.r3 = a == stand_by ? kMaxLevel : 0;
    return;
  }
  if (event_pending(ctx, base, 0, 1) && part_of_day(base) == 0) {
    ctx.r3 = 0;
    return;
  }
  if (a != pc || guest::load_u8(base, kSceneByte) == kPartnerLevelScene) {
    ctx.r3 = profile(base, a).level;
    return;
  }
  ctx.r3 = std::min(relation_value(ctx, base, a, c) / 10, kMaxLevel);
}

// Night relation penalty: while the current girl's group byte is neither 0
// nor her default, every girl of another group likes her 5 less. Without a
// current girl there is nobody to like less.
PPC_FUNC_IMPL(__imp__sub_826BB5E0) {
  const uint32_t c = current_girl(ctx, base);
  if (!is_girl(c)) return;
  const uint8_t s = profile(base, c).status;
  if (s == default_group(base, c) || s == 0) return;
  for (uint32_t g = 0; g < kGirls; ++g) {
    if (g == c) continue;
    ctx.r3 = g;
    sub_826BC1C8(ctx, base);
    if (guest::r32(ctx.r3) == 0) change_relation(ctx, base, -5, g, c);
  }
}

// Resets the nine group bytes: girl r3 gets 0, every other girl her default.
PPC_FUNC_IMPL(__imp__sub_826BC0D0) {
  const uint32_t f = guest::r32(ctx.r3) & 0xFF;
  for (uint32_t g = 0; g < kGirls; ++g)
    profile(base, g).status = g == f ? 0 : default_group(base, g);
}

// r3 = the number of girls whose group byte keeps them at place 11.
PPC_FUNC_IMPL(__imp__sub_826BC248) {
  uint32_t n = 0;
  for (uint32_t g = 0; g < kGirls; ++g) n += profile(base, g).status >= kApart;
  ctx.r3 = n;
}

// The decision routine's draw for girl r3 into the words at r4, r5, r6:
// r4 = 0, 1 or 2 by girl r3's thresholds against a draw below 100, r5 = the
// word B, r6 = a draw below the image's range that does not give the code
// 9A + 3B + C again. A range of one value (or none) cannot avoid it: that
// draw stands. A girl above 8 has no thresholds and keeps 2.
PPC_FUNC_IMPL(__imp__sub_826BC2E8) {
  const uint32_t g = guest::r32(ctx.r3) & 0xFF;
  const uint32_t out_a = guest::r32(ctx.r4), out_b = guest::r32(ctx.r5);
  const uint32_t out_c = guest::r32(ctx.r6);
  const uint32_t A = guest::load_u32(base, kCompareA), B = guest::load_u32(base, kCompareB);
  const uint32_t C = guest::load_u32(base, kCompareC);
  uint32_t a = 2;
  guest::store_u32(base, out_a, a);
  guest::store_u32(base, out_b, B);
  guest::Frame frame(ctx, base, 96);
  const uint32_t x = draw_below(ctx, base, frame.local(80), 100);
  if (is_girl(g)) {
    const uint32_t t0 = guest::load_u32(base, kDrawThresholds + 12 * g);
    const uint32_t t1 = guest::load_u32(base, kDrawThresholds + 12 * g + 4);
    if (x < t0)
      a = 0;
    else if (x < t0 + t1)
      a = 1;
    guest::store_u32(base, out_a, a);
  }
  const uint32_t forbidden = 9 * A + 3 * B + C;
  const bool one_value = guest::load_u32(base, kThirdRange) <= 1;
  uint32_t c = 0;
  do {
    ctx.r3 = kThirdRange;
    sub_8273FB98(ctx, base);
    c = guest::r32(ctx.r3);
  } while (!one_value && 7 * (3 * a + B) + c == forbidden);
  guest::store_u32(base, out_c, c);
}
