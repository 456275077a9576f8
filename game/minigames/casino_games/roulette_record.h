// The roulette table's record at 0x83A71860 and the roulette globals beside
// it. Every roulette state and phase handler receives the record in r3; the
// offsets are shared with code that reads guest memory at fixed addresses.
// Main thread only (the casino's script fiber and the table scene), no lock.
// Bytes no roulette routine names are padding and keep what is left in them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::casino_games {

using guest::be;

constexpr uint32_t kRouletteRecord = 0x83A71860;
constexpr uint32_t kRouletteSpotCount = 160;
constexpr uint32_t kRoulettePocketCount = 38;  // 0..36 and 37 for double zero
constexpr uint32_t kRouletteSeatCount = 3;
constexpr uint32_t kSpotTriples = 25;
constexpr uint8_t kSpotFull = 100;  // chips on a full spot
constexpr uint8_t kNoBettor = 254;  // bettor code of an empty triple
constexpr uint8_t kNoGirl = 254;

// State handler table (4 words) and round phase table (image data).
constexpr uint32_t kRouletteStateTable = 0x8228A458;
constexpr uint32_t kRoulettePhaseTable = 0x8228A468;

enum RouletteState : uint32_t {
  kRouletteInit = 0,
  kRouletteRounds = 1,
  kRoulettePrepare = 2,
};

// One bettor's chips on a spot.
struct BetTriple {
  uint8_t bettor;  // girl code, 254 = empty
  uint8_t chips;   // chip count
  uint8_t shown;   // chips shown so far
};
static_assert(sizeof(BetTriple) == 3);

// Spot i at record +8 + 96 i; its visual pile is BetChipPile i.
struct RouletteBetSpot {
  BetTriple triples[kSpotTriples];  // +0
  uint8_t triple_count;             // +75 triples in use
  uint8_t total_chips;              // +76 100 = full
  uint8_t chips_added;              // +77
  uint8_t round_flag78;             // +78 cleared at each spin start
  uint8_t round_flag79;             // +79 cleared at each spin start
  uint8_t byte80;                   // +80
  uint8_t multiplier;               // +81 chips returned per chip, stake included
  uint8_t growth_frames;            // +82
  uint8_t hold_counter;             // +83 at most 4
  uint8_t edited_triple;            // +84 index of the triple being edited
  uint8_t bytes85[3];               // +85
  uint8_t bytes88[3];               // +88
  uint8_t byte91;                   // +91
  be<uint32_t> spot_state;          // +92 0 idle, 2, 4 computer chip, 6 closed, 7 open
};
static_assert(sizeof(RouletteBetSpot) == 96);
static_assert(offsetof(RouletteBetSpot, triple_count) == 75);
static_assert(offsetof(RouletteBetSpot, multiplier) == 81);
static_assert(offsetof(RouletteBetSpot, spot_state) == 92);

enum SpotState : uint32_t {
  kSpotIdle = 0,
  kSpotComputerChip = 4,
  kSpotClosed = 6,
  kSpotOpen = 7,
};

// The spots covering pocket n (255 = empty entry).
struct PocketList {
  uint8_t spots[78];  // +0
  uint8_t count;      // +78
};
static_assert(sizeof(PocketList) == 79);

// One plan entry of a computer seat; {254, 254, 254} ends the plan.
struct PlanEntry {
  uint8_t spot;
  uint8_t amount;
  uint8_t step;
};
static_assert(sizeof(PlanEntry) == 3);
constexpr uint32_t kPlanEntries = 24;

// Spots of bet category t (0..6).
struct CategoryList {
  uint8_t spots[58];  // +0
  uint8_t count;      // +58
};
static_assert(sizeof(CategoryList) == 59);

