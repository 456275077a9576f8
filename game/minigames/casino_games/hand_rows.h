// Hand rows of the blackjack table: the springs that wobble a row's scale,
// the fade of a player's hand after a split, the image tables that place
// the player's rows (table position 2) and the computer seats' rows, and the
// totals beside them. The hand-row draws, the split slide and the deals of
// a card into a row share them.
#pragma once

#include <array>
#include <cstdint>

#include "guest.h"
#include "minigames/casino_games/casino_table.h"
#include "ppc/ppc_context.h"

namespace velra::game::casino_games {

// Hand slot k = 3 x table position + hand: 15 slots; the player's hands are
// slots 6 to 8.
constexpr uint32_t kPlayerPosition = 2;
constexpr uint32_t kPlayerFirstSlot = kHandSlotsPerPosition * kPlayerPosition;

// Damped spring on a row's scale: two per hand slot, A (+0) while the hand
// holds one card, B (+20) otherwise.
struct HandRowSpring {
  guest::be<float> x;  // +0 displacement
  guest::be<float> v;  // +4 velocity
  guest::be<float> a;  // +8 acceleration
  guest::be<float> stiffness;
  guest::be<float> damping;
};
static_assert(sizeof(HandRowSpring) == 20);

constexpr uint32_t kHandRowSprings = 0x839F1FF8;
constexpr uint32_t kSpringPairBytes = 2 * sizeof(HandRowSpring);
constexpr uint32_t spring_address(uint32_t slot, bool one_card) {
  return kHandRowSprings + kSpringPairBytes * slot + (one_card ? 0 : sizeof(HandRowSpring));
}

// Frame counter and done byte of a player hand's fade (hands 0 to 2).
struct HandFadeRecord {
  guest::be<int32_t> counter;  // +0
  uint8_t done;                // +4
  uint8_t pad[3];
};
static_assert(sizeof(HandFadeRecord) == 8);
constexpr uint32_t kHandFades = 0x832BDF14;

// Image tables of the rows: the player's bases by hand, the computer
// seats' bases by hand slot.
constexpr uint32_t kPlayerRowBases = 0x8228B320;
constexpr uint32_t kPlayerNormalScale = 0x8228B350;
constexpr uint32_t kPlayerHighlightScale = 0x8228B360;
constexpr uint32_t kPlayerRowLayout = 0x8228B370;
constexpr uint32_t kSeatRowBases = 0x8228B4D0;
constexpr uint32_t kSeatRowLayout = 0x8228B5C0;
constexpr uint32_t kSeatRowScale = 0x8228B610;

// The value springs are reset to (and the odd lanes' wobble weight), and
// the unit (the even lanes' weight and the end of a fade or slide).
constexpr uint32_t kSpringRest = 0x823E9434;
constexpr uint32_t kUnitWeight = 0x82063DE0;

using RowVector = std::array<float, 4>;

inline RowVector load_row_vector(const uint8_t* base, uint32_t address) {
  return {guest::load_f32(base, address), guest::load_f32(base, address + 4),
          guest::load_f32(base, address + 8), guest::load_f32(base, address + 12)};
}

inline guest::v128 to_v128(const RowVector& r) {
  guest::v128 v{};
  for (int j = 0; j < 4; ++j) guest::v128_set_element(v, j, r[j]);
  return v;
}

inline RowVector from_v128(const guest::v128& v) {
  return {guest::v128_element(v, 0), guest::v128_element(v, 1), guest::v128_element(v, 2),
          guest::v128_element(v, 3)};
}

// from + q x (to - from), lane by lane as the vector unit forms it.
inline RowVector blend(const RowVector& from, const RowVector& to, float q) {
  RowVector out;
  for (size_t j = 0; j < 4; ++j)
    out[j] = guest::flush_denormal(guest::fma(q, guest::flush_denormal(to[j] - from[j]), from[j]));
  return out;
}

// Puts x, v and a of the row spring at `address` at rest.
inline void rest_spring(uint8_t* base, uint32_t address) {
  const uint32_t rest = guest::load_u32(base, kSpringRest);
  for (uint32_t field = 0; field < 12; field += 4) guest::store_u32(base, address + field, rest);
}

// The same for both springs of a hand slot.
inline void rest_spring_pair(uint8_t* base, uint32_t slot) {
  for (const bool one_card : {true, false}) rest_spring(base, spring_address(slot, one_card));
}

// Where card `index` of a row of `cards` cards lies on the screen.
RowVector card_position(PPCContext& ctx, uint8_t* base, int32_t index, int32_t cards,
                        uint32_t layout, const RowVector& origin);

// Draws the cards of `hand` as a row from `origin` at `scale`.
void draw_row(PPCContext& ctx, uint8_t* base, uint32_t hand, uint32_t layout,
              const RowVector& origin, const RowVector& scale);

// One step of the row spring at `address`; returns the scale s wobbled by
// the displacement the spring had before the step.
RowVector step_spring(uint8_t* base, uint32_t address, const RowVector& s);

// Starts the row spring at `address`: displaced by the unit, at rest
// otherwise, with the stiffness and damping of a card that has just landed.
void start_spring(uint8_t* base, uint32_t address);

// The total as shown: a soft hand counts an ace as 11 while that does not
// pass 21; 21 in two cards is a blackjack.
struct ShownTotal {
  int32_t value;
  bool blackjack;
};
ShownTotal shown_total(const CasinoHand& hand);

// The value label of a total: r3 = value, r6 = blackjack flag, r8 = variant.
void draw_total(PPCContext& ctx, uint8_t* base, int32_t value, bool blackjack, uint32_t variant,
                float x, float y, float size);
// The player's total of hand h, left of the row base at height y.
void draw_player_total(PPCContext& ctx, uint8_t* base, int32_t value, bool blackjack, uint32_t h,
                       float y);
// A computer seat's total at table position p, beside its last card.
void draw_seat_total(PPCContext& ctx, uint8_t* base, int32_t value, bool blackjack, uint32_t p,
                     const RowVector& last);

// Whether the player's hand h is highlighted: it is the highlighted hand
// while the deal or the insurance runs, or while the turns have not passed
// the player.
bool player_hand_highlighted(const uint8_t* base, uint32_t h);

// The bob of the player's totals: advances the shared phase by one frame
// (returning it), and the height y bobbed at a phase.
float advance_bob_phase(uint8_t* base);
float bobbed(PPCContext& ctx, uint8_t* base, float phase, float y);

}  // namespace velra::game::casino_games
