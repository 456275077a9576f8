// For the tests of the roulette's round rules: the roulette record and casino
// block in a fresh guest image, the playing girl placed in the game state, a
// trace of the routines not yet translated that the code under test calls,
// and an `answer` hook for their results.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/items/items.h"
#include "game_test.h"
#include "minigames/casino_games/casino_block.h"
#include "minigames/casino_games/roulette_record.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {

struct RouletteCall {
  uint32_t address;
  uint64_t r3, r4, r5, r6, r7;
};

class RouletteRoundTest : public GameTest {
 protected:
  static constexpr uint32_t kRecord = game::casino_games::kRouletteRecord;
  // The game state's girl code whose map entry names the playing girl.
  static constexpr uint8_t kPlayerCode = 11;

  void SetUp() override {
    GameTest::SetUp();
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      calls.push_back({address, c.r3, c.r4, c.r5, c.r6, c.r7});
      if (answer) answer(address, c, b);
    });
    play_as(player_girl);
  }
  void TearDown() override {
    game::set_unbuilt_observer(nullptr);
    GameTest::TearDown();
  }

  game::casino_games::RouletteRecord& record() {
    return game::casino_games::roulette_at(base, kRecord);
  }
  game::casino_games::CasinoBlock& block() { return game::casino_games::casino_block(base); }
  void play_as(uint8_t girl) {
    player_girl = girl;
    game::items::kGirlCode(base) = kPlayerCode;
    put_u8(game::items::kGirlCodeMap + kPlayerCode, girl);
  }

  std::vector<RouletteCall> calls_to(uint32_t address) const {
    std::vector<RouletteCall> out;
    for (const RouletteCall& c : calls)
      if (c.address == address) out.push_back(c);
    return out;
  }

  uint8_t player_girl = 3;
  std::vector<RouletteCall> calls;
  std::function<void(uint32_t, PPCContext&, uint8_t*)> answer;
};

}  // namespace velra::test
