// Bet plans of the roulette's computer girls: at the start of each betting
// cycle a seat's plan is built by its strategy (a colour, column or dozen,
// following another seat, or a free choice between inside and outside
// bets). Inside bets spread chips around one number by a chip pattern over
// the number grid; outside bets keep to a dozen, column or side the girl
// already has chips on. Also the record of the player's five biggest bets.
//
// A builder writes its entries from entry 0 and an end marker behind them;
// an entry whose pattern neighbour leaves the grid keeps its old bytes. A
// builder that has no valid choice (nothing to follow, no last result, a
// weight row adding up to 0, an empty category row, a number that is no
// pocket) leaves the previous plan as it is.
#include <algorithm>
#include <array>
#include <utility>

#include "minigames/casino_games/roulette_computer_seats.h"
#include "velra_pch.h"

namespace velra::game::casino_games {
namespace {

using guest::r32;

constexpr uint32_t kChipPatterns = 0x8228A368;  // 8 patterns of 10 entries {kind + 1, step, -}
constexpr uint32_t kPatternEntries = 10;
constexpr uint32_t kPatternSize = 3 * kPatternEntries;
constexpr uint8_t kGrowthStep = 4;  // chips per frame of category and outside bets

constexpr uint32_t kGridSpots = 138;  // 23 rows of 6 spots
constexpr uint32_t kGridColumns = 6;
constexpr uint32_t kLastGridRow = 132;  // first spot of the last row
constexpr uint32_t kPocketRow = 0;      // category row of the straight-up bets
constexpr uint32_t kZeroPosition = 36;  // row-0 position of number 0
constexpr uint32_t kDoubleZero = 37;    // number and position of the second zero
constexpr uint32_t kCategoryRows = 7;
constexpr uint32_t kCategorySpots = sizeof(CategoryList::spots);

constexpr uint32_t kFirstDozen = 143, kFirstColumn = 146;
constexpr uint32_t kRed = 153;

constexpr std::array<uint8_t, 18> kRedNumbers = {1,  3,  5,  7,  9,  12, 14, 16, 18,
                                                 19, 21, 23, 25, 27, 30, 32, 34, 36};
constexpr std::array<uint8_t, 18> kBlackNumbers = {2,  4,  6,  8,  10, 11, 13, 15, 17,
                                                   20, 22, 24, 26, 28, 29, 31, 33, 35};

// Grid neighbours of a number's spot b (byte arithmetic): the spot b + delta,
// which exists unless the move leaves the grid. Right-hand moves test the
// last column; a number's spot never lies in the first one.
struct NeighbourKind {
  int8_t delta;
  bool needs_row_above;  // b >= 6
  bool needs_row_below;  // b <= 132
  bool needs_right;      // b mod 6 != 5
};
constexpr std::array<NeighbourKind, 9> kNeighbourKinds = {{
    {0, false, false, false},
    {1, false, false, true},
    {-1, false, false, false},
    {-6, true, false, false},
    {-5, true, false, true},
    {-7, true, false, false},
    {6, false, true, false},
    {7, false, true, true},
    {5, false, true, false},
}};

// Kinds of outside bet: a dozen or a column (family of three from `first`),
// or one side of an even-money pair, kept when the girl has chips on the
// other side.
struct OutsideKind {
  bool family;
  uint8_t a, b;  // family: a = first spot; pair: a unless she is on b
};
constexpr std::array<OutsideKind, 8> kOutsideKinds = {{
    {true, kFirstDozen, 0},
    {true, kFirstColumn, 0},
    {false, 149, 150},
    {false, 150, 149},
    {false, 151, 152},
    {false, 152, 151},
    {false, 153, 154},
    {false, 154, 153},
}};

constexpr PlanEntry kEndMarker = {kPlanEnd, kPlanEnd, kPlanEnd};

// A builder's plan, written into a copy of the seat's plan and stored only
// when the builder succeeds.
struct PlanDraft {
  std::array<PlanEntry, kPlanEntries> entries;
  uint32_t end = 0;
};

// The seat, its girl and her parameter row for builder arguments r3, r4.
struct Builder {
  uint32_t record;
  uint32_t k;
  uint32_t g;
  RouletteRecord& rec(uint8_t* base) const { return roulette_at(base, record); }
  RouletteSeat& seat(uint8_t* base) const { return rec(base).seats[k]; }
  RouletteGirlParams& params(uint8_t* base) const { return *girl_params(base, g); }
  PlanDraft draft(uint8_t* base) const {
    PlanDraft d;
    for (uint32_t i = 0; i < kPlanEntries; ++i) d.entries[i] = rec(base).plans[k][i];
    return d;
  }
  void store(uint8_t* base, PlanDraft& d, uint32_t n) const {
    d.entries[n] = kEndMarker;
    for (uint32_t i = 0; i < kPlanEntries; ++i) rec(base).plans[k][i] = d.entries[i];
  }
};

std::optional<Builder> builder_of(uint8_t* base, const PPCContext& ctx) {
  const uint32_t record = r32(ctx.r3), k = r32(ctx.r4);
  if (k >= kRouletteSeatCount) return std::nullopt;
  const uint32_t g = roulette_at(base, record).seats[k].girl_code;
  if (girl_params(base, g) == nullptr) return std::nullopt;
  return Builder{record, k, g};
}

// A weighted pick over girl g's row of a word table, stored in seat +26
// when `keep` is set.
std::optional<uint32_t> pick_for(PPCContext& ctx, uint8_t* base, const Builder& b, uint32_t table,
                                 int32_t n, bool keep) {
  const std::optional<uint32_t> c = pick_weighted(ctx, base, weight_row(base, table, b.g), n);
  if (c && keep) b.seat(base).last_pick = static_cast<uint8_t>(*c);
  return c;
}

bool has_chips_of(const RouletteBetSpot& spot, uint32_t g) {
  for (uint32_t i = 0; i < spot.triple_count && i < kSpotTriples; ++i) {
    if (spot.triples[i].bettor == g) return true;
  }
  return false;
}

// Calls a builder that takes a third argument.
void build_with(PPCContext& ctx, uint8_t* base, const Builder& b, int32_t r5,
                void (*builder)(PPCContext&, uint8_t*)) {
  ctx.r3 = b.record;
  ctx.r4 = b.k;
  ctx.r5 = guest::sign_extend(r5);
  builder(ctx, base);
}

// The row-0 position of number n: 0 at 36, 37 at 37, 1..36 at n - 1;
// nothing for a number that is no pocket.
std::optional<uint32_t> pocket_position(int32_t n) {
  if (n == 0) return kZeroPosition;
  if (n == static_cast<int32_t>(kDoubleZero)) return kDoubleZero;
  if (n >= 1 && n < static_cast<int32_t>(kZeroPosition) + 1) return static_cast<uint32_t>(n - 1);
  return std::nullopt;
}

// The pattern bet around the pocket at row-0 position `position`, pattern t
// already picked: entry j on the grid neighbour of the pattern's kind (the
// entry is left as it was when there is none), entry n the end marker.
void pattern_plan(PPCContext& ctx, uint8_t* base, const Builder& b, uint32_t t, uint32_t position,
                  uint32_t neighbour_byte) {
  const uint32_t pattern = kChipPatterns + kPatternSize * t;
  uint32_t n = 0;
  while (n < kPatternEntries && guest::load_u8(base, pattern + 3 * n) != 0) ++n;
  const uint8_t spot = b.rec(base).categories[kPocketRow].spots[position];
  PlanDraft d = b.draft(base);
  for (uint32_t j = 0; j < n; ++j) {
    const RouletteGirlParams& p = b.params(base);
    const uint8_t chips = j == 0 ? p.pattern_first_chips : p.pattern_chips;
    const uint32_t kind = guest::load_u8(base, pattern + 3 * j) - 1u;
    if (kind >= kNeighbourKinds.size()) continue;
    ctx.r3 = neighbour_byte;
    ctx.r4 = spot;
    ctx.r5 = kind;
    sub_8244E678(ctx, base);
    if (r32(ctx.r3) == 0) continue;
    d.entries[j] = {guest::load_u8(base, neighbour_byte), chips,
                    guest::load_u8(base, pattern + 3 * j + 1)};
  }
  b.store(base, d, n);
}

}  // namespace
}  // namespace velra::game::casino_games

