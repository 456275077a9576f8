// The seating of the girls at the casino's tables: a new seating drawn from
// the seeded generator (poker, roulette, blackjack, at most three picks each,
// the last candidate moved into a drawn one's place), the restore of a kept
// seating with its checked seat words, the reseating of one girl, the kept
// copy, and the choice of a girl from another table.
#include <algorithm>
#include <random>
#include <vector>

#include "item_table_pack_probe.h"
#include "casino_result_probe.h"
#include "core/engine/mt_random.h"
#include "minigames/casino_games/casino_block.h"
#include "minigames/casino_games/poker_table.h"
#include "platform/kernel/kernel_exports.h"
#include "table_run_fixture.h"

namespace velra::test {
namespace {

namespace cg = game::casino_games;

constexpr uint32_t kBlock = cg::kCasinoBlockAddress;
constexpr uint32_t kEngine = 0x83DC6870;
constexpr uint32_t kList = 0x83A76564;  // roulette list: +4 + 4i girls, +20 count
constexpr uint32_t kSeed = 20261229;

// A draw below n as the engine front-end makes it from a raw word: scaled in
// single precision and truncated (the topmost words giving n are taken as
// n - 1 by the seating).
uint32_t below(std::mt19937& reference, uint32_t n) {
  const auto y = static_cast<float>(static_cast<double>(reference()));
  const float t = y * static_cast<float>(static_cast<double>(n));
  const auto k = static_cast<uint32_t>(static_cast<int64_t>(0x1p-32f * t));
  return std::min(k, n - 1);
}

class CasinoSeatingTest : public TableRunTest {
 protected:
  void SetUp() override {
    TableRunTest::SetUp();
    ctx.r3 = kEngine + game::engine::kMtRandomLock;
    RtlInitializeCriticalSection(ctx, base);
    put_f32(0x823EC090, 0x1p-32f);
    ctx.r3 = kEngine;
    ctx.r4 = kSeed;
    sub_824707C0(ctx, base);
    // Character codes: code c + 10 is girl c (and back).
    for (uint32_t g = 0; g < 9; ++g) {
      put_u8(0x82BE4B58 + 10 + g, static_cast<uint8_t>(g));
      put_u8(0x82BE4B74 + g, static_cast<uint8_t>(10 + g));
    }
    put_u8(0x82BE4B58 + 254, 254);
  }
  cg::CasinoBlock& block() { return cg::casino_block(base); }
  std::vector<uint32_t> poker_girls() {
    const auto& poker = guest::at<cg::PokerTable>(base, cg::kPokerTable);
    std::vector<uint32_t> out;
    for (uint32_t k = 0; k < poker.player_count; ++k) out.push_back(poker.seats[k].girl_code);
    return out;
  }
  std::vector<uint32_t> roulette_list() const {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < u32(kList + 20); ++i) out.push_back(u32(kList + 4 + 4 * i));
    return out;
  }
  std::vector<uint32_t> blackjack_girls() {
    std::vector<uint32_t> out;
    for (uint32_t k = 0; k < table().seats_in_use; ++k)
      out.push_back(static_cast<uint32_t>(table().seats[k].character.get()));
    return out;
  }
  std::vector<int32_t> games() {
    std::vector<int32_t> out;
    for (const auto& g : block().girl_game) out.push_back(g);
    return out;
  }
  uint32_t draws_left() const { return u32(kEngine + game::engine::kMtRandomLeft); }
  void profile_byte(uint32_t g, uint8_t value) { put_u8(0x83986D98 + 5070 + 312 * g + 17, value); }
  void new_seating() {
    ctx.r3 = kBlock;
    sub_82441B58(ctx, base);
  }
};

// The new seating's rule, with the drawn candidate replaced by the last one
// or (the other reading) the list closing up behind it.
struct Seating {
  std::vector<int32_t> games = std::vector<int32_t>(9, 4);
  std::vector<uint32_t> seated[3];
};
Seating model(std::vector<uint32_t> candidates, uint32_t player, const uint32_t room[3],
              bool last_into_gap) {
  std::mt19937 reference(kSeed);
  Seating s;
  const int32_t game_of_pass[3] = {3, 0, 1};
  for (int p = 0; p < 3; ++p) {
    s.seated[p].push_back(player);
    for (int pick = 0; pick < 3 && !candidates.empty(); ++pick) {
      const uint32_t k = below(reference, static_cast<uint32_t>(candidates.size()));
      if (s.seated[p].size() >= room[p]) break;
      s.seated[p].push_back(candidates[k]);
      s.games[candidates[k]] = game_of_pass[p];
      if (last_into_gap) {
        candidates[k] = candidates.back();
      } else {
        candidates.erase(candidates.begin() + k);
        candidates.push_back(0);
      }
      candidates.pop_back();
    }
  }
  return s;
}

TEST_F(CasinoSeatingTest, ANewSeatingFillsPokerRouletteAndBlackjackFromTheDraws) {
  put_u8(0x83989EA9, 10 + 4);  // the player's girl is 4
  profile_byte(6, 4);          // girl 6 stays away; other values do not
  profile_byte(2, 3);
  new_seating();

  const uint32_t room[3] = {4, 4, 4};
  const std::vector<uint32_t> candidates = {0, 1, 2, 3, 5, 7, 8};
  const Seating expected = model(candidates, 4, room, true);
  // The fixture tells the two ways of taking a candidate out apart.
  ASSERT_NE(expected.games, model(candidates, 4, room, false).games);
  EXPECT_EQ(poker_girls(), expected.seated[0]);
  EXPECT_EQ(roulette_list(), expected.seated[1]);
  EXPECT_EQ(blackjack_girls(), expected.seated[2]);
  EXPECT_EQ(games(), expected.games);
  EXPECT_EQ(block().girl_game[4], 4);
  EXPECT_EQ(block().girl_game[6], 4);
  EXPECT_EQ(expected.seated[0].size() + expected.seated[1].size() + expected.seated[2].size(),
            3u + 7u);
  // Roulette seats are the list positions; the player's seat word is 0.
  for (uint32_t i = 1; i < 4; ++i)
    EXPECT_EQ(block().girl_seat[expected.seated[1][i]], static_cast<int32_t>(i));
  // The poker seats are dealt over the slots last: seat 0 in slot 2, each
  // poker girl's word names her slot.
  const auto& poker = guest::at<cg::PokerTable>(base, cg::kPokerTable);
  EXPECT_EQ(poker.seat_players[2], 0u);
  for (uint32_t k = 0; k < 4; ++k)
    EXPECT_EQ(block().girl_seat[poker.seats[poker.seat_players[k]].girl_code],
              static_cast<int32_t>(k));
}

TEST_F(CasinoSeatingTest, WithEveryOtherGirlAwayOnlyThePlayersGirlSits) {
  put_u8(0x83989EA9, 10 + 2);
  for (uint32_t g = 0; g < 9; ++g) profile_byte(g, g == 2 ? 0 : 4);
  const uint32_t left = draws_left();
  new_seating();
  EXPECT_EQ(poker_girls(), std::vector<uint32_t>{2});
  EXPECT_EQ(roulette_list(), std::vector<uint32_t>{2});
  EXPECT_EQ(blackjack_girls(), std::vector<uint32_t>{2});
  EXPECT_EQ(games(), std::vector<int32_t>(9, 4));
  EXPECT_EQ(draws_left(), left);  // no pick was drawn
}

TEST_F(CasinoSeatingTest, InOverrideModeThePlayersGirlIsACandidateToo) {
  put_u32(cg::kMoneyOverrideWord, 1);
  put_u8(0x833B8521, 10 + 5);                           // the player's girl 5 by her character code
  for (uint32_t g = 0; g < 9; ++g) profile_byte(g, 4);  // not read in this mode
  block().stake_option[2] = 3;
  ctx.r3 = kBlock;
  sub_82441A60(ctx, base);
  const uint32_t room[3] = {4, 4, 4};
  const Seating expected = model({0, 1, 2, 3, 4, 5, 6, 7, 8}, 5, room, true);
  EXPECT_EQ(poker_girls(), expected.seated[0]);
  EXPECT_EQ(games(), expected.games);
  EXPECT_EQ(block().stake_option[2], 0);
  EXPECT_EQ(u8(0x833B8521), 15u);  // kept as it was
}

TEST_F(CasinoSeatingTest, AVisitRestoresTheKeptSeatingWithCheckedSeats) {
  put_u8(0x83989EA9, 10 + 8);  // the player's girl is 8
  // Kept games and seats: girl 1 at the slots and girl 4 at no known game sit
  // nowhere; girl 7's seat 9 would index past the poker seat map.
  const uint8_t kept_games[9] = {0, 2, 3, 1, 7, 4, 3, 3, 4};
  const uint8_t kept_seats[9] = {3, 2, 3, 4, 0, 0, 1, 9, 0};
  for (uint32_t g = 0; g < 9; ++g) {
    put_u8(0x83989ED0 + g, kept_games[g]);
    put_u8(0x83989ED9 + g, kept_seats[g]);
  }
  put_bytes(0x83989EE2, {2, 0, 1, 3});
  block().cursor = 2;
  block().last_game = 1;
  ctx.r3 = kBlock;
  sub_82441A60(ctx, base);

  EXPECT_EQ(u8(0x833B8521), 18u);
  EXPECT_EQ(poker_girls(), (std::vector<uint32_t>{8, 2, 6, 7}));
  EXPECT_EQ(roulette_list(), (std::vector<uint32_t>{8, 0}));
  EXPECT_EQ(blackjack_girls(), (std::vector<uint32_t>{8, 3}));
  EXPECT_EQ(games(), (std::vector<int32_t>{0, 2, 3, 1, 7, 4, 3, 3, 4}));
  EXPECT_EQ(block().girl_seat[0], 1);  // her roulette list position
  // Poker seat map: records 1 (girl 2, seat 3) and 2 (girl 6, seat 1); seat
  // 2 is the player's own record.
  const auto& poker = guest::at<cg::PokerTable>(base, cg::kPokerTable);
  EXPECT_EQ(poker.seat_players[0], 0u);
  EXPECT_EQ(poker.seat_players[1], 2u);
  EXPECT_EQ(poker.seat_players[2], 0u);
  EXPECT_EQ(poker.seat_players[3], 1u);
  EXPECT_EQ(u32(cg::kPokerTable + 12 + 4 * 9), 0u);
  EXPECT_EQ(table().positions[4], 1);  // girl 3's blackjack seat
  EXPECT_EQ(block().cursor, 0);
  EXPECT_EQ(block().last_game, 4);
  EXPECT_EQ(block().game_before, 4);
  for (uint32_t c = 0; c < 4; ++c)
    EXPECT_EQ(block().stake_option[c], static_cast<int32_t>(u8(0x83989EE2 + c)));
}

TEST_F(CasinoSeatingTest, ReseatingOneGirlTakesTheSeatHerWordNames) {
  auto& poker = guest::at<cg::PokerTable>(base, cg::kPokerTable);
  for (uint32_t i = 0; i < 4; ++i) put_u32(kList + 4 + 4 * i, 9);
  for (uint32_t p = 0; p < 5; ++p) table().positions[p] = 4;
  table().positions[4] = 2;
  table().positions[1] = 3;
  poker.seat_players[1] = 3;
  poker.seat_players[3] = 4;  // an empty poker seat
  table().seats[2].chips = 500;
  table().seats[2].character = 1;
  for (auto& p : poker.seats) p.girl_code = 9;
  const auto reseat = [&](uint32_t kind, uint32_t girl, uint32_t seat) {
    if (girl < 9) block().girl_seat[girl] = static_cast<int32_t>(seat);
    ctx.r3 = 0;
    ctx.r4 = kind;
    ctx.r5 = girl;
    sub_82442198(ctx, base);
  };
  reseat(0, 6, 2);
  EXPECT_EQ(u32(kList + 4 + 8), 6u);
  reseat(0, 7, 4);  // past the four list positions: the count word stays
  EXPECT_EQ(u32(kList + 20), 0u);
  reseat(1, 5, 4);  // position 4 holds seat 2: cleared for her
  EXPECT_EQ(table().seats[2].character, 5);
  EXPECT_EQ(table().seats[2].chips, 0);
  const auto table_before = bytes(kTable, sizeof(cg::CasinoTableState));
  reseat(1, 8, 0);  // an empty position: nothing
  reseat(1, 8, 5);  // past the five positions: nothing
  EXPECT_EQ(bytes(kTable, sizeof(cg::CasinoTableState)), table_before);
  reseat(3, 4, 1);
  reseat(3, 4, 3);  // nobody's record
  reseat(3, 4, 4);
  for (uint32_t kind : {2u, 4u}) reseat(kind, 3, 1);
  reseat(0, 9, 0);  // no girl
  // Only the record of slot 1 (record 3) went to girl 4.
  for (uint32_t p = 0; p < 4; ++p) EXPECT_EQ(poker.seats[p].girl_code, p == 3 ? 4u : 9u) << p;
  EXPECT_EQ(u32(kList + 4), 9u);
  EXPECT_EQ(u32(kList + 4 + 4), 9u);
}

TEST_F(CasinoSeatingTest, KeepingTheSeatingCopiesItOutsideOverrideMode) {
  put_u8(0x83989EA9, 10 + 3);
  for (uint32_t c = 0; c < 4; ++c) block().stake_option[c] = static_cast<int32_t>(0x100 + c + 1);
  put_u32(cg::kMoneyOverrideWord, 1);
  arm_casino_result_probe(base);
  arm_pack_probe(base);
  ctx.r3 = kBlock;
  sub_82442290(ctx, base);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(casino_result_untouched(base));
  EXPECT_FALSE(tables_packed(base));
  EXPECT_EQ(bytes(0x83989EE2, 4), (std::vector<uint8_t>{0, 0, 0, 0}));

  put_u32(cg::kMoneyOverrideWord, 0);
  ctx.r3 = kBlock;
  sub_82442290(ctx, base);
  // Then the play time is committed: resume kind 8 and the block brought up
  // to date for the snapshot.
  EXPECT_TRUE(casino_result_kept(base, kBlock + 44, kBlock + 80));
  EXPECT_TRUE(tables_packed(base));
  EXPECT_EQ(bytes(0x83989EE2, 4), (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(u8(0x83989EC6), 8);
}

TEST_F(CasinoSeatingTest, AGirlFromAnotherTableComesFromAGameNotJustPlayed) {
  struct Case {
    const char* name;
    int32_t last, before;
    std::vector<int32_t> games;
    std::vector<uint32_t> from;  // the girls drawn among (by a draw of this bound)
    uint32_t girl;               // when no draw picks her
  };
  const Case cases[] = {
      // Only blackjack is left: its girls, else the roulette's (+120).
      {"blackjack", 3, 0, {0, 1, 4, 0, 3, 4, 1, 4, 1}, {1, 6, 8}, 0},
      {"roulette fallback", 3, 0, {0, 3, 4, 0, 3, 0, 4, 4, 4}, {0, 3, 5}, 0},
      {"one girl", 3, 0, {4, 4, 4, 4, 4, 4, 4, 1, 4}, {}, 7},
      // Nothing confirmed yet: poker, falling back to the girls at no table.
      {"poker", 4, 4, {3, 4, 0, 3, 1, 1, 4, 4, 4}, {0, 3}, 0},
      {"nobody at poker", 4, 4, {0, 0, 1, 2, 4, 0, 1, 2, 2}, {4}, 4},
      {"nobody anywhere", 3, 0, {2, 2, 2, 2, 2, 2, 2, 2, 2}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ctx.r3 = kEngine;
    ctx.r4 = kSeed;
    sub_824707C0(ctx, base);
    std::mt19937 reference(kSeed);
    block().last_game = c.last;
    block().game_before = c.before;
    for (uint32_t g = 0; g < 9; ++g) block().girl_game[g] = c.games[g];
    ctx.r3 = kBlock;
    sub_82442D08(ctx, base);
    const uint32_t expected = c.from.size() > 1
                                  ? c.from[below(reference, static_cast<uint32_t>(c.from.size()))]
                                  : (c.from.size() == 1 ? c.from[0] : c.girl);
    EXPECT_EQ(ctx.r3, expected);
  }
}

TEST_F(CasinoSeatingTest, TwoCandidateGamesAreDrawnAndTheDrawNamesTheFallback) {
  // The roulette was played last and nothing before it: poker and blackjack
  // are the candidates. A draw of 0 takes blackjack and falls back to game 0
  // (the roulette, not the other candidate); a draw of 1 takes poker and
  // falls back to game 1. Girls at no table (4, the game before) are never
  // the fallback here.
  int seen[2] = {0, 0};
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    for (bool chosen_empty : {false, true}) {
      ctx.r3 = kEngine;
      ctx.r4 = seed;
      sub_824707C0(ctx, base);
      std::mt19937 reference(seed);
      const uint32_t r = below(reference, 2);
      ++seen[r];
      block().last_game = 0;
      block().game_before = 4;
      for (uint32_t g = 0; g < 9; ++g) block().girl_game[g] = 4;
      const int32_t chosen = r == 0 ? 1 : 3, other = r == 0 ? 3 : 1;
      if (!chosen_empty) block().girl_game[2] = chosen;
      block().girl_game[6] = static_cast<int32_t>(r);
      if (other != static_cast<int32_t>(r)) block().girl_game[8] = other;
      ctx.r3 = kBlock;
      sub_82442D08(ctx, base);
      EXPECT_EQ(ctx.r3, chosen_empty ? 6u : 2u) << seed << " draw " << r;
    }
  }
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[1], 0);
}

}  // namespace
}  // namespace velra::test
