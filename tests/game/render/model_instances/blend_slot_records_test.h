// Fixture of the blend slot tests: the image constants the shape-blend state
// reads (start 0, end 1, a rate numerator of 1, 30 ticks per unit of step
// rounded by an addend of 0.5), the normal frame step and fixture records.
#pragma once

#include <cstdint>

#include "game_test.h"
#include "render/model_instances/blend_slots.h"

namespace velra::test {

namespace blend = velra::game::model_instances;

class BlendSlotRecordsTest : public GameTest {
 protected:
  static constexpr uint32_t kFixture = 0x83E00000;  // fixture data
  static constexpr uint32_t kRateNumerator = 0x823EB9EC;
  static constexpr uint32_t kTickFactor = 0x821E277C;
  static constexpr uint32_t kTickAddend = 0x8228A57C;
  static constexpr uint32_t kAlternativeStart = 0x820BD90C;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(blend::kStartConstant, 0.0f);
    put_f32(blend::kEndConstant, 1.0f);
    put_f32(kRateNumerator, 1.0f);
    put_f32(kTickFactor, 30.0f);
    put_f32(kTickAddend, 0.5f);
    put_f32(kAlternativeStart, 0.25f);
    put_f32(blend::kFrameStep, 1.0f);
    put_u32(blend::kUpdateCounter, 500);
  }

  // Gives character c the blend slot and asset set.
  void character(uint32_t c, uint8_t slot, uint8_t asset_set = 0) {
    const uint32_t state = blend::kCharacterStates + blend::kCharacterStateBytes * c;
    put_u8(state + blend::kBlendSlotByte, slot);
    put_u8(state + blend::kAssetSetByte, asset_set);
  }
  void entry(uint32_t a, int16_t value, uint16_t frames, float level) {
    put_u16(a, static_cast<uint16_t>(value));
    put_u16(a + 2, frames);
    put_f32(a + 4, level);
  }
  int32_t s32(uint32_t a) const { return static_cast<int32_t>(u32(a)); }
};

}  // namespace velra::test