using namespace velra::game::casino_games;
using guest::r32;

// Plan of seat r4 (r3 roulette record) by its strategy +28: colour, column
// and dozen by one builder, follow by another; strategy 4 chooses between
// inside bets and an outside bet of the girl's choice. Any other strategy
// builds nothing.
PPC_FUNC_IMPL(__imp__sub_8244D888) {
  const auto b = builder_of(base, ctx);
  if (!b) return;
  guest::Frame frame(ctx, base, 0x60);
  switch (b->seat(base).strategy) {
    case 0:
    case 1:
    case 2:
      ctx.r3 = b->record;
      ctx.r4 = b->k;
      sub_8244D970(ctx, base);
      break;
    case 3:
      ctx.r3 = b->record;
      ctx.r4 = b->k;
      sub_8244DCE8(ctx, base);
      break;
    case 4: {
      const auto c = pick_for(ctx, base, *b, kFreeChoiceWeights, 2, false);
      if (!c) return;
      if (*c == 0) {
        ctx.r3 = b->record;
        ctx.r4 = b->k;
        sub_8244E070(ctx, base);
      } else {
        build_with(ctx, base, *b, -1, sub_8244E838);
      }
      break;
    }
    default: break;
  }
}

// Colour (0), column (1) and dozen (2) strategies of seat r4: a pattern
// around a random number of the seat's colour, column or dozen (+29), or one
// bet on that colour, column or dozen spot, as the girl's weights choose.
PPC_FUNC_IMPL(__imp__sub_8244D970) {
  const auto b = builder_of(base, ctx);
  if (!b) return;
  const uint32_t s = b->seat(base).strategy, p = b->seat(base).strategy_param;
  static constexpr uint32_t kTableWords[3] = {kColourTableWord, kColumnTableWord, kDozenTableWord};
  static constexpr uint32_t kSpots[3] = {kRed, kFirstColumn, kFirstDozen};
  if (s >= 3) return;
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t table = guest::load_u32(base, kTableWords[s]);
  const auto c = pick_for(ctx, base, *b, table, 2, false);
  if (!c) return;
  if (*c != 0) {
    build_with(ctx, base, *b, static_cast<int32_t>(kSpots[s] + p), sub_8244E838);
    return;
  }
  const uint32_t draw = raw_word(ctx, base);
  int32_t number = 0;
  if (s == 0) {
    number = (p == 0 ? kRedNumbers : kBlackNumbers)[draw % kRedNumbers.size()];
  } else if (s == 1) {
    number = static_cast<int32_t>(3 * (draw % 12) + p + 1);
  } else {
    number = static_cast<int32_t>(12 * p + draw % 12 + 1);
  }
  build_with(ctx, base, *b, number, sub_8244E2D0);
}

