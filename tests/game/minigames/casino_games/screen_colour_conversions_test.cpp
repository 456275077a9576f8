// The presentation's numeric helpers: the channel blend of two colours, a
// pixel in device coordinates and a screen point mapped to the world
// through the inverse of the camera matrix.
#include <array>
#include <cmath>

#include "game_test.h"

namespace velra::test {
namespace {

using Vec = std::array<float, 4>;

constexpr uint32_t kWidth = 0x83DC8680, kHeight = 0x83DC8684;
constexpr uint32_t kCamera = 0x839BC250;

class ScreenColourTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x821CE4A4, 2.0f);    // coordinate scale
    put_f32(0x82063DE0, 1.0f);    // one
    put_f32(0x823E9434, 0.375f);  // device z
    put_f32(0x8228BBA8, 0.5f);    // depth offset
  }
  uint32_t blend(uint32_t from, uint32_t to, double t) {
    ctx.r3 = from;
    ctx.r4 = to;
    ctx.f1 = t;
    sub_82445430(ctx, base);
    return guest::r32(ctx.r3);
  }
  void set_v1(const Vec& v) {
    for (int i = 0; i < 4; ++i) guest::v128_set_element(ctx.v[1], i, v[i]);
  }
  Vec v1() const {
    Vec out;
    for (int i = 0; i < 4; ++i) out[i] = guest::v128_element(ctx.v[1], i);
    return out;
  }
  void put_camera(const std::array<Vec, 4>& rows) {
    for (uint32_t r = 0; r < 4; ++r)
      for (uint32_t c = 0; c < 4; ++c) put_f32(kCamera + 16 * r + 4 * c, rows[r][c]);
  }
  Vec to_world(const Vec& screen) {
    set_v1(screen);
    sub_82445558(ctx, base);
    return v1();
  }
};

TEST_F(ScreenColourTest, BlendTakesEachChannelOnItsOwnAndWrapsOutsideTheRange) {
  const struct {
    uint32_t from, to;
    double t;
    uint32_t expected;
  } cases[] = {
      {0x00000000, 0xFF0080FE, 0.5, 0x7F00407F},  // 127.5 truncates to 127
      {0x10203040, 0xF0E0D0C0, 0.0, 0x10203040},  {0x10203040, 0xF0E0D0C0, 1.0, 0xF0E0D0C0},
      {0xC0000010, 0x40FF0030, 0.25, 0xA03F0018},  // a falling channel
      {0x80801030, 0xFF00FF10, 2.0, 0x7E80EEF0},   // 382, -128, 494, -16: low bytes
      {0x10101010, 0x30303030, -1.0, 0xF0F0F0F0},  // -16 in each channel, no borrow
  };
  for (const auto& c : cases)
    EXPECT_EQ(blend(c.from, c.to, c.t), c.expected)
        << std::hex << c.from << " " << c.to << " " << c.t;
}

TEST_F(ScreenColourTest, PixelsMapToDeviceCoordinatesWithYUp) {
  put_u32(kWidth, 640);
  put_u32(kHeight, 480);
  const struct {
    float x, y, dx, dy;
  } cases[] = {
      {0, 0, -1, 1},
      {640, 480, 1, -1},
      {160, 120, -0.5f, 0.5f},  // x over the width, y over the height
      {800, -240, 1.5f, 2.0f},  // off the screen: not clamped
  };
  for (const auto& c : cases) {
    set_v1({c.x, c.y, 9, 9});
    sub_82445760(ctx, base);
    EXPECT_EQ(v1(), (Vec{c.dx, c.dy, 0.375f, 1.0f})) << c.x << " " << c.y;
  }
}

TEST_F(ScreenColourTest, ScreenPointsGoThroughTheInverseCameraAsARowVector) {
  // Two by two pixels: device X = x - 1, Y = 1 - y. The camera scales by
  // (2, -4, 1) and then moves by (-3, -11, -10) (row-major, the move in row
  // 3): its inverse gives (X / 2 + 1.5, -Y / 4 - 2.75, Z + 10).
  put_u32(kWidth, 2);
  put_u32(kHeight, 2);
  put_camera({Vec{2, 0, 0, 0}, Vec{0, -4, 0, 0}, Vec{0, 0, 1, 0}, Vec{-3, -11, -10, 1}});
  // Z = 4.5 + 0.5; the fourth lane of the point is ignored.
  EXPECT_EQ(to_world({640, 360, 4.5f, 7}), (Vec{321, 87, 15, 1}));
  EXPECT_EQ(to_world({0, 2, -0.5f, 0}), (Vec{1, -2.5f, 10, 1}));
}

TEST_F(ScreenColourTest, TheWorldPointIsDividedByItsUndividedW) {
  // The inverse adds Z to w: (X, Y, Z, Z + 1) before the division.
  put_u32(kWidth, 2);
  put_u32(kHeight, 2);
  put_camera({Vec{1, 0, 0, 0}, Vec{0, 1, 0, 0}, Vec{0, 0, 1, -1}, Vec{0, 0, 0, 1}});
  // X = 8, Y = 6, Z = 3, w = 4.
  EXPECT_EQ(to_world({9, -5, 2.5f, 0}), (Vec{2, 1.5f, 0.75f, 4}));
  // Z = -1 gives w = 0: no guard, the three components are not finite.
  const Vec w = to_world({9, 1, -1.5f, 0});
  EXPECT_EQ(w[3], 0.0f);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(std::isfinite(w[i])) << i;
}

}  // namespace
}  // namespace velra::test
