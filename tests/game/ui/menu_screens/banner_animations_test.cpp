// The per-frame animations of a banner text: frame counting and the pause,
// the passes of the three routines, the zoom copies with their delays and
// the closing squeeze.
#include "banner_text_fixture.h"

namespace velra::test {
namespace {

using namespace banner_world;

constexpr uint32_t kPause = 0x833B74B1;

class BannerAnimationTest : public BannerWorldTest {
 protected:
  // One letter B set up at unit scale: a sprite letter (frames 0x0B0020 +
  // variant) or, with `font`, a font text.
  void set_up_letter(int32_t elapsed, int32_t remaining, int32_t closing, bool font = false) {
    ctx.r3 = kBlock;
    ctx.r4 = wide(0, u"B");
    if (font) {
      sub_824F2BF8(ctx, base);
    } else {
      sub_824F2AD0(ctx, base);
    }
    object().mode = font ? 1 : 0;
    object().elapsed = elapsed;
    object().remaining = remaining;
    object().closing = closing;
  }
  void set_up_font(int32_t elapsed, int32_t remaining, int32_t closing) {
    set_up_letter(elapsed, remaining, closing, true);
  }
  // Runs one frame of a per-frame routine and returns what it drew:
  // the letter variant and the vertical and horizontal size of each letter.
  struct Pass {
    uint32_t variant;
    float width, height;
    uint32_t colour;
    bool operator==(const Pass&) const = default;
  };
  std::vector<Pass> frame(PPCFunc* routine) {
    clear_drawn();
    ctx.r3 = kObject;
    routine(ctx, base);
    std::vector<Pass> out;
    for (const Drawn2D& d : drawn_letters())
      out.push_back({d.frame - 0x000B0020, d.width, d.height, d.colour});
    return out;
  }
  // Sizes of letter B at animation scale s (x) and r (y).
  static Pass look(uint32_t variant, float sx, float sy, uint32_t colour) {
    return {variant, kLetterWidth * sx, kLetterHeight * sy, colour};
  }
};

TEST_F(BannerAnimationTest, FramesCountUnlessUntimedPausedOrOver) {
  struct Case {
    int32_t elapsed, remaining;
    uint8_t pause;
    int32_t want_elapsed, want_remaining;
    bool drawn;
  } cases[] = {
      {3, 5, 0, 4, 4, true},   {3, 5, 1, 3, 5, true},     // paused: still drawn
      {3, 1, 0, 4, 0, true},                              // the last frame is still drawn
      {4, 0, 0, 4, 0, false},  {2, -2, 0, 2, -2, false},  // over
      {-1, 1, 0, -1, 1, true},                            // untimed
  };
  for (PPCFunc* routine : {sub_824F3740, sub_824F3890, sub_824F40D0}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.elapsed * 100 + c.remaining);
      set_up_letter(c.elapsed, c.remaining, 0);
      put_u8(kPause, c.pause);
      EXPECT_EQ(frame(routine).empty(), !c.drawn);
      EXPECT_EQ(object().elapsed, c.want_elapsed);
      EXPECT_EQ(object().remaining, c.want_remaining);
    }
  }
}

TEST_F(BannerAnimationTest, PlainRoutineDrawsTheThreeVariants) {
  set_up_letter(0, 10, 0);
  object().mode = 1;  // not read: always sprite letters
  block().anim_x = 2.0f;
  const std::vector<Pass> want = {look(0, 2, 1, 0xFFFFFFFF), look(1, 2, 1, 0xFFFFFFFF),
                                  look(2, 2, 1, 0xFF000000)};
  EXPECT_EQ(frame(sub_824F3740), want);
}

TEST_F(BannerAnimationTest, SteadyRoutineShowsUnitSizeThenSqueezes) {
  // Sprite letters: variants 0, 2 (brightness zero), 1.
  set_up_letter(0, 20, 8);
  EXPECT_EQ(frame(sub_824F40D0),
            (std::vector<Pass>{look(0, 1, 1, 0xFFFFFFFF), look(2, 1, 1, 0xFF000000),
                               look(1, 1, 1, 0xFFFFFFFF)}));
  // Remaining 4 of 8 after the count: squeezed to half height.
  set_up_letter(10, 5, 8);
  EXPECT_EQ(frame(sub_824F40D0),
            (std::vector<Pass>{look(0, 1, 0.5f, 0xFFFFFFFF), look(2, 1, 0.5f, 0xFF000000),
                               look(1, 1, 0.5f, 0xFFFFFFFF)}));
  // Untimed: never closing.
  set_up_letter(-1, 1, 8);
  EXPECT_EQ(frame(sub_824F40D0)[0], look(0, 1, 1, 0xFFFFFFFF));
  // Without a closing length the last frame is drawn at full height.
  set_up_letter(10, 1, 0);
  EXPECT_EQ(frame(sub_824F40D0)[0], look(0, 1, 1, 0xFFFFFFFF));

  // Font text: one pass of the font item at the unit scale.
  set_up_font(0, 20, 8);
  ctx.r3 = kObject;
  sub_824F40D0(ctx, base);
  EXPECT_EQ(block().style, 3);
  EXPECT_EQ(f32(kBlock + 12 + 28), 1.0f);
  EXPECT_EQ(f32(kBlock + 12 + 32), 1.0f);
  EXPECT_EQ(drawn_strings(base), std::vector<std::u16string>{u"B"});
}

