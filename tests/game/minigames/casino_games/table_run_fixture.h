// For the tests of the blackjack table's rules: a trace of the routines not
// yet translated that the code under test calls, with their argument
// registers, and an `answer` hook through which a test gives their results.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "game_test.h"
#include "minigames/casino_games/casino_table.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {

struct TableCall {
  uint32_t address;
  uint32_t r3, r4, r5, r6, r7, r8, r9;
};

// One counter of the money panel: the target a change left and the step of
// the roll it started.
struct CounterRoll {
  int32_t value, step;
  bool operator==(const CounterRoll&) const = default;
  friend std::ostream& operator<<(std::ostream& os, const CounterRoll& r) {
    return os << "{value " << r.value << ", step " << r.step << "}";
  }
};
inline CounterRoll table_roll(const game::casino_games::MoneyPanel& c) {
  return {c.first.target, c.first.step};
}
inline CounterRoll money_roll(const game::casino_games::MoneyPanel& c) {
  return {c.second.target, c.second.step};
}

class TableRunTest : public GameTest {
 protected:
  using CasinoTableState = game::casino_games::CasinoTableState;
  static constexpr uint32_t kTable = game::casino_games::kCasinoTable;

  void SetUp() override {
    GameTest::SetUp();
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      calls.push_back({address, guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5),
                       guest::r32(c.r6), guest::r32(c.r7), guest::r32(c.r8), guest::r32(c.r9)});
      if (answer) answer(address, c, b);
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer(nullptr);
    GameTest::TearDown();
  }

  CasinoTableState& table() { return guest::at<CasinoTableState>(base, kTable); }

  std::vector<TableCall> calls_to(uint32_t address) const {
    std::vector<TableCall> out;
    for (const TableCall& c : calls)
      if (c.address == address) out.push_back(c);
    return out;
  }
  // The first call to `address`; a failure (and a zeroed record) when there is none.
  TableCall first_call_to(uint32_t address) const {
    for (const TableCall& c : calls)
      if (c.address == address) return c;
    ADD_FAILURE() << "no call to " << std::hex << address;
    return TableCall{};
  }
  // The addresses called, in order, keeping only those in `of`.
  std::vector<uint32_t> order_of(std::initializer_list<uint32_t> of) const {
    std::vector<uint32_t> out;
    for (const TableCall& c : calls)
      for (const uint32_t a : of)
        if (c.address == a) out.push_back(a);
    return out;
  }

  std::vector<TableCall> calls;
  std::function<void(uint32_t, PPCContext&, uint8_t*)> answer;
};

}  // namespace velra::test
