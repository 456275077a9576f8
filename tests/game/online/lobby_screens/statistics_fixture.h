// Fixture of the statistics screen and ranking board tests: the statistics
// view with a ready result whose rows the test places, the local player's
// id routine, the ranking board's lines read back and the menu sounds
// played through a ready sound manager.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "online/lobby_screens/statistics_screen.h"
#include "online_screen_fixture.h"
#include "sound_probe.h"

namespace velra::test {

class StatisticsFixture : public OnlineScreenFixture {
 public:
  static constexpr uint32_t kScreen = game::online::kStatisticsScreen;
  static constexpr uint32_t kView = game::online::kStatisticsView;
  static constexpr uint32_t kRequest = 0x83E70000;
  static constexpr uint32_t kResults = 0x83E70100;
  static constexpr uint32_t kResultView = 0x83E70120;
  static constexpr uint32_t kRows = 0x83E71000;
  static constexpr uint32_t kLocalIdCode = 0x82A79600;
  static constexpr uint64_t kLocalId = 0x0009000012345678ull;
  static constexpr uint32_t kBoard = 0x8341F4F8;
  static constexpr uint32_t kSounds = 0x83E72000;
  // Menu sound events (the table words at +444, +448, +452, +460).
  static constexpr uint32_t kMoveSound = 0x501, kAcceptSound = 0x502, kBackSound = 0x503,
                            kPageSound = 0x504;

 protected:
  void SetUp() override {
    OnlineScreenFixture::SetUp();
    make_object(kScreen);
    put_u32(game::online::kLocalIdRoutine, kLocalIdCode);
    fake(
        kLocalIdCode, +[](PPCContext& c, uint8_t*) { c.r3 = kLocalId; });
    put_u32(0x839866A0, kSounds);
    put_u32(kSounds + 444, kMoveSound);
    put_u32(kSounds + 448, kAcceptSound);
    put_u32(kSounds + 452, kBackSound);
    put_u32(kSounds + 460, kPageSound);
    sounds.ready({kMoveSound, kAcceptSound, kBackSound, kPageSound});
    put_u8(kBoard + 961, 1);  // the board takes lines
    ready_view();
  }

  game::online::StatisticsView& view() { return game::online::statistics_view(base); }
  game::online::StatisticsScreen& stats() { return game::online::statistics_screen(base, kScreen); }

  // A ready view whose result holds `rows_held` rows at kRows.
  void ready_view(uint32_t rows_held = 0) {
    view().state = game::online::kViewReady;
    view().request = kRequest;
    view().rows_held = rows_held;
    put_u32(kRequest + 48, kResults);
    put_u32(kResults, 1);
    put_u32(kResults + 4, kResultView);
    put_u32(kResultView + 12, kRows);
  }
  // Row i: user id, rank and a terminated name.
  void put_row(uint32_t i, uint64_t id, uint32_t rank, const std::string& name = "") {
    const uint32_t row = kRows + 48 * i;
    put_u64(row, id);
    put_u32(row + 8, rank);
    put_string(row + 24, name);
  }

  // Board line k: its kind word (0 filled from a row, 3 a name alone), its
  // identifier (the row's rank) and its name.
  uint32_t line_kind(uint32_t k) const { return u32(kBoard + 928 + 4 * k); }
  uint32_t line_rank(uint32_t k) const { return u32(kBoard + 72 + 24 * k); }
  std::string line_name(uint32_t k) const {
    std::string out;
    for (uint32_t i = 0; i < 16; ++i) {
      const uint16_t unit = u16(kBoard + 264 + 32 * k + 2 * i);
      if (unit == 0) break;
      out.push_back(static_cast<char>(unit));
    }
    return out;
  }
  uint8_t marked_line() const { return u8(kBoard + 960); }
  // Marks every line so that an untouched one shows.
  void mark_board_lines() {
    for (uint32_t k = 0; k < 8; ++k) {
      put_u32(kBoard + 928 + 4 * k, 0xEE);
      put_u32(kBoard + 72 + 24 * k, 0xEE);
    }
  }

  std::vector<uint32_t> played() const { return sounds.cues(); }

  SoundProbe sounds{ctx, base};
};

}  // namespace velra::test
