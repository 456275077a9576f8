// Vertex-shader constants 80 to 83 and boolean constant 2.
#include "game_test.h"
#include "platform/d3d/d3d.h"

namespace velra::test {
namespace {

// Checks the guest routines that write vertex-shader constants into the device's memory and
// remember which of them were set, so that a reset touches just those. The float constants are
// read back from the device at 16 bytes apiece, with a dirty bit for their group in its first
// 64-bit word. The boolean constant is checked through the call log instead, since it goes through
// a device call guarded by a cached value.
constexpr uint32_t kDevice = 0x83500000;
constexpr uint32_t kFlags = 0x83DC8618;
// One bit covers four constants, counted from the top: 80 / 4 = 20 and 63 - 20 = 43, which is this
// bit.
constexpr uint64_t kGroupBit = 0x0000080000000000ull;  // constants 80-83

class VertexConstantsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    platform::d3d::CallLog().clear();
    put_u32(0x83DC4F30, kDevice);
    // Two different nonzero values show which word each component was loaded from and cannot be
    // confused with cleared memory.
    put_f32(0x823E9434, 0.5f);
    put_f32(0x82063DE0, 2.0f);
  }
  std::vector<float> constant(uint32_t c) const {
    std::vector<float> v;
    for (uint32_t k = 0; k < 4; ++k) v.push_back(f32(kDevice + 1792 + 16 * c + 4 * k));
    return v;
  }
};

TEST_F(VertexConstantsTest, StartValuesSetAndResetOfTheRememberedConstants) {
  // The bit set beforehand must survive, which shows that the group bit is added to the word
  // rather than stored over it.
  put_u64(kDevice, 1);
  sub_8274C100(ctx, base);
  for (uint32_t c = 80; c < 84; ++c)
    EXPECT_EQ(constant(c), (std::vector<float>{2.0f, 0.5f, 2.0f, 0.5f}));
  EXPECT_EQ(u64(kDevice), kGroupBit | 1);
  EXPECT_EQ(u32(kFlags), 0u) << "the start values touch no flag";

  put_u64(kDevice, 0);
  const auto untouched = bytes(kDevice + 1792 + 16 * 80, 64);
  ctx.r3 = kFlags;
  sub_8274C2A0(ctx, base);
  EXPECT_EQ(u64(kDevice), 0u) << "nothing remembered: nothing written";
  EXPECT_EQ(bytes(kDevice + 1792 + 16 * 80, 64), untouched);

  // Setting index 2 twice keeps the last value, and its flag word stays 1 instead of counting the
  // calls.
  for (double x : {1.25, 3.0}) {
    ctx.r3 = kFlags;
    ctx.r6 = 2;
    ctx.f1 = x;
    ctx.f2 = -1.0;
    sub_8274C1D8(ctx, base);
  }
  EXPECT_EQ(constant(82), (std::vector<float>{3.0f, -1.0f, 0.5f, 0.5f}));
  EXPECT_EQ(u32(kFlags + 8), 1u);
  EXPECT_EQ(u64(kDevice), kGroupBit);
  ctx.r3 = kFlags;
  sub_8274C2A0(ctx, base);
  // The reset fills all four components with the 0.5 word, not with the alternating start values.
  EXPECT_EQ(constant(82), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(constant(81), (std::vector<float>{2.0f, 0.5f, 2.0f, 0.5f})) << "not remembered";
  EXPECT_EQ(u32(kFlags + 8), 0u);
}

TEST_F(VertexConstantsTest, BooleanConstantTwoGoesThroughTheDeviceOnlyWhenItChanges) {
  for (uint32_t value : {0u, 1u, 1u, 0u}) {
    ctx.r4 = value;
    sub_8274C398(ctx, base);
  }
  const auto calls = platform::d3d::CallLog().records("SetVertexShaderConstantB");
  ASSERT_EQ(calls.size(), 2u) << "the first 0 and the repeated 1 match the cache";
  EXPECT_EQ(calls[0].args[0], kDevice);
  EXPECT_EQ(calls[0].args[1], 2u);
  EXPECT_EQ(u32(0x83DC5D40 + 2848), 0u);
}

TEST_F(VertexConstantsTest, Accessor) {
  // Two loads in a row: the pointer at offset 112, then the word 8 bytes past its target.
  put_u32(0x83100000 + 112, 0x83100200);
  put_u32(0x83100208, 0xFEEDu);
  ctx.r3 = 0x83100000;
  sub_8274B2F8(ctx, base);
  EXPECT_EQ(ctx.r3, 0xFEEDu);
}

}  // namespace
}  // namespace velra::test
