// For the tests of the blackjack table's draw entry and hand dispatcher: the
// table record and its presentation block in guest memory, a ready sound
// manager whose voices the tests place (the comment voice counts and the
// table's sound requests go through the real sound routines), and a trace of
// the draw routines not yet translated that the code under test calls.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "minigames/casino_games/casino_table.h"
#include "minigames/casino_games/display_handles.h"
#include "sound/sound_manager/sound_play_fixture.h"

namespace velra::test {

namespace cg = game::casino_games;

struct DrawEntryCall {
  uint32_t address;
  uint64_t r3, r4, r5, r6, r7;
};

class TableFrameTest : public SoundPlayTest {
 protected:
  static constexpr uint32_t kTable = cg::kCasinoTable;

  void SetUp() override {
    SoundPlayTest::SetUp();
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      calls.push_back({address, c.r3, c.r4, c.r5, c.r6, c.r7});
      if (answer) answer(address, c, b);
    });
    table().pending_comment = cg::kNoComment;
    for (auto& p : table().positions) p = cg::kEmptyPosition;
  }

  cg::CasinoTableState& table() { return guest::at<cg::CasinoTableState>(base, kTable); }
  cg::CasinoSeat& seat(uint32_t k) { return table().seats[k]; }
  static uint32_t seat_addr(uint32_t k) { return cg::seat_address(kTable, k); }
  static uint32_t hand_addr(uint32_t k, uint32_t h) { return cg::hand_address(seat_addr(k), h); }

  // Seats `seat` at table position `position` with `hands` hands in play.
  void sit(uint32_t seat_index, uint32_t position, int32_t hands = 1) {
    table().positions[position] = static_cast<int32_t>(seat_index);
    seat(seat_index).hands_in_play = hands;
    if (table().seats_in_use <= seat_index) table().seats_in_use = seat_index + 1;
  }

  std::vector<DrawEntryCall> calls_to(uint32_t address) const {
    std::vector<DrawEntryCall> out;
    for (const DrawEntryCall& c : calls)
      if (c.address == address) out.push_back(c);
    return out;
  }
  // The unbuilt routines called, in order, leaving out `except`.
  std::vector<uint32_t> called(std::initializer_list<uint32_t> except = {}) const {
    std::vector<uint32_t> out;
    for (const DrawEntryCall& c : calls) {
      if (std::find(except.begin(), except.end(), c.address) == except.end())
        out.push_back(c.address);
    }
    return out;
  }

  std::vector<DrawEntryCall> calls;
  std::function<void(uint32_t, PPCContext&, uint8_t*)> answer;
};

}  // namespace velra::test
