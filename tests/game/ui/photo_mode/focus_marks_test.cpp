// The focus marks: which photo states draw, the single mark and the listed
// marks, the bound of 117 points, the horizontal offset and the fading mark.
#include "photo_overlay_fixture.h"

namespace velra::test {
namespace {

using namespace velra::game::photo_mode;

class FocusMarksTest : public PhotoOverlayFixture {
 protected:
  void SetUp() override {
    PhotoOverlayFixture::SetUp();
    for (int32_t p = 0; p < kFocusPointCount; ++p) {
      put_u32(kFocusPoints + 12 * p, static_cast<uint32_t>(200 + 4 * p));
      put_u32(kFocusPoints + 12 * p + 4, static_cast<uint32_t>(100 + 2 * p));
    }
    photo().state = kPhotoLiveView;
    photo().focus_point = 10;
  }
  std::vector<Drawn2D> draw(int32_t offset = 0) {
    set_up_item_quad_probe_list(base);
    ctx.r3 = kOverlay;
    ctx.r4 = static_cast<uint32_t>(offset);
    sub_824F5EE8(ctx, base);
    return sprites();
  }
};

TEST_F(FocusMarksTest, SingleMarkOnTheCurrentPointInStatesZeroAndOne) {
  photo().mark_frozen = 1;
  photo().single_mark = 1;
  for (uint32_t state = 0; state < 8; ++state) {
    photo().state = state;
    const auto marks = draw();
    ASSERT_EQ(marks.size(), state <= 1 ? 1u : 0u) << "state " << state;
    if (marks.empty()) continue;
    EXPECT_EQ(marks[0].x, 240.0f);
    EXPECT_EQ(marks[0].y, 120.0f);
    EXPECT_EQ(marks[0].layer, 5u);
    EXPECT_EQ(marks[0].colour, 0xFFFFFFFFu);
    EXPECT_EQ(marks[0].frame, 0x00180005u);
  }
  photo().state = kPhotoEntry;
  const auto shifted = draw(-160);
  ASSERT_EQ(shifted.size(), 1u);
  EXPECT_EQ(shifted[0].x, 80.0f);
  for (uint32_t frozen : {0u, 1u}) {
    photo().mark_frozen = frozen;
    photo().focus_point = 117;
    EXPECT_TRUE(draw().empty()) << "point 117 has no position (frozen " << frozen << ")";
  }
}

TEST_F(FocusMarksTest, ListedMarksStopAtTheTableOf117Points) {
  photo().mark_frozen = 1;
  photo().single_mark = 0;
  struct Case {
    uint32_t count;
    size_t drawn;
  };
  for (uint32_t k = 0; k < 130; ++k) put_u32(kListedPoints + 4 * k, (k * 7) % 117);
  for (const Case& c : {Case{0, 0}, Case{3, 3}, Case{117, 117}, Case{118, 117}, Case{130, 117}}) {
    put_u32(kListedPointCount, c.count);
    const auto marks = draw();
    ASSERT_EQ(marks.size(), c.drawn) << c.count << " listed";
    if (c.drawn >= 2) {
      EXPECT_EQ(marks[1].x, 200.0f + 4 * 7);
      EXPECT_EQ(marks[1].y, 100.0f + 2 * 7);
    }
  }
  // An index outside the table draws nothing for that entry.
  put_u32(kListedPointCount, 3);
  put_u32(kListedPoints + 4, 117);
  put_u32(kListedPoints + 8, 0xFFFFFFFF);
  EXPECT_EQ(draw().size(), 1u);
}

TEST_F(FocusMarksTest, FadingMarkTakesItsAlphaFromTheVisibility) {
  photo().mark_frozen = 0;
  photo().single_mark = 1;
  struct Case {
    float visibility;
    uint32_t alpha;
  };
  // The visibility is cut to an integer first: 0.9 counts as 0.
  // A transparent mark is submitted too (its quad is left unlinked), so the
  // submissions are read rather than the linked commands.
  for (const Case& c : {Case{0.0f, 0}, Case{0.9f, 0}, Case{1.0f, 0xFF}, Case{2.0f, 0xFE}}) {
    photo().mark_visibility = c.visibility;
    draw();
    std::vector<uint32_t> colours;
    ItemSubmitProbe probe;
    probe.drain(base, [&](uint32_t, PPCContext& item) {
      colours.push_back(guest::load_u32(base, guest::r32(item.r3) + 36));
    });
    EXPECT_EQ(colours, std::vector<uint32_t>{c.alpha << 24 | 0xFFFFFF}) << c.visibility;
  }
  photo().single_mark = 0;
  EXPECT_TRUE(draw().empty()) << "a list is drawn only while the mark is frozen";
}

}  // namespace
}  // namespace velra::test
