// A small race course for the progress tests: one group of four gates along
// x, 10 apart (gate planes facing +x, side planes at z = +5 and z = -5), the
// image constants the progress code reads, and racer 0 racing inside segment
// 1 of lap 0. Calls of routines not yet translated are traced (and answered
// through `answer`) by the racer fixture.
#pragma once

#include "core/engine/shader_state.h"
#include "minigames/watercraft_physics/racer_fixture.h"

namespace velra::test {

class ProgressFixture : public RacerFixture {
 protected:
  static constexpr uint32_t kGroups = 0x83100000;
  static constexpr uint32_t kGates = 0x83100100;
  static constexpr uint32_t kGateCount = 4;
  static constexpr uint32_t kLeftSide = 0x8228B9B0;  // -1: side value of a side -1 buoy
  static constexpr uint32_t kAhead = 0x82B490D0;     // lateral threshold of buoys ahead
  static constexpr int32_t kTicks = 14;              // 2 * 7 + 0.5, truncated

  void SetUp() override {
    RacerFixture::SetUp();
    put_f32(0x823E9434, 0.0f);  // zero
    put_f32(0x82063DE0, 1.0f);  // one
    put_f32(0x820BD90C, 0.5f);
    put_f64(0x823EB870, 1.0);  // holds
    put_f64(0x823EB800, 0.0);  // does not hold
    put_f32(kFrameStep.address, 2.0f);
    put_f32(0x821CB16C, 7.0f);
    put_f32(kLeftSide, -1.0f);
    put_f32(kAhead, 2.0f);
    put_f32(0x82289490, 1.0f);  // race time per update: 1 * 0.5
    put_f32(0x821CE8EC, 0.5f);
    put_f32(0x823EB93C, 0.001f);
    put_f32(0x82064494, 0.1f);  // effect delay factor

    put_u32(0x834D8690, kGroups);
    put_u32(0x834D8694, 1);
    put_u32(kGroups, kGates);
    put_u32(kGroups + 4, kGateCount);
    put_u32(0x834D89B8, kGateCount);
    for (uint32_t k = 0; k < kGateCount; ++k) {
      const uint32_t g = kGates + 80 * k;
      const float x = 10.0f * static_cast<float>(k);
      vec(g + 16, {x, 0.0f, 0.0f, 1.0f});
      vec(g + 32, {1.0f, 0.0f, 0.0f, -x});
      vec(g + 48, {0.0f, 0.0f, -1.0f, 5.0f});
      vec(g + 64, {0.0f, 0.0f, 1.0f, 5.0f});
    }
    for (uint32_t i = 0; i < 4; ++i) {
      progress(base, i).index = static_cast<int32_t>(i);
      racer(base, i).index = static_cast<int32_t>(i);
    }
    RacerProgress& r = progress(base, 0);
    r.phase = 2;
    place(r, 1);
    put_u32(kRacerPresent, 1);
    race_status(base).laps = 3;
    at(15.0f, 0.0f);
    JetRig& s = rig(base, 0);
    s.world_z_axis = {1.0f, 0.0f, 0.0f, 0.0f};
    s.velocity = {1.0f, 0.0f, 0.0f, 0.0f};
  }

  void vec(uint32_t a, const game::engine::Vec4& v) { game::engine::store_vec4(base, a, v); }
  // Racer in segment s: previous, current and next gates and segments.
  void place(RacerProgress& r, int32_t s) {
    const int32_t n = kGateCount;
    for (int k = 0; k < 3; ++k) {
      const int32_t g = (s + k - 1 + n) % n;
      r.group[k] = 0;
      r.gate[k] = g;
      r.segment[k] = g;
    }
    r.last_segment = s;
  }
  // Racer 0's position (x, 0, z, 1).
  void at(float x, float z, uint32_t i = 0) { rig(base, i).position = {x, 0.0f, z, 1.0f}; }
  void step(uint32_t i = 0) {
    ctx.r3 = kRacerProgress + 288 * i;
    ctx.r4 = kRaceStatus;
    sub_82645868(ctx, base);
  }
};

}  // namespace velra::test
