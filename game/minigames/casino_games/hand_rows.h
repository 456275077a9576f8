// Hand rows of the blackjack table: the springs that wobble a row's scale,
// the fade of a player's hand after a split, and the image tables that place
// the player's rows (table position 2) and the computer seats' rows. The
// hand-row draws and the split slide share them.
#pragma once

#include <array>
#include <cstdint>

#include "guest.h"

namespace velra::game::casino_games {

// Hand slot k = 3 x table position + hand: 15 slots; the player's hands are
// slots 6 to 8.
constexpr uint32_t kHandSlotsPerPosition = 3;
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

// Puts x, v and a of both springs of a hand slot at rest.
inline void rest_spring_pair(uint8_t* base, uint32_t slot) {
  const uint32_t rest = guest::load_u32(base, kSpringRest);
  for (const bool one_card : {true, false}) {
    const uint32_t s = spring_address(slot, one_card);
    for (uint32_t field = 0; field < 12; field += 4) guest::store_u32(base, s + field, rest);
  }
}

}  // namespace velra::game::casino_games
