// Records of the poker table: the one table record at 0x83A8DAD8 with the
// seats of its players, their five-card hands and the hand's classification
// (category and key). Everything runs on the casino's script fiber on the
// main thread; no lock guards it. Words no poker routine names yet are
// padding and keep what other code leaves in them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::casino_games {

using guest::be;

constexpr uint32_t kPokerTable = 0x83A8DAD8;
constexpr uint32_t kPokerSeatCount = 4;
constexpr uint32_t kPokerHandCards = 5;

// One playing card; a hand holds copies of deck cards and sorts move whole
// 24-byte records.
struct PokerCard {
  be<int32_t> rank;      // +0  1 (ace) to 13 (king)
  be<int32_t> suit;      // +4  0 to 3
  be<uint32_t> face;     // +8  card face word
  be<uint32_t> handle;   // +12 presentation handle of the card
  be<uint32_t> hold;     // +16 1 = kept in the draw
  be<uint32_t> replace;  // +20 replace mark of the draw
};
static_assert(sizeof(PokerCard) == 24);

// Classification of a five-card hand, lowest first.
enum HandCategory : uint32_t {
  kHandNone = 0,  // folded, or not classified yet
  kHandHighCard = 1,
  kHandOnePair = 2,
  kHandTwoPairs = 3,
  kHandThreeOfAKind = 4,
  kHandStraight = 5,
  kHandFlush = 6,
  kHandFullHouse = 7,
  kHandFourOfAKind = 8,
  kHandStraightFlush = 9,
  kHandRoyalFlush = 10,
};

// A player's action in a betting turn (0 = none yet).
enum PokerAction : uint32_t { kNoAction = 0, kCall = 2, kRaise = 3, kFold = 4 };

// The rank that decides between hands of one category: a rank field 1-13, or
// 14 for an ace in a high-card hand.
using HandKey = uint32_t;

// One bucket of a model's recent hands: the counts of up to ten hands.
struct PokerModelBucket {
  be<uint32_t> hands;         // +0 hands counted here (a bucket takes 10)
  be<uint32_t> staked;        // +4 units staked
  be<uint32_t> raised;        // +8 units raised
  be<uint32_t> big_raises;    // +12 hands with a big raise
  be<uint32_t> big_raises_2;  // +16 big raises later marked 2
  be<uint32_t> big_raises_3;  // +20 big raises later marked 3
  be<uint32_t> pats;          // +24 hands where she stood pat
  be<uint32_t> pats_2;        // +28 stood pat, marked 2
  be<uint32_t> pats_3;        // +32 stood pat, marked 3
};
static_assert(sizeof(PokerModelBucket) == 36);

constexpr uint32_t kPokerModelBuckets = 10;
constexpr uint32_t kPokerBucketHands = 10;

// What a player has seen of one girl's play (seat + 248 + 416 girl): all
// hands and the last ones in ten buckets, plus two decaying sums of stakes
// she lost at the showdown above what her hand called for.
struct PokerOpponentModel {
  be<uint64_t> staked;                           // +0x000 units staked, all hands
  be<uint64_t> raised;                           // +0x008 units raised, all hands
  be<uint32_t> hands;                            // +0x010 hands observed
  be<uint32_t> big_raises;                       // +0x014 hands with a big raise
  be<uint32_t> big_raises_2;                     // +0x018
  be<uint32_t> big_raises_3;                     // +0x01C
  be<uint32_t> pats;                             // +0x020 hands where she stood pat
  be<uint32_t> pats_2;                           // +0x024
  be<uint32_t> pats_3;                           // +0x028
  be<uint32_t> bucket;                           // +0x02C current bucket 0-9
  PokerModelBucket buckets[kPokerModelBuckets];  // +0x030
  be<float> overbet;                             // +0x198 her style word not 6
  be<float> overbet_style6;                      // +0x19C her style word 6
};
static_assert(offsetof(PokerOpponentModel, hands) == 0x10);
static_assert(offsetof(PokerOpponentModel, bucket) == 0x2C);
static_assert(offsetof(PokerOpponentModel, buckets) == 0x30);
static_assert(offsetof(PokerOpponentModel, overbet) == 0x198);
static_assert(sizeof(PokerOpponentModel) == 416);

constexpr uint32_t kPokerSeatEntries = 9;

