// Small leaf routines shared by the AI, the ball contact code and the match
// flow: tests of action ids and of a player's action class, the direction
// sector of an angle difference, the direction action of a table with its
// turn angle, and the random choices on the shared 31-bit random integer.
// The id tests are rows of id ranges; only the low 16 bits of an id count.
#include <cstdint>

#include "minigames/volleyball/action_table.h"
#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

// Ids lo..hi give `value`; `grouped` rows are groups of eight whose members
// are numbered from lo.
struct IdRow {
  uint16_t lo, hi;
  uint8_t value;
  bool grouped;
};

// Action classes: 1 and 2 are one group each, class 3 spans four groups,
// class 4 is not grouped.
constexpr IdRow kClassRows[] = {
    {10, 17, 1, true}, {18, 25, 2, true}, {26, 33, 3, true},    {34, 41, 3, true},
    {42, 49, 3, true}, {50, 57, 3, true}, {587, 618, 4, false},
};

constexpr IdRow kMarkedRows[] = {{538, 539, 1, false}, {541, 541, 1, false}, {564, 571, 1, false}};

template <size_t N>
const IdRow* find_row(const IdRow (&rows)[N], uint64_t r3) {
  const auto id = static_cast<uint16_t>(r3);
  for (const IdRow& row : rows) {
    if (id >= row.lo && id <= row.hi) return &row;
  }
  return nullptr;
}

// Fixed turn angles of the direction actions 489 to 496.
constexpr uint16_t kFirstDirectionAction = 489;
constexpr uint16_t kDirectionAngles[8] = {0x0000, 0xE000, 0xC000, 0xC0B7,
                                          0xA7D3, 0x3F49, 0x4000, 0x2000};

int32_t draw(PPCContext& ctx, uint8_t* base) {
  sub_8250BD40(ctx, base);
  return static_cast<int32_t>(guest::r32(ctx.r3));
}

// Weighted pick over `count` u32 weights: index i with probability
// weight i / sum; 0 without a draw when there is nothing to pick from.
uint32_t weighted_pick(PPCContext& ctx, uint8_t* base, uint32_t weights, uint32_t count) {
  uint32_t sum = 0;
  for (uint32_t i = 0; i < count; ++i) sum += guest::load_u32(base, weights + 4 * i);
  if (sum == 0) return 0;
  const int32_t divisor = static_cast<int32_t>(sum);
  const int32_t r = draw(ctx, base);
  uint32_t u = static_cast<uint32_t>(r % divisor) + 1;
  for (uint32_t i = 0; i < count; ++i) {
    u -= guest::load_u32(base, weights + 4 * i);
    if (static_cast<int32_t>(u) <= 0) return i;
  }
  return count;
}

}  // namespace

// r3 = 1 when player r3 is in action class 4: in state 4 the player record's
// flag decides, otherwise the class of the queued action.
PPC_FUNC_IMPL(__imp__sub_8267C418) {
  const auto p = static_cast<uint8_t>(ctx.r3);
  const CharacterState& cs = character(base, p);
  if (cs.action_state == 4) {
    ctx.r3 =
        guest::load_u8(base, kPlayerRecords + 92 * p + offsetof(VolleyPlayerRecord, may_play)) != 0;
    return;
  }
  const uint16_t q = cs.queued;
  ctx.r3 = action_class(base, q) == 4;  // an id past the table is no action
}

// r3 = 1 for the marked ids 538, 539, 541 and 564 to 571.
PPC_FUNC_IMPL(__imp__sub_8267C4A0) { ctx.r3 = find_row(kMarkedRows, ctx.r3) != nullptr; }

// r3 = the action class of id r3 (0 for none).
PPC_FUNC_IMPL(__imp__sub_8267C508) {
  const IdRow* row = find_row(kClassRows, ctx.r3);
  ctx.r3 = row != nullptr ? row->value : 0;
}

// r3 = the position of id r3 in its group of eight (0 outside the groups).
PPC_FUNC_IMPL(__imp__sub_8267C570) {
  const IdRow* row = find_row(kClassRows, ctx.r3);
  ctx.r3 = row != nullptr && row->grouped ? static_cast<uint16_t>(ctx.r3) - row->lo : 0;
}

// r3 = the direction sector 0 to 7 of target angle r4 seen from angle r3
// with dead zone r5: sector 0 covers the dead zone and half a sector beyond,
// sectors 1 to 4 follow in the negative direction, 7 to 4 in the positive.
PPC_FUNC_IMPL(__imp__sub_8267C608) {
  const uint32_t d = (guest::r32(ctx.r4) - guest::r32(ctx.r3)) & 0xFFFF;
  const uint32_t z = guest::r32(ctx.r5) & 0xFFFF;
  int32_t v;
  if (d > 0x8000) {
    const auto e = static_cast<int32_t>(z + d - 0x10000);
    v = e < 0 ? e : 0;
  } else {
    v = static_cast<int32_t>(d - z);
    if (v < 0) {
      ctx.r3 = 0;
      return;
    }
  }
  ctx.r3 = static_cast<uint32_t>((0x1000 - v) >> 13) & 7;
}

// r3 = the u16 action id at index r3 of the table at r4; the turn angle goes
// to the u16 at r5: fixed for the direction actions, else -r3 eighths.
PPC_FUNC_IMPL(__imp__sub_8267C670) {
  const uint32_t i = guest::r32(ctx.r3);
  const uint16_t id = guest::load_u16(base, guest::r32(ctx.r4) + 2 * i);
  const uint32_t slot = static_cast<uint32_t>(id - kFirstDirectionAction);
  const uint16_t angle = slot < 8 ? kDirectionAngles[slot] : static_cast<uint16_t>(i * 0xE000u);
  guest::store_u16(base, guest::r32(ctx.r5), angle);
  ctx.r3 = id;
}

// r3 = a weighted random index over the u32 weights at r3, ended by the word
// 0xFFFFFFFF.
PPC_FUNC_IMPL(__imp__sub_8267C748) {
  const uint32_t weights = guest::r32(ctx.r3);
  uint32_t count = 0;
  while (guest::load_u32(base, weights + 4 * count) != 0xFFFFFFFFu) ++count;
  ctx.r3 = weighted_pick(ctx, base, weights, count);
}

// r3 = a weighted random index over the r4 (signed) u32 weights at r3.
PPC_FUNC_IMPL(__imp__sub_8267C818) {
  const auto n = static_cast<int32_t>(guest::r32(ctx.r4));
  const uint32_t weights = guest::r32(ctx.r3);
  ctx.r3 = n > 0 ? weighted_pick(ctx, base, weights, static_cast<uint32_t>(n)) : 0;
}

// r3 = 1 with a chance of r3 (signed) percent, else 0; always one draw.
PPC_FUNC_IMPL(__imp__sub_8267C8C8) {
  const auto pct = static_cast<int32_t>(guest::r32(ctx.r3));
  ctx.r3 = draw(ctx, base) % 100 < pct;
}
