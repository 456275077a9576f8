// End of the scene-camera pass: the current slot's camera in transform slots
// 0 and 1, boolean 65 off, the optional resolve, the frame's targets and the
// viewport the begin saved.
#include "offscreen_pass_test.h"

namespace velra::test {
namespace {

using platform::d3d::CallLog;

constexpr uint32_t kPlayer = 0x839BC0F0;
constexpr uint32_t kSlots = 0x83DC7260;
constexpr uint32_t kSavedViewport = 0x83459AC8;

class SceneCameraPassEndTest : public OffscreenPassTest {
 protected:
  void SetUp() override {
    OffscreenPassTest::SetUp();
    for (uint32_t i = 0; i < 16; ++i) {
      view_[i] = 1.0f + i;
      projection_[i] = -1.0f - i;
    }
    // The evaluation of the current slot carries its two matrices into the
    // player's live camera (+224 and +288).
    put_matrix(timeline_slot(6) + 512, view_);
    put_matrix(timeline_slot(6) + 576, projection_);
    const uint32_t saved[6] = {4, 8, 320, 240, 0, 0x3F800000};
    for (uint32_t i = 0; i < 6; ++i) put_u32(kSavedViewport + 4 * i, saved[i]);
    put_viewport(0, 0, 800, 464, 0.0f, 1.0f);  // the pass's own
  }
  void end(uint32_t texture) {
    ctx.r3 = texture;
    sub_8254D2C0(ctx, base);
  }
  float view_[16], projection_[16];
};

TEST_F(SceneCameraPassEndTest, RestoresCameraTargetsAndViewportWithOrWithoutAResolve) {
  struct Case {
    uint32_t texture;
    size_t resolves;
  } cases[] = {{0, 0}, {0x83250000, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texture);
    CallLog().clear();
    reached.clear();
    put_viewport(0, 0, 800, 464, 0.0f, 1.0f);
    put_u32(kCurrentSlot, 6);  // not the slot the pass was opened with
    end(c.texture);
    EXPECT_EQ(evaluated(), (std::vector<uint32_t>{6}));
    EXPECT_EQ(matrix(kSlots), std::vector<float>(view_, view_ + 16));
    EXPECT_EQ(matrix(kSlots + 64), std::vector<float>(projection_, projection_ + 16));
    EXPECT_EQ(boolean65(), (std::vector<uint64_t>{0}));
    const auto resolves = CallLog().records("Resolve");
    ASSERT_EQ(resolves.size(), c.resolves);
    if (c.resolves != 0) {
      EXPECT_EQ(resolves[0].args[1], 0u) << "colour target 0, no clear";
      EXPECT_EQ(resolves[0].args[3], c.texture);
    }
    EXPECT_EQ(last_target(), kFrameColour);
    EXPECT_EQ(viewport(), (std::vector<uint32_t>{4, 8, 320, 240, 0, 0x3F800000}));
    EXPECT_EQ(last_viewport_set(), (std::vector<uint64_t>{4, 8, 320, 240, 0, 0x3F800000}));
  }
}

TEST_F(SceneCameraPassEndTest, BeginThenEndGivesBackTheViewportOfBefore) {
  put_viewport(10, 20, 640, 360, 0.25f, 0.75f);
  ctx.r3 = 2;
  sub_8254CF80(ctx, base);
  end(0);
  EXPECT_EQ(viewport(), before_);
  EXPECT_EQ(boolean65(), (std::vector<uint64_t>{1, 0}));
}

}  // namespace
}  // namespace velra::test
