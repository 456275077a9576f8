// The three computer seats of the roulette table: the weighted pick that all
// their decisions share, the choice of a betting strategy, the per-frame
// betting step that works through a seat's bet plan and hands each bet to the
// table's chip placing, the chance that a girl puts her chip onto another
// girl's, and the reset of the seats. The girls bet without money of their
// own; the chips of every bet come from their plans.
#include "minigames/casino_games/roulette_computer_seats.h"

#include "velra_pch.h"

namespace velra::game::casino_games {
namespace {

using guest::load_u32;
using guest::r32;

constexpr int32_t kStrategyCount = 5;
constexpr int32_t kNoFollowBalance = -1500;  // a seat must do better to be followed
constexpr uint8_t kNobodyToFollow = 254;
constexpr int32_t kTurnOverDelay = 30;  // frames after the act frame before "turn over"
constexpr uint32_t kPercent = 100;

// The 16-bit sum of n byte weights.
uint16_t weight_total(const uint8_t* base, uint32_t row, int32_t n) {
  uint16_t total = 0;
  for (int32_t i = 0; i < n; ++i)
    total = static_cast<uint16_t>(total + guest::load_u8(base, row + i));
  return total;
}

// Clears the cycle frames and the bet being placed.
void clear_turn(RouletteSeat& seat) {
  seat.cleared0 = 0;
  seat.cycle_counter = 0;
  seat.act_frame = 0;
  seat.target_chips = 0;
  seat.chips_per_frame = 0;
  seat.acting = 0;
  seat.placing = 0;
}

enum Strategy : uint8_t { kColour = 0, kColumn = 1, kDozen = 2, kFollow = 3, kFree = 4 };

// Queues event e for place j unless a reaction is pending there; a girl with
// no place queues nothing.
void request_reaction(uint8_t* base, uint32_t j, int32_t event) {
  SeatReaction* reaction = seat_reaction_at(base, j);
  if (reaction != nullptr && reaction->pending.get() == 0) reaction->event = event;
}

// The plan entry i of seat k; nullptr past the plan's 24 entries, which the
// betting step treats as the end of the plan.
PlanEntry* plan_entry(RouletteRecord& record, uint32_t k, uint32_t i) {
  return i < kPlanEntries ? &record.plans[k][i] : nullptr;
}
bool ends_plan(const PlanEntry* e) {
  return e == nullptr || e->spot == kPlanEnd || e->amount == kPlanEnd || e->step == kPlanEnd;
}

// Whether girl g bets on spot s now: always on a spot without chips, else by
// the stacking chance test.
bool accepts_spot(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t s, uint32_t g) {
  if (roulette_at(base, record).spots[s].triple_count == 0) return true;
  ctx.r3 = spot_address(record, s);
  ctx.r4 = g;
  sub_8244D7F8(ctx, base);
  return r32(ctx.r3) != 0;
}

// The seat with the best balance above -1500 among the other occupied seats
// (the earlier of equal ones); 254 when none.
uint8_t seat_to_follow(const RouletteRecord& record, uint32_t k) {
  int32_t best = kNoFollowBalance;
  uint8_t choice = kNobodyToFollow;
  for (uint32_t j = 0; j < kRouletteSeatCount; ++j) {
    const RouletteSeat& other = record.seats[j];
    if (j == k || other.seat_empty != 0) continue;
    if (other.balance.get() > best) {
      best = other.balance.get();
      choice = static_cast<uint8_t>(j);
    }
  }
  return choice;
}

}  // namespace

RouletteGirlParams* girl_params(uint8_t* base, uint32_t code) {
  if (code >= kRouletteGirlCodes) return nullptr;
  return &guest::at<RouletteGirlParams>(base, kRouletteGirlParams + kRouletteGirlParamsSize * code);
}

uint32_t weight_row(uint8_t* base, uint32_t table, uint32_t g) {
  return load_u32(base, table + 4 * g);
}

std::optional<uint32_t> pick_weighted(PPCContext& ctx, uint8_t* base, uint32_t row, int32_t n) {
  if (weight_total(base, row, n) == 0) return std::nullopt;
  ctx.r4 = row;
  ctx.r5 = guest::sign_extend(n);
  sub_8244DFC0(ctx, base);
  return r32(ctx.r3);
}

uint32_t raw_word(PPCContext& ctx, uint8_t* base) {
  sub_8273FA10(ctx, base);
  return r32(ctx.r3);
}

SeatReaction* seat_reaction_at(uint8_t* base, uint32_t j) {
  if (j >= kParticipantCount) return nullptr;
  return &guest::at<SeatReaction>(base, kSeatReactions + sizeof(SeatReaction) * j);
}

void reset_seat(RouletteSeat& seat) {
  clear_turn(seat);
  seat.balance = 0;
  seat.round_result = 0;
  seat.round_payout = 0;
  seat.round_stake = 0;
  seat.current_spot = kNoSpot;
  seat.girl_code = kNoGirl;
  seat.seat_empty = 1;
  seat.cycle_running = 0;
  seat.last_pick = kNoSpot;
  seat.plan_index = 0;
  for (uint8_t& b : seat.bytes30) b = 1;
  seat.word36 = 127;
  seat.cleared40 = 0;
  seat.cleared42 = 0;
}

void seat_girl(RouletteSeat& seat, uint8_t code) {
  seat.girl_code = code;
  seat.seat_empty = 0;
  seat.cycle_running = 0;
  seat.current_spot = 0;
  clear_turn(seat);
}

}  // namespace velra::game::casino_games

