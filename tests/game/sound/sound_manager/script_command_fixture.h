// ScriptCommandTest: a voice, a handler object whose advance method (slot 1)
// moves the voice past the command, and a command written at the voice's
// script position.
#pragma once

#include <initializer_list>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "sound/sound_manager/sound_records.h"

namespace velra::test {

namespace sm = game::sound_manager;

class ScriptCommandTest : public GameTest {
 protected:
  static constexpr uint32_t kVoice = 0x40010000;
  static constexpr uint32_t kScript = 0x40020000;
  static constexpr uint32_t kHandler = 0x40030000;
  static constexpr uint32_t kTable = 0x40031000;
  static constexpr uint32_t kMethods = 0x82F00000;
  static constexpr uint32_t kAdvance = 0x82A79000;
  static constexpr uint32_t kZeroFloat = 0x823E9434;

  void SetUp() override {
    GameTest::SetUp();
    put_u32(kHandler, kMethods);
    put_u32(kMethods + 4, kAdvance);
    fake(
        kAdvance, +[](PPCContext& c, uint8_t* b) {
          const uint32_t voice = guest::r32(c.r4);
          const uint32_t at = guest::load_u32(b, voice + 8);
          const int32_t length = static_cast<int32_t>(guest::load_u32(b, at + 4));
          if (length > 0) guest::store_u32(b, voice + 8, at + 4 * length);
        });
    put_f32(kZeroFloat, 0.0f);
    v().block_depth = -1;
    v().key = -1;
    v().engine_word = -1;
    for (auto& x : v().int_vars) x = -1;
    empty_list(kVoice + offsetof(sm::SoundVoice, instances));
    empty_list(kVoice + offsetof(sm::SoundVoice, timed_starts));
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      unbuilt.push_back(address);
      if (on_unbuilt) on_unbuilt(address, c);
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  sm::SoundVoice& v() { return sm::voice_at(base, kVoice); }
  void empty_list(uint32_t list) {
    put_u32(list, 0);
    put_u32(list + 8, list + 8);
    put_u32(list + 12, list + 8);
  }
  // Appends a node at the tail of a SoundList.
  void link(uint32_t list, uint32_t node) {
    const uint32_t sentinel = list + 8, last = u32(list + 12);
    put_u32(node, sentinel);
    put_u32(node + 4, last);
    put_u32(last, node);
    put_u32(list + 12, node);
    put_u32(list, u32(list) + 1);
  }
  // Opens a level as the condition commands would.
  void push_level(uint32_t state, uint32_t skip) {
    const int32_t d = v().block_depth + 1;
    v().block_depth = d;
    v().block_words[d] = skip;
    v().block_words[4 + d] = state;
  }
  uint32_t skip_word(int d) { return v().block_words[d]; }
  uint32_t state_word(int d) { return v().block_words[4 + d]; }

  // Writes a command with these operands and runs the handler on it; checks
  // that the handler moved the script past it and answered 1.
  void run(void (*handler)(PPCContext&, uint8_t*), std::initializer_list<uint32_t> operands) {
    put_u32(kScript, 1);
    put_u32(kScript + 4, static_cast<uint32_t>(2 + operands.size()));
    uint32_t at = kScript + 8;
    for (uint32_t w : operands) {
      put_u32(at, w);
      at += 4;
    }
    v().script = kScript;
    ctx.r3 = kHandler;
    ctx.r4 = kTable;
    ctx.r5 = kVoice;
    handler(ctx, base);
    EXPECT_EQ(v().script, at);
    EXPECT_EQ(guest::r32(ctx.r3), 1u);
  }
  static uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }
  static uint32_t word(int32_t i) { return static_cast<uint32_t>(i); }

  std::vector<uint32_t> unbuilt;
  std::function<void(uint32_t, PPCContext&)> on_unbuilt;
};

}  // namespace velra::test