// A computer-controlled seat; seat k at record +19112 + 44 k.
struct RouletteSeat {
  be<int16_t> cleared0;        // +0
  be<uint16_t> cycle_counter;  // +2 frame of the current betting cycle
  be<uint16_t> act_frame;      // +4 cycle frame at which the girl starts to bet
  uint8_t target_chips;        // +6 chips of the bet being placed
  uint8_t chips_per_frame;     // +7
  uint8_t acting;              // +8 1 while working through the plan
  uint8_t placing;             // +9 1 while one bet is being placed
  uint8_t byte10;              // +10
  uint8_t byte11;              // +11
  be<int32_t> balance;         // +12 running result at the table in chips
  be<int16_t> round_result;    // +16
  be<int16_t> round_payout;    // +18
  be<int16_t> round_stake;     // +20
  uint8_t current_spot;        // +22 255 none
  uint8_t girl_code;           // +23 254 nobody
  uint8_t seat_empty;          // +24 0 = a girl sits and bets
  uint8_t cycle_running;       // +25 0 = a new cycle starts at the next step
  uint8_t last_pick;           // +26 last weighted pick of a plan builder
  uint8_t plan_index;          // +27
  uint8_t strategy;            // +28 0 colour, 1 column, 2 dozen, 3 follow, 4 free
  uint8_t strategy_param;      // +29
  uint8_t bytes30[6];          // +30
  be<int32_t> word36;          // +36
  be<int16_t> cleared40;       // +40
  uint8_t cleared42;           // +42
  uint8_t byte43;              // +43
};
static_assert(sizeof(RouletteSeat) == 44);
static_assert(offsetof(RouletteSeat, balance) == 12);
static_assert(offsetof(RouletteSeat, girl_code) == 23);
static_assert(offsetof(RouletteSeat, strategy) == 28);
static_assert(offsetof(RouletteSeat, word36) == 36);

struct RouletteRecord {
  be<uint32_t> state;                         // +0 RouletteState
  be<uint32_t> phase;                         // +4 round phase
  RouletteBetSpot spots[kRouletteSpotCount];  // +8
  PocketList pockets[kRoulettePocketCount];   // +15368
  uint8_t pad18370[18472 - 18370];
  PlanEntry plans[kRouletteSeatCount][kPlanEntries];  // +18472
  PlanEntry previous_first[kRouletteSeatCount];       // +18688
  CategoryList categories[7];                         // +18697
  uint8_t pad19110[2];
  RouletteSeat seats[kRouletteSeatCount];  // +19112
  uint8_t bytes19244[8];                   // +19244 127 at each spin start
  uint8_t byte19252;                       // +19252
  uint8_t byte19253;                       // +19253
  uint8_t byte19254;                       // +19254
  uint8_t biggest_bets[5][2];              // +19255 {amount, spot} of the player
  uint8_t pad19265[3];
  be<int32_t> chip_result;     // +19268 player's chip delta plus chips paid
  be<int32_t> chip_delta;      // +19272 -1 per chip put on, +1 per chip taken back
  be<uint16_t> spin_counter;   // +19276
  uint8_t history[20];         // +19278 last 20 winning pockets
  uint8_t winning_pocket;      // +19298
  uint8_t selected_spot;       // +19299 the player's current spot
  uint8_t prompt_choice;       // +19300 0 none, 1, 2
  uint8_t chip_sound_counter;  // +19301
  uint8_t pad19302[2];
  be<uint32_t> empty_seats;   // +19304
  be<uint32_t> presentation;  // +19308 1..7; a new value also sets +19316
  uint8_t cursor_flag;        // +19312
  uint8_t byte19313;          // +19313
  uint8_t input_enabled;      // +19314 the pad is read only when 1
  uint8_t pause;              // +19315 table logic skipped while non-zero
  uint8_t mode_changed;       // +19316
  uint8_t computer_started;   // +19317
  uint8_t computer_allowed;   // +19318
  uint8_t set_up;             // +19319 1 after the roulette start
  uint8_t prompt_item;        // +19320
  uint8_t pad19321[3];
  be<uint32_t> word19324;  // +19324
  uint8_t pad19328[4];
  be<uint32_t> placement_rate;  // +19332 0 or 4 while placing, 6 otherwise
  be<uint32_t> word19336;       // +19336
  uint8_t pad19340[4];
  be<float> table_vectors[3][4];  // +19344
  be<uint32_t> betting_frames;    // +19392
  be<uint32_t> betting_start;     // +19396
  uint8_t betting_timer;          // +19400
  uint8_t pad19401[15];
  be<uint32_t> leaving_girl;           // +19416 254 none
  be<uint32_t> leaving_participant;    // +19420
  be<uint32_t> leaving_seat;           // +19424
  be<uint32_t> arriving_girl;          // +19428 254 none
  be<uint32_t> seat_change_countdown;  // +19432
  be<int32_t> phase_countdown;         // +19436
};
static_assert(offsetof(RouletteRecord, spots) == 8);
static_assert(offsetof(RouletteRecord, pockets) == 15368);
static_assert(offsetof(RouletteRecord, plans) == 18472);
static_assert(offsetof(RouletteRecord, previous_first) == 18688);
static_assert(offsetof(RouletteRecord, categories) == 18697);
static_assert(offsetof(RouletteRecord, seats) == 19112);
static_assert(offsetof(RouletteRecord, bytes19244) == 19244);
static_assert(offsetof(RouletteRecord, biggest_bets) == 19255);
static_assert(offsetof(RouletteRecord, chip_result) == 19268);
static_assert(offsetof(RouletteRecord, spin_counter) == 19276);
static_assert(offsetof(RouletteRecord, history) == 19278);
static_assert(offsetof(RouletteRecord, winning_pocket) == 19298);
static_assert(offsetof(RouletteRecord, empty_seats) == 19304);
static_assert(offsetof(RouletteRecord, presentation) == 19308);
static_assert(offsetof(RouletteRecord, set_up) == 19319);
static_assert(offsetof(RouletteRecord, word19324) == 19324);
static_assert(offsetof(RouletteRecord, placement_rate) == 19332);
static_assert(offsetof(RouletteRecord, table_vectors) == 19344);
static_assert(offsetof(RouletteRecord, betting_frames) == 19392);
static_assert(offsetof(RouletteRecord, betting_timer) == 19400);
static_assert(offsetof(RouletteRecord, leaving_girl) == 19416);
static_assert(offsetof(RouletteRecord, phase_countdown) == 19436);
static_assert(sizeof(RouletteRecord) == 19440);