using namespace velra::game::casino_games;
using guest::r32;

// Weighted pick (r4 byte weights, r5 count): r3 = the index whose running
// sum first reaches a draw modulo the 16-bit total, zero weights passed
// over. The draw 0 goes to the first non-zero weight. Weights adding up to 0
// take no draw and give index 0.
PPC_FUNC_IMPL(__imp__sub_8244DFC0) {
  const uint32_t row = r32(ctx.r4);
  const auto n = static_cast<int32_t>(r32(ctx.r5));
  const uint16_t total = weight_total(base, row, n);
  if (total == 0) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t r = raw_word(ctx, base) % total;
  uint16_t sum = 0;
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t w = guest::load_u8(base, row + i);
    if (w == 0) continue;
    sum = static_cast<uint16_t>(sum + w);
    if (sum >= r) {
      ctx.r3 = static_cast<uint32_t>(i);
      return;
    }
  }
  ctx.r3 = 0;
}

// Strategy choice of seat r4 (r3 roulette record): strategy +28 by the
// girl's five weights and its parameter +29: a colour, a column or dozen, the
// seat to follow (the best other balance above -1500, else strategy 4 with
// 254), nothing for strategy 4. An empty seat is left alone.
PPC_FUNC_IMPL(__imp__sub_8244D240) {
  const uint32_t record = r32(ctx.r3), k = r32(ctx.r4);
  if (k >= kRouletteSeatCount) return;
  auto seat = [&]() -> RouletteSeat& { return roulette_at(base, record).seats[k]; };
  if (seat().seat_empty != 0) return;
  const uint32_t g = seat().girl_code;
  if (girl_params(base, g) == nullptr) return;
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t s =
      pick_weighted(ctx, base, weight_row(base, kStrategyWeights, g), kStrategyCount).value_or(0);
  seat().strategy = static_cast<uint8_t>(s);
  switch (s) {
    case kColour:
      seat().strategy_param = static_cast<uint8_t>((raw_word(ctx, base) & 0x7FFFFFFF) % 2);
      break;
    case kColumn:
    case kDozen:
      seat().strategy_param = static_cast<uint8_t>((raw_word(ctx, base) & 0x7FFFFFFF) % 3);
      break;
    case kFollow: {
      const uint8_t followed = seat_to_follow(roulette_at(base, record), k);
      seat().strategy_param = followed;
      if (followed == kNobodyToFollow) seat().strategy = kFree;
      break;
    }
    default: break;
  }
}

// Stacking chance test (r3 spot, r4 girl): r3 = 1 when the girl accepts to
// put her chip on this spot, by her percentage for the girl whose triple is
// on top; a percentage of 0 draws nothing. A top triple or bettor outside the
// spot's triples and the girls' rows refuses.
PPC_FUNC_IMPL(__imp__sub_8244D7F8) {
  const uint32_t spot = r32(ctx.r3), g = r32(ctx.r4) & 0xFF;
  const RouletteBetSpot& p = guest::at<RouletteBetSpot>(base, spot);
  ctx.r3 = 0;
  if (p.edited_triple >= kSpotTriples || girl_params(base, g) == nullptr) return;
  const uint32_t top = p.triples[p.edited_triple].bettor;
  if (top >= kRouletteGirlCodes) return;
  const uint32_t pct = guest::load_u8(base, weight_row(base, kStackingPercents, g) + top);
  if (pct == 0) return;
  guest::Frame frame(ctx, base, 0x60);
  ctx.r3 = raw_word(ctx, base) % kPercent < pct ? 1 : 0;
}

