// The seating of the vacation girls at the casino's tables. The girls other
// than the player's own are spread over the three tables with computer
// players (poker, roulette, blackjack); the slots are played alone. The hub
// block keeps, per girl, her game (+44 + 4g, 4 = none) and her seat in it
// (+80 + 4g); the game state keeps a copy of both and of the hub's stake
// options between visits. A new seating is drawn once per vacation (on every
// visit while the game flow's override word is set); an ordinary visit
// restores the kept one. Also here: the reseating of one girl during a game
// and the choice of a girl from another table to fill a seat.
//
// Seat words come back from save data and table words from the tables'
// records; both are checked before they index a list: the roulette list and
// the poker seat map have four entries, the blackjack position words five.
#include "minigames/casino_games/casino_block.h"
#include "minigames/casino_games/casino_table.h"
#include "minigames/casino_games/poker_table.h"
#include "minigames/casino_games/roulette_record.h"
#include "minigames/casino_games/table_draws.h"
#include "minigames/casino_games/table_seating.h"
#include "core/items/items.h"
#include "velra_pch.h"

using namespace velra::game::casino_games;
using guest::r32;

namespace {

// The game state's kept copy.
constexpr uint32_t kKeptGames = 0x83989ED0;   // nine bytes
constexpr uint32_t kKeptSeats = 0x83989ED9;   // nine bytes
constexpr uint32_t kKeptStakes = 0x83989EE2;  // four bytes, games 0..3
// Girl g's profile byte that keeps her away from the casino when it is 4.
constexpr uint32_t kProfileBytes = 0x83986D98 + 5070 + 17;
constexpr uint32_t kProfileStride = 312;
constexpr uint8_t kAwayFromCasino = 4;

// The player's character code (byte +1 of the first CharacterState record)
// and the tables between girls and codes.
constexpr uint32_t kPlayerCode = 0x833B8521;
constexpr uint32_t kGirlCodes = 0x82BE4B74;  // byte per girl
constexpr uint32_t kCodeGirls = 0x82BE4B58;  // byte per code

// The roulette's list of its girls: +4 + 4i girl at position i (9 = empty;
// position 0 is the player's girl), +20 the number listed.
constexpr uint32_t kRouletteGirls = kParticipantList + 4;
constexpr uint32_t kRouletteCount = kParticipantList + 20;
constexpr uint32_t kRouletteSeats = 4;
constexpr uint32_t kNoRouletteGirl = 9;

constexpr uint32_t kPicksPerTable = 3;
constexpr uint32_t kSaveEvent = 8;  // the play-time event of leaving the casino

uint32_t block_word(const uint8_t* base, uint32_t block, uint32_t offset) {
  return guest::load_u32(base, block + offset);
}
uint32_t girl_game(const uint8_t* base, uint32_t block, uint32_t g) {
  return block_word(base, block, offsetof(CasinoBlock, girl_game) + 4 * g);
}
uint32_t girl_seat(const uint8_t* base, uint32_t block, uint32_t g) {
  return block_word(base, block, offsetof(CasinoBlock, girl_seat) + 4 * g);
}
void set_girl_game(uint8_t* base, uint32_t block, uint32_t g, uint32_t game) {
  guest::store_u32(base, block + offsetof(CasinoBlock, girl_game) + 4 * g, game);
}
void set_girl_seat(uint8_t* base, uint32_t block, uint32_t g, uint32_t seat) {
  guest::store_u32(base, block + offsetof(CasinoBlock, girl_seat) + 4 * g, seat);
}

bool override_mode(const uint8_t* base) { return guest::load_u32(base, kMoneyOverrideWord) != 0; }

// The girl of the player's character code.
uint32_t player_girl(const uint8_t* base) {
  return guest::load_u8(base, kCodeGirls + guest::load_u8(base, kPlayerCode));
}

// A table's own seating routine (r3 = its record, r4 = the girl; r3 = 1
// when she has a seat) and the game its girls are recorded at.
struct Table {
  uint32_t game;
  uint32_t record;
  void (*seat)(PPCContext&, uint8_t*);
};
constexpr Table kPoker{kGamePoker, kPokerTable, sub_8245ED70};
constexpr Table kRoulette{kGameRoulette, kParticipantList, sub_8244FBE0};
constexpr Table kBlackjack{kGameBlackjack, kCasinoTable, sub_82436598};
constexpr const Table* kTables[] = {&kPoker, &kRoulette, &kBlackjack};  // in seating order

bool seat_at(PPCContext& ctx, uint8_t* base, const Table& table, uint32_t girl) {
  ctx.r3 = table.record;
  ctx.r4 = girl;
  table.seat(ctx, base);
  return r32(ctx.r3) != 0;
}

// Empties the three tables: the poker players, the blackjack seats and the
// roulette list.
void empty_tables(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kPokerTable;
  sub_82441040(ctx, base);
  table_at(base, kCasinoTable).seats_in_use = 0;
  for (uint32_t k = 0; k < kSeatCount; ++k)
    seat_newcomer(ctx, base, seat_address(kCasinoTable, k), kNoCharacter);
  guest::store_u32(base, kRouletteCount, 0);
  for (uint32_t i = 0; i < kRouletteSeats; ++i)
    guest::store_u32(base, kRouletteGirls + 4 * i, kNoRouletteGirl);
}

// The roulette girls' seats are their list positions (position 0, the
// player's, keeps its word).
void roulette_seats(uint8_t* base, uint32_t block) {
  const uint32_t count = guest::load_u32(base, kRouletteCount);
  for (uint32_t i = 1; i < count && i < kRouletteSeats; ++i) {
    const uint32_t g = guest::load_u32(base, kRouletteGirls + 4 * i);
    if (g < kCasinoGirlCount) set_girl_seat(base, block, g, i);
  }
}

void clear_seating(uint8_t* base, uint32_t block) {
  for (uint32_t g = 0; g < kCasinoGirlCount; ++g) {
    set_girl_game(base, block, g, kGameNone);
    set_girl_seat(base, block, g, 0);
  }
}

// One pass of a new seating at one table: the player's girl first, then up
// to three girls drawn from the candidates. A full table ends the pass; a
// drawn girl leaves the list, the last candidate taking her place.
void seating_pass(PPCContext& ctx, uint8_t* base, uint32_t block, const Table& table,
                  uint32_t player, uint32_t* candidates, uint32_t& count) {
  seat_at(ctx, base, table, player);
  for (uint32_t pick = 0; pick < kPicksPerTable && count != 0; ++pick) {
    const uint32_t k = draw_below(ctx, base, count);
    const uint32_t g = candidates[k];
    if (!seat_at(ctx, base, table, g)) return;
    set_girl_game(base, block, g, table.game);
    candidates[k] = candidates[--count];
  }
}

// The girls at `game`, in index order; their number.
uint32_t girls_at(const uint8_t* base, uint32_t block, uint32_t game, uint32_t* girls) {
  uint32_t n = 0;
  for (uint32_t g = 0; g < kCasinoGirlCount; ++g)
    if (girl_game(base, block, g) == game) girls[n++] = g;
  return n;
}

}  // namespace

