// Records of the blackjack table: the one table record at 0x82E20798 with
// its four seats, their hands and the two-deck card table, plus the fixed
// guest blocks the table routines share (money counter, presentation block,
// sound-id table). Everything runs on the casino's script fiber on the main
// thread; no lock guards it. Words no table routine names are padding and
// keep what other code leaves in them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"
#include "minigames/casino_games/animated_pictures.h"
#include "minigames/casino_games/money_panel.h"

namespace velra::game::casino_games {

using guest::be;
using guest::Global;

// ---- Cards and hands ----

constexpr uint32_t kDeckCount = 2;
constexpr uint32_t kCardCount = 104;     // cards in the table and in the shoe
constexpr uint32_t kHandCardSlots = 15;  // card slots of one hand

// One card: an entry of the card table, and every card slot of a hand is a
// copy of one.
struct CasinoCard {
  be<int32_t> rank;      // +0  1 (ace) to 13 (king)
  be<int32_t> points;    // +4  ace 1, tens and face cards 10
  be<int32_t> suit;      // +8  0 to 3
  be<int32_t> back;      // +12 back design of the card's deck, 0 to 3
  be<uint32_t> display;  // +16 display handle of the card
};
static_assert(sizeof(CasinoCard) == 20);

enum HandResult : int32_t {
  kHandOpen = 0,
  kHandLost = 1,
  kHandPush = 2,
  kHandWon = 3,
  kHandNatural = 4,    // natural blackjack
  kHandEvenMoney = 5,  // even money taken
  kHandSurrendered = 6,
  kHandInsurancePaid = 7,
};

struct CasinoHand {
  CasinoCard cards[kHandCardSlots];  // +0
  be<int32_t> card_count;            // +300
  be<int32_t> hard_total;            // +304 aces counted as 1
  be<int32_t> has_ace;               // +308 non-zero when an ace is in the hand
  be<int32_t> split_declined;        // +312 1: the split is not offered again
  be<int32_t> doubled;               // +316
  be<int32_t> result;                // +320 HandResult
  be<uint32_t> display;              // +324 display handle of the hand
  be<int32_t> spare;                 // +328 cleared with the hand
};
static_assert(sizeof(CasinoHand) == 332);
static_assert(offsetof(CasinoHand, card_count) == 300 && offsetof(CasinoHand, result) == 320 &&
              offsetof(CasinoHand, display) == 324);

// ---- Seats ----

constexpr uint32_t kSeatCount = 4;                         // seat 0 is the player
constexpr uint32_t kHandsPerSeat = 3;                      // hands 1 and 2 come from splits
constexpr uint32_t kHandSlotsPerPosition = kHandsPerSeat;  // hand slot = 3 x position + hand
constexpr uint32_t kPositionCount = 5;                     // table positions
constexpr int32_t kEmptyPosition = 4;                      // position word of an empty position
constexpr int32_t kCharacterCount = 9;                     // computer characters 0 to 8
constexpr int32_t kNoCharacter = 9;                        // character word of a seat without one
constexpr int32_t kNobodyLeaves = 4;                       // departing-seat word when no one leaves

struct CasinoSeat {
  CasinoHand hands[kHandsPerSeat];  // +0, +332, +664
  be<int32_t> hands_in_play;        // +996 1 after the deal, up to 3
  be<int32_t> insured;              // +1000 non-zero when the seat took insurance
  be<int32_t> is_player;            // +1004 1 on the player's seat
  be<int32_t> character;            // +1008 0 to 8; kNoCharacter when none
  be<int32_t> talk_delay;           // +1012 frames, counted down by the draw entry
  be<int32_t> spare;                // +1016 cleared by the seat reset
  be<int32_t> chips;                // +1020 the seat's money
  be<int32_t> seated_word;          // +1024 set to 0 when a character is seated
  be<int32_t> surrender_choice;     // +1028 0 undecided, 1 no, 2 yes
  be<int32_t> mood;                 // +1032 signed
  be<int32_t> decision;             // +1036 decision of the current phase, 0 = none yet
};
static_assert(sizeof(CasinoSeat) == 1040);
static_assert(offsetof(CasinoSeat, hands_in_play) == 996 && offsetof(CasinoSeat, chips) == 1020 &&
              offsetof(CasinoSeat, mood) == 1032 && offsetof(CasinoSeat, decision) == 1036);

// ---- The table record ----

enum TableStateWord : int32_t {
  kTableLoading = 0,  // unit stake, banner, character asset requests
  kTablePlacing = 1,  // waits for the loading, places the characters
  kTableBetting = 2,
  kTableDeal = 3,
  kTableInsurance = 4,
  kTableSeatTurns = 5,
  kTableDealerTurn = 6,
  kTableCollect = 7,  // collects the winnings, picks who leaves
  kTableDeparture = 8,
  kTableReplacement = 9,
  kTableNextDeal = 10,
  kTableStateCount = 11,
};

constexpr int32_t kNoComment = -1;  // pending-comment word when none waits

struct CasinoTableState {
  be<int32_t> state;                      // +0 TableStateWord
  be<int32_t> deal_word;                  // +4 cleared at start and at every deal
  be<int32_t> pad_slot;                   // +8 the player's pad slot
  CasinoSeat seats[kSeatCount];           // +12
  be<uint32_t> seats_in_use;              // +4172 seats 0 to n-1
  be<int32_t> positions[kPositionCount];  // +4176 seat at each position; kEmptyPosition
  CasinoCard card_table[kCardCount];      // +4196
  be<int32_t> shoe[kCardCount];           // +6276 card numbers in dealing order
  be<int32_t> shoe_spare[kCardCount];     // +6692 no table routine names these words
  be<int32_t> next_card;                  // +7108 0 to 104
  be<int32_t> left_per_points[10];        // +7112 cards left per point value 1 to 10
  be<int32_t> cards_left;                 // +7152
  be<int32_t> bet_units;                  // +7156 0 to 10
  be<int32_t> unit_stake;                 // +7160 money per bet unit
  CasinoHand dealer;                      // +7164; its display word (+7488) holds the
                                          // handle of the last dealer card or the turn
  be<int32_t> hole_card_hidden;           // +7496 1 from the deal until the hole card turns
  be<int32_t> position;                   // +7500 current table position, 0 to 5
  be<int32_t> hand;                       // +7504 current hand, 0 to 2
  be<int32_t> option;                     // +7508 option code of the current decision
  be<int32_t> offer_word;                 // +7512 cleared when a split or insurance is declined
  be<int32_t> split_deals;                // +7516 2 right after a split, counted down
  be<int32_t> departing_seat;             // +7520 kNobodyLeaves when no one leaves
  be<int32_t> replacement;                // +7524 character 0 to 8 taking the seat
  be<int32_t> wait;                       // +7528 frames; every handler waits while non-zero
  be<int32_t> speaking;                   // +7532 1 while a seat's comment plays
  be<int32_t> after_speech_wait;          // +7536 frames moved to the wait after the comment
  be<int32_t> pending_comment;            // +7540 sound event, kNoComment when none
  be<int32_t> pending_speaker;            // +7544 seat of the pending comment
  be<int32_t> prompt_waiting;             // +7548 1 while a prompt waits for the player
  be<int32_t> next_hand_ready;            // +7552 the next hand already holds two cards
  be<int32_t> idle_frames;                // +7556 idle-talk frame counter
  be<int32_t> idle_deadline;              // +7560 idle-talk deadline in frames
  be<int32_t> last_idle_talker;           // +7564 seat; 4 = none
};
static_assert(sizeof(CasinoTableState) == 7568);
static_assert(offsetof(CasinoTableState, seats_in_use) == 4172 &&
              offsetof(CasinoTableState, positions) == 4176 &&
              offsetof(CasinoTableState, card_table) == 4196 &&
              offsetof(CasinoTableState, shoe) == 6276 &&
              offsetof(CasinoTableState, next_card) == 7108 &&
              offsetof(CasinoTableState, cards_left) == 7152 &&
              offsetof(CasinoTableState, dealer) == 7164 &&
              offsetof(CasinoTableState, hole_card_hidden) == 7496 &&
              offsetof(CasinoTableState, wait) == 7528 &&
              offsetof(CasinoTableState, pending_comment) == 7540 &&
              offsetof(CasinoTableState, last_idle_talker) == 7564);

constexpr uint32_t kCasinoTable = 0x82E20798;  // the only table record

// The table record at guest address `table`.
inline CasinoTableState& table_at(uint8_t* base, uint32_t table) {
  return guest::at<CasinoTableState>(base, table);
}

// Seat k, hand h of the table at `table`, as guest addresses.
constexpr uint32_t seat_address(uint32_t table, uint32_t k) {
  return table + offsetof(CasinoTableState, seats) + sizeof(CasinoSeat) * k;
}
constexpr uint32_t hand_address(uint32_t seat, uint32_t h) { return seat + sizeof(CasinoHand) * h; }

// ---- Casino block words the table reads (owned by the casino hub) ----

constexpr uint32_t kCasinoBlock = 0x82E22540;
constexpr Global<be<int32_t>> kTableKind{0x82E2254C};
constexpr uint32_t kTableRowIndices = 0x82E22558;  // word per table kind
constexpr Global<be<int32_t>> kLeaveTableFlag{0x82E22548};
constexpr uint32_t kUnitStakes = 0x82D711A0;      // words, by stake number
constexpr uint32_t kStakeRowTables = 0x82D711F0;  // per kind: pointer to a row of stake numbers
constexpr Global<be<int32_t>> kPlayedWithoutMoney{0x833B7458};

// ---- Money panel: MoneyPanel at kMoneyPanel (money_panel.h) ----

// ---- Table presentation block ----

constexpr uint32_t kPresentation = 0x839F1E10;
constexpr uint32_t kAnimatedValueSize = sizeof(AnimatedPicture);

struct TablePresentation {
  uint8_t collecting;  // +0 non-zero while the collect count runs
  uint8_t pad1[3];
  be<int32_t> collect_count;  // +4 0 to 10
  be<int32_t> state_copy;     // +8 the table's state word, every frame
  uint8_t pad12[4];
  AnimatedPicture values[kPositionCount];  // +16 one per table position
};
static_assert(sizeof(TablePresentation) == 16 + 5 * 80);

// Table sound-request queue: 8 entries {request count, table position}.
constexpr uint32_t kSoundRequests = 0x83983EC8;
constexpr uint32_t kSoundRequestCount = 8;

// The word here points to the table of sound event ids.
constexpr Global<be<uint32_t>> kSoundIdTable{0x839866A0};

}  // namespace velra::game::casino_games
