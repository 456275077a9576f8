// For the tests of the roulette's betting: the table record, its spots and
// seats, the casino block's money words and a trace of the routines not yet
// translated that the code under test calls. The playing girl is placed as
// `player_girl`; a test answers other calls through `answer`.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "game_test.h"
#include "minigames/casino_games/casino_block.h"
#include "minigames/casino_games/roulette_record.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {

struct RouletteBettingCall {
  uint32_t address;
  uint64_t r3, r4, r5, r6, r7;
};

class RouletteBettingFixture : public GameTest {
 protected:
  static constexpr uint32_t kRecord = game::casino_games::kRouletteRecord;
  // The playing girl is the girl-code map's entry for the vacation's girl
  // code, or for the flow's character code while the money override word is
  // set. Neither code is 0, so a code left unread picks the map's first
  // entry (0) and not her.
  static constexpr uint32_t kGirlCodeMap = 0x82BE4B58;
  static constexpr uint32_t kGirlCode = 0x83989EA9;
  static constexpr uint32_t kFlowCharacterCode = 0x833B8521;
  static constexpr uint8_t kPlayerGirlCode = 7, kPlayerFlowCode = 11;

  void SetUp() override {
    GameTest::SetUp();
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      calls.push_back({address, c.r3, c.r4, c.r5, c.r6, c.r7});
      if (answer) answer(address, c, b);
    });
    set_player_girl(player_girl);
  }
  void TearDown() override {
    game::set_unbuilt_observer(nullptr);
    GameTest::TearDown();
  }

  game::casino_games::RouletteRecord& table() {
    return game::casino_games::roulette_at(base, kRecord);
  }
  game::casino_games::RouletteBetSpot& spot(uint32_t i) { return table().spots[i]; }
  static uint32_t spot_address(uint32_t i) { return game::casino_games::spot_address(kRecord, i); }
  game::casino_games::RouletteSeat& seat(uint32_t k) { return table().seats[k]; }

  // Puts triples {bettor, chips} on a spot (shown = chips) and sums them.
  void place(uint32_t i, std::initializer_list<std::pair<uint8_t, uint8_t>> triples) {
    auto& s = spot(i);
    uint8_t t = 0;
    uint32_t sum = 0;
    for (const auto& [bettor, chips] : triples) {
      s.triples[t++] = {bettor, chips, chips};
      sum += chips;
    }
    s.triple_count = t;
    s.edited_triple = t == 0 ? 0 : t - 1;
    s.total_chips = static_cast<uint8_t>(sum);
  }

  void set_money(int32_t money, int32_t chip_value) {
    put_u32(game::casino_games::kCasinoTableMoney, static_cast<uint32_t>(money));
    put_u32(game::casino_games::kCasinoChipValue, static_cast<uint32_t>(chip_value));
  }
  int32_t money() const { return static_cast<int32_t>(u32(game::casino_games::kCasinoTableMoney)); }
  int32_t stake() const { return static_cast<int32_t>(u32(game::casino_games::kCasinoTotalStake)); }

  void set_player_girl(uint8_t girl) {
    player_girl = girl;
    put_u8(kGirlCode, kPlayerGirlCode);
    put_u8(kFlowCharacterCode, kPlayerFlowCode);
    put_u8(kGirlCodeMap + kPlayerGirlCode, girl);
    put_u8(kGirlCodeMap + kPlayerFlowCode, girl);
  }

  std::vector<RouletteBettingCall> calls_to(uint32_t address) const {
    std::vector<RouletteBettingCall> out;
    for (const RouletteBettingCall& c : calls)
      if (c.address == address) out.push_back(c);
    return out;
  }
  // Addresses of the unbuilt routines called, in order.
  std::vector<uint32_t> call_order() const {
    std::vector<uint32_t> out;
    for (const RouletteBettingCall& c : calls) out.push_back(c.address);
    return out;
  }

  uint8_t player_girl = 3;
  std::vector<RouletteBettingCall> calls;
  std::function<void(uint32_t, PPCContext&, uint8_t*)> answer;
};

}  // namespace velra::test