// Seat the girls for this visit: r3 = block. Resets the hub's cursor, last
// games, seating and stake options; in override mode draws a new seating
// and keeps nothing, else restores the kept seating and stake options.
PPC_FUNC_IMPL(__imp__sub_82441A60) {
  const uint32_t block = r32(ctx.r3);
  auto& b = guest::at<CasinoBlock>(base, block);
  b.cursor = 0;
  b.last_game = kGameNone;
  b.game_before = kGameNone;
  clear_seating(base, block);
  for (auto& option : b.stake_option) option = 0;
  if (override_mode(base)) {
    ctx.r3 = block;
    sub_82441B58(ctx, base);
    return;
  }
  sub_826CA8B0(ctx, base);
  const uint32_t player = r32(ctx.r3) & 0xFF;
  guest::store_u8(base, kPlayerCode, guest::load_u8(base, kGirlCodes + player));
  ctx.r3 = block;
  sub_82441EC8(ctx, base);
  for (uint32_t c = 0; c < kCasinoGameCount; ++c)
    guest::at<CasinoBlock>(base, block).stake_option[c] = guest::load_u8(base, kKeptStakes + c);
}

// Draw a new seating: r3 = block. Empties the tables, then seats at poker,
// the roulette and blackjack, in that order, the player's girl and up to
// three girls drawn from the candidates (every girl but the player's whose
// profile does not keep her away; every girl in override mode); deals the
// poker and blackjack seats and gives the roulette girls their seats.
PPC_FUNC_IMPL(__imp__sub_82441B58) {
  const uint32_t block = r32(ctx.r3);
  clear_seating(base, block);
  empty_tables(ctx, base);

  const bool overriding = override_mode(base);
  const uint32_t player = overriding ? player_girl(base) : velra::game::items::current_girl(base);
  uint32_t candidates[kCasinoGirlCount];
  uint32_t count = 0;
  for (uint32_t g = 0; g < kCasinoGirlCount; ++g) {
    if (overriding || (g != player &&
                       guest::load_u8(base, kProfileBytes + kProfileStride * g) != kAwayFromCasino))
      candidates[count++] = g;
  }

  for (const Table* table : kTables)
    seating_pass(ctx, base, block, *table, player, candidates, count);

  ctx.r3 = kPokerTable;
  sub_8245EE80(ctx, base);
  ctx.r3 = kCasinoTable;
  sub_82436630(ctx, base);
  roulette_seats(base, block);
}

