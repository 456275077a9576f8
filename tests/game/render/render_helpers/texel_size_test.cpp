// The texel-size constant of the 2D layer's pixel shader: boolean 33 and
// float constant 30 in the device's shadow.
#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kDevice = 0x40100000;
constexpr uint32_t kOne = 0x82063DE0, kScale = 0x8228B9B0;
constexpr uint32_t kConstant30 = kDevice + 6368;
constexpr uint64_t kOtherDirty = 1ull << 3;

class TexelSizeTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(0x83DC4F30, kDevice);
    put_f32(kOne, 1.0f);
    put_f32(kScale, 0.5f);
    for (uint32_t i = 0; i < 4; ++i) put_f32(kConstant30 + 4 * i, -7.0f);
    put_u64(kDevice + 8, kOtherDirty);
  }
  void set(uint32_t value, uint32_t width, uint32_t height) {
    ctx.r3 = value, ctx.r4 = width, ctx.r5 = height;
    sub_827483B8(ctx, base);
  }
  std::vector<std::vector<uint64_t>> booleans() const {
    std::vector<std::vector<uint64_t>> out;
    for (const auto& call : velra::platform::d3d::CallLog().records("SetPixelShaderConstantB")) {
      out.push_back(call.args);
    }
    return out;
  }
};

TEST_F(TexelSizeTest, WritesTheTexelSizeAndItsDirtyBit) {
  set(1, 256, 64);
  EXPECT_EQ(booleans(), (std::vector<std::vector<uint64_t>>{{kDevice, 33, 1, 1}}));
  EXPECT_FLOAT_EQ(f32(kConstant30 + 0), 1.0f / 256);
  EXPECT_FLOAT_EQ(f32(kConstant30 + 4), 1.0f / 64);
  EXPECT_FLOAT_EQ(f32(kConstant30 + 8), 0.5f / 256);
  EXPECT_FLOAT_EQ(f32(kConstant30 + 12), 0.5f / 64);
  EXPECT_EQ(u64(kDevice + 8), kOtherDirty | (1ull << 56));
  EXPECT_FLOAT_EQ(f32(kConstant30 - 4), 0.0f);  // constant 29 untouched
  EXPECT_FLOAT_EQ(f32(kConstant30 + 16), 0.0f);
}

// The unit is read from the image: with 2 there, every lane doubles.
TEST_F(TexelSizeTest, ScalesWithTheImageUnit) {
  put_f32(kOne, 2.0f);
  set(1, 100, 3);
  EXPECT_FLOAT_EQ(f32(kConstant30 + 0), 2.0f / 100);
  EXPECT_FLOAT_EQ(f32(kConstant30 + 4), 2.0f / 3);
  EXPECT_FLOAT_EQ(f32(kConstant30 + 8), 0.5f * (2.0f / 100));
  EXPECT_FLOAT_EQ(f32(kConstant30 + 12), 0.5f * (2.0f / 3));
}

// A size of 0 sets only the boolean; constant 30 and the dirty word keep
// their values.
TEST_F(TexelSizeTest, ZeroSizeSetsOnlyTheBoolean) {
  const struct { uint32_t value, width, height; } cases[] = {{1, 0, 64}, {1, 256, 0}, {0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    velra::platform::d3d::CallLog().clear();
    set(c.value, c.width, c.height);
    EXPECT_EQ(booleans(), (std::vector<std::vector<uint64_t>>{{kDevice, 33, 1, c.value}}));
    for (uint32_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(f32(kConstant30 + 4 * i), -7.0f) << i;
    EXPECT_EQ(u64(kDevice + 8), kOtherDirty);
  }
}

// The boolean is cleared for an untextured draw while the size still follows.
TEST_F(TexelSizeTest, BooleanZeroWithASize) {
  set(0, 512, 512);
  EXPECT_EQ(booleans(), (std::vector<std::vector<uint64_t>>{{kDevice, 33, 1, 0}}));
  EXPECT_FLOAT_EQ(f32(kConstant30), 1.0f / 512);
}

}  // namespace
}  // namespace velra::test
