// Drawing of the scene screens: which states draw, the name text's fade and
// the carousel's drawing order.
#include "scene_editor_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kChoiceFade = 0x83420484, kAlphaScale = 0x82289470;
constexpr uint32_t kSideLevel = 0x83DA3D98u + 89380, kNameColour = 0x83DA3D98u + 89408 + 36;

class SceneScreenDrawingTest : public SceneEditorTest {
 protected:
  void SetUp() override {
    SceneEditorTest::SetUp();
    // Level 0.5 times this scale is 127.5, which the drawing cuts to alpha 127.
    put_f32(kAlphaScale, 255.0f);
  }
  void draw_choice() {
    ctx.r3 = kBlock;
    sub_826F02F0(ctx, base);
  }
  void draw_editor() {
    ctx.r3 = kBlock;
    sub_826F1F90(ctx, base);
  }
};

TEST_F(SceneScreenDrawingTest, TheGirlChoiceScreenDrawsOutsidePlaybackWithTheNameFaded) {
  struct {
    uint32_t state;
    float level;
    bool draws;
    uint32_t alpha;
  } const cases[] = {
      {1, 0.5f, true, 127},
      {6, 0.0f, true, 0},
      {3, 0.5f, false, 0},
      {7, 0.5f, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    // Neither this level nor the colour below can come from a drawing case, so finding them
    // unchanged shows that states 3 and 7 skipped the drawing.
    put_f32(kSideLevel, -1.0f);
    put_u32(kNameColour, 0x12345678);
    block().choice_state = c.state;
    put_f32(kChoiceFade, c.level);
    draw_choice();
    EXPECT_EQ(f32(kSideLevel), c.draws ? c.level : -1.0f);
    // Alpha goes into the top byte and the colour becomes white: level 0.5 gives 0x7FFFFFFF, and
    // level 0 still writes 0x00FFFFFF.
    EXPECT_EQ(u32(kNameColour), c.draws ? (c.alpha << 24 | 0x00FFFFFFu) : 0x12345678u);
  }
}

TEST_F(SceneScreenDrawingTest, TheEditorDrawsNothingDuringThePreview) {
  set_catalogue({0});
  for (uint32_t state : {1u, 5u, 9u, 10u}) {
    SCOPED_TRACE(state);
    block().editor_state = state;
    // Set again for each state, since a call that draws takes it from 3 to 2; a remaining 3 means
    // the common part was not reached.
    block().removal.steps = 3;
    draw_editor();
    // The common part steps the removal countdown.
    EXPECT_EQ(block().removal.steps, state >= 5 && state <= 9 ? 3 : 2);
  }
}

TEST_F(SceneScreenDrawingTest, TheCarouselKeysAreDrawnMiddleFirst) {
  block().editor_state = 3;
  // Distinct keys reveal the order: slot 2 comes first, then 3, 1, 4 and 0, working outwards with
  // the higher slot of each pair ahead.
  for (int32_t i = 0; i < 5; ++i) block().carousel[i] = 10 + i;
  draw_editor();
  std::vector<uint32_t> order;
  for (uint32_t i = 0; i < 5; ++i) order.push_back(u32(kBlock + 89592 + 4 * i));
  EXPECT_EQ(order, (std::vector<uint32_t>{12, 13, 11, 14, 10}));
}

}  // namespace
}  // namespace velra::test