// The eleven sprite passes of the zoom at one frame, derived from the rules:
// copies 0 to 4 of variant 0 (delays 0, 2, 4, 6, 8), the variant-2 copies
// (same delays, brightness zero) and variant 1 (delay 6). Passes at opacity
// 0 leave nothing in the list.
std::vector<std::pair<uint32_t, float>> zoom_sprite_passes(int32_t elapsed) {
  std::vector<std::pair<uint32_t, float>> out;  // variant, size
  const auto size = [](int32_t t) {
    const float s = kStart - static_cast<float>(t) * kShrink;
    return s > 1.0f ? s : 1.0f;
  };
  for (int32_t copy = 0; copy < 5; ++copy) {
    const int32_t delay = 2 * copy;
    if (elapsed < delay) {
      out.emplace_back(0, kStart);
    } else if (size(elapsed - delay) > 1.0f || copy == 0) {
      out.emplace_back(0, size(elapsed - delay));
    }
  }
  for (int32_t delay = 0; delay <= 8; delay += 2) {
    if (elapsed < delay) continue;
    const int32_t t = elapsed - delay;
    const float opacity = t <= 9 ? 1.0f : 0.5f + static_cast<float>(t - 10) * kEcho;
    if (delay == 0 || opacity < 1.0f) out.emplace_back(2, size(t));
  }
  // Variant 1 from frame 6, visible once its opacity rises above 0.
  if (elapsed > 6) out.emplace_back(1, size(elapsed - 6));
  return out;
}

TEST_F(BannerAnimationTest, ZoomSpriteCopiesFollowTheirDelays) {
  for (int32_t elapsed : {1, 3, 5, 6, 7, 9, 12, 17, 20, 28, 30}) {
    SCOPED_TRACE(elapsed);
    set_up_letter(elapsed - 1, 60, 8);  // counted up to `elapsed`
    const auto drawn = frame(sub_824F3890);
    const auto want = zoom_sprite_passes(elapsed);
    ASSERT_EQ(drawn.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(drawn[i].variant, want[i].first);
      EXPECT_EQ(drawn[i].width, kLetterWidth * want[i].second);
      EXPECT_EQ(drawn[i].height, kLetterHeight * want[i].second);
    }
  }
}

TEST_F(BannerAnimationTest, ZoomOpacitiesOfTheEchoes) {
  // Frame 1: copies 1 to 4 wait at the start size, fainter by their number;
  // copy 0 shrinks with the echo step of copy 0 (full opacity).
  set_up_letter(0, 60, 8);
  auto drawn = frame(sub_824F3890);
  ASSERT_GE(drawn.size(), 5u);
  for (uint32_t copy = 0; copy < 5; ++copy) {
    const float opacity = copy == 0 ? 1.0f : 1.0f - static_cast<float>(copy) * kFade;
    EXPECT_EQ(drawn[copy].colour >> 24, static_cast<uint32_t>(opacity * 255.0f)) << copy;
  }
  // Frame 4: copy 1 shrinks (t = 2, size 2.5) with opacity 1 - 1 x echo.
  set_up_letter(3, 60, 8);
  drawn = frame(sub_824F3890);
  EXPECT_EQ(drawn[1].width, kLetterWidth * 2.5f);
  EXPECT_EQ(drawn[1].colour >> 24, static_cast<uint32_t>((1.0f - kEcho) * 255.0f));
  // Variant 1 at frame 10 (t = 4): opacity and brightness 4 x fade.
  set_up_letter(9, 60, 8);
  drawn = frame(sub_824F3890);
  const uint32_t level = static_cast<uint32_t>(4 * kFade * 255.0f);
  EXPECT_EQ(drawn.back().variant, 1u);
  EXPECT_EQ(drawn.back().colour, level << 24 | level << 16 | level << 8 | level);
}

TEST_F(BannerAnimationTest, ZoomClosingSqueezesEveryPass) {
  set_up_letter(40, 3, 8);  // remaining 2 of 8: a quarter of the height
  const auto drawn = frame(sub_824F3890);
  ASSERT_EQ(drawn.size(), 11u);  // every pass is drawn while closing
  for (const Pass& p : drawn) {
    EXPECT_EQ(p.width, kLetterWidth);
    EXPECT_EQ(p.height, kLetterHeight * 0.25f);
  }
  EXPECT_EQ(drawn[5].colour, 0xFF000000u);  // the variant-2 copies at brightness zero
}

TEST_F(BannerAnimationTest, ZoomFontCopiesFadeFromTheEchoLevel) {
  // Frame 3: copies 4 and 3 (delays 8, 6) wait at the start size with the
  // echo level; copy 2 (delay 4) too; copy 1 (delay 2) has t = 1; copy 0 t = 3.
  set_up_font(2, 60, 8);
  ctx.r3 = kObject;
  sub_824F3890(ctx, base);
  EXPECT_EQ(u8(kBlock + 48), 80);  // centred first
  // The last pass (copy 0, t = 3) stays in the block.
  const float s0 = kStart - 3 * kShrink;
  EXPECT_EQ(float(block().anim_x), s0);
  EXPECT_EQ(float(block().opacity), (1.0f - 3 * kFade) * kFontEcho);
  size_t glyphs = 0;  // one glyph B per copy, without the drop shadows
  for (const Drawn2D& d : drawn_2d(base))
    if ((d.kind == 16 || d.kind == 17) && d.frame == u'B' && (d.colour & 0xFFFFFF) != 0x303030)
      ++glyphs;
  EXPECT_EQ(glyphs, 5u);

  // Far into the main phase: copies other than 0 at the unit look, copy 0
  // faded to zero at most.
  set_up_font(39, 60, 8);
  ctx.r3 = kObject;
  sub_824F3890(ctx, base);
  EXPECT_EQ(float(block().anim_x), 1.0f);
  EXPECT_EQ(float(block().opacity), 0.0f);
}

}  // namespace
}  // namespace velra::test
