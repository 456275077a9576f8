// The caption drawer: the display time and the outgoing animation, the
// counters' ceiling, the freeze and the hidden opacity, what it draws (fade
// in, spring offset, the ease-out on the way out, the blink, the bounce of
// the last character), the backdrop switch and the ease-out routine itself.
#include "caption_fixture.h"

namespace velra::test {
namespace {

using namespace game::captions;

class CaptionDrawerTest : public CaptionSlotTest {
 protected:
  // Draws slot `index` `frames` times, each frame on a fresh draw list.
  void frames(uint32_t index, int frames) {
    for (int i = 0; i < frames; ++i) {
      set_up_item_quad_probe_list(base);
      draw(index);
    }
  }
};

TEST_F(CaptionDrawerTest, DisplayTimeEndsOnceTheLastCharacterSettled) {
  // Display time -1: running until stopped, however long.
  start_text(0, u"abc");
  frames(0, 400);
  EXPECT_EQ(slot(0).state, kCaptionRunning);
  EXPECT_EQ(slot(0).frame, 400u);
  stop(0x0000);
  EXPECT_EQ(slot(0).state, kCaptionStopping);
  // The outgoing animation ends when the last counter passes 10.
  frames(0, 10);
  EXPECT_EQ(slot(0).state, kCaptionStopping);
  frames(0, 1);
  EXPECT_EQ(slot(0).state, kCaptionIdle);
  frames(0, 3);  // idle: nothing drawn, the state stays
  EXPECT_EQ(slot(0).state, kCaptionIdle);
  EXPECT_TRUE(drawn_strings(base).empty());

  // Display time 0: the last character (starting at -6) reaches 20 in frame 26.
  start_text(1, u"abc", 0x0100, 0);
  frames(1, 25);
  EXPECT_EQ(slot(1).state, kCaptionRunning);
  frames(1, 1);
  EXPECT_EQ(slot(1).state, kCaptionStopping);
  EXPECT_EQ(slot(1).frame, 1u);
  EXPECT_EQ(slot(1).glyphs[0].frame, 0);
}

TEST_F(CaptionDrawerTest, CountersStopAtTheCeilingAndTheFreezeHoldsThem) {
  start_text(2, u"ab");
  slot(2).glyphs[0].frame = 32766;
  frames(2, 3);
  EXPECT_EQ(slot(2).glyphs[0].frame, 32767);
  EXPECT_EQ(slot(2).glyphs[1].frame, 0);  // -3 + 3

  put_u8(0x833B74B1, 1);  // paused: without the freeze switch it goes on
  frames(2, 1);
  EXPECT_EQ(slot(2).frame, 4u);
  slot(2).request.freeze = 1;
  frames(2, 5);
  EXPECT_EQ(slot(2).frame, 4u);
  EXPECT_EQ(slot(2).glyphs[1].frame, 1);
  EXPECT_TRUE(drawn_strings(base).empty());
}

TEST_F(CaptionDrawerTest, CharactersFadeInOnTheSpringOffsetAndHideAtZeroOpacity) {
  start_text(3, u"Hi");
  frames(3, 4);  // 'H' at counter 4, 'i' at 1
  // Fade of 10 frames from 0 to 255: 'H' at 4/10 has alpha 102, 'i' at 1/10
  // 26; both sit on the spring's starting offset.
  auto texts = drawn_texts(base);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, u"H");
  EXPECT_EQ(texts[1].text, u"i");
  EXPECT_FLOAT_EQ(texts[0].x, 100.0f);
  EXPECT_FLOAT_EQ(texts[1].x, 108.0f);
  for (const DrawnText& t : texts) EXPECT_FLOAT_EQ(t.y, 200.0f + kSpringStart);
  EXPECT_EQ(texts[0].colour >> 24, 102u);
  EXPECT_EQ(texts[1].colour >> 24, 26u);

