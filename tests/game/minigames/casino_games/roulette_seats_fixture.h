// For the tests of the roulette's computer seats: the roulette record, the
// shared generator seeded with a reference beside it, girl parameter rows
// and per-girl weight rows placed in a scratch data area, the participant
// list, the playing girl by her character code, and a trace of the routines
// not translated yet.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

#include "core/items/items.h"
#include "game_test.h"
#include "minigames/casino_games/casino_block.h"
#include "minigames/casino_games/roulette_computer_seats.h"
#include "platform/kernel/kernel_exports.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {

struct RouletteSeatCall {
  uint32_t address;
  uint32_t r3, r4, r5, r6, r7;
};

class RouletteSeatsTest : public GameTest {
 protected:
  using RouletteRecord = game::casino_games::RouletteRecord;
  using RouletteSeat = game::casino_games::RouletteSeat;
  using RouletteBetSpot = game::casino_games::RouletteBetSpot;
  using PlanEntry = game::casino_games::PlanEntry;
  using RouletteGirlParams = game::casino_games::RouletteGirlParams;
  using SeatReaction = game::casino_games::SeatReaction;
  static constexpr uint32_t kRecord = game::casino_games::kRouletteRecord;
  static constexpr uint32_t kEngine = 0x83DC6870;
  static constexpr uint32_t kSeed = 5489;
  static constexpr uint32_t kPokerSeatSetUp = 0x8245EE18;
  // Weight rows of the tests, 16 bytes apart.
  static constexpr uint32_t kRows = 0x82F80000;

  void SetUp() override {
    GameTest::SetUp();
    for (uint32_t lock : {0x83DC7238u, 0x83AB3938u + 2504, 0x83DC74E0u}) {
      ctx.r3 = lock;
      RtlInitializeCriticalSection(ctx, base);
    }
    ctx.r3 = kEngine;
    ctx.r4 = kSeed;
    sub_824707C0(ctx, base);
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      calls.push_back({address, guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5),
                       guest::r32(c.r6), guest::r32(c.r7)});
    });
    play_as(player_girl);
    for (auto& seat : record().seats) {
      seat.seat_empty = 1;
      seat.girl_code = game::casino_games::kNoGirl;
    }
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  RouletteRecord& record() { return game::casino_games::roulette_at(base, kRecord); }
  RouletteSeat& seat(uint32_t k) { return record().seats[k]; }
  RouletteBetSpot& spot(uint32_t s) { return record().spots[s]; }
  RouletteGirlParams& params(uint32_t g) { return *game::casino_games::girl_params(base, g); }
  SeatReaction& reaction(uint32_t j) { return game::casino_games::seat_reaction(base, j); }

  // Girl g sits in seat k mid-cycle: no new cycle or plan on the next step.
  void occupy(uint32_t k, uint8_t g, uint16_t period = 200) {
    seat(k).seat_empty = 0;
    seat(k).girl_code = g;
    seat(k).cycle_running = 1;
    params(g).period = period;
  }
  // The player plays girl g: her character code (not g itself) maps to g.
  void play_as(uint8_t g) {
    player_girl = g;
    put_u8(game::items::kGirlCode.address, kPlayerCode);
    put_u8(game::items::kGirlCodeMap + kPlayerCode, g);
  }
  // The participant list: place 0 the player's girl, 9 for an empty place.
  void participants(std::initializer_list<uint32_t> codes) {
    uint32_t j = 0;
    for (uint32_t code : codes) put_u32(game::casino_games::kParticipantList + 4 + 4 * j++, code);
    put_u32(game::casino_games::kParticipantList + 20, j);
  }
  // Girl g's row of the word table at `table`: the weights `w` (row r of
  // the scratch area).
  void weights(uint32_t table, uint32_t g, std::initializer_list<uint8_t> w) {
    const uint32_t row = kRows + 16 * next_row++;
    put_u32(table + 4 * g, row);
    uint32_t i = 0;
    for (uint8_t v : w) put_u8(row + i++, v);
  }
  void plan(uint32_t k, std::initializer_list<PlanEntry> entries) {
    uint32_t i = 0;
    for (const PlanEntry& e : entries) record().plans[k][i++] = e;
  }
  // A triple of girl g with `chips` chips on top of spot s.
  void chips_on(uint32_t s, uint8_t g, uint8_t chips) {
    RouletteBetSpot& p = spot(s);
    p.triples[p.triple_count] = {g, chips, chips};
    p.edited_triple = p.triple_count;
    ++p.triple_count;
    p.total_chips = static_cast<uint8_t>(p.total_chips + chips);
  }
  std::vector<RouletteSeatCall> calls_of(uint32_t address) const {
    std::vector<RouletteSeatCall> out;
    for (const auto& c : calls)
      if (c.address == address) out.push_back(c);
    return out;
  }
  // The next raw word the game's generator hands out, from the reference.
  uint32_t next_raw() { return reference(); }
  // Whether the game's generator is where the reference is.
  bool in_step() {
    sub_8273FA10(ctx, base);
    return guest::r32(ctx.r3) == reference();
  }

  std::mt19937 reference{kSeed};
  std::vector<RouletteSeatCall> calls;
  static constexpr uint8_t kPlayerCode = 19;
  uint8_t player_girl = 8;
  uint32_t next_row = 0;
};

}  // namespace velra::test
