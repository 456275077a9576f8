// For the tests of the poker table's round machine and its state handlers:
// the table record, the shared generator seeded with the expected draws
// taken from std::mt19937, the pad record the table's slot reads, and the
// address of the current girl's money word answered for its least form;
// on request the girls' voice lines and a sound manager that plays them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "current_girl_money.h"
#include "minigames/casino_games/money_panel.h"
#include "platform/kernel/kernel_exports.h"
#include "poker_table_fixture.h"
#include "sound_probe.h"

namespace velra::test {

class PokerRoundTest : public PokerTableTest {
 protected:
  using PokerTable = game::casino_games::PokerTable;
  using MoneyPanel = game::casino_games::MoneyPanel;
  static constexpr uint32_t kEngine = 0x83DC6870;
  static constexpr uint32_t kScale = 0x823EC090;
  static constexpr uint32_t kPadRecord = 0x839848D8;  // slot 0 without a cast record
  static constexpr uint32_t kMoneyWord = 0x83986D9C + 4 * 2;
  static constexpr uint32_t kOverride = 0x833B7458;
  static constexpr uint32_t kPanel = game::casino_games::kMoneyPanel;
  static constexpr uint32_t kSeed = 7312026;

  void SetUp() override {
    PokerTableTest::SetUp();
    velra::test::make_money_girl(base, 2);
    for (uint32_t lock : {0x83DC7238u, 0x83AB3938u + 2504, 0x83DC74E0u}) {
      ctx.r3 = lock;
      RtlInitializeCriticalSection(ctx, base);
    }
    put_f32(kScale, 0x1p-32f);
    ctx.r3 = kEngine;
    ctx.r4 = kSeed;
    sub_824707C0(ctx, base);
    answer = [this](uint32_t address, PPCContext& c) {
      if (more) more(address, c);
    };
  }
  PokerTable& table() { return guest::at<PokerTable>(base, kTable); }
  MoneyPanel& panel() { return guest::at<MoneyPanel>(base, kPanel); }
  // Seats 0-3 hold the given players (4 = empty); the count follows them.
  void seat_players(std::initializer_list<uint32_t> players) {
    uint32_t k = 0, count = 0;
    for (uint32_t p : players) {
      table().seat_players[k++] = p;
      if (p != 4) ++count;
    }
    table().player_count = count;
  }
  void press(uint32_t buttons) { put_u32(kPadRecord + 8, buttons); }
  std::vector<uint32_t> unbuilt_calls() const {
    std::vector<uint32_t> out;
    for (const PokerCall& c : calls) out.push_back(c.address);
    return out;
  }
  // The integer in [0, n) that the shared generator hands out next
  // (n + 1 for the inclusive draw).
  uint32_t expected_below(uint32_t n) {
    const float t = static_cast<float>(double(reference())) * static_cast<float>(double(n));
    return static_cast<uint32_t>(static_cast<int64_t>(0x1p-32f * t));
  }

  // Every girl gets one line per kind, said at chance 100 (so each line
  // takes one chance draw): line_of(girl, kind). Slot s plays with the sound
  // parameters 1 + s, which tell the slots apart. spoken() reads them back.
  static uint32_t line_of(uint32_t girl, uint32_t kind) { return 0x7000 + 0x100 * girl + kind; }
  void give_lines() {
    constexpr uint32_t kRows = 0x51000000, kLists = 0x51100000, kBlocks = 0x51200000;
    std::vector<uint32_t> events;
    for (uint32_t girl = 0; girl < 9; ++girl) {
      put_u32(0x82D67B68 + 4 * girl, kRows + 0x100 * girl);
      for (uint32_t kind = 0; kind < 18; ++kind) {
        const uint32_t list = kLists + 0x2000 * girl + 0x100 * kind;
        put_u32(kRows + 0x100 * girl + 4 * kind, list);
        put_u32(list, 100);
        put_u32(list + 4, 0);
        put_u32(list + 8, line_of(girl, kind));
        put_u32(list + 12, 0xFFFFFFFFu);
        events.push_back(line_of(girl, kind));
      }
    }
    for (uint32_t s = 0; s < 4; ++s) {
      put_u32(0x82D66AC0 + 4 * s, kBlocks + 0x20 * s);
      put_f32(kBlocks + 0x20 * s, 1.0f + static_cast<float>(s));
    }
    probe.ready(events);
  }
  struct Line {
    uint32_t girl, kind, slot;
    friend bool operator==(const Line&, const Line&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Line& l) {
      return os << "girl " << l.girl << " kind " << l.kind << " slot " << l.slot;
    }
  };
  // The lines played since the last forget_lines(), in order.
  std::vector<Line> spoken() {
    std::vector<Line> out;
    for (const PlayedVoice& v : probe.voices())
      out.push_back({(v.cue - 0x7000) >> 8, v.cue & 0xFF,
                     static_cast<uint32_t>(f32(v.address + 112) - 1.0f)});
    return out;
  }
  void forget_lines() { probe.forget(); }

  std::mt19937 reference{kSeed};
  std::function<void(uint32_t, PPCContext&)> more;  // further answers of a test
  SoundProbe probe{ctx, base};
};

}  // namespace velra::test