// A player's seat record; player p's lies at table + 32 + 3992 p.
struct PokerSeat {
  PokerCard hand[kPokerHandCards];  // +0
  be<uint32_t> card_count;          // +120 cards in the hand (5)
  be<uint32_t> replace_left;        // +124 cards marked for replacement, not yet replaced
  be<uint32_t> category;            // +128 cached HandCategory, 0 = not computed or folded
  be<HandKey> key;                  // +132
  be<uint32_t> fold_marker;         // +136 display handle of the fold marker
  be<uint32_t> draw_done;           // +140 1 once the draw has served the player
  be<uint32_t> folded;              // +144
  be<uint32_t> acted;               // +148 acted in the current betting round
  be<int32_t> round_bet;            // +152 chips put in during the current betting round
  be<uint32_t> raise_sum;           // +156 sum of this player's raises
  be<uint32_t> largest_raise;       // +160 largest single raise
  be<uint32_t> user_flag;           // +164 non-zero: turns come from the pad
  be<uint32_t> girl_code;           // +168 index into the casino's per-girl tables
  be<int32_t> turn_order;           // +172 place in the hand's turn order, -1 = not numbered
  be<uint32_t> word176;
  be<uint32_t> word180;
  be<uint32_t> moved_chips;       // +184 chips moved by the last action
  be<uint32_t> amount_handle;     // +188 display handle of the amount display
  be<uint32_t> shown;             // +192 1 once the hand is shown at the showdown
  be<uint32_t> card_cursor;       // +196 5 after a reset
  be<int32_t> money;              // +200 money units
  be<int32_t> chips;              // +204
  be<uint32_t> word208;           // +208
  be<int32_t> loss_limit;         // +212 chips; 0 or above: never leaves
  be<uint32_t> hands_over_limit;  // +216 hands ended beyond the loss limit
  be<uint32_t> raise_marker;  // +220 2 once an opponent raised or called on a roll; 6 selects the
                              // model's second overbet sum
  be<uint32_t> action;        // +224 PokerAction of the current turn
  be<uint32_t> action_copy;   // +228 copy of the action for the display
  be<uint32_t> decision_raises;  // +232 the table's raise count at the seat's last decision
  be<uint32_t> raise_reaction;   // +236 1 armed by a big raise, 2 or 3 after the showdown
  be<uint32_t> hand_reaction;    // +240 1 armed, 2 or 3 after the showdown
  be<int32_t> comparison;        // +244 hand compared with the user's (second round)
  PokerOpponentModel models[kPokerSeatEntries];  // +248 one per girl
};
static_assert(sizeof(PokerSeat) == 3992);
static_assert(offsetof(PokerSeat, card_count) == 120);
static_assert(offsetof(PokerSeat, category) == 128);
static_assert(offsetof(PokerSeat, key) == 132);
static_assert(offsetof(PokerSeat, fold_marker) == 136);
static_assert(offsetof(PokerSeat, folded) == 144);
static_assert(offsetof(PokerSeat, round_bet) == 152);
static_assert(offsetof(PokerSeat, user_flag) == 164);
static_assert(offsetof(PokerSeat, girl_code) == 168);
static_assert(offsetof(PokerSeat, moved_chips) == 184);
static_assert(offsetof(PokerSeat, turn_order) == 172);
static_assert(offsetof(PokerSeat, money) == 200);
static_assert(offsetof(PokerSeat, chips) == 204);
static_assert(offsetof(PokerSeat, action) == 224);
static_assert(offsetof(PokerSeat, raise_reaction) == 236);
static_assert(offsetof(PokerSeat, comparison) == 244);
static_assert(offsetof(PokerSeat, models) == 248);

// Value of a seat word for a seat nobody sits in.
constexpr uint32_t kEmptySeat = 4;

// Girl word of a player record nobody plays.
constexpr uint32_t kPokerNoGirl = 9;
// Opener, last speaker and end-of-hand pick value for nobody.
constexpr uint32_t kNobody = 4;

// Poker round machine states.
enum PokerState : int32_t {
  kPokerOpening = 0,
  kPokerSeating = 1,
  kPokerWaitDeal = 2,
  kPokerDeal = 3,
  kPokerFirstBetting = 4,
  kPokerDraw = 5,
  kPokerSecondBetting = 6,
  kPokerEndOfBetting = 7,
  kPokerShowdown = 8,
  kPokerShowdownWait = 9,
  kPokerSettlement = 10,
  kPokerSettlementWait = 11,
  kPokerCleanUp = 12,
  kPokerCleanUpWait = 13,
  kPokerStateCount = 14,
};

// Betting phases (+17732).
constexpr uint32_t kPhaseDraw = 1;
constexpr uint32_t kPhaseFirstRound = 2;
constexpr uint32_t kPhaseSecondRound = 3;

constexpr uint32_t kPokerDeckCards = 52;

