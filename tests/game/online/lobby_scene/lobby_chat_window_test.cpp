// The chat log window: its window of 13 lines and arrows, the scroll clamp
// over the session's chat ring, the view kept while scrolled back, and a line
// feed in a peer's text.
#include <algorithm>
#include <string>
#include <vector>

#include "drawn_2d_reader.h"
#include "game_test.h"
#include "online/lobby_scene/lobby_chat_ring.h"
#include "online/lobby_scene/lobby_chat_window.h"

namespace velra::test {
namespace {

namespace online = game::online;
constexpr float kLine = 20.0f;

TEST(LobbyChatLogWindowTest, TwelveThirteenAndTwentyLines) {
  struct Case {
    uint32_t lines;
    uint32_t base_line;
    int32_t largest;
  } cases[] = {{0, 14, 0}, {12, 2, 0}, {13, 0, 0}, {20, 0, 140}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    const online::ChatLogWindow w = online::chat_log_window(c.lines, kLine, 0.5f, 0.75f);
    EXPECT_EQ(w.base_line, c.base_line);
    EXPECT_EQ(w.largest, c.largest);
    EXPECT_EQ(w.line_offset, c.lines < 13 ? 10.0f : 15.0f);
  }
  struct Arrows {
    int32_t offset, largest;
    bool top, bottom;
  } arrows[] = {
      {0, 0, false, false}, {0, 140, true, false}, {140, 140, false, true}, {60, 140, true, true}};
  for (const Arrows& a : arrows) {
    SCOPED_TRACE(a.offset);
    const online::ChatLogArrows got = online::chat_log_arrows(a.offset, a.largest);
    EXPECT_EQ(got.top, a.top);
    EXPECT_EQ(got.bottom, a.bottom);
  }
}

// A ring of messages over a font of no width, so that every message is one
// line unless its text breaks.
class LobbyChatLogTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x82E2AD40, kLine);
    put_f32(0x82E2AD44, 1.0f);
    put_f32(0x822002C8, 400.0f);
    put_f32(0x820BD90C, 0.5f);
    put_f32(0x821CE398, 0.75f);
  }
  // `n` messages, the newest in slot n; message texts as given (the rest "hi").
  void messages(uint32_t n, const std::u16string& newest = u"hi") {
    for (uint32_t k = 1; k <= n; ++k) {
      const uint32_t slot = online::kChatRing + online::kChatSlotBytes * k;
      const std::u16string text = k == n ? newest : u"hi";
      for (size_t i = 0; i <= text.size(); ++i)
        put_u16(slot + online::kChatSlotText + 2 * static_cast<uint32_t>(i),
                i < text.size() ? text[i] : 0);
      put_u8(slot + online::kChatSlotName, 'a');
    }
    put_u32(online::kChatRing + online::kChatRingHead,
            online::kChatRing + online::kChatSlotBytes * n);
    put_u32(online::kChatRing + online::kChatRingTail, online::kChatRing);
  }
  int32_t draw(int32_t offset, int32_t previous = 0, uint32_t received = 0) {
    put_u32(online::kChatRing + online::kChatRingReceived, received);
    put_u32(online::kChatScrollOffset, static_cast<uint32_t>(offset));
    ctx.r3 = online::kChatScrollOffset;
    ctx.r4 = static_cast<uint32_t>(previous);
    ctx.r5 = 0;
    sub_8257C130(ctx, base);
    return static_cast<int32_t>(u32(online::kChatScrollOffset));
  }
};

TEST_F(LobbyChatLogTest, TheOffsetIsClampedToTheLog) {
  struct Case {
    uint32_t messages;
    int32_t offset, kept;
  } cases[] = {{12, 40, 0}, {13, 40, 0}, {20, 1000, 140}, {20, 60, 60}, {20, -5, 0}, {0, 30, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.messages << " " << c.offset);
    messages(c.messages);
    EXPECT_EQ(draw(c.offset), c.kept);
  }
}

TEST_F(LobbyChatLogTest, ScrolledBackTheViewStaysOnTheSameMessages) {
  messages(20);
  EXPECT_EQ(draw(60, 60, 2), 100);  // two new one-line messages
  EXPECT_EQ(draw(0, 0, 2), 0);
}

TEST_F(LobbyChatLogTest, ALineFeedBreaksTheLineAndTheLogGoesOn) {
  // 19 one-line messages and one of two lines: 21 lines, largest 8 lines.
  messages(20, u"ab\ncd");
  EXPECT_EQ(draw(1000), 160);
  // Two line feeds alone: two empty lines.
  messages(20, u"\n\n");
  EXPECT_EQ(draw(1000), 160);
}

// The guide line of a shown chat window names its scroll button with the
// open mode's text in the player's language; a language byte past the nine
// columns (it comes from save data) reads the first.
class LobbyChatGuideLineTest : public GameTest {};

TEST_F(LobbyChatGuideLineTest, LanguageOutsideTheColumnsReadsTheFirst) {
  put_u32(0x83DC8680, 1280);
  put_u32(0x83DC8684, 720);
  put_f32(0x82063DE0, 1.0f);
  const std::u16string texts[] = {u"first", u"third"};
  for (uint32_t i = 0; i < 2; ++i) {
    const uint32_t text = 0x83400800 + 0x40 * i;
    guest::store_u32(base, 0x82E60B18 + 4 * (2 * i), text);  // columns 0 and 2
    for (uint32_t k = 0; k <= texts[i].size(); ++k)
      guest::store_u16(base, text + 2 * k, k < texts[i].size() ? texts[i][k] : 0);
  }
  for (uint32_t k = 0; k < 5; ++k)
    guest::store_u16(base, 0x822009A4 + 2 * k, k < 4 ? u"%d%s"[k] : 0);
  constexpr uint32_t kSave = 0x83400A00, kWindow = 0x83400B00;
  guest::store_u32(base, 0x82E95C64, kSave);
  for (const auto& [language, want] :
       {std::pair<uint8_t, std::u16string>{2, u"75third"}, {12, u"75first"}}) {
    SCOPED_TRACE(language);
    set_up_drawn_2d_world(base);
    guest::store_u8(base, kSave + 4, language);
    guest::store_f32(base, kWindow, 1.0f);  // the first panel fully shown
    guest::store_u32(base, kWindow + 16, 0);
    ctx.r3 = kWindow;
    sub_8257BF68(ctx, base);
    std::vector<std::u16string> drawn;
    for (const DrawnText& t : drawn_texts(base)) drawn.push_back(t.text);
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), want), drawn.end());
  }
}

}  // namespace
}  // namespace velra::test
