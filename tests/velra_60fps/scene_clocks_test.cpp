// Half-step corrections of scene clocks: the mode-3 gate and the pose camera
// half frame.
#include <array>
#include <cmath>

#include "native60_test.h"
#include "scene/scene_timeline/track_script_fixture.h"
#include "scene_clocks.h"

namespace velra::test {
namespace {

class Mode3GateTest : public Native60Fixture<TrackScriptFixture> {
 protected:
  static constexpr uint32_t kSlot = kSlots;
  static constexpr uint32_t kGate = kSlot + 1940;
  static constexpr uint32_t kTimer = kSlot + 1944;

  void SetUp() override {
    Native60Fixture<TrackScriptFixture>::SetUp();
    const uint32_t handlers[] = {0x82420B10, 0x82420B68, 0x82420408};
    for (uint32_t i = 0; i < 3; ++i) put_u32(0x82D79EB8 + 4 * i, handlers[i]);
    put_u32(kSlot + 3620, 1);  // in use
    put_u32(kSlot + 3580, 3);  // mode 3
    put_u32(kSlot + 3672, 1);  // one tick per update
    set_flag("velra_native60_tick_scale", "0.5");
  }
  // Runs one update from a known gate, timer and step, so that no call depends on the one before,
  // and returns the gate afterwards. The step is checked too, because the update runs with a
  // scaled step that must not stay in guest memory.
  float update_from(float gate, float step) {
    put_f32(kGate, gate);
    put_f32(kTimer, 1.0f);
    put_f32(kStep, step);
    ctx.r3 = kSlot;
    sub_82424558(ctx, base);
    EXPECT_EQ(f32(kStep), step) << "the game step is back";
    return f32(kGate);
  }
};

// The update sees the step divided by the tick scale: 0.5 counts the gate
// down by 1, which the correction halves; 1.0 counts it down by 2.
TEST_F(Mode3GateTest, AOneUnitCountDownIsHalved) {
  EXPECT_EQ(update_from(10.0f, 0.5f), 9.0f) << "flag clear: only the step adjustment";
  set_flag("velra_native60_mode3_gate_half", "true");
  // The scaled step is 0.5 / 0.5 = 1, the body takes the gate from 10 to 9, and the correction
  // gives half of that unit back.
  EXPECT_EQ(update_from(10.0f, 0.5f), 9.5f);
  // Here the count-down is 2 units, from 10 to 8. It is left alone and not counted as a
  // correction, so the counter below reads 1.
  EXPECT_EQ(update_from(10.0f, 1.0f), 8.0f);
  EXPECT_EQ(native60::Mode3GateCorrections(), 1u);
  put_u32(kSlot + 3580, 2);
  EXPECT_EQ(update_from(10.0f, 0.5f), 9.0f) << "not mode 3";
  // Makes slot 1 the current one. Mode 3 is put back on the next line, so the slot is the only
  // condition that fails.
  put_u32(0x839BC4B8, 1);
  put_u32(kSlot + 3580, 3);
  EXPECT_EQ(update_from(10.0f, 0.5f), 9.0f) << "not the current slot";
  EXPECT_EQ(native60::Mode3GateCorrections(), 1u);
}

// The pose camera of slot kSlot: the key pair of the character's current
// motion, blended by its playback frame (pose record +80) of its length
// (+112).
class PoseHalfFrameTest : public Native60Test {
 protected:
  static constexpr uint32_t kSlot = 0x83E40000;
  static constexpr uint32_t kCharge = 0x83E41000;
  static constexpr uint32_t kList = 0x83E42000;
  static constexpr uint32_t kKeys = 0x83E43000;
  static constexpr uint32_t kState = 0x833B8520 + 152;
  static constexpr uint32_t kRecord = 0x834271A0 + 288;

