// The custom gaze path set-up: its two keys, the mode's two forms and the
// start request with its stamp.
#include <array>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

// Calls the custom path set-up with made-up memory contents and reads back the two 32-byte keys it
// writes per slot, then the slot's start request. SetUp fills the presets and current gaze points
// with distinct values and replaces the frame lookup with a recorder, so a test can tell a point
// stored as it is from one brought into a frame.
class GazePathsTest : public GameTest {
 protected:
  static constexpr uint32_t kPaths = 0x8342D450;
  static constexpr uint32_t kStates = 0x8342D3D0;
  static constexpr uint32_t kStamps = 0x8342D3C0;
  static constexpr uint32_t kPoints = 0x8342D650;
  static constexpr uint32_t kFrameCounter = 0x833B8DE4;
  static constexpr uint32_t kPresets = 0x82219E28;
  static constexpr float kW = 0.25f;  // stand-in for the constant at 0x823E9434

  struct LocalCall {
    uint32_t slot, frame;
    std::array<float, 4> point;
  };

  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, kW);
    // Preset 99 becomes (9900, 9901, 9902), so a wrong index or component shows up in the second
    // key.
    for (uint32_t i = 0; i < 110; ++i) {
      for (uint32_t c = 0; c < 3; ++c) put_f32(kPresets + 12 * i + 4 * c, 100.0f * i + c);
    }
    for (uint32_t slot = 0; slot < 4; ++slot) {
      for (uint32_t c = 0; c < 4; ++c) put_f32(kPoints + 16 * slot + 4 * c, 10.0f * slot + c + 1);
    }
    put_u32(kFrameCounter, 777);
    // The frame lookup notes its call and moves the point by (1000, 2000, 3000).
    fake(0x82518548, [this](PPCContext& c, uint8_t*) {
      LocalCall call{guest::r32(c.r3), guest::r32(c.r4), {}};
      for (int i = 0; i < 4; ++i) call.point[i] = guest::v128_element(c.v[1], i);
      local_calls.push_back(call);
      // Only x, y and z move; w passes through, which is why the first key is expected to keep the
      // point's own w.
      for (int i = 0; i < 3; ++i) {
        guest::v128_set_element(c.v[1], i, call.point[i] + 1000.0f * (i + 1));
      }
    });
  }
  std::array<float, 4> point(uint32_t address) const {
    return {f32(address), f32(address + 4), f32(address + 8), f32(address + 12)};
  }
  std::vector<LocalCall> local_calls;
};

TEST_F(GazePathsTest, KeysFollowTheModeForm) {
  struct Case {
    uint32_t slot, preset, travel, mode;
    bool convert;
    uint32_t frame;
  };
  // With bit 7 set, the low four bits give the frame and bit 4 asks for conversion: 0x93 yields
  // frame 3 with convert. Otherwise the mode is already a key word, with the frame in bits 24-27
  // and convert in bit 28.
  const Case cases[] = {
      {1, 100, 30, 0x93, true, 0x03000000},         // command 95: fixed in world space
      {2, 99, 0, 0x83, false, 0x03000000},          // command 94: follows frame 3; no travel
      {0, 104, 12, 0x10000085, false, 0x05000000},  // short form: bit 28 plays no part
      {3, 5, 40, 0x12000000, true, 0x12000000},     // full key word, convert bit set
      {1, 7, 0x7FFF, 0x02000000, false, 0x02000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    local_calls.clear();
    ctx.r3 = c.slot;
    ctx.r4 = c.preset;
    ctx.r5 = c.travel;
    ctx.r6 = c.mode;
    sub_82518720(ctx, base);
    const uint32_t path = kPaths + 64 * c.slot;
    const std::array<float, 4> now = point(kPoints + 16 * c.slot);
    if (c.convert) {
      EXPECT_TRUE(local_calls.empty());
      EXPECT_EQ(point(path), now);
      // The start stays a world point, so its word carries no frame: travel 40 gives 0x10000028.
      EXPECT_EQ(u32(path + 16), c.travel | 0x10000000u);
    } else {
      ASSERT_EQ(local_calls.size(), 1u);
      EXPECT_EQ(local_calls[0].slot, c.slot);
      EXPECT_EQ(local_calls[0].frame, c.frame);
      EXPECT_EQ(local_calls[0].point, now);
      EXPECT_EQ(point(path),
                (std::array<float, 4>{now[0] + 1000, now[1] + 2000, now[2] + 3000, now[3]}));
      EXPECT_EQ(u32(path + 16), c.frame | c.travel);
    }
    const float p = 100.0f * c.preset;
    EXPECT_EQ(point(path + 32), (std::array<float, 4>{p, p + 1, p + 2, kW}));
    // For mode 0x12000000 the convert bit stays in the last key too, giving 0x9200270F.
    EXPECT_EQ(u32(path + 48), 0x8000270Fu | c.frame);
  }
}

TEST_F(GazePathsTest, RequestsTheCustomPathInThisFrameForItsSlotOnly) {
  // Must precede the reset, which derives its stamps from this counter.
  put_u32(kFrameCounter, 5);
  sub_82518888(ctx, base);  // gaze reset: no slot requested in this frame
  for (uint32_t slot = 0; slot < 4; ++slot) EXPECT_NE(u32(kStamps + 4 * slot), 5u);
  // Covers the 32-byte states of slots 0 and 1; slot 3 is checked separately below.
  const auto other_states = bytes(kStates, 64);
  ctx.r3 = 2;
  ctx.r4 = 99;
  ctx.r5 = 10;
  ctx.r6 = 0x93;
  sub_82518720(ctx, base);
  EXPECT_EQ(u32(kStates + 64 + 24), 1u);
  // The path player takes -2 as the custom path.
  EXPECT_EQ(static_cast<int32_t>(u32(kStates + 64 + 28)), -2);
  EXPECT_EQ(u32(kStamps + 8), 5u);
  EXPECT_EQ(bytes(kStates, 64), other_states);
  EXPECT_EQ(u32(kStates + 96 + 24), 0u);
  // The reset's stamp, 0x80000005 here, must survive in the other slots.
  for (uint32_t slot : {0u, 1u, 3u}) EXPECT_EQ(u32(kStamps + 4 * slot), 5u ^ 0x80000000u);
}

}  // namespace
}  // namespace velra::test
