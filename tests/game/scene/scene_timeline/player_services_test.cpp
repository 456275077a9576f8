// Timeline player services: slot placement, pose copy between slots and the
// motion history ring.
#include <vector>

#include "slot_camera_test.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

// Drives three guest routines by loading registers, calling them and reading guest memory back.
// Placement and pose copy work on a slot only when its record is active and report 1 or 0 in r3,
// so the tests activate slots first. The history recorder is judged by what it leaves in the ring
// and in the index word.
class PlayerServicesTest : public SlotCameraTest {
 protected:
  void SetUp() override {
    SlotCameraTest::SetUp();
    place_scalar_sine_cosine(base);
  }
  // The ring starts at kPlayer + 1008 and holds 4 groups of 15 rows of 192 entries of 16 bytes,
  // 184320 bytes in all, so the index word directly follows it.
  static constexpr uint32_t kHistoryIndex = kPlayer + 185328;

  void activate(uint32_t i) { record(i).active = 1; }
  uint32_t place(uint32_t index, float yaw, float x, float y, float z, float w) {
    ctx.r3 = kPlayer;
    ctx.r4 = index;
    ctx.f1 = yaw;
    set_v(1, x, y, z, w);
    sub_82418DC0(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  uint32_t copy(uint32_t from, uint32_t to, uint32_t mask) {
    // Starts at 0, so a result of 1 must come from the routine.
    ctx.r3 = 0;
    ctx.r4 = from;
    ctx.r5 = to;
    ctx.r6 = mask;
    sub_82418F70(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  void record_history() {
    ctx.r3 = kPlayer;
    sub_824190F8(ctx, base);
  }
};

TEST_F(PlayerServicesTest, PlacementBuildsTheBasisFromYawAndPosition) {
  activate(3);
  EXPECT_EQ(place(8, 0.0f, 1, 2, 3, 4), 0u);
  EXPECT_EQ(place(2, 0.0f, 1, 2, 3, 4), 0u) << "inactive slot";
  EXPECT_EQ(place(3, kPi / 2, 1, 2, 3, 7), 1u);
  const uint32_t basis = slot(3) + 448;
  // Yaw pi / 2 has cosine 0 and sine 1: row 0 is (cos, 0, -sin) and row 2 is (sin, 0, cos). Row 3
  // is the position with w set to 1, not the 7 passed in.
  const float expected[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 2, 3, 1};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(f32(basis + 4 * i), expected[i], 1e-6) << i;
}

TEST_F(PlayerServicesTest, PoseCopyByMask) {
  activate(1), activate(4);
  for (uint32_t k = 0; k < 64; k += 4) {
    put_u32(slot(1) + k, 0x100 + k), put_u32(slot(1) + 64 + k, 0x200 + k);
    put_u32(slot(1) + 192 + k, 0x300 + k);
  }
  const auto untouched = bytes(slot(4), 256);
  // Each pair has one end that was never activated.
  struct Refusal {
    uint32_t from, to;
  } refusals[] = {{8, 4}, {2, 4}, {1, 8}, {1, 5}};
  for (const Refusal& r : refusals) EXPECT_EQ(copy(r.from, r.to, 7), 0u) << r.from << r.to;
  EXPECT_EQ(copy(1, 4, 0), 1u) << "mask 0 checks and copies nothing";
  EXPECT_EQ(bytes(slot(4), 256), untouched);

  EXPECT_EQ(copy(1, 4, 5), 1u);
  EXPECT_EQ(bytes(slot(4), 64), bytes(slot(1), 64));
  EXPECT_EQ(bytes(slot(4) + 64, 64),
            std::vector<uint8_t>(untouched.begin() + 64, untouched.begin() + 128));
  EXPECT_EQ(bytes(slot(4) + 192, 64), bytes(slot(1) + 192, 64));
  EXPECT_EQ(copy(1, 1, 7), 1u) << "a slot onto itself";
}

TEST_F(PlayerServicesTest, HistoryWritesAtTheIndexThenAdvances) {
  // Sample (g, m) comes from record m of group g of the source table.
  // Record 15 of each group is not a row: it is never recorded.
  for (uint32_t g = 0; g < 4; ++g) {
    for (uint32_t m = 0; m < 15; ++m) put_u32(0x833B5340 + 2048 * g + 64 * m, 1000 * g + m);
    put_u32(0x833B5340 + 2048 * g + 64 * 15, 0xEEEE);
  }
  put_u32(kHistoryIndex, 191);
  record_history();
  EXPECT_EQ(u32(kHistoryIndex), 0u) << "191 wraps to 0";
  for (uint32_t g = 0; g < 4; ++g)
    for (uint32_t m = 0; m < 15; ++m)
      EXPECT_EQ(u32(kPlayer + 1008 + 46080 * g + 3072 * m + 16 * 191), 1000 * g + m) << g << m;
  // A sixteenth row of group 3 would begin at the index word and span 16 * 192 bytes, so all of
  // that span except the index must stay zero.
  EXPECT_EQ(bytes(kHistoryIndex + 4, 16 * 192 - 4), std::vector<uint8_t>(16 * 192 - 4, 0))
      << "nothing past the ring";

  put_u32(0x833B5340, 77);
  record_history();
  EXPECT_EQ(u32(kPlayer + 1008), 77u);
  EXPECT_EQ(u32(kHistoryIndex), 1u) << "the index names the next (oldest) entry";

  put_u8(0x833B74B1, 1);
  put_u32(0x833B5340, 88);
  record_history();
  EXPECT_EQ(u32(kHistoryIndex), 1u) << "paused: nothing recorded";
  EXPECT_EQ(u32(kPlayer + 1008 + 16), 0u);
}

}  // namespace
}  // namespace velra::test
