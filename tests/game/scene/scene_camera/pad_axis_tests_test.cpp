// The four digital directions of the pad of input slot 0.
#include <cmath>

#include "game_test.h"

namespace velra::test {
namespace {

// Checks four guest functions that each compare one stick axis with a threshold and return 1 or 0
// in r3. The x axis sits at offset 28 of a pad record and y at 32. The record is a default one
// unless slot 0 has a cast word, in which case an index picks it from an array.
class PadAxisTestsTest : public GameTest {
 protected:
  static constexpr uint32_t kDefault = 0x839848D8;
  static constexpr uint32_t kUpper = 0x8228BBA8;
  static constexpr uint32_t kLower = 0x820B8E8C;

  void SetUp() override {
    GameTest::SetUp();
    put_u32(0x83426238, 0);  // slot 0 without a cast word reads the default record
    put_f32(kUpper, 0.5f);
    // Differs in size from the upper limit, so mixed-up thresholds would show.
    put_f32(kLower, -0.25f);
  }
  uint64_t run(void (*test)(PPCContext&, uint8_t*), float x, float y, uint32_t record = kDefault) {
    put_f32(record + 28, x);
    put_f32(record + 32, y);
    // Neither 0 nor 1, so a test that never sets r3 is noticed.
    ctx.r3 = 0x77;
    test(ctx, base);
    return ctx.r3;
  }
};

TEST_F(PadAxisTestsTest, EachTestIsOneStrictComparison) {
  const float nan = std::nanf("");
  // A value equal to the threshold gives 0, as does NaN. Rows with 0.9 on the other axis catch a
  // test that reads the wrong one.
  const struct {
    void (*test)(PPCContext&, uint8_t*);
    const char* name;
    float x, y;
    uint64_t expected;
  } cases[] = {
      {sub_82429C50, "up", 0.0f, 0.6f, 1},    {sub_82429C50, "up", 0.0f, 0.5f, 0},
      {sub_82429C50, "up", 0.9f, 0.0f, 0},    {sub_82429C50, "up", 0.0f, nan, 0},
      {sub_82429BF8, "down", 0.0f, -0.3f, 1}, {sub_82429BF8, "down", 0.0f, -0.25f, 0},
      {sub_82429BF8, "down", -0.9f, 0.0f, 0}, {sub_82429BA0, "right", 0.6f, 0.0f, 1},
      {sub_82429BA0, "right", 0.5f, 0.0f, 0}, {sub_82429BA0, "right", 0.0f, 0.9f, 0},
      {sub_82429B48, "left", -0.3f, 0.0f, 1}, {sub_82429B48, "left", -0.25f, 0.0f, 0},
      {sub_82429B48, "left", nan, 0.0f, 0},   {sub_82429B48, "left", 0.0f, -0.9f, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.test, c.x, c.y), c.expected) << c.name << " " << c.x << " " << c.y;
  }
}

TEST_F(PadAxisTestsTest, CastRecordOfSlotZeroAndLeftRegisters) {
  put_u32(0x83426238, 1);
  // Must match the index used for the record below.
  put_u32(0x83426248, 3);
  const uint32_t record = 0x834A3508 + 44 * 3;
  put_f32(kDefault + 32, 0.9f);  // the default record would say up
  EXPECT_EQ(run(sub_82429C50, 0.0f, 0.1f, record), 0u);
  EXPECT_EQ(run(sub_82429C50, 0.0f, 0.7f, record), 1u);
  EXPECT_EQ(static_cast<float>(ctx.f0), 0.5f);
  EXPECT_EQ(static_cast<float>(ctx.f13), 0.7f);
  // The upper half is one higher than in kUpper because the low half, 0xBBA8, is added as a
  // negative number.
  EXPECT_EQ(static_cast<uint32_t>(ctx.r11), 0x82290000u);
  EXPECT_EQ(ctx.cr6.lt, 1);
  EXPECT_EQ(ctx.cr6.gt, 0);
}

}  // namespace
}  // namespace velra::test
