// The point transform of a camera track: the mirror, the reference frame, the
// frame of a followed character and the result's w.
#include <bit>
#include <cmath>

#include "camera_track_test.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

constexpr uint32_t kOut = 0x83E06000;
constexpr uint32_t kCharacters = 0x833B8520;
constexpr uint32_t kKindTable = 0x833B87A4;
constexpr uint32_t kFacingUnit = 0x823EB9AC;
constexpr uint32_t kXScale = 0x8228B9B0;

class PointTransformTest : public CameraTrackTest {
 protected:
  void SetUp() override {
    CameraTrackTest::SetUp();
    put_f32(0x82063DE0, 1.0f);
  }

  // r6 = the mirror switch, v1 = (x, y, z, w).
  Point transform(const Point& p, uint64_t mirror) {
    put_point(kOut, {-7, -7, -7, -7});
    ctx.r3 = kOut;
    ctx.r4 = kSlot;
    ctx.r5 = kTrack;
    ctx.r6 = mirror;
    for (int i = 0; i < 4; ++i) guest::v128_set_element(ctx.v[1], i, p[i]);
    const uint32_t sp = static_cast<uint32_t>(ctx.r1);
    sub_82420C50(ctx, base);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kOut);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r1), sp);
    return point(kOut);
  }

  void put_matrix(uint32_t a, const float (&m)[4][4]) {
    for (uint32_t i = 0; i < 4; ++i) put_point(a + 16 * i, {m[i][0], m[i][1], m[i][2], m[i][3]});
  }

  void put_character(uint32_t c, uint8_t kind, float x, float y, float z, int32_t facing) {
    const uint32_t s = kCharacters + 152 * c;
    put_u8(s + 3, kind);
    put_xyz(s + 12, x, y, z);
    put_u32(s + 24, static_cast<uint32_t>(facing));
  }
};

TEST_F(PointTransformTest, MirrorFlipsXOrZByTheLowWordOfTheSwitch) {
  struct Case {
    uint64_t mirror;
    uint32_t axis;
    Point expected;
  };
  const Case cases[] = {
      {0, 0, {1, 2, 3, 1}},
      {0x100, 0, {-1, 2, 3, 1}},
      {0x100, 5, {1, 2, -3, 1}},
      {0x100000000ull, 0, {1, 2, 3, 1}},  // only the low 32 bits are tested
      {0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFF, {1, 2, -3, 1}},
  };
  for (const Case& c : cases) {
    put_u32(kSlot + 0x788, c.axis);
    track().mode = 0;  // no frame: the point comes through as it is
    EXPECT_EQ(transform({1, 2, 3, 9}, c.mirror), c.expected)
        << std::hex << c.mirror << " axis " << c.axis;
  }
}

TEST_F(PointTransformTest, MirrorIsAppliedBeforeTheReferenceFrame) {
  const float translation[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {100, 200, 300, 5}};
  put_matrix(kFrame, translation);
  track().frame_ref = kFrame;
  track().mode = 8;  // a reference frame wins over the character frame
  put_u32(kSlot + 0x788, 0);
  EXPECT_EQ(transform({1, 2, 3, 7}, 1), (Point{99, 202, 303, 1}));
}

TEST_F(PointTransformTest, ReferenceFrameNeedsOnlyEightByteAlignmentAndSumsRowThreeFirst) {
  // ((row3 + x row0) + y row1) + z row2: the large terms of row 3 and row 0
  // cancel first, so the small ones of rows 1 and 2 survive.
  const float m[4][4] = {{-1e8f, 1, 0, 0}, {1, 2, 0, 0}, {3, 0.5f, 4, 0}, {1e8f, -1, 0.25f, 42}};
  const uint32_t frame = kFrame + 8;
  put_matrix(frame, m);
  track().frame_ref = frame;
  const float x = 1, y = 1, z = 0.5f;
  Point expected;
  for (int l = 0; l < 3; ++l) {
    float e = m[3][l] + x * m[0][l];
    e = e + y * m[1][l];
    expected[l] = e + z * m[2][l];
  }
  expected[3] = 0.75f;
  put_f32(0x82063DE0, 0.75f);  // the result's w, whatever the frame's w holds
  EXPECT_EQ(transform({x, y, z, 3}, 0), expected);
  EXPECT_EQ(expected[0], 2.5f);  // any other order loses the 1 and the 1.5
}

TEST_F(PointTransformTest, CharacterFrameOfModeEightRotatesScalesAndTranslates) {
  place_scalar_sine_cosine(base);
  put_f32(0x823E9434, 0.0f);
  put_f32(kFacingUnit, 0.0001f);
  put_f32(kXScale, 3.0f);
  put_character(0, 4, 10, 20, 30, 1000);
  put_character(1, 6, -5, 7, 9, 0x7FFFF000);  // the quarter turn wraps the facing
  put_u8(kKindTable + 4, 1);                  // kind 4 keeps x, kind 6 scales it
  put_u8(kKindTable + 6, 2);
  track().mode = 8;
  put_u32(kSlot + 0x788, 0);

  struct Case {
    uint32_t index;
    float x_scale;
    int32_t facing;
    float position[3];
  };
  const Case cases[] = {
      {2, 1.0f, 1000, {10, 20, 30}},
      {3, 3.0f, 0x7FFFF000, {-5, 7, 9}},
  };
  const uint32_t rotation = 0x83E07000;
  for (const Case& c : cases) {
    put_u32(kSlot + 3596, c.index);
    const int32_t turned =
        static_cast<int32_t>(static_cast<uint32_t>(c.facing) + 0x4000u);  // 32-bit addition
    ctx.r3 = rotation;
    ctx.f1 = f32(kFacingUnit) * static_cast<float>(turned);
    sub_82417A58(ctx, base);
    const Point r[3] = {point(rotation), point(rotation + 16), point(rotation + 32)};
    const Point q = {-1.5f, 2, 0.5f, 9};  // mirrored from x = 1.5
    Point expected;
    for (int l = 0; l < 3; ++l) {
      float e = c.position[l] + q[0] * (c.x_scale * r[0][l]);
      e = e + q[1] * r[1][l];
      expected[l] = e + q[2] * r[2][l];
    }
    expected[3] = 1.0f;
    const Point got = transform({1.5f, 2, 0.5f, 9}, 1);
    for (int l = 0; l < 4; ++l) EXPECT_EQ(got[l], expected[l]) << "index " << c.index << " " << l;
    EXPECT_NE(r[0][0], 1.0f) << "the facing turns the frame";
  }
}

TEST_F(PointTransformTest, WithoutAFrameOtherModesLeaveThePointApartFromW) {
  put_u32(kSlot + 0x788, 0);
  for (int32_t mode : {0, 3, 7, 9}) {
    track().mode = mode;
    EXPECT_EQ(transform({4, -5, 6, 123}, 0), (Point{4, -5, 6, 1})) << mode;
  }
}

}  // namespace
}  // namespace velra::test
