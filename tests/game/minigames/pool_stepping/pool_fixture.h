// A small pool game for the pool stepping tests: side A (slot 0, character 0)
// on course A, side B (the rival, slot 4, character 2) on course B, a motion
// layer whose motion scripts last a chosen number of frames, draws of the
// shared generator chosen by the test, and a trace of the routines not yet
// translated that the rules call (a test answers them through `answer`).
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "game_test.h"
#include "minigames/pool_stepping/pool_records.h"
#include "minigames/volleyball/random_draws.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {

using namespace velra::game::pool_stepping;

struct PoolCall {
  uint32_t address;
  uint32_t r3, r4, r5, r6, r7;
};

class PoolFixture : public GameTest {
 protected:
  static constexpr uint32_t kScriptOfMotion = 0x82515F30;
  static constexpr uint32_t kNextCommand = 0x825178A8;
  static constexpr uint32_t kScript = 0x83E00000;
  static constexpr int32_t kDefaultLength = 40;

  void SetUp() override {
    GameTest::SetUp();
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      calls.push_back({address, guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5),
                       guest::r32(c.r6), guest::r32(c.r7)});
      if (answer) answer(address, c, b);
    });
    // The motion layer: every motion's script advances to its length and cuts there.
    fake(kScriptOfMotion, [this](PPCContext& c, uint8_t*) {
      const auto code = static_cast<uint16_t>(c.r4);
      started.push_back({guest::r32(c.r3), code});
      const auto it = lengths.find(code);
      const int32_t length = it == lengths.end() ? kDefaultLength : it->second;
      put_u16(kScript, 1);
      put_u16(kScript + 2, static_cast<uint16_t>(length));
      put_u16(kScript + 4, 11);
      put_u16(kScript + 8, 255);
      c.r3 = kScript;
    });
    fake(kNextCommand, std::function<void(PPCContext&, uint8_t*)>(
                           [](PPCContext& c, uint8_t*) { c.r3 = guest::r32(c.r3) + 4; }));
    put_f32(kRandomScale, std::ldexp(1.0f, -32));

    PoolGameState& s = state();
    s.goal = 6;
    s.side_a.slot = 0;
    s.side_a.character = character_address(0);
    s.side_b.slot = kRivalSlot;
    s.side_b.character = character_address(2);
    for (PoolSideRecord* side : {&s.side_a, &s.side_b}) {
      side->pending_code = kNoPendingHop;
      side->reaction[0] = -1;
      side->reaction[1] = -1;
    }
  }
  void TearDown() override {
    game::set_unbuilt_observer(nullptr);
    GameTest::TearDown();
  }

  PoolGameState& state() { return pool_state(base); }

  void motion(uint32_t i, int32_t kind, int32_t variant, uint16_t code, int32_t frames) {
    auto& e = guest::at<PoolMotionEntry>(base, kMotionTable + 16 * i);
    e.kind = kind;
    e.variant = variant;
    e.code = code;
    e.frames = frames;
  }
  // One entry per hop kind 0 to 13 and 22 to 24: code 0x100 + kind, frames
  // 20 + kind; the other entries are of a kind no rule asks for.
  void one_motion_per_kind() {
    for (uint32_t k = 0; k < kMotionEntries; ++k) motion(k, 99, 0, 0, 0);
    uint32_t i = 0;
    for (int32_t kind = 0; kind <= 24; ++kind) {
      if (kind > 13 && kind < 22) continue;
      motion(i++, kind, 0, static_cast<uint16_t>(0x100 + kind), 20 + kind);
    }
  }

  // Floats at the given positions of a course, numbered in order.
  void floats(PoolCoursePosition* course, std::initializer_list<int> positions) {
    int32_t n = 0;
    for (int p : positions) course[p].float_number = ++n;
  }

  // The next integer draws of the shared generator give k out of n, in order.
  static constexpr uint32_t kEngineRandom = 0x83DC6870;
  void draws(const std::vector<std::pair<uint32_t, uint32_t>>& picks) {
    uint32_t i = 0;
    for (const auto& [k, n] : picks) {
      const auto y = static_cast<uint32_t>(((2 * uint64_t{k} + 1) << 31) / n);
      put_u32(kEngineRandom + 4 * i++, untempered_word(y));
    }
    put_u32(kEngineRandom + 2496, kEngineRandom);
    put_u32(kEngineRandom + 2500, 600);
  }
  uint32_t draws_taken() const { return (u32(kEngineRandom + 2496) - kEngineRandom) / 4; }

  // The pad record of slot 0 is record 2 (bound).
  static constexpr uint32_t kPad = 0x834A3508 + 44 * 2;
  void bind_pad() {
    put_u32(0x83426228, 2);
    put_u32(0x83426238, 1);
  }
  void pad(uint32_t pressed, uint32_t released) {
    put_u32(kPad + 8, pressed);
    put_u32(kPad + 12, released);
  }

  std::vector<PoolCall> calls_to(uint32_t address) const {
    std::vector<PoolCall> found;
    for (const PoolCall& c : calls) {
      if (c.address == address) found.push_back(c);
    }
    return found;
  }

  struct Started {
    uint32_t character;
    uint16_t code;
  };
  std::vector<PoolCall> calls;
  std::vector<Started> started;
  std::map<uint16_t, int32_t> lengths;
  std::function<void(uint32_t, PPCContext&, uint8_t*)> answer;
};

}  // namespace velra::test
