// A motion prop in fixture memory with a class table of fake methods, the
// key-track chunk of its character's motion and the image constants of the
// trigonometry its matrices use.
#pragma once

#include <cstdint>
#include <vector>

#include "motion_sampling_fixture.h"
#include "scene/animation_sampling/motion_props.h"
#include "trig_constants.h"

namespace velra::test {

class MotionPropFixture : public MotionSamplingFixture {
 protected:
  static constexpr uint32_t kProp = 0x83E10000;
  static constexpr uint32_t kClassTable = 0x83E10400;
  static constexpr uint32_t kReady = kCodeBase + 0x3100, kBind = kCodeBase + 0x3110;
  static constexpr uint32_t kAfterBind = kCodeBase + 0x3120;
  static constexpr uint32_t kCharacter = 1;

  void SetUp() override {
    MotionSamplingFixture::SetUp();
    place_scalar_sine_cosine(base);
    put_f32(0x821CE4A4, 2.0f);  // factor of the rotation terms
    put_u32(kProp, kClassTable);
    put_u32(kClassTable + 4, kReady);
    put_u32(kClassTable + 8, kBind);
    put_u32(kClassTable + 16, kAfterBind);
    fake(kReady, [this](PPCContext& c, uint8_t*) {
      calls.push_back("ready");
      c.r3 = ready;
    });
    fake(kBind, [this](PPCContext& c, uint8_t*) {
      calls.push_back("bind");
      bound.push_back(guest::r32(c.r4));
    });
    fake(kAfterBind, [this](PPCContext&, uint8_t*) { calls.push_back("after"); });
    prop().character = kCharacter;
    prop().asset = -1;
    for (int i = 0; i < 4; ++i) prop().base_matrix[5 * i] = 1.0f;
  }

  game::motion_props::MotionProp& prop() { return game::motion_props::prop_at(base, kProp); }

  uint32_t ready = 1;
  std::vector<const char*> calls;
  std::vector<uint32_t> bound;
};

}  // namespace velra::test
