// For the tests of the blackjack table's seats (comments, moods, seating,
// departures, prompt): the table record in guest memory, a trace of the
// routines not yet translated that the code under test calls (answered
// through `answer`), a scripted engine generator and a ready sound manager.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "core/engine/mt_random.h"
#include "game_test.h"
#include "minigames/casino_games/casino_table.h"
#include "platform/kernel/kernel_exports.h"
#include "ppc/unbuilt_routine.h"
#include "sound_probe.h"

namespace velra::test {

namespace cg = game::casino_games;

struct SeatCall {
  uint32_t address;
  uint32_t r3, r4, r5, r6, r7, r8;
};

class TableSeatsTest : public GameTest {
 protected:
  static constexpr uint32_t kTable = cg::kCasinoTable;
  static constexpr uint32_t kEngineRandom = 0x83DC6870;
  static constexpr uint32_t kScriptedWords = 0x51F00000;

  void SetUp() override {
    GameTest::SetUp();
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      calls.push_back({address, guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5),
                       guest::r32(c.r6), guest::r32(c.r7), guest::r32(c.r8)});
      if (answer) answer(address, c, b);
    });
    put_f32(0x823EC090, std::ldexp(1.0f, -32));  // raw word to the unit interval
    ctx.r3 = kEngineRandom + game::engine::kMtRandomLock;
    RtlInitializeCriticalSection(ctx, base);
    for (uint32_t k = 0; k < cg::kSeatCount; ++k) seat(k).character = cg::kNoCharacter;
    for (uint32_t p = 0; p < cg::kPositionCount; ++p) table().positions[p] = cg::kEmptyPosition;
  }
  void TearDown() override {
    game::set_unbuilt_observer(nullptr);
    GameTest::TearDown();
  }

  cg::CasinoTableState& table() { return guest::at<cg::CasinoTableState>(base, kTable); }
  cg::CasinoSeat& seat(uint32_t k) { return table().seats[k]; }

  std::vector<SeatCall> calls_to(uint32_t address) const {
    std::vector<SeatCall> out;
    for (const SeatCall& c : calls)
      if (c.address == address) out.push_back(c);
    return out;
  }

  static uint32_t tempered(uint32_t y) {
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
  }
  static uint32_t untempered(uint32_t y) {
    y ^= y >> 18;
    y ^= (y << 15) & 0xEFC60000u;
    uint32_t t = y;
    for (int i = 0; i < 4; ++i) t = y ^ ((t << 7) & 0x9D2C5680u);
    y = t;
    t = y ^ (y >> 11);
    return y ^ (t >> 11);
  }
  // The next draws of the engine generator give raw words that are these
  // fractions of 2^32: a draw with bound n then gives floor(fraction x n).
  // Further draws give 0.
  void script_draws(const std::vector<double>& fractions) {
    uint32_t i = 0;
    for (double f : fractions) {
      const auto y = static_cast<uint32_t>(f * 4294967296.0);
      put_u32(kScriptedWords + 4 * i++, untempered(y));
    }
    for (uint32_t j = 0; j < 16; ++j) put_u32(kScriptedWords + 4 * (i + j), untempered(0));
    put_u32(kEngineRandom + game::engine::kMtRandomNext, kScriptedWords);
    put_u32(kEngineRandom + game::engine::kMtRandomLeft, 64);
  }
  // Words drawn since script_draws.
  uint32_t draws_taken() const {
    return (u32(kEngineRandom + game::engine::kMtRandomNext) - kScriptedWords) / 4;
  }

  // Makes one comment voice (definition n) play on the manager.
  void comment_voice_plays(uint32_t n) {
    constexpr uint32_t kBusyVoice = 0x50800000, kEntry = 0x50900000;
    put_u32(game::sound_manager::kSoundManagerWord, probe.manager());
    probe.fake_voices(kBusyVoice, 1, 1);
    put_u32(kBusyVoice + 0x200 + 176, kEntry);
    put_u32(kEntry + 12, n);
  }

  std::vector<SeatCall> calls;
  std::function<void(uint32_t, PPCContext&, uint8_t*)> answer;
  SoundProbe probe{ctx, base};
};

}  // namespace velra::test
