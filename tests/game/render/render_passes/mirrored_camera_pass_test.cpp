// The reflection pass: the track slot it evaluates, the camera mirrored in
// the plane, the states and boolean of the drawing, and the finish that
// gives back targets, viewport and camera with or without a texture.
#include <cmath>

#include "offscreen_pass_test.h"

namespace velra::test {
namespace {

using namespace platform::d3d;

constexpr uint32_t kTarget = 0x82E28180;
constexpr uint32_t kPlane = 0x83238000;
constexpr uint32_t kPlayer = 0x839BC0F0;
constexpr uint32_t kColour = 0x83239000, kDepth = 0x8323A000;

class MirroredCameraPassTest : public OffscreenPassTest {
 protected:
  void SetUp() override {
    OffscreenPassTest::SetUp();
    put_u32(kTarget + 16, 800);
    put_u32(kTarget + 20, 464);
    put_u32(kTarget + 24, kDepth);
    put_u32(kTarget + 28, kColour);
    put_f32(0x821CE4A4, 2.0f);   // k
    put_f32(kPlane + 20, 1.0f);  // plane height
    put_f32(kPlane + 36, 1.0f);  // normal (0, 1, 0, 0)
    for (uint32_t i = 0; i < 4; ++i) {
      const float eye[4] = {4, 1, 6, 1}, look[4] = {1, 3, 5, 1};
      // Slot 0's frame row and target, which its evaluation carries into the
      // player's live camera (+416 and +432).
      put_f32(timeline_slot(0) + 448 + 4 * i, eye[i]);
      put_f32(timeline_slot(0) + 208 + 4 * i, look[i]);
    }
  }
  void begin(uint32_t slot) {
    ctx.r3 = kTarget;
    ctx.r4 = kPlane;
    ctx.r5 = slot;
    sub_8254C590(ctx, base);
  }
  std::vector<float> vector_of(uint32_t address, int n) const {
    for (const auto& r : reached) {
      if (r.address != address) continue;
      std::vector<float> v;
      for (int i = 0; i < 4; ++i) v.push_back(guest::v128_element(r.ctx.v[n], i));
      return v;
    }
    return {};
  }
};

TEST_F(MirroredCameraPassTest, TheSlotArgumentOrTheCurrentSlotIsEvaluated) {
  for (uint32_t slot : {0u, 7u, 8u, 0xFFFFFFFFu}) {
    reached.clear();
    begin(slot);
    EXPECT_EQ(ctx.r3, 1u);
    EXPECT_EQ(evaluated(), (std::vector<uint32_t>{slot < 8 ? slot : 3})) << slot;
  }
}

TEST_F(MirroredCameraPassTest, EyeOnThePlaneStaysAndTheTargetIsMirrored) {
  put_f32(0x820BD90C, 0.5f);
  // Field of view, near and far of the scene camera, through slot 0.
  put_f32(timeline_slot(0) + 240, 1.0f);
  put_f32(timeline_slot(0) + 3564, 1.0f);
  put_f32(timeline_slot(0) + 3568, 100.0f);
  put_f32(0x823EBBCC, 1.75f);  // aspect ratios of the two display modes
  put_f32(0x82E71AB4, 1.25f);
  begin(0);
  // 3 - 2 x (3 - 1) = -1: the view and the view block look from the eye at
  // the mirrored target.
  const auto vp = kTarget + 64;
  const auto eye = clip(vp, {4, 1, 6, 1}), target = clip(vp, {1, -1, 5, 1});
  EXPECT_NEAR(eye[3], 0.0f, 1e-5) << "the eye is the centre of projection";
  EXPECT_NEAR(target[0], 0.0f, 1e-5) << "the mirrored target is on the view axis";
  EXPECT_NEAR(target[1], 0.0f, 1e-5);
  EXPECT_NEAR(target[3], std::sqrt(9.0f + 4.0f + 1.0f), 1e-5) << "ahead at its distance";
  const std::vector<float> record_eye{f32(kPlayer + 512), f32(kPlayer + 516), f32(kPlayer + 520)};
  EXPECT_EQ(record_eye, (std::vector<float>{4, 1, 6})) << "view block too";
  EXPECT_EQ(last_target(), kColour);
  EXPECT_EQ(viewport(), (std::vector<uint32_t>{0, 0, 800, 464, 0, 0x3F800000}));
  EXPECT_EQ(states, (std::vector<std::pair<uint32_t, uint32_t>>{{60, 0}, {40, 1}, {48, 1}}));
  EXPECT_EQ(boolean65(), (std::vector<uint64_t>{1}));
}

TEST_F(MirroredCameraPassTest, FinishWithoutATextureStillRestoresEverything) {
  begin(0xFFFFFFFF);
  CallLog().clear();
  reached.clear();
  ctx.r3 = kTarget;
  ctx.r4 = 0;
  sub_8254C988(ctx, base);
  EXPECT_TRUE(CallLog().records("Resolve").empty());
  EXPECT_EQ(viewport(), before_);
  EXPECT_EQ(last_target(), kFrameColour);
  EXPECT_EQ(evaluated(), (std::vector<uint32_t>{3}));
  EXPECT_EQ(boolean65(), (std::vector<uint64_t>{0}));

  CallLog().clear();
  ctx.r3 = kTarget;
  ctx.r4 = 0x83250000;
  sub_8254C988(ctx, base);
  EXPECT_EQ(resolve(0)[1], 0u);
  EXPECT_EQ(resolve(0)[3], 0x83250000u);

  CallLog().clear();
  ctx.r3 = kTarget;
  ctx.r4 = 0;
  sub_8254CAE0(ctx, base);
  EXPECT_TRUE(CallLog().records("Resolve").empty());
  EXPECT_EQ(viewport(), before_);
  EXPECT_EQ(last_target(), kFrameColour);
}

TEST_F(MirroredCameraPassTest, ObjectConstantsPublishSlotTwoOnlyForAnObject) {
  const uint32_t slot2 = 0x83DC7260 + 128;
  put_f32(slot2, 42.0f);
  ctx.r3 = kTarget;
  ctx.r4 = 0;
  sub_8254CCF8(ctx, base);
  EXPECT_EQ(f32(slot2), 42.0f);
  EXPECT_EQ(CallLog().records("SetVertexShaderConstantF").back().args[1], 29u);

  const float w[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 9, 8, 7, 1};
  put_matrix(0x83238100, w);
  ctx.r3 = kTarget;
  ctx.r4 = 0x83238100;
  sub_8254CCF8(ctx, base);
  EXPECT_EQ(matrix(slot2), std::vector<float>(std::begin(w), std::end(w)));
}

}  // namespace
}  // namespace velra::test
