// The chase camera's slot handler: slots past the racers, the restart, the
// boundary test from the last written eye, the floor over water and ground
// and the output into the guide camera.
#include <algorithm>
#include <bit>

#include "chase_camera_test.h"

namespace velra::test {
namespace {

class ChaseCameraHandlerTest : public ChaseCameraTest {
 protected:
  static constexpr uint32_t kSlot = 0x83E20000, kSlotSize = 4144;
  static constexpr V kCraft = {8.0f, 2.0f, kCraftZ, 0.5f};
  // What the update delivers right after a restart (heading 0, axis 0): the
  // rest eye and look-at point, w = 1 + the craft's w.
  static constexpr V kRestEye = {8.0f, 3.0f, 12.0f, 1.5f};
  static constexpr V kRestLookAt = {8.0f, 2.5f, 19.0f, 1.5f};

  void SetUp() override {
    ChaseCameraTest::SetUp();
    for (uint32_t r = 0; r < 4; ++r) place_craft(r, kCraft);
  }
  void call(uint32_t slot_index, uint32_t restart) {
    put_u32(kSlot + 3556, slot_index);
    put_u32(kSlot + 3624, restart);
    ctx.r3 = kSlot;
    sub_8242CBD0(ctx, base);
  }
  float query_float(size_t call, uint32_t offset) const {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits = bits << 8 | boundary_queries[call][offset + i];
    return std::bit_cast<float>(bits);
  }
};

TEST_F(ChaseCameraHandlerTest, SlotsPastTheFourRacersChangeNothing) {
  for (uint32_t i = 0; i < kSlotSize; ++i) put_u8(kSlot + i, static_cast<uint8_t>(i * 7));
  for (uint32_t i = 0; i < 4 * kStateSize; ++i) put_u8(kStates + i, static_cast<uint8_t>(i * 3));
  for (uint32_t i = 0; i < 64; ++i) put_u8(kPrevious + i, static_cast<uint8_t>(i));
  for (const uint32_t index : {4u, 7u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(index);
    put_u32(kSlot + 3556, index);
    put_u32(kSlot + 3624, 1);
    const auto slot = bytes(kSlot, kSlotSize);
    const auto states = bytes(kStates, 4 * kStateSize);
    const auto previous = bytes(kPrevious, 64);
    ctx.r3 = kSlot;
    sub_8242CBD0(ctx, base);
    EXPECT_EQ(bytes(kSlot, kSlotSize), slot);
    EXPECT_EQ(bytes(kStates, 4 * kStateSize), states);
    EXPECT_EQ(bytes(kPrevious, 64), previous);
    EXPECT_TRUE(ground_calls.empty());
    EXPECT_TRUE(boundary_queries.empty());
  }
}

TEST_F(ChaseCameraHandlerTest, RestartStartsTheBoundaryTestFromTheShownCamera) {
  for (const uint32_t word :
       {3100u, 3460u, 3464u, 3468u, 3472u, 3476u, 3572u, 3576u, 3632u, 3636u, 3644u, 3648u})
    put_u32(kSlot + word, 7);
  for (uint32_t a = 32; a < 48; a += 4) put_f32(kSlot + a, 9.0f);  // the angles and distance
  put_v(kSlot + 192, {-5.0f, 9.0f, 40.0f, 1.0f});                  // the shown camera's eye
  const uint32_t s = state(1);
  put_f32(s + kAxisA, 5.0f);
  put_f32(s + kAxisB, 5.0f);
  put_u32(s + kLookBack, 1);
  put_v(s + kLift, {1.0f, 1.0f, 1.0f, 1.0f});
  put_u32(s + kHeadingIndex, 3);
  put_u32(s + kPositionIndex, 3);
  put_v(s + kEye, {50.0f, 50.0f, 50.0f, 1.0f});
  call(1, 1);

  for (const uint32_t word : {3460u, 3464u, 3468u, 3472u, 3476u, 3632u, 3636u, 3644u, 3648u})
    EXPECT_EQ(u32(kSlot + word), 0u) << word;
  for (const uint32_t word : {3100u, 3572u, 3576u}) EXPECT_EQ(u32(kSlot + word), 1u) << word;
  EXPECT_EQ(u32(s + kRacer), 1u);
  EXPECT_EQ(f32(s + kAxisB), 0.0f);
  EXPECT_EQ(u32(s + kLookBack), 0u);
  expect_xyz(v(s + kLift), {0.0f, 0.0f, 0.0f, 0.0f}, "lift");
  expect_xyz(v(s + kBase), kCraft, "base");
  EXPECT_EQ(f32(s + kRotation + 8), 0.125f) << "the craft's angles";

  ASSERT_EQ(boundary_queries.size(), 1u);
  EXPECT_EQ(query_float(0, 0), kRestEye[0]);
  EXPECT_EQ(query_float(0, 4), kRestEye[2]);
  EXPECT_EQ(query_float(0, 8), -5.0f) << "from the shown camera, not the state's eye";
  EXPECT_EQ(query_float(0, 12), 40.0f);
  EXPECT_TRUE(std::all_of(boundary_queries[0].begin() + 16, boundary_queries[0].end(),
                          [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(boundary_calls[0].set, 0x82E2DBD0u);
  EXPECT_NE(boundary_calls[0].result, 0u) << "a result point to write into";
  EXPECT_NE(boundary_calls[0].word_a, boundary_calls[0].word_b);

  // The guide camera takes eye, look-at point and the two extra values; the
  // angles and the distance are left to the player.
  EXPECT_EQ(v(kSlot), kRestEye);
  EXPECT_EQ(v(kSlot + 16), kRestLookAt);
  for (uint32_t a = 32; a < 48; a += 4) EXPECT_EQ(f32(kSlot + a), 9.0f) << a;
  EXPECT_EQ(f32(kSlot + 48), kExtraBase * 2.0f);
  EXPECT_EQ(f32(kSlot + 52), 0.0f);
  EXPECT_EQ(bytes(kPrevious, 64), bytes(kSlot, 64));

  // Without a restart the test starts from the eye written last.
  put_v(kSlot, {-1.0f, 0.0f, 33.0f, 0.0f});
  put_v(kPrevious, {4.0f, 0.0f, -6.0f, 0.0f});
  call(1, 0);
  ASSERT_EQ(boundary_queries.size(), 2u);
  EXPECT_EQ(query_float(1, 8), 4.0f);
  EXPECT_EQ(query_float(1, 12), -6.0f);
}

TEST_F(ChaseCameraHandlerTest, BoundaryCrossingStopsTheEye) {
  call(0, 1);
  EXPECT_EQ(v(kSlot), kRestEye) << "no crossing: the update's eye";
  crossing = true;
  crossing_x = 1.5f;
  crossing_z = -2.5f;
  call(0, 1);
  EXPECT_EQ(v(kSlot), (V{1.5f, kRestEye[1], -2.5f, 1.0f})) << "x and z of the crossing, w = K1";
}

TEST_F(ChaseCameraHandlerTest, FloorIsTheHigherOfWaterAndGroundPlusTheMargin) {
  // The update's eye is at y = 3 and stays clear of its own floor (+0.25).
  struct Case {
    const char* what;
    float water, ground, y;
  };
  const Case cases[] = {
      {"above both", kFar, kFar, 3.0f},
      {"water", 2.625f, kFar, 3.125f},
      {"ground", kFar, 2.75f, 3.25f},
      {"ground higher than water", 2.625f, 2.75f, 3.25f},
      {"water higher than ground", 2.75f, 2.625f, 3.25f},
      {"exactly at the margin stays", 2.5f, kFar, 3.0f},
  };
  // The water stands at c.water only on the focused surface (the word 7,
  // surface 3) in buffer (5 + 1) mod 2.
  put_u32(kWater, 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    place_water_buffer(base, 3, 0, c.water, kFar);
    eye_ground = c.ground;
    call(3, 1);
    EXPECT_EQ(f32(kSlot + 4), c.y);
    EXPECT_EQ(f32(kPrevious + 4), c.y);
    EXPECT_EQ(f32(state(3) + kEye + 4), 3.0f) << "the state keeps the followed eye";
  }
}

}  // namespace
}  // namespace velra::test