// Restore the kept seating: r3 = block. Each girl's game and seat come from
// the game state; the tables are emptied and take the player's girl, then
// every girl kept at them (a kept game other than 0, 1 or 3 seats her
// nowhere); the poker seat map, the blackjack positions and the roulette
// seats follow the kept seats.
PPC_FUNC_IMPL(__imp__sub_82441EC8) {
  const uint32_t block = r32(ctx.r3);
  for (uint32_t g = 0; g < kCasinoGirlCount; ++g) {
    set_girl_game(base, block, g, guest::load_u8(base, kKeptGames + g));
    set_girl_seat(base, block, g, guest::load_u8(base, kKeptSeats + g));
  }
  empty_tables(ctx, base);

  const uint32_t player = player_girl(base);
  for (const Table* table : kTables) seat_at(ctx, base, *table, player);
  for (uint32_t g = 0; g < kCasinoGirlCount; ++g) {
    const uint32_t game = girl_game(base, block, g);
    for (const Table* table : kTables)
      if (table->game == game) seat_at(ctx, base, *table, g);
  }

  auto& poker = guest::at<PokerTable>(base, kPokerTable);
  for (auto& player_of_seat : poker.seat_players) player_of_seat = kEmptySeat;
  for (uint32_t k = 0; k < kPokerSeatCount; ++k) {
    const uint32_t g = poker.seats[k].girl_code;
    if (g >= kCasinoGirlCount) continue;
    const uint32_t seat = girl_seat(base, block, g);
    if (seat < kPokerSeatCount) poker.seat_players[seat] = k;
  }
  poker.seat_players[2] = 0;  // the player's own record

  ctx.r3 = kCasinoTable;
  sub_824368A0(ctx, base);
  roulette_seats(base, block);
}