  void SetUp() override {
    Native60Test::SetUp();
    put_f32(0x82063DE0, 1.0f);
    put_f64(0x823EB870, 60.0);
    put_f32(0x823EB9AC, 0.001f);
    put_f32(0x823EB8DC, 2.0f);
    put_f32(0x820502D0, 1.0f);
    put_f32(0x823E9434, 0.5f);
    put_u32(0x82E203F0, kCharge);
    put_u32(kCharge + 0x3C8, 3);
    put_u32(kSlot + 0xDE4, 3);
    put_u32(kSlot + 0xE0C, 1);
    // These values form a chain: byte 5 picks entry 5 of the byte table, which holds 2, and word 2
    // of the next table, at +8, is the address of kList.
    put_u8(kState + 0x01, 5);
    put_u8(0x82BE4B58 + 5, 2);
    put_u32(0x82D72F0C + 8, kList);
    const uint32_t entries[][3] = {{20, 0, 0}, {0xFFFF, 1, 0}};
    for (uint32_t i = 0; i < 2; ++i)
      for (uint32_t j = 0; j < 3; ++j) put_u32(kList + 12 * i + 4 * j, entries[i][j]);
    put_u32(0x82D78250, kKeys);
    // The two keys differ in every value that changes with the arguments. With equal keys the
    // output would be the same at each frame and a half-frame blend could not be seen.
    key(kKeys, 1000, 2000, 0.5f, 4.0f, 1.0f);
    key(kKeys + 0x30, 1100, 2100, 0.6f, 4.5f, 2.0f);
    // Equal to the first word of the first kList row; change both together.
    put_u16(kState + 0x34, 20);
    set_flag("velra_native60_tick_scale", "0.5");
  }
  void key(uint32_t at, int32_t pitch, int32_t yaw, float fov, float distance, float offset) {
    put_u32(at + 0x00, static_cast<uint32_t>(pitch));
    put_u32(at + 0x04, static_cast<uint32_t>(yaw));
    put_f32(at + 0x0C, fov);
    put_f32(at + 0x10, distance);
    for (uint32_t i = 0; i < 3; ++i) put_f32(at + 0x20 + 4 * i, offset + static_cast<float>(i));
    put_f32(at + 0x2C, 1.0f);
  }
  void pose(float phase, int32_t frame, uint16_t count) {
    put_f32(kRecord + 76, phase);
    put_u32(kRecord + 80, static_cast<uint32_t>(frame));
    put_u16(kRecord + 112, count);
  }
  // Collects the 36 floats compared by the tests: 24 from kSlot + 32 and 12 from kSlot + 256.
  std::array<float, 36> output() const {
    std::array<float, 36> out{};
    for (uint32_t i = 0; i < 36; ++i)
      out[i] = f32(i < 24 ? kSlot + 32 + 4 * i : kSlot + 256 + 4 * (i - 24));
    return out;
  }
  // The body's own output at a playback frame.
  std::array<float, 36> body_at(int32_t frame) {
    put_u32(kRecord + 80, static_cast<uint32_t>(frame));
    // Works on a copy of the context, so the registers of the test stay as they were. The record's
    // frame index, however, keeps the value written above.
    PPCContext c = ctx;
    c.r3 = kSlot;
    // Calls the body directly, past the hook, so the result has no half-frame blend and the call
    // is not counted.
    __imp__sub_82430628(c, base);
    return output();
  }
  void run() {
    ctx.r3 = kSlot;
    sub_82430628(ctx, base);
  }
};

TEST_F(PoseHalfFrameTest, ALaggingRecordBlendsHalfWayTowardsTheNextFrame) {
  pose(8.9f, 8, 20);
  // The order matters: the initializers run left to right, so frame 8 is evaluated last and is the
  // index left in the record for run().
  const std::array<float, 36> next = body_at(9), now = body_at(8);
  std::array<float, 36> expected = now;
  int blended = 0;
  for (size_t i = 0; i < expected.size(); ++i) {
    // Only finite values that differ by at most 1.0 are blended, for example 2.0 and 2.5 to 2.25.
    // A larger jump or a non-finite word keeps its value from frame 8.
    if (std::isfinite(now[i]) && std::isfinite(next[i]) && now[i] != next[i] &&
        std::fabs(now[i] - next[i]) <= 1.0f) {
      expected[i] = (now[i] + next[i]) * 0.5f;
      ++blended;
    }
  }
  // Without at least one blended value, the comparison below would also pass for a hook that does
  // nothing.
  ASSERT_GT(blended, 0);
  run();
  EXPECT_EQ(output(), expected);
  EXPECT_EQ(u32(kRecord + 80), 8u) << "the frame index is back";
  EXPECT_EQ(native60::PoseHalfFrameCalls(), 1u);
}

TEST_F(PoseHalfFrameTest, OnlyARecordWhosePhaseReachedTheNextFrameLags) {
  struct Case {
    float phase;
    int32_t frame;
    uint16_t count;
    bool lags;
  };
  // With frame 8, phases 0.76 to 1.1 ahead lag, while 0.7 is too early and 1.9 is too far. A count
  // of 9 has no frame 9 to blend towards, and counts of 0 and 5001 and a negative frame are
  // refused.
  const Case cases[] = {
      {8.9f, 8, 20, true}, {8.76f, 8, 20, true}, {8.7f, 8, 20, false},
      {8.9f, 8, 9, false}, {8.9f, 8, 0, false},  {8.9f, 8, 5001, false},
      {9.1f, 8, 20, true}, {9.9f, 8, 20, false}, {8.9f, -1, 20, false},
  };
  uint64_t calls = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.phase << " " << c.frame << " " << c.count);
    pose(c.phase, c.frame, c.count);
    run();
    // The hook's counter is not reset between cases, so the expected number is a running total
    // that ends at 3.
    calls += c.lags ? 1 : 0;
    EXPECT_EQ(native60::PoseHalfFrameCalls(), calls);
  }
  // The same pose lagged in the first case, so only the changed tick scale can keep the counter
  // still.
  pose(8.9f, 8, 20);
  set_flag("velra_native60_tick_scale", "0.6");
  run();
  EXPECT_EQ(native60::PoseHalfFrameCalls(), calls) << "only tick scale 0.5 exactly";
}

}  // namespace
}  // namespace velra::test
