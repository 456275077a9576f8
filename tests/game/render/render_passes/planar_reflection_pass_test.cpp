// The reflection pass object: the opening mirrors the player's camera in
// the plane (roll of an active slot only, aspect by the context words),
// stores view x projection and redirects into the 256 x 256 surfaces; the
// texture-space projection of its matrix; the word +208.
#include "offscreen_pass_test.h"

namespace velra::test {
namespace {

using namespace platform::d3d;

constexpr uint32_t kObject = 0x82E27FB0;
constexpr uint32_t kPlane = 0x83238000;
constexpr uint32_t kPlayer = 0x839BC0F0;
constexpr uint32_t kSlots = 0x83300000;
constexpr uint32_t kColour = 0x83239000, kDepth = 0x8323A000;

class PlanarReflectionPassTest : public OffscreenPassTest {
 protected:
  void SetUp() override {
    OffscreenPassTest::SetUp();
    put_u32(kObject + 16, 256);
    put_u32(kObject + 20, 256);
    put_u32(kObject + 24, kDepth);
    put_u32(kObject + 28, kColour);
    put_f32(0x821CE4A4, 2.0f);  // M
    put_f32(0x823EBBCC, 1.5f);  // fixed aspect
    put_f32(0x82E71AB4, 1.75f);
    put_f32(kPlane + 4, 0.5f);
    put_f32(kPlane + 8, 90.0f);
    put_f32(kPlane + 68, 1.0f);  // plane point y
    put_f32(kPlane + 84, 1.0f);  // N = (0, 1, 0, 0)
    const float eye[4] = {4, 1, 6, 9}, look[4] = {1, 3, 5, 9};
    for (uint32_t i = 0; i < 4; ++i) {
      put_f32(kPlayer + 416 + 4 * i, eye[i]);
      put_f32(kPlayer + 432 + 4 * i, look[i]);
    }
    put_f32(kPlayer + 464, 0.8f);
    put_u32(kPlayer + 928, kSlots);
    put_u32(kPlayer + 968, 3);
    put_f32(kSlots + 4144 * 3 + 244, 0.25f);
    put_f32(0x820BD90C, 0.5f);  // half the field of view
  }
  // The camera block and the object's view x projection are what the
  // builders make of this eye, target, roll and aspect ratio.
  void expect_camera(const Lanes& eye, const Lanes& target, float roll, float aspect) {
    EXPECT_EQ(bytes(kPlayer + 512, 56), look_at_record(eye, target, roll, aspect));
    EXPECT_EQ(matrix(kObject + 64), view_projection(eye, target, roll, 0.8f, aspect, 0.5f, 90.0f));
  }
  void open() {
    ctx.r3 = kObject;
    ctx.r4 = kPlane;
    sub_825495F8(ctx, base);
  }
};

TEST_F(PlanarReflectionPassTest, OpeningMirrorsTheCameraAndRedirectsIntoTheObject) {
  put_u32(kSlots + 4144 * 3 + 3620, 1);
  open();
  // The eye lies on the plane and stays; the target moves by 2 x 2 along -N.
  expect_camera({4, 1, 6, 1}, {1, -1, 5, 1}, 0.25f, 1.75f);

  EXPECT_EQ(last_target(), kColour);
  EXPECT_EQ(CallLog().records("SetDepthStencilSurface").back().args[1], kDepth);
  EXPECT_EQ(viewport(), (std::vector<uint32_t>{0, 0, 256, 256, 0, 0x3F800000}));
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(u32(kObject + 32 + 4 * i), before_[i]);
  EXPECT_EQ(states, (std::vector<std::pair<uint32_t, uint32_t>>{{40, 1}, {48, 1}}));
}

TEST_F(PlanarReflectionPassTest, RollAndAspectFollowTheSlotAndTheContextWords) {
  struct Case {
    uint32_t index, active, word1200, word1204;
    float roll, aspect;
  } cases[] = {{3, 0, 0, 0, 0.0f, 1.75f}, {8, 1, 1, 0, 0.0f, 1.5f}, {3, 1, 0, 1, 0.25f, 1.5f}};
  for (const Case& c : cases) {
    reached.clear();
    put_u32(kPlayer + 968, c.index);
    put_u32(kSlots + 4144 * 3 + 3620, c.active);
    put_u32(0x83DC4EE8 + 1200, c.word1200);
    put_u32(0x83DC4EE8 + 1204, c.word1204);
    open();
    SCOPED_TRACE(testing::Message() << c.index << " " << c.active);
    expect_camera({4, 1, 6, 1}, {1, -1, 5, 1}, c.roll, c.aspect);
  }
}

TEST_F(PlanarReflectionPassTest, AnyPlaneAxisMirrorsAlongItsOwnCoordinate) {
  // Plane x = 5 (axis 1) with N = (1, 0, 0): eye x 4 -> 4 - 2 x 1, target 1 -> 1 - 2 x 4.
  put_u32(kPlane + 96, 1);
  put_f32(kPlane + 64, 5.0f);
  put_f32(kPlane + 80, 1.0f);
  put_f32(kPlane + 84, 0.0f);
  open();
  expect_camera({2, 1, 6, 1}, {-7, 3, 5, 1}, 0.0f, 1.75f);
}

TEST_F(PlanarReflectionPassTest, TextureProjectionAndWord208) {
  put_f32(0x820BD90C, 0.5f);
  put_f32(0x821CE398, -0.5f);
  put_f32(0x823EBF9C, 0.25f);
  const float t[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  put_matrix(kObject + 64, t);
  ctx.r4 = kObject;
  sub_8254FF68(ctx, base);
  // Row r of T x S = (0.5 a + 0.25 d, -0.5 b + 0.25 d, 0, d).
  std::vector<float> ts;
  for (int r = 0; r < 4; ++r) {
    const float a = t[4 * r], b = t[4 * r + 1], d = t[4 * r + 3];
    ts.insert(ts.end(), {0.5f * a + 0.25f * d, -0.5f * b + 0.25f * d, 0.0f, d});
  }
  EXPECT_EQ(matrix(0x83DC5D40 + 2608), ts);
  EXPECT_EQ(matrix(0x83DC5D40 + 2672), std::vector<float>(std::begin(t), std::end(t)));

  put_u32(kObject + 208, 0x1234);
  ctx.r3 = kObject;
  sub_8254FD00(ctx, base);
  EXPECT_EQ(ctx.r3, 0x1234u);
}

}  // namespace
}  // namespace velra::test
