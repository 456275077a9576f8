// The gaze path player: the start of a requested path with its one-time
// world conversion, keys entered as time passes (several in one frame), the
// hold at the end, frames that move, and the pause.
#include <array>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kCharacter = 3;
constexpr uint32_t kState = 0x8342D3D0 + 32 * kCharacter;
constexpr uint32_t kCustom = 0x8342D450 + 64 * kCharacter;
constexpr uint32_t kPoint = 0x8342D650 + 16 * kCharacter;
constexpr uint32_t kDefault = 0x82BDDBE0;
constexpr uint32_t kHead = 0x833B5310 + 2048 * kCharacter + 64;

using Vec4 = std::array<float, 4>;

class GazePathPlayerTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823EBFA0, 0.0f);
    put_f32(0x833B84CC, 1.0f);
    sub_82518888(ctx, base);  // gaze reset: world frame, idle states
    put_head(0, 0, 0);
  }
  void put_head(float x, float y, float z) {
    for (uint32_t i = 0; i < 16; ++i) put_f32(kHead + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
    put_f32(kHead + 48, x);
    put_f32(kHead + 52, y);
    put_f32(kHead + 56, z);
  }
  void put_key(uint32_t path, uint32_t k, Vec4 p, uint32_t word) {
    for (uint32_t i = 0; i < 4; ++i) put_f32(path + 32 * k + 4 * i, p[i]);
    put_u32(path + 32 * k + 16, word);
  }
  void request(int32_t id) {
    put_u32(kState + 24, 1);
    put_u32(kState + 28, static_cast<uint32_t>(id));
  }
  void step() {
    ctx.r3 = kCharacter;
    sub_82518958(ctx, base);
  }
  Vec4 vec(uint32_t at) const { return {f32(at), f32(at + 4), f32(at + 8), f32(at + 12)}; }
  int32_t key() const { return static_cast<int32_t>(u32(kState + 4)); }
};

TEST_F(GazePathPlayerTest, CustomPathConvertsOnceSweepsAndHoldsAtItsEnd) {
  put_head(0, 10, 0);
  put_key(kCustom, 0, {1, 2, 3, 0}, 0x10000000u | 4);
  put_key(kCustom, 1, {1, 0, 0, 0}, 0x83000000u | 4);
  request(-2);
  step();
  EXPECT_EQ(u32(kCustom + 16), 4u);  // convert bit cleared
  EXPECT_EQ(vec(kCustom + 32), (Vec4{1, 10, 0, 1}));
  EXPECT_EQ(u32(kCustom + 48), 0x8000270Fu);
  EXPECT_EQ(u32(kState), kCustom);
  EXPECT_EQ(u32(kState + 16), 1u);
  EXPECT_EQ(u32(kState + 24), 0u);
  EXPECT_EQ(key(), 0);
  EXPECT_EQ(vec(kPoint), (Vec4{1, 2, 3, 1}));
  // The head moves on; the converted key stays where it was.
  put_head(0, 20, 0);
  const Vec4 a = {1, 2, 3, 1}, b = {1, 10, 0, 1};
  for (float t : {0.25f, 0.5f, 0.75f}) {
    SCOPED_TRACE(t);
    step();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f32(kPoint + 4 * i), guest::fma(b[i] - a[i], t, a[i]));
  }
  step();  // last key entered
  EXPECT_EQ(key(), 1);
  EXPECT_EQ(u32(kState + 20), 1u);
  EXPECT_EQ(vec(kPoint), b);
  put_f32(kState + 8, 9999.0f);
  step();  // one more key change holds the end and stops
  EXPECT_EQ(u32(kState + 16), 0u);
  EXPECT_EQ(u32(kState + 20), 0u);
  EXPECT_EQ(f32(kState + 8), 10000.0f);
  EXPECT_EQ(vec(kPoint), b);
  put_f32(kPoint, -1.0f);
  step();  // idle
  EXPECT_EQ(f32(kPoint), -1.0f);
}

TEST_F(GazePathPlayerTest, SeveralShortKeysPassInOneFrame) {
  const uint32_t lengths[5] = {1, 1, 1, 10, 0x80000000u | 10};
  for (uint32_t k = 0; k < 5; ++k) put_key(kDefault, k, {10.0f * k, 0, 0, 0}, lengths[k]);
  request(7);  // any id but -2 plays the default path
  put_f32(0x833B84CC, 3.5f);
  step();
  EXPECT_EQ(u32(kState), kDefault);
  EXPECT_EQ(key(), 0);
  step();
  EXPECT_EQ(key(), 3);  // keys 1 and 2 used up, 0.5 frames into key 3
  EXPECT_EQ(f32(kState + 12), 10.0f);
  EXPECT_EQ(f32(kState + 8), 4.0f);
  EXPECT_EQ(f32(kPoint), guest::fma(10.0f, 0.05f, 30.0f));
  EXPECT_EQ(u32(kState + 20), 0u);
}

TEST_F(GazePathPlayerTest, KeysInABoneFrameFollowTheBone) {
  put_key(kDefault, 0, {0, 0, 1, 0}, 0x03000000u | 8);
  put_key(kDefault, 1, {0, 0, 1, 0}, 0x83000000u | 8);
  request(0);
  step();
  EXPECT_EQ(vec(kPoint), (Vec4{0, 0, 1, 1}));
  put_head(5, 6, 7);
  step();
  EXPECT_EQ(vec(kPoint), (Vec4{5, 6, 8, 1}));
}

TEST_F(GazePathPlayerTest, PauseStopsThePathTimeExceptForItsOwnId) {
  put_key(kDefault, 0, {0, 0, 0, 0}, 100);
  put_key(kDefault, 1, {0, 0, 0, 0}, 0x80000000u | 100);
  struct Case {
    uint8_t pause;
    int32_t id;
    float time;
  } cases[] = {{0, 0, 1}, {1, 0, 0}, {1, -3, 1}, {0, -3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.pause} << " " << c.id);
    put_u8(0x833B74B1, c.pause);
    request(c.id);
    step();
    EXPECT_EQ(f32(kState + 8), c.time);
  }
}

}  // namespace
}  // namespace velra::test