struct PokerTable {
  be<int32_t> state;                           // +0 PokerState
  be<uint32_t> word4;                          // +4 cleared for each hand
  be<uint32_t> input_slot;                     // +8 pad slot of the user
  be<uint32_t> seat_players[kPokerSeatCount];  // +12 player seated there, 4 = empty
  uint8_t pad28[4];
  PokerSeat seats[kPokerSeatCount];  // +32
  be<uint32_t> player_count;         // +16000
  be<uint32_t> fold_count;           // +16004 folds of the current hand
  uint8_t pad16008[4];
  be<uint32_t> seat_of_interest;   // +16012 opening speaker, later the winner's seat
  be<uint32_t> end_pick;           // +16016 player picked at the end of a hand, 4 = none
  be<uint32_t> arriving_girl;      // +16020 girl who takes the leaving player's record
  be<uint32_t> table_mode;         // +16024 non-zero: second set of decisions
  be<uint32_t> style;              // +16028 1 or 2, drawn for each hand
  be<int32_t> balance;             // +16032 running result of seat 0 at this table
  be<uint32_t> second_round_mode;  // +16036 5 or 0 (table mode)
  be<uint32_t> user_best;          // +16040 1 when no computer girl's hand beats the user's
  be<uint32_t> word16044;          // +16044 table mode, cleared for the second round
  uint8_t pad16048[4];
  PokerCard deck[kPokerDeckCards];           // +16052 suit-major
  be<uint32_t> deal_order[kPokerDeckCards];  // +17300
  uint8_t pad17508[17716 - 17508];
  be<uint32_t> next_card;        // +17716 position in the deal order
  be<uint32_t> bet_unit;         // +17720 money per chip
  be<uint32_t> current_seat;     // +17724 0-3, 4 = past the last seat
  be<uint32_t> dealer_seat;      // +17728
  be<uint32_t> phase;            // +17732 betting phase
  be<uint32_t> pot;              // +17736 chips
  be<uint32_t> current_bet;      // +17740 chips each player must have put in
  be<uint32_t> raise_amount;     // +17744 chosen by the current decision
  be<uint32_t> bet_cap;          // +17748
  be<uint32_t> raise_count;      // +17752 raises in the current betting round
  be<uint32_t> round_start_bet;  // +17756 current bet when the round began
  be<int32_t> user_action_word;  // +17760 written when the user acts, cleared each round
  be<uint32_t> hand_words[8];    // +17764 cleared for each hand; word 2p: cards player p exchanged
  be<uint32_t> wait;             // +17796 frames; most work waits for 0
  be<uint32_t> voice_busy;       // +17800
  be<uint32_t> follow_up_wait;   // +17804
  be<uint32_t> deal_wait;        // +17808 1 while state 2 ran this frame
  be<uint32_t> display_countdown;  // +17812
  be<uint32_t> opener;             // +17816 first player with chips in this round
  be<uint32_t> chatter_counter;    // +17820
  be<uint32_t> next_chatter;       // +17824
  be<uint32_t> last_speaker;       // +17828
  be<uint32_t> hand_counter;       // +17832
  be<uint16_t> opened_at[8];       // +17836 local date and time of the opening
  uint8_t pad17852[17928 - 17852];
  // +17928 the presentation block of the table (0x83A920E0).
};
static_assert(offsetof(PokerTable, seat_players) == 12);
static_assert(offsetof(PokerTable, seats) == 32);
static_assert(offsetof(PokerTable, player_count) == 16000);
static_assert(offsetof(PokerTable, seat_of_interest) == 16012);
static_assert(offsetof(PokerTable, table_mode) == 16024);
static_assert(offsetof(PokerTable, style) == 16028);
static_assert(offsetof(PokerTable, balance) == 16032);
static_assert(offsetof(PokerTable, user_best) == 16040);
static_assert(offsetof(PokerTable, deck) == 16052);
static_assert(offsetof(PokerTable, deal_order) == 17300);
static_assert(offsetof(PokerTable, next_card) == 17716);
static_assert(offsetof(PokerTable, current_seat) == 17724);
static_assert(offsetof(PokerTable, current_bet) == 17740);
static_assert(offsetof(PokerTable, raise_amount) == 17744);
static_assert(offsetof(PokerTable, bet_cap) == 17748);
static_assert(offsetof(PokerTable, raise_count) == 17752);
static_assert(offsetof(PokerTable, user_action_word) == 17760);
static_assert(offsetof(PokerTable, wait) == 17796);
static_assert(offsetof(PokerTable, opener) == 17816);
static_assert(offsetof(PokerTable, hand_counter) == 17832);
static_assert(offsetof(PokerTable, opened_at) == 17836);
static_assert(sizeof(PokerTable) == 17928);

constexpr uint32_t kPokerPresentation = kPokerTable + sizeof(PokerTable);  // 0x83A920E0
static_assert(kPokerPresentation == 0x83A920E0);

// Player index at a seat; anything outside the four player records (the
// empty-seat value 4 included) reads as an empty seat.
inline uint32_t seat_player(const PokerTable& table, uint32_t seat) {
  if (seat >= kPokerSeatCount) return kEmptySeat;
  const uint32_t p = table.seat_players[seat].get();
  return p < kPokerSeatCount ? p : kEmptySeat;
}

}  // namespace velra::game::casino_games
