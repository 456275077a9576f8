// A slide round for the water slide tests: the phase record and slide state
// at their fixed addresses, the image constants the phases read given
// distinct values, the rider's pad bound to a record of the test, and a trace
// of the routines not yet translated that the phases call (a test answers
// them through `answer`).
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "game_test.h"
#include "minigames/volleyball/random_draws.h"
#include "minigames/water_slide/slide_records.h"
#include "ppc/unbuilt_routine.h"
#include "ui/text_messages/display_items.h"

namespace velra::test {

using namespace velra::game::water_slide;

struct SlideCall {
  uint32_t address;
  uint32_t r3, r4;
  double f1, f2;
};

class SlideFixture : public GameTest {
 protected:
  static constexpr uint32_t kP = kSlidePhaseRecordAddress;
  static constexpr uint32_t kRiderState = 0x833B8520;
  static constexpr uint32_t kPadRecord = 0x834A3508 + 44 * 2;
  static constexpr uint32_t kSlots = 0x40010000;  // the timeline player's slot array
  static constexpr uint32_t kSlotSize = 4144;

  void SetUp() override {
    GameTest::SetUp();
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      calls.push_back({address, guest::r32(c.r3), guest::r32(c.r4), c.f1, c.f2});
      if (answer) answer(address, c, b);
    });
    put_f32(0x823E9434, 0.0f);  // K0
    put_f32(0x82063DE0, 1.0f);  // K1
    put_u32(0x83426238, 1);     // slot 0 bound to pad record 2
    put_u32(0x83426248, 2);
    put_u32(0x839BC490, kSlots);
    put_u8(0x833B4C68, 1);                                           // no scene registry reset
    for (uint32_t s = 0; s < 16; ++s) put_u8(0x833B9358 + s, 0xFF);  // no UI windows
  }
  void TearDown() override {
    game::set_unbuilt_observer(nullptr);
    GameTest::TearDown();
  }

  SlidePhaseRecord& phase() { return guest::at<SlidePhaseRecord>(base, kP); }
  SlideState& state() { return guest::at<SlideState>(base, kSlideStateAddress); }
  void press(uint32_t buttons) { put_u32(kPadRecord + 8, buttons); }
  uint32_t slot(uint32_t i) const { return kSlots + kSlotSize * i; }

  // Runs a routine with r3 = the phase record.
  void run(PPCFunc* routine) {
    ctx.r3 = kP;
    routine(ctx, base);
  }

  std::vector<uint32_t> called(uint32_t address) const {
    std::vector<uint32_t> r3s;
    for (const SlideCall& c : calls)
      if (c.address == address) r3s.push_back(c.r3);
    return r3s;
  }
  std::vector<uint32_t> order() const {
    std::vector<uint32_t> a;
    for (const SlideCall& c : calls) a.push_back(c.address);
    return a;
  }

  // Length of the display item at `item` (a text item keeps its frame count,
  // a transition one less), and whether it was started since `mark_items`.
  const game::ui_text::DisplayItem& item(uint32_t address) {
    return guest::at<game::ui_text::DisplayItem>(base, address);
  }
  void mark_items() {
    for (uint32_t a : {0x833BC7ACu, 0x833BC7C8u}) put_u8(a, 0x7F);
  }
  bool started(uint32_t address) { return u8(address) != 0x7F; }

  // The next integer draws 0..n of the shared generator give k, in order.
  static constexpr uint32_t kEngineRandom = 0x83DC6870;
  void draws(const std::vector<std::pair<uint32_t, uint32_t>>& picks) {
    put_f32(kRandomScale, std::ldexp(1.0f, -32));
    uint32_t i = 0;
    for (const auto& [k, n] : picks) {
      const auto y = static_cast<uint32_t>(((2 * uint64_t{k} + 1) << 31) / (n + 1));
      put_u32(kEngineRandom + 4 * i++, untempered_word(y));
    }
    put_u32(kEngineRandom + 2496, kEngineRandom);
    put_u32(kEngineRandom + 2500, 600);
  }

  std::vector<SlideCall> calls;
  std::function<void(uint32_t, PPCContext&, uint8_t*)> answer;
};

}  // namespace velra::test
