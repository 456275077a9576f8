// Seating characters at the blackjack table and placing them on its five
// positions. The casino distributes its characters among its tables and
// records for each one its table kind and position in the casino block;
// these routines do the blackjack table's side: take a character into the
// next free seat, place the seats on the positions at random for a new
// seating, or rebuild the position words from the recorded positions.
#include "minigames/casino_games/table_seating.h"

#include "minigames/casino_games/casino_table.h"
#include "minigames/casino_games/table_draws.h"
#include "velra_pch.h"

using namespace velra::game::casino_games;
using guest::r32;

namespace {

// Positions the computer seats take, in the order they are drawn; the last
// seat of four takes position 3 or 1 by a further draw.
constexpr uint32_t kFirstDrawn = 0;
constexpr uint32_t kSecondDrawn = 4;
constexpr uint32_t kLastChoices[2] = {3, 1};

uint32_t recorded_position(const uint8_t* base, uint32_t character) {
  return guest::load_u32(base, kCharacterPositions + 4 * character);
}

}  // namespace

namespace velra::game::casino_games {

void seat_newcomer(PPCContext& ctx, uint8_t* base, uint32_t seat, int32_t character) {
  auto& s = guest::at<CasinoSeat>(base, seat);
  s.is_player = 0;
  s.character = kNoCharacter;
  s.seated_word = 0;
  s.chips = 0;
  s.mood = 0;
  ctx.r3 = seat;
  sub_82432798(ctx, base);
  guest::at<CasinoSeat>(base, seat).character = character;
}

}  // namespace velra::game::casino_games

// Seat a character: r3 = table, r4 = character. r3 = 1 when it took the next
// free seat, 0 when all four are taken (nothing changes).
PPC_FUNC_IMPL(__imp__sub_82436598) {
  const uint32_t table = r32(ctx.r3);
  const auto character = static_cast<int32_t>(r32(ctx.r4));
  const uint32_t k = table_at(base, table).seats_in_use;
  ctx.r3 = 0;
  if (k > kSeatCount - 1) return;
  seat_newcomer(ctx, base, seat_address(table, k), character);
  table_at(base, table).seats_in_use = k + 1;
  ctx.r3 = 1;
}

// Random positions for a new seating: r3 = table. The player sits at
// position 2; the computer seats are drawn one by one for positions 0 and
// 4, and a fourth seat for position 3 or 1. Each seated character's position
// is recorded in the casino block; a seat without a character records
// nothing (its word would lie past the nine characters).
PPC_FUNC_IMPL(__imp__sub_82436630) {
  const uint32_t table = r32(ctx.r3);
  auto& t = table_at(base, table);
  for (uint32_t p = 0; p < kPositionCount; ++p) t.positions[p] = kEmptyPosition;
  t.positions[kPlayerPosition] = 0;
  uint32_t n = t.seats_in_use;
  if (n > kSeatCount) n = kSeatCount;

  int32_t left[kSeatCount - 1];
  uint32_t count = 0;
  for (uint32_t k = 1; k < n; ++k) left[count++] = static_cast<int32_t>(k);
  // Takes the drawn seat out of the list: the list's last seat moves into
  // its place.
  auto take = [&](uint32_t bound) {
    const uint32_t r = draw_below(ctx, base, bound);
    const int32_t seat = left[r];
    left[r] = left[--count];
    return seat;
  };
  if (n >= 2) table_at(base, table).positions[kFirstDrawn] = take(n - 1);
  if (n >= 3) table_at(base, table).positions[kSecondDrawn] = take(n - 2);
  if (n == kSeatCount) {
    const int32_t seat = take(1);
    const uint32_t choice = draw_below(ctx, base, 2);
    table_at(base, table).positions[kLastChoices[choice]] = seat;
  }

  for (uint32_t p = 0; p < kPositionCount; ++p) {
    const auto seat = static_cast<uint32_t>(table_at(base, table).positions[p].get());
    if (seat >= kSeatCount) continue;
    const auto character = static_cast<uint32_t>(table_at(base, table).seats[seat].character.get());
    if (character < kCasinoCharacters)
      guest::store_u32(base, kCharacterPositions + 4 * character, p);
  }
}

// Positions from the casino block: r3 = table. Every seat with a character
// goes to the position recorded for that character; seats whose recorded
// positions collide overwrite each other in seat order, and a recorded
// position past the five is left out.
PPC_FUNC_IMPL(__imp__sub_824368A0) {
  const uint32_t table = r32(ctx.r3);
  auto& t = table_at(base, table);
  for (uint32_t p = 0; p < kPositionCount; ++p) t.positions[p] = kEmptyPosition;
  for (uint32_t k = 0; k < kSeatCount; ++k) {
    const auto character = static_cast<uint32_t>(t.seats[k].character.get());
    if (character >= kCasinoCharacters) continue;
    const uint32_t p = recorded_position(base, character);
    if (p < kPositionCount) t.positions[p] = static_cast<int32_t>(k);
  }
}
