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
  be<uint32_t> word12;   // +12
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

// A player's seat record; player p's lies at table + 32 + 3992 p.
struct PokerSeat {
  PokerCard hand[kPokerHandCards];  // +0
  be<uint32_t> card_count;          // +120 cards in the hand (5)
  uint8_t pad124[4];
  be<uint32_t> category;  // +128 cached HandCategory, 0 = not computed or folded
  be<HandKey> key;        // +132
  uint8_t pad136[16];
  be<int32_t> round_bet;  // +152 chips put in during the current betting round
  uint8_t pad156[12];
  be<uint32_t> girl_code;  // +168 index into the casino's per-girl tables
  uint8_t pad172[3992 - 172];
};
static_assert(sizeof(PokerSeat) == 3992);
static_assert(offsetof(PokerSeat, card_count) == 120);
static_assert(offsetof(PokerSeat, category) == 128);
static_assert(offsetof(PokerSeat, key) == 132);
static_assert(offsetof(PokerSeat, round_bet) == 152);
static_assert(offsetof(PokerSeat, girl_code) == 168);

// Value of a seat word for a seat nobody sits in.
constexpr uint32_t kEmptySeat = 4;

struct PokerTable {
  be<int32_t> state;  // +0 PokerState
  uint8_t pad4[8];
  be<uint32_t> seat_players[kPokerSeatCount];  // +12 player seated there, 4 = empty
  uint8_t pad28[4];
  PokerSeat seats[kPokerSeatCount];  // +32
  be<uint32_t> player_count;         // +16000
  uint8_t pad16004[24];
  be<uint32_t> style;  // +16028 1 or 2, drawn for each hand
  uint8_t pad16032[8];
  be<uint32_t> user_best;  // +16040 1 when no computer girl's hand beats the user's
  uint8_t pad16044[17724 - 16044];
  be<uint32_t> current_seat;  // +17724 0-3, 4 = past the last seat
  uint8_t pad17728[12];
  be<uint32_t> current_bet;   // +17740 chips each player must have put in
  be<uint32_t> raise_amount;  // +17744 chosen by the current decision
  be<uint32_t> bet_cap;       // +17748
  uint8_t pad17752[8];
  be<int32_t> user_action_word;  // +17760 written when the user acts, cleared each round
};
static_assert(offsetof(PokerTable, seat_players) == 12);
static_assert(offsetof(PokerTable, seats) == 32);
static_assert(offsetof(PokerTable, player_count) == 16000);
static_assert(offsetof(PokerTable, current_seat) == 17724);
static_assert(offsetof(PokerTable, current_bet) == 17740);
static_assert(offsetof(PokerTable, raise_amount) == 17744);
static_assert(offsetof(PokerTable, bet_cap) == 17748);
static_assert(offsetof(PokerTable, style) == 16028);
static_assert(offsetof(PokerTable, user_best) == 16040);
static_assert(offsetof(PokerTable, user_action_word) == 17760);

}  // namespace velra::game::casino_games