// Reseat one girl: r4 = her game (table kind), r5 = girl g; r3 is not used.
// She takes the seat her seat word names: the roulette list position, the
// blackjack seat at that position (cleared for her) or the poker player
// record of that seat (set up again). Other kinds, a girl outside the nine
// and a seat word past the table's seats change nothing.
PPC_FUNC_IMPL(__imp__sub_82442198) {
  const uint32_t kind = r32(ctx.r4), g = r32(ctx.r5);
  if (g >= kCasinoGirlCount) return;
  const uint32_t seat = girl_seat(base, kCasinoBlockAddress, g);
  switch (kind) {
    case kGameRoulette:
      if (seat < kRouletteSeats) guest::store_u32(base, kRouletteGirls + 4 * seat, g);
      break;
    case kGameBlackjack: {
      if (seat >= kPositionCount) break;
      const auto k = static_cast<uint32_t>(table_at(base, kCasinoTable).positions[seat].get());
      if (k < kSeatCount)
        seat_newcomer(ctx, base, seat_address(kCasinoTable, k), static_cast<int32_t>(g));
      break;
    }
    case kGamePoker: {
      if (seat >= kPokerSeatCount) break;
      const uint32_t record = guest::at<PokerTable>(base, kPokerTable).seat_players[seat];
      if (record >= kPokerSeatCount) break;  // nobody's record at that seat
      ctx.r3 = kPokerTable;
      ctx.r4 = record;
      sub_8245EE18(ctx, base);
      break;
    }
    default: break;
  }
}

// Keep the seating and stakes: r3 = block. Outside override mode, copies
// the girls' games and seats and the four stake options into the game state
// and commits the play time with the casino's event.
PPC_FUNC_IMPL(__imp__sub_82442290) {
  const uint32_t block = r32(ctx.r3);
  if (override_mode(base)) return;
  ctx.r3 = block + offsetof(CasinoBlock, girl_game);
  ctx.r4 = block + offsetof(CasinoBlock, girl_seat);
  sub_826EDB58(ctx, base);
  for (uint32_t c = 0; c < kCasinoGameCount; ++c) {
    const uint32_t option = block_word(base, block, offsetof(CasinoBlock, stake_option) + 4 * c);
    guest::store_u8(base, kKeptStakes + c, static_cast<uint8_t>(option));
  }
  sub_826CA8B0(ctx, base);
  ctx.r4 = ctx.r3;
  ctx.r3 = kSaveEvent;
  sub_826E4650(ctx, base);
}

// A girl from another table: r3 = block. Prefers a game the player has not
// just played: of poker, the roulette and blackjack (in that order), those
// that are neither the last nor the game before it. With two, a draw picks
// one (0 the second, 1 the first) and names the fallback game; otherwise the
// first is taken and the game before the last is the fallback. r3 = a girl
// at the chosen game, else at the fallback (drawn when several sit there),
// else 0.
PPC_FUNC_IMPL(__imp__sub_82442D08) {
  const uint32_t block = r32(ctx.r3);
  const uint32_t last = block_word(base, block, offsetof(CasinoBlock, last_game));
  const uint32_t before = block_word(base, block, offsetof(CasinoBlock, game_before));
  uint32_t games[3];
  uint32_t n = 0;
  for (uint32_t game : {uint32_t{kGamePoker}, uint32_t{kGameRoulette}, uint32_t{kGameBlackjack}})
    if (last != game && before != game) games[n++] = game;
  ctx.r3 = 0;
  if (n == 0) return;

  uint32_t chosen = games[0], fallback = before;
  if (n == 2) {
    const uint32_t r = draw_below(ctx, base, 2);
    chosen = r == 0 ? games[1] : games[0];
    fallback = r;
  }
  uint32_t girls[kCasinoGirlCount];
  uint32_t count = girls_at(base, block, chosen, girls);
  if (count == 0) count = girls_at(base, block, fallback, girls);
  if (count == 0) {
    ctx.r3 = 0;
  } else if (count == 1) {
    ctx.r3 = girls[0];
  } else {
    ctx.r3 = girls[draw_below(ctx, base, count)];
  }
}
