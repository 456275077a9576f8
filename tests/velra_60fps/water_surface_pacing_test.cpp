// The water step at the 30-Hz pace: a step call leaves the half-way state and
// holds the full step; the next call, after the game switched the buffer
// index, writes the full step back and runs without simulating or counting a
// step; a held step never outlives its buffers or its race.
#include <bit>
#include <cstring>
#include <vector>

#include "native60_common.h"
#include "native60_test.h"
#include "race_markers.h"
#include "water_pacing.h"

namespace velra::test {
namespace {

constexpr uint32_t kBlock = 0x40001000;  // the worker's parameter block
constexpr uint32_t kWaterBlock = 0x834F0E74, kWaterBlockEnd = 0x838FAA20;
constexpr uint32_t kBufferIndex = 0x834F7EA8;
constexpr uint32_t kSelection = 0x834F7EBC;
// Worker 2 with the selection 1 steps patch (1 + 2) & 3 = 3.
constexpr uint32_t kPatch = 0x834F7ED0 + 160 * 3;
constexpr uint32_t kBuffer0 = 0x834FA810 + 0x100010 * 3;
constexpr uint32_t kBuffer1 = kBuffer0 + 0x80008;
constexpr uint32_t kSpareBuffer = 0x50000000;
constexpr uint32_t kCells = 65536;
constexpr float kRest = 1.5f, kDamping = 0.3f, kGameStep = 1.1f;

class WaterSurfacePacingTest : public Native60Test {
 protected:
  void SetUp() override {
    Native60Test::SetUp();
    set_flag("velra_native60_tick_scale", "0.5");
    prepare();
  }
  // A running race, its water gates open and patch 3 with two filled buffers.
  void prepare() {
    // The wave kernels' constants, as the game image holds them.
    const std::pair<uint32_t, float> constants[] = {
        {0x823E9434, 0.0f},         {0x821CD4D0, 0.99f},    {0x8228B9D8, 6.0f},
        {0x821CD4D4, 0.16f},        {0x821CD4D8, kDamping}, {0x823EB93C, 1.0f / 1024},
        {0x823EB938, -1.0f / 2048}, {0x833B84CC, kGameStep}};
    for (const auto& [address, value] : constants) put_f32(address, value);
    put_u32(0x833B7454, 1);
    put_u8(0x8342D1FA, 1);
    put_u32(kBlock + 32, 2);
    put_u32(kSelection, 1);
    put_u32(kBufferIndex, 0);
    put_u32(kPatch + 8, kBuffer0);
    put_u32(kPatch + 12, kBuffer1);
    put_f32(kPatch + 44, kRest);
    put_u32(kPatch + 60, kCells);
    put_u32(kPatch + 144, 40);
    for (uint32_t j = 0; j < kCells; ++j) {
      put_f32(kBuffer0 + 8 * j, kRest + 0.0625f * static_cast<float>(j % 7));
      put_f32(kBuffer0 + 8 * j + 4, 0.125f * static_cast<float>(j % 5) - 0.25f);
      put_f32(kBuffer1 + 8 * j, kRest - 0.03125f * static_cast<float>(j % 3));
      put_f32(kBuffer1 + 8 * j + 4, 0.0078125f * static_cast<float>(j % 11));
    }
    stamp_race();
  }
  void stamp_race() { native60::race_update_marker.store(native60::EngineFrame()); }
  void step() {
    ctx.r3 = kBlock;
    sub_82659568(ctx, base);
  }
  // The bare body's step of the current state, which is left as it was.
  std::vector<uint8_t> body_step(uint32_t cur) {
    const std::vector<uint8_t> saved = bytes(kWaterBlock, kWaterBlockEnd - kWaterBlock);
    ctx.r3 = kBlock;
    __imp__sub_82659568(ctx, base);
    std::vector<uint8_t> full = bytes(cur, 8 * kCells);
    guest::copy_to_guest(base, kWaterBlock, saved.data(), saved.size());
    return full;
  }
  static float cell(const std::vector<uint8_t>& b, uint32_t word) {
    uint32_t raw;
    std::memcpy(&raw, b.data() + 4 * word, 4);
    return std::bit_cast<float>(__builtin_bswap32(raw));
  }
  // How many cells of `address` differ from the expected pair.
  template <typename Expected>
  int mismatches(uint32_t address, Expected expected) {
    int bad = 0;
    for (uint32_t j = 0; j < kCells; ++j) {
      const auto [height, second] = expected(j);
      bad += std::bit_cast<uint32_t>(f32(address + 8 * j)) != std::bit_cast<uint32_t>(height) ||
             std::bit_cast<uint32_t>(f32(address + 8 * j + 4)) != std::bit_cast<uint32_t>(second);
    }
    return bad;
  }
};

TEST_F(WaterSurfacePacingTest, HalfWayStateThenTheFullStepWithoutSimulating) {
  const std::vector<uint8_t> other0 = bytes(kBuffer1, 8 * kCells);
  const std::vector<uint8_t> full = body_step(kBuffer0);
  const float h = kDamping * (1.0f - kGameStep);
  const auto v = [&](uint32_t j) {
    return cell(full, 2 * j + 1) + (kRest - cell(other0, 2 * j)) * h;
  };

  step();  // index 0: buffer 0 is stepped from buffer 1
  EXPECT_EQ(u32(kPatch + 144), 41u);
  EXPECT_EQ(mismatches(kBuffer0,
                       [&](uint32_t j) {
                         return std::pair{(cell(full, 2 * j) + cell(other0, 2 * j)) * 0.5f,
                                          (v(j) + cell(other0, 2 * j + 1)) * 0.5f};
                       }),
            0);
  const std::vector<uint8_t> half = bytes(kBuffer0, 8 * kCells);

  put_u32(kBufferIndex, 1);  // the game switches buffers
  step();
  // The full step lands in the now-current buffer; the sub-steps did not run
  // (they would have rewritten it from the half-way buffer) and the step
  // counter stayed.
  EXPECT_EQ(mismatches(kBuffer1,
                       [&](uint32_t j) {
                         return std::pair{cell(full, 2 * j), v(j)};
                       }),
            0);
  EXPECT_EQ(bytes(kBuffer0, 8 * kCells), half);
  EXPECT_EQ(u32(kPatch + 144), 41u);

  // Outside the replay the sub-steps run again: the next call simulates.
  put_u32(kBufferIndex, 0);
  step();
  EXPECT_EQ(u32(kPatch + 144), 42u);
  EXPECT_EQ(core_lines("jet water paced: steps=2 skips=1 resyncs=0 patch=3 idx=0").size(), 1u);
}

TEST_F(WaterSurfacePacingTest, SameIndexWhileHeldSimulatesAgainAsAResync) {
  step();
  step();
  EXPECT_EQ(u32(kPatch + 144), 42u);
  EXPECT_EQ(core_lines("steps=2 skips=0 resyncs=1 patch=3 idx=0").size(), 1u);
}

TEST_F(WaterSurfacePacingTest, HeldStepIsDroppedWithItsBuffersOrItsRace) {
  struct Case {
    const char* name;
    bool new_buffer;
    uint32_t frames_later;
  };
  for (const Case& c : {Case{"buffer pair changed", true, 0}, Case{"marker 3 frames old", false, 3},
                        Case{"marker 2 frames old keeps it", false, 2}}) {
    SCOPED_TRACE(c.name);
    native60::seam::ResetForTest();
    prepare();
    step();
    for (uint32_t i = 0; i < c.frames_later; ++i) RecordEngineFrame();
    if (c.new_buffer) put_u32(kPatch + 12, kSpareBuffer);
    put_u32(kBufferIndex, 1);
    const bool kept = !c.new_buffer && c.frames_later <= 2;
    const uint32_t cur = c.new_buffer ? kSpareBuffer : kBuffer1;
    const std::vector<uint8_t> full = body_step(cur);
    step();
    // A dropped snapshot is never written back: the call simulates instead,
    // and without a running race it leaves the body's own step.
    EXPECT_EQ(u32(kPatch + 144), kept ? 41u : 42u);
    if (c.frames_later > 2) {
      EXPECT_EQ(bytes(cur, 8 * kCells), full);
    }
  }
}

TEST_F(WaterSurfacePacingTest, UnusableBufferPairIsLeftToTheBody) {
  for (const uint32_t second : {kBuffer0, 0x3FFFFFF8u, 0xDFFC0000u}) {
    SCOPED_TRACE(second);
    put_u32(kPatch + 12, second);
    put_u32(kBufferIndex, 0);
    const std::vector<uint8_t> full = body_step(kBuffer0);
    step();
    EXPECT_EQ(bytes(kBuffer0, 8 * kCells), full);
  }
  EXPECT_TRUE(core_lines("jet water paced").empty());
}

TEST_F(WaterSurfacePacingTest, AtTickScaleOneTheStepIsTheBody) {
  set_flag("velra_native60_tick_scale", "1.0");
  const std::vector<uint8_t> full = body_step(kBuffer0);
  step();
  put_u32(kBufferIndex, 1);
  const std::vector<uint8_t> second = body_step(kBuffer1);
  step();
  EXPECT_EQ(bytes(kBuffer0, 8 * kCells), full);
  EXPECT_EQ(bytes(kBuffer1, 8 * kCells), second);
  EXPECT_EQ(u32(kPatch + 144), 42u);
}

}  // namespace
}  // namespace velra::test
