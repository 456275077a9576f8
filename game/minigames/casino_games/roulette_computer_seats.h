// The computer girls at the roulette table: their per-girl parameters and
// weight tables (game image data), the participants' reaction records, and
// the helpers that the betting step, the plan builders and the seat changes
// share. Main thread only, no lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "minigames/casino_games/roulette_record.h"
#include "minigames/casino_games/roulette_seat_panels.h"
#include "minigames/casino_games/table_talk.h"
#include "ppc/ppc_context.h"

namespace velra::game::casino_games {

constexpr uint32_t kRouletteGirlCodes = 9;  // girl codes 0..8 have a parameter row
constexpr uint8_t kPlanEnd = 254;           // a plan entry byte that ends the plan
constexpr uint8_t kNoSpot = 255;

// One girl's roulette parameters (row g at kRouletteGirlParams + 26 g).
struct RouletteGirlParams {
  uint8_t bytes0[2];            // +0
  be<int16_t> leave_threshold;  // +2 she leaves at a balance at or below it
  uint8_t seat;                 // +4 seat she occupies
  uint8_t bytes5[2];            // +5
  uint8_t seat_state;           // +7 2 seated, 1 leaving, 0 chosen to join
  be<uint16_t> period;          // +8 frames of a betting cycle
  uint8_t favourites[4];        // +10 favourite numbers, their own weights
  uint8_t favourite_count;      // +14
  uint8_t bytes15[7];           // +15
  uint8_t category_chips;       // +22 chips of a category bet
  uint8_t pattern_first_chips;  // +23 chips of a pattern's first bet
  uint8_t pattern_chips;        // +24 chips of a pattern's further bets
  uint8_t outside_chips;        // +25 chips of an outside bet
};
static_assert(sizeof(RouletteGirlParams) == kRouletteGirlParamsSize);
static_assert(offsetof(RouletteGirlParams, period) == 8);
static_assert(offsetof(RouletteGirlParams, favourite_count) == 14);
static_assert(offsetof(RouletteGirlParams, category_chips) == 22);

enum GirlSeatState : uint8_t { kChosenToJoin = 0, kLeaving = 1, kSeated = 2 };

enum SeatReactionEvent : int32_t {
  kReactionNone = -1,
  kReactionGreeting = 0,
  kReactionFarewell = 1,
  kReactionTurnOver = 2,
  kReactionBetting = 3,
};

// Word tables of guest addresses of per-girl weight rows (4 bytes a girl).
constexpr uint32_t kStrategyWeights = 0x82D6FE7C;    // 5: strategies 0..4
constexpr uint32_t kStackingPercents = 0x82D6FE58;   // by the top bettor's code
constexpr uint32_t kFreeChoiceWeights = 0x82D6FD80;  // 2: inside, outside
constexpr uint32_t kInsideWeights = 0x82D6FDA4;      // 5: favourite, last result, 2..4 other
constexpr uint32_t kCategoryOrPattern = 0x82D6FDC8;  // 2: category bets, pattern
constexpr uint32_t kCategoryWeights = 0x82D6FDEC;    // 7: category rows
constexpr uint32_t kPatternWeights = 0x82D6FE10;     // 8: chip patterns
constexpr uint32_t kOutsideWeights = 0x82D6FE34;     // 8: kinds of outside bet
// Words holding the addresses of the word tables of strategies 0, 1, 2.
constexpr uint32_t kColourTableWord = 0x82D6FF0C;
constexpr uint32_t kColumnTableWord = 0x82D6FF10;
constexpr uint32_t kDozenTableWord = 0x82D6FF14;

constexpr uint32_t kRouletteResultRecord = 0x83A7645C;

// The parameter row of a girl; nullptr for a code without one.
RouletteGirlParams* girl_params(uint8_t* base, uint32_t code);

// The guest address of girl g's weight row in the word table at `table`.
uint32_t weight_row(uint8_t* base, uint32_t table, uint32_t g);

// Weighted pick over n byte weights at `row` (sub_8244DFC0); nothing when
// the weights add up to 0, with no random word taken.
std::optional<uint32_t> pick_weighted(PPCContext& ctx, uint8_t* base, uint32_t row, int32_t n);

// The next raw word of the shared generator.
uint32_t raw_word(PPCContext& ctx, uint8_t* base);

// The reaction record of place j; nullptr past the four places.
SeatReaction* seat_reaction_at(uint8_t* base, uint32_t j);

// Seat reset values: an empty seat with no girl (strategy bytes kept).
void reset_seat(RouletteSeat& seat);

// A girl sits down in a seat: a fresh cycle, nothing being placed.
void seat_girl(RouletteSeat& seat, uint8_t code);

}  // namespace velra::game::casino_games