inline RouletteRecord& roulette_at(uint8_t* base, uint32_t record) {
  return guest::at<RouletteRecord>(base, record);
}
constexpr uint32_t spot_address(uint32_t record, uint32_t i) {
  return record + offsetof(RouletteRecord, spots) + sizeof(RouletteBetSpot) * i;
}
constexpr uint32_t roulette_seat_address(uint32_t record, uint32_t k) {
  return record + offsetof(RouletteRecord, seats) + sizeof(RouletteSeat) * k;
}

// ---- Roulette globals ----

// Twelve input flag bytes {word, mask} read once per frame, then the six
// hold counters (frames each of the six flags has stayed set).
constexpr uint32_t kRouletteInputFlags = 0x832D47CC;
constexpr uint32_t kRouletteHoldCounters = 0x832D47D8;
// Reactions of the participants 0..3, 12 bytes each {type, delay, pending}.
constexpr uint32_t kSeatReactions = 0x832D479C;
// 160 piles of 2,028 bytes, one per spot, and the piles' layout phase.
constexpr uint32_t kBetChipPiles = 0x832D4820;
constexpr uint32_t kBetChipPileSize = 2028;
constexpr uint32_t kPileState = 0x83323BA0;
constexpr uint32_t kSweepCounter = 0x83353958;  // u16
constexpr uint32_t kWinMarker = 0x83353960;     // active byte at +49
constexpr uint32_t kBetCursor = 0x833539A0;     // position, target, +32, +34 target spot
constexpr uint32_t kCursorStart = 0x82D6F198;   // three floats
constexpr uint32_t kCaptionRecord = 0x83A76458;
constexpr uint32_t kChipShowRecord = 0x83A7647C;
constexpr uint32_t kParticipantList = 0x83A76564;  // +4 + 4 j girl codes (9 empty), +20 count
constexpr uint32_t kChipDrops = 0x83A765C0;        // ChipDrop records of 1,680 bytes
constexpr uint32_t kChipDropSize = 1680;
constexpr uint32_t kChipDropCount = 0x83A8D540;  // s32
constexpr uint32_t kStepList = 0x83AB3850;
constexpr uint32_t kMoneyCounterRecord = 0x83AB38C0;
// Per-girl parameters, 26 bytes per girl code 0..8.
constexpr uint32_t kRouletteGirlParams = 0x82D6FF28;
constexpr uint32_t kRouletteGirlParamsSize = 26;

}  // namespace velra::game::casino_games