// Follow strategy of seat r4: copies the first bet of the followed seat's
// previous plan (+29 = 0..2) or one of the player's five biggest bets (3): a
// pocket is copied as a pattern around the same number, another grid spot as
// a category bet on it, an outside spot as an outside bet on it.
PPC_FUNC_IMPL(__imp__sub_8244DCE8) {
  const auto b = builder_of(base, ctx);
  if (!b) return;
  const uint32_t p = b->seat(base).strategy_param;
  guest::Frame frame(ctx, base, 0x60);
  uint32_t spot = 0;
  if (p == kRouletteSeatCount) {
    spot = b->rec(base).biggest_bets[raw_word(ctx, base) % 5][1];
    if (spot == kNoSpot) return;
  } else if (p < kRouletteSeatCount) {
    spot = b->rec(base).previous_first[p].spot;
    if (spot == kPlanEnd) return;
  } else {
    return;
  }
  if (spot >= kGridSpots) {
    build_with(ctx, base, *b, static_cast<int32_t>(spot), sub_8244E838);
    return;
  }
  const CategoryList& pockets = b->rec(base).categories[kPocketRow];
  for (uint32_t q = 0; q <= kDoubleZero; ++q) {
    if (pockets.spots[q] != spot) continue;
    const int32_t number = q == kZeroPosition ? 0
                           : q == kDoubleZero ? 37
                                              : static_cast<int32_t>(q + 1);
    build_with(ctx, base, *b, number, sub_8244E2D0);
    return;
  }
  build_with(ctx, base, *b, static_cast<int32_t>(spot), sub_8244E190);
}

