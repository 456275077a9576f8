// Speech bubbles: the two-line split of a bubble text.
#include <optional>
#include <string>

#include "online/lobby_scene/lobby_actor.h"
#include "online/lobby_scene/lobby_chat_ring.h"
#include "drawn_2d_reader.h"
#include "online/lobby_scene/lobby_speech_bubbles.h"
#include "ui/screen_manager/answered_calls_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kText = 0x83100000;

class LobbySpeechBubblesTest : public AnsweredCallsFixture {
 protected:
  uint32_t put_text(const std::u16string& text) {
    for (size_t i = 0; i <= text.size(); ++i)
      put_u16(kText + 2 * static_cast<uint32_t>(i), i < text.size() ? text[i] : 0);
    return static_cast<uint32_t>(text.size());
  }
};

TEST_F(LobbySpeechBubblesTest, SeventeenCharactersAreOneLineEighteenSplit) {
  struct Case {
    std::u16string text;
    std::optional<uint32_t> split;
  } cases[] = {
      {u"abcdefghijklmnopq", std::nullopt},  // 17
      {u"abcdefghijklmnopqr", 9},            // 18 without spaces: 9 + 9
      {u"abcdefghijkl mnopq", 12},           // 12 letters, a space, 5: 12 + 6
      {u"ab cdefghijklmnopqrs", 10},         // a space before the middle is not taken
      {u"abcdefghijklmnopqrs", 10},          // 19: (19 + 1) / 2
      {u"abcdefghi jklmnopqr", 9},           // the space at len / 2 itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    const uint32_t length = put_text(c.text);
    EXPECT_EQ(game::online::bubble_split(base, kText, length), c.split);
  }
}

// Characters 1 and 2 on the inner part of the screen, 3 on the outer part;
// the ring's messages, newest first, from 2, 1 and 3 (a character may have
// an older and a newer fresh message).
class LobbySpeechBubblePassTest : public LobbySpeechBubblesTest {
 protected:
  void SetUp() override {
    LobbySpeechBubblesTest::SetUp();
    set_up_drawn_2d_world(base);
    put_u32(0x83DC8680, 1280), put_u32(0x83DC8684, 720);  // display = virtual screen
    put_f32(0x820BD90C, 0.5f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823E7244, 2.0f);  // screen 2 x 2: x = A.x + 1, y = 1 - A.y
    put_f32(0x8228AD70, 2.0f);
    put_f32(0x821E2F90, 10.0f), put_f32(0x821E2F88, 10.0f);  // inner: [0, 10)
    put_f32(0x82E2AD78, -100.0f), put_f32(0x82E2AD7C, 100.0f);
    put_f32(0x82E2AD70, -100.0f), put_f32(0x82E2AD74, 100.0f);
    put_f32(0x821E2FE0, 1000.0f);
    const float xs[] = {0, 2.0f, 4.0f, 50.0f};
    for (uint32_t i = 1; i <= 3; ++i) {
      const uint32_t a = game::online::lobby_actor_address(i);
      put_u8(a, 1);
      put_u64(a + 1588, 0x100 + i);
      const uint32_t p = 0x83472098 + 20 * i;
      put_f32(p, xs[i]), put_f32(p + 8, xs[i]);
      put_u8(p + 16, 1), put_u8(p + 17, 1);
    }
  }
  void message(uint32_t slot, uint64_t sender, uint32_t fresh, const std::u16string& text) {
    const uint32_t at = game::online::kChatRing + game::online::kChatSlotBytes * slot;
    put_u64(at, sender);
    put_u32(at + game::online::kChatSlotFresh, fresh);
    for (size_t i = 0; i <= text.size(); ++i)
      put_u16(at + 14 + 2 * static_cast<uint32_t>(i), i < text.size() ? text[i] : 0);
  }
  void ring(uint32_t newest) {
    put_u32(game::online::kChatRing + game::online::kChatRingHead,
            game::online::kChatRing + game::online::kChatSlotBytes * newest);
    put_u32(game::online::kChatRing + game::online::kChatRingTail, game::online::kChatRing);
  }
  // The order numbers the bubbles were drawn with, by character: the layer
  // of each bubble's text.
  std::vector<uint64_t> orders() const {
    std::vector<uint64_t> out;
    for (const DrawnText& t : drawn_texts(base)) out.push_back(t.layer);
    return out;
  }
};

TEST_F(LobbySpeechBubblePassTest, NewerMessagesAndInnerCharactersComeFirst) {
  message(1, 0x103, 1, u"outer");
  message(2, 0x101, 1, u"one");
  message(3, 0x102, 1, u"two");
  ring(3);
  sub_8257DDD8(ctx, base);
  EXPECT_EQ(orders(), (std::vector<uint64_t>{4, 3, 5}));
}

TEST_F(LobbySpeechBubblePassTest, HiddenOrBehindShowsNothingAndOnlyFreshMessagesShow) {
  message(1, 0x101, 1, u"old");
  message(2, 0x102, 0, u"stale");
  message(3, 0x103, 1, u"x");
  ring(3);
  put_u8(game::online::lobby_actor_address(3) + 479, 1);
  sub_8257DDD8(ctx, base);
  EXPECT_EQ(orders().size(), 1u) << "only character 1 shows a bubble";
  set_up_item_quad_probe_list(base);
  put_u8(game::online::lobby_actor_address(3) + 479, 0);
  put_u8(0x83472098 + 20 * 3 + 17, 0);
  sub_8257DDD8(ctx, base);
  EXPECT_EQ(orders().size(), 1u);
}

// Every shape's frame takes the bubble's colour word and its order number as
// the layer, where each frame routine reads them.
TEST_F(LobbySpeechBubblePassTest, EveryShapeDrawsItsFrameInTheBubblesColourAndLayer) {
  constexpr uint32_t kColourWord = 0x83100400;
  put_f32(0x821E2FEC, 40.0f);  // bubble height
  put_f32(0x82194774, 60.0f);  // bubble width less the text
  put_u32(kColourWord, 0xC0804020);
  put_text(u"hello");
  for (uint32_t shape = 0; shape < 4; ++shape) {
    SCOPED_TRACE(shape);
    set_up_drawn_2d_world(base);
    ctx.r3 = kText;
    ctx.r4 = shape;
    ctx.r5 = 1;
    ctx.r9 = kColourWord;
    ctx.r10 = 6;
    ctx.f1 = 640.0, ctx.f2 = 360.0;
    sub_8257E1C0(ctx, base);
    std::vector<Drawn2D> pieces;
    for (const Drawn2D& d : drawn_2d(base))
      if (d.frame >> 16 == 0x16) pieces.push_back(d);
    ASSERT_GE(pieces.size(), 5u) << "the corners and the centre at least";
    for (const Drawn2D& d : pieces) {
      EXPECT_EQ(d.colour, 0xC0804020u);
      EXPECT_EQ(d.layer, 6u);
    }
  }
}

}  // namespace
}  // namespace velra::test