  slot(3).opacity = 0.0f;  // hidden, still counting
  frames(3, 1);
  EXPECT_TRUE(drawn_strings(base).empty());
  EXPECT_EQ(slot(3).glyphs[0].frame, 5);
}

TEST_F(CaptionDrawerTest, LeavingCharactersSlideDownAlongTheEaseOut) {
  start_text(0, u"ab");
  frames(0, 30);
  stop(0x0000);
  frames(0, 5);  // counter 5 of 10: ease-out 1 - 0.5^3 = 0.875 of 10 pixels
  auto texts = drawn_texts(base);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_FLOAT_EQ(texts[0].y, 200.0f + kSpringStart + 9.0f);
  EXPECT_EQ(texts[0].colour >> 24, 128u);  // fade-out 255 -> 0, half way
  frames(0, 4);                            // counter 9: 0.999 of the way, fading out
  texts = drawn_texts(base);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_FLOAT_EQ(texts[0].y, 200.0f + kSpringStart + kTravel);
  EXPECT_EQ(texts[0].colour >> 24, 26u);
}

TEST_F(CaptionDrawerTest, BlinkHidesEveryOtherTwentyFramesAfterNinety) {
  start_text(1, u"ab");
  slot(1).request.blink = 1;
  struct Case {
    uint32_t frame;  // the frame the drawer counts to
    bool drawn;
  } cases[] = {{89, true},  {90, false},  {99, false}, {100, true},
               {119, true}, {120, false}, {140, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    slot(1).frame = c.frame - 1;
    frames(1, 1);
    EXPECT_EQ(!drawn_strings(base).empty(), c.drawn);
  }
}

TEST_F(CaptionDrawerTest, LastCharacterBouncesEverySixtyFramesAfterEighty) {
  start_text(2, u"ab");
  struct Case {
    int16_t counter;  // the last character's counter after the frame
    bool bounces;
  } cases[] = {{80, false}, {140, true}, {141, false}, {200, true}, {32767, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.counter);
    slot(2).glyphs[1].frame = static_cast<int16_t>(c.counter == 32767 ? 32767 : c.counter - 1);
    slot(2).glyphs[1].position = 1.0f;
    slot(2).glyphs[1].target = 3.0f;
    frames(2, 1);
    EXPECT_FLOAT_EQ(slot(2).glyphs[1].position, c.bounces ? kSpringStart * 0.5f : 1.0f);
    EXPECT_FLOAT_EQ(slot(2).glyphs[1].target, c.bounces ? 0.0f : 3.0f);
  }
}

TEST_F(CaptionDrawerTest, SpringAndPresentationGlobalsAreSetForTheCaptionAndRestored) {
  start_text(3, u"a");
  put_f32(kStyle + 0, 1.0f);  // time step 1
  slot(3).glyphs[0].target = 10.0f;
  frames(3, 1);
  // a = (10 - 6) x 0.25 - 0.5 x 0 = 1, v = 1, p = 7.
  EXPECT_FLOAT_EQ(slot(3).glyphs[0].accel, 1.0f);
  EXPECT_FLOAT_EQ(slot(3).glyphs[0].velocity, 1.0f);
  EXPECT_FLOAT_EQ(slot(3).glyphs[0].position, 7.0f);
  EXPECT_FLOAT_EQ(f32(0x82C0AB50), 0.25f);
  EXPECT_FLOAT_EQ(f32(0x82C0AB54), 0.125f);
  EXPECT_FLOAT_EQ(f32(0x833DE52C), 0.0f);
}

TEST_F(CaptionDrawerTest, BackdropNeedsBothSwitches) {
  constexpr uint32_t kPictureBlock = 0x833DE540;  // entries from +24, count at +224
  put_u32(0x834A3244, 1280);
  put_u32(0x834A324C, 720);
  for (uint8_t second : {0, 1}) {
    SCOPED_TRACE(static_cast<int>(second));
    put_u32(kPictureBlock + 224, 0);
    start_text(4, u"a");
    slot(4).request.backdrop = 1;
    slot(4).request.backdrop2 = second;
    frames(4, 1);
    EXPECT_EQ(u8(0x833BB62F), 1);
    EXPECT_EQ(u32(kPictureBlock + 224), second);
    if (second != 0) {
      // The slot's backdrop record is the picture layer's entry.
      EXPECT_EQ(u8(kPictureBlock + 24), 1);
      EXPECT_FLOAT_EQ(f32(kPictureBlock + 24 + 4), slot(4).backdrop.left);
      EXPECT_FLOAT_EQ(f32(kPictureBlock + 24 + 16), slot(4).backdrop.height);
    }
  }
}

TEST_F(CaptionDrawerTest, EaseOutRoutine) {
  put_u16(0x83E30400, 0);
  put_u16(0x83E30402, 16);
  struct Case {
    int32_t t, d;
    uint32_t want;
  } cases[] = {{0, 10, 0}, {5, 10, 14}, {10, 10, 16}, {30, 10, 16}, {-4, 10, 0}, {1, 2, 14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    ctx.r3 = static_cast<uint32_t>(c.t);
    ctx.r4 = static_cast<uint32_t>(c.d);
    ctx.r5 = 0x83E30400;
    sub_824F29F8(ctx, base);
    EXPECT_EQ(ctx.r3, c.want);
  }
}

}  // namespace
}  // namespace velra::test