// Inside bets of strategy 4 (seat r4): a favourite number, the last result
// (none before the first spin) or, for the three other weights, two category
// bets or a pattern around a random number.
PPC_FUNC_IMPL(__imp__sub_8244E070) {
  const auto b = builder_of(base, ctx);
  if (!b) return;
  guest::Frame frame(ctx, base, 0x60);
  const auto c = pick_for(ctx, base, *b, kInsideWeights, 5, false);
  if (!c) return;
  if (*c == 0) {
    ctx.r3 = b->record;
    ctx.r4 = b->k;
    sub_8244E4A8(ctx, base);
    return;
  }
  if (*c == 1) {
    // The history holds the last 20 results; a counter past 32,767 has no
    // position in it.
    const auto h = static_cast<int16_t>(b->rec(base).spin_counter.get());
    if (h <= 0) return;
    const RouletteRecord& rec = b->rec(base);
    const uint8_t last = h < 20 ? rec.history[h - 1] : rec.history[19];
    if (last == kNoSpot) return;
    build_with(ctx, base, *b, static_cast<int8_t>(last), sub_8244E2D0);
    return;
  }
  const auto c2 = pick_for(ctx, base, *b, kCategoryOrPattern, 2, false);
  if (!c2) return;
  build_with(ctx, base, *b, -1, *c2 == 0 ? sub_8244E190 : sub_8244E2D0);
}

// Category bet of seat r4: one bet on spot r5, or (r5 = -1) two bets on
// random spots of categories the girl's weights pick; the category pick is
// made and kept in +26 for a given spot too.
PPC_FUNC_IMPL(__imp__sub_8244E190) {
  const auto b = builder_of(base, ctx);
  if (!b) return;
  const auto given = static_cast<int32_t>(r32(ctx.r5));
  const uint32_t n = given == -1 ? 2 : 1;
  guest::Frame frame(ctx, base, 0x70);
  PlanDraft d = b->draft(base);
  for (uint32_t j = 0; j < n; ++j) {
    const uint8_t chips = b->params(base).category_chips;
    const auto t = pick_for(ctx, base, *b, kCategoryWeights, kCategoryRows, true);
    if (!t) return;
    uint8_t spot = static_cast<uint8_t>(given);
    if (given == -1) {
      const CategoryList& row = b->rec(base).categories[*t];
      const uint32_t count = std::min<uint32_t>(row.count, kCategorySpots);
      if (count == 0) return;
      spot = row.spots[raw_word(ctx, base) % count];
    }
    d.entries[j] = {spot, chips, kGrowthStep};
  }
  b->store(base, d, n);
}

// Pattern bet of seat r4 around number r5 (0..37; -1 = a random number
// 1..36): the girl's weights pick the chip pattern (kept in +26).
PPC_FUNC_IMPL(__imp__sub_8244E2D0) {
  const auto b = builder_of(base, ctx);
  if (!b) return;
  const auto number = static_cast<int32_t>(r32(ctx.r5));
  guest::Frame frame(ctx, base, 0x70);
  const auto t = pick_for(ctx, base, *b, kPatternWeights, 8, true);
  if (!t) return;
  std::optional<uint32_t> position;
  if (number == -1) {
    const uint32_t count =
        std::min<uint32_t>(b->rec(base).categories[kPocketRow].count, kCategorySpots);
    if (count < 3) return;
    position = raw_word(ctx, base) % (count - 2);
  } else {
    position = pocket_position(number);
  }
  if (!position) return;
  pattern_plan(ctx, base, *b, *t, *position, frame.local(0x50));
}

// Pattern bet of seat r4 around a favourite number: after the pattern pick,
// the favourites are picked with their own values as weights.
PPC_FUNC_IMPL(__imp__sub_8244E4A8) {
  const auto b = builder_of(base, ctx);
  if (!b) return;
  guest::Frame frame(ctx, base, 0x70);
  const auto t = pick_for(ctx, base, *b, kPatternWeights, 8, true);
  if (!t) return;
  // The count is bounded by the four favourites of the row.
  const uint32_t favourites = kRouletteGirlParams + kRouletteGirlParamsSize * b->g +
                              offsetof(RouletteGirlParams, favourites);
  const int32_t m = std::min<int32_t>(b->params(base).favourite_count, 4);
  const auto i = pick_weighted(ctx, base, favourites, m);
  if (!i) return;
  const auto position = pocket_position(b->params(base).favourites[*i]);
  if (!position) return;
  pattern_plan(ctx, base, *b, *t, *position, frame.local(0x50));
}

