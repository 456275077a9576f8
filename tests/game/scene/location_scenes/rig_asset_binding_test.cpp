// The rig's asset binding: nothing is touched without a slot or buffer of
// the asset; otherwise each of the 18 sub-objects loads, resets and takes its
// fields and a camera record (a new one when the pool has none free).
#include <vector>

#include "game_test.h"
#include "title_image.h"

namespace velra::test {
namespace {

using guest::r32;

// Runs the guest routine that binds an asset to the rig's 18 sub-objects, 40 bytes apart, with the
// routines it calls replaced by fakes. The slot lookup and the buffer table decide whether
// anything happens; after that the load and reset entries of the class table run for the
// sub-objects, and their fields are filled. The fakes log or count their calls, so a refused
// binding shows as empty logs and an untouched field.
constexpr uint32_t kRbParts = 0x83E44000;
constexpr uint32_t kRbClass = 0x83E45000;
constexpr uint32_t kRbLoad = title::kCodeBase + 0x9F00, kRbReset = title::kCodeBase + 0x9F10;

class RigAssetBindingTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kRbClass + 8, kRbLoad);
    put_u32(kRbClass + 16, kRbReset);
    for (uint32_t i = 0; i < 18; ++i) {
      put_u32(kRbParts + 40 * i, kRbClass);
      // A marker at +28: a successful binding clears it to 0, a refused one leaves 0x77.
      put_u32(kRbParts + 40 * i + 28, 0x77);
    }
    fake(kRbLoad, [this](PPCContext& c, uint8_t*) { loads.push_back({r32(c.r3), r32(c.r4)}); });
    fake(kRbReset, [this](PPCContext& c, uint8_t*) { resets.push_back(r32(c.r3)); });
    fake(0x825B4D90, [this](PPCContext& c, uint8_t*) {
      EXPECT_EQ(r32(c.r4), 0u);
      EXPECT_EQ(r32(c.r5), 0xFFFFFFFFu);
      ++marks;
    });
    fake(0x8266F6A8, [this](PPCContext& c, uint8_t*) {
      EXPECT_EQ(r32(c.r3), 774u);
      EXPECT_EQ(r32(c.r4), 255u);
      c.r3 = static_cast<uint32_t>(slot);
    });
    fake(0x82546CD0, [this](PPCContext& c, uint8_t*) {
      // Records go out from the highest address down: with 16 free, the first is 0x83E46100 and
      // the sixteenth 0x83E46010. Then 0 sends the caller to the routine faked next.
      c.r3 = free_records > 0 ? 0x83E46000 + 0x10 * free_records-- : 0;
    });
    fake(
        0x82546BA0, +[](PPCContext& c, uint8_t*) { c.r3 = 0x83E47000; });
    // The highest slot accepted, which puts slot 5 out of range below.
    put_u32(0x833B8D98, 4);
  }
  uint32_t bind() {
    ctx.r3 = kRbParts;
    sub_82619400(ctx, base);
    return r32(ctx.r3);
  }
  int32_t slot = 2;
  int free_records = 0;
  int marks = 0;
  std::vector<std::pair<uint32_t, uint32_t>> loads;
  std::vector<uint32_t> resets;
};

TEST_F(RigAssetBindingTest, WithoutTheAssetNothingIsTouched) {
  struct Case {
    int32_t slot;
    uint32_t buffer;
  };
  const Case cases[] = {{-1, 0x83E48000}, {5, 0x83E48000}, {2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    slot = c.slot;
    // The buffer belongs to slot 2, so in the last case the slot is valid and the missing buffer
    // alone must stop the binding.
    put_u32(0x834262E8 + 4 * 2, c.buffer);
    EXPECT_EQ(bind(), 0u);
    EXPECT_TRUE(loads.empty());
    EXPECT_EQ(marks, 0);
    EXPECT_EQ(u32(kRbParts + 28), 0x77u);
  }
}

TEST_F(RigAssetBindingTest, EverySubObjectLoadsResetsAndTakesItsFields) {
  put_u32(0x834262E8 + 4 * 2, 0x83E48000);
  free_records = 16;  // the last two sub-objects get new records
  EXPECT_EQ(bind(), 1u);
  ASSERT_EQ(loads.size(), 18u);
  ASSERT_EQ(resets.size(), 18u);
  EXPECT_EQ(marks, 18);
  for (uint32_t i = 0; i < 18; ++i) {
    SCOPED_TRACE(i);
    const uint32_t e = kRbParts + 40 * i;
    EXPECT_EQ(loads[i], (std::pair<uint32_t, uint32_t>{e, 0x83E48000}));
    EXPECT_EQ(resets[i], e);
    EXPECT_EQ(u32(e + 20), i);
    EXPECT_EQ(u16(e + 8), 1);
    EXPECT_EQ(u32(e + 12), 0u);
    EXPECT_EQ(u32(e + 24), 255u);
    EXPECT_EQ(u32(e + 28), 0u);
    // Sub-objects 16 and 17 share an address only because the fake for new records returns a
    // constant.
    EXPECT_EQ(u32(e + 16), i < 16 ? 0x83E46000 + 0x10 * (16 - i) : 0x83E47000);
  }
}

}  // namespace
}  // namespace velra::test