// Betting step of seat r4 (r3 roulette record), once per frame while the
// girl sits: a new cycle draws her act frame and builds her plan; at the act
// frame her turn starts (reaction 3 when she will bet); during the turn each
// plan entry is handed to the chip placing when the spot is free, dropped
// when refused or closed, retried while busy; between turns the cycle
// counter runs on and, 30 frames past the act frame, reaction 2 is asked.
PPC_FUNC_IMPL(__imp__sub_8244D3C0) {
  const uint32_t record = r32(ctx.r3), k = r32(ctx.r4);
  if (k >= kRouletteSeatCount) return;
  auto rec = [&]() -> RouletteRecord& { return roulette_at(base, record); };
  auto seat = [&]() -> RouletteSeat& { return rec().seats[k]; };
  const uint32_t g = seat().girl_code;
  const RouletteGirlParams* params = girl_params(base, g);
  if (params == nullptr) return;
  guest::Frame frame(ctx, base, 0x70);
  // A period of 0 takes every remainder as 0.
  const uint32_t period = params->period.get();

  if (seat().cycle_running == 0) {
    seat().acting = 0;
    seat().cycle_running = 1;
    const uint32_t draw = raw_word(ctx, base);
    seat().act_frame = static_cast<uint16_t>(period == 0 ? 0 : draw % period);
    rec().previous_first[k] = rec().plans[k][0];
    ctx.r3 = record;
    ctx.r4 = k;
    sub_8244D888(ctx, base);
  }

  if (seat().act_frame.get() == seat().cycle_counter.get() && seat().acting == 0) {
    seat().acting = 1;
    bool will_bet = false;
    for (uint32_t i = 0; !ends_plan(plan_entry(rec(), k, i)); ++i) {
      // Every test concerns the entry at the plan index (0 as a turn starts).
      const PlanEntry* e = plan_entry(rec(), k, seat().plan_index);
      if (ends_plan(e) || e->spot >= kRouletteSpotCount) continue;
      if (accepts_spot(ctx, base, record, e->spot, g)) will_bet = true;
    }
    if (will_bet) request_reaction(base, participant_of(base, g), kReactionBetting);
  }

  if (seat().acting == 1 && seat().placing == 0) {
    const PlanEntry* e = plan_entry(rec(), k, seat().plan_index);
    if (ends_plan(e)) {
      seat().acting = 0;
      seat().plan_index = 0;
    } else {
      const PlanEntry entry = *e;
      seat().current_spot = entry.spot;
      seat().chips_per_frame = entry.step;
      seat().target_chips = entry.amount;
      if (entry.spot >= kRouletteSpotCount || !accepts_spot(ctx, base, record, entry.spot, g)) {
        ++seat().plan_index;
      } else {
        RouletteBetSpot& p = rec().spots[entry.spot];
        const uint32_t state = p.spot_state.get();
        if (state == kSpotClosed) {
          ++seat().plan_index;
        } else if (state == kSpotIdle || state == kSpotOpen) {
          p.growth_frames = 0;
          p.spot_state = kSpotComputerChip;
          seat().placing = 1;
          ctx.r3 = record;
          ctx.r4 = spot_address(record, entry.spot);
          ctx.r5 = g;
          sub_8244A760(ctx, base);
        }
      }
    }
  }

  if (seat().acting == 0) {
    const int32_t next = static_cast<int32_t>(seat().cycle_counter.get()) + 1;
    const int32_t counter = period == 0 ? 0 : next % static_cast<int32_t>(period);
    seat().cycle_counter = static_cast<uint16_t>(counter);
    seat().cycle_running = counter != 0 ? 1 : 0;
    if (static_cast<int16_t>(seat().act_frame.get()) < counter - kTurnOverDelay) {
      request_reaction(base, participant_of(base, g), kReactionTurnOver);
    }
  }
}

// Resets the three seats of the roulette record r3: empty, nobody seated,
// nothing staked or placed. Bytes +10, +11, +28, +29 and +43 are kept.
PPC_FUNC_IMPL(__imp__sub_8244CA20) {
  RouletteRecord& record = roulette_at(base, r32(ctx.r3));
  for (RouletteSeat& seat : record.seats) reset_seat(seat);
}