// Outside bet of seat r4 on spot r5, or (r5 = -1) on the kind of outside bet
// the girl's weights pick (kept in +26).
PPC_FUNC_IMPL(__imp__sub_8244E838) {
  const auto b = builder_of(base, ctx);
  if (!b) return;
  const auto given = static_cast<int32_t>(r32(ctx.r5));
  guest::Frame frame(ctx, base, 0x70);
  const uint8_t chips = b->params(base).outside_chips;
  uint8_t spot = static_cast<uint8_t>(given);
  if (given == -1) {
    const auto t = pick_for(ctx, base, *b, kOutsideWeights, 8, true);
    if (!t) return;
    const OutsideKind& kind = kOutsideKinds[*t];
    const uint32_t offset = kind.family ? raw_word(ctx, base) % 3 : kind.b;
    ctx.r3 = b->record;
    ctx.r4 = kind.a;
    ctx.r5 = offset;
    ctx.r6 = b->g;
    if (kind.family) {
      sub_8244EA38(ctx, base);
    } else {
      sub_8244EAD8(ctx, base);
    }
    spot = static_cast<uint8_t>(r32(ctx.r3));
  }
  PlanDraft d = b->draft(base);
  d.entries[0] = {spot, chips, kGrowthStep};
  b->store(base, d, 1);
}

// Grid neighbour of spot r4 of kind r5 (0..8): r3 = 1 and the neighbour's
// spot in the byte at r3 when it lies on the grid, else r3 = 0.
PPC_FUNC_IMPL(__imp__sub_8244E678) {
  const uint32_t out = r32(ctx.r3);
  const auto spot = static_cast<uint8_t>(r32(ctx.r4));
  const uint32_t kind = r32(ctx.r5);
  ctx.r3 = 0;
  if (kind >= kNeighbourKinds.size()) return;
  const NeighbourKind& nk = kNeighbourKinds[kind];
  if (nk.needs_row_above && spot < kGridColumns) return;
  if (nk.needs_row_below && spot > kLastGridRow) return;
  if (nk.needs_right && spot % kGridColumns == kGridColumns - 1) return;
  guest::store_u8(base, out, static_cast<uint8_t>(spot + nk.delta));
  ctx.r3 = 1;
}

// Family of three from spot r4 for girl r6 (a dozen or column): another
// member the girl already has chips on (the last of them), else r4 + r5.
PPC_FUNC_IMPL(__imp__sub_8244EA38) {
  const uint32_t record = r32(ctx.r3), first = r32(ctx.r4), preferred = r32(ctx.r5);
  const uint32_t g = r32(ctx.r6) & 0xFF;
  uint32_t spot = first + preferred;
  for (uint32_t i = 0; i < 3; ++i) {
    if (i == preferred || first + i >= kRouletteSpotCount) continue;
    if (has_chips_of(roulette_at(base, record).spots[first + i], g)) spot = first + i;
  }
  ctx.r3 = spot;
}

// One side of an even-money pair (r4 = a, r5 = b) for girl r6: b when she
// already has chips on b, else a.
PPC_FUNC_IMPL(__imp__sub_8244EAD8) {
  const uint32_t record = r32(ctx.r3), a = r32(ctx.r4), b = r32(ctx.r5);
  const uint32_t g = r32(ctx.r6) & 0xFF;
  const bool on_b = b < kRouletteSpotCount && has_chips_of(roulette_at(base, record).spots[b], g);
  ctx.r3 = on_b ? b : a;
}

// The player's five biggest bets (r3 roulette record): spots holding only
// the player's chips, below a full spot, the first five in spot order until
// a bigger bet replaces the fifth record, after which the five are sorted,
// largest first.
PPC_FUNC_IMPL(__imp__sub_8244DE28) {
  const uint32_t record = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x60);
  sub_82447620(ctx, base);
  const uint32_t me = r32(ctx.r3) & 0xFF;
  auto& top = roulette_at(base, record).biggest_bets;
  for (auto& entry : top) {
    entry[0] = 0;
    entry[1] = kNoSpot;
  }
  uint32_t n = 0;
  for (uint32_t s = 0; s < kRouletteSpotCount; ++s) {
    const RouletteBetSpot& spot = roulette_at(base, record).spots[s];
    if (spot.triple_count != 1 || spot.triples[0].bettor != me || spot.total_chips >= kSpotFull) {
      continue;
    }
    const uint8_t chips = spot.triples[0].chips;
    if (n < 5) {
      top[n][0] = chips;
      top[n][1] = static_cast<uint8_t>(s);
      ++n;
      continue;
    }
    if (top[4][0] >= chips) continue;
    top[4][0] = chips;
    top[4][1] = static_cast<uint8_t>(s);
    for (uint32_t i = 0; i < 5; ++i) {
      uint32_t largest = i;
      for (uint32_t j = i + 1; j < 5; ++j) {
        if (top[j][0] > top[largest][0]) largest = j;
      }
      std::swap(top[i][0], top[largest][0]);
      std::swap(top[i][1], top[largest][1]);
    }
  }
}
