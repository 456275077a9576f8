// The minigames' dialogue window: opening lays out one line at the foot of
// the screen unless the dialogue system has a window up, a line shows only
// while the window is open, the reset, and the per-frame drawing of the
// current line with its box.
#include <vector>

#include "drawn_2d_reader.h"
#include "game_test.h"
#include "ui/text_messages/dialogue.h"

namespace velra::test {
namespace {

constexpr uint32_t kStack = 0x833BBB78, kMode = 0x833BC450, kActive = 0x83983E12;
constexpr uint32_t kLine = 0x83984024, kFrames = 0x83984028, kEmpty = 0x822A761C;
constexpr uint32_t kShownA = 0x833BC3C5, kShownB = 0x833BC3C6, kEntry = 0x83DC939C;
constexpr uint32_t kText = 0x83E10000;

class MinigameDialogueTest : public GameTest {
 protected:
  game::ui_text::DialogueStack& stack() { return game::ui_text::dialogue_stack(base); }
  void put_wide(uint32_t a, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) put_u16(a + 2 * static_cast<uint32_t>(i), text[i]);
    put_u16(a + 2 * static_cast<uint32_t>(text.size()), 0);
  }
  void show(uint32_t text) {
    ctx.r3 = text;
    sub_8246FB60(ctx, base);
  }
};

// Text size 21 x 1.5 = 31.5: the line is 31 high, the window 34.
TEST_F(MinigameDialogueTest, OpenLaysOutOneLineUnlessTheDialogueHasAWindow) {
  put_u32(0x833BE2D8, 21);
  put_f32(0x82BF6D94, 1.5f);
  stack().max_lines = 3;
  stack().width_plain = 300;
  stack().height = 90;
  sub_8246FA50(ctx, base);
  EXPECT_EQ(u8(kActive), 1u);
  EXPECT_EQ(stack().max_lines, 1);
  EXPECT_EQ(stack().x.get(), 99);
  EXPECT_EQ(stack().y.get(), 640);
  EXPECT_EQ(stack().width_plain.get(), 300);
  EXPECT_EQ(stack().right.get(), 399);
  EXPECT_EQ(stack().text_y.get(), 640);
  EXPECT_EQ(stack().width.get(), 300);
  EXPECT_EQ(stack().height.get(), 34);

  for (uint32_t mode : {1u, 2u}) {
    put_u8(kActive, 0);
    put_u32(kMode, mode);
    std::vector<uint8_t> before(40, 0x5A);
    put_bytes(kStack + 2052, before.data(), before.size());
    sub_8246FA50(ctx, base);
    EXPECT_EQ(u8(kActive), 1u) << mode;
    for (uint32_t i = 0; i < 40; ++i) EXPECT_EQ(u8(kStack + 2052 + i), 0x5A) << mode << " " << i;
  }
}

TEST_F(MinigameDialogueTest, ALineShownWithTheWindowClosedChangesNothing) {
  put_u32(kLine, 0x82001234);
  put_u32(kEntry, 0x82005678);
  show(kText);
  EXPECT_EQ(u32(kLine), 0x82001234u);
  EXPECT_EQ(u32(kEntry), 0x82005678u);
  EXPECT_EQ(u8(kShownA), 0u);
  EXPECT_EQ(u8(kShownB), 0u);

  sub_8246FA50(ctx, base);
  show(kText);
  EXPECT_EQ(u32(kLine), kText);
  EXPECT_EQ(u32(kEntry), kText) << "started as a dialogue line";
  EXPECT_EQ(u8(kShownA), 1u);
  EXPECT_EQ(u8(kShownB), 1u);
  sub_8246FB08(ctx, base);
  show(0x82009999);
  EXPECT_EQ(u32(kLine), kText) << "closed again";
}

// The dialogue system is reset only while it has a window (its state word
// then becomes 7); the line always becomes the empty text.
TEST_F(MinigameDialogueTest, ResetEmptiesTheLineAndResetsAnOwnedDialogue) {
  for (uint32_t mode : {0u, 1u, 2u, 3u}) {
    put_u32(kMode, mode);
    put_u32(kStack, 3);
    put_u32(kLine, kText);
    put_u8(kActive, 1);
    sub_8246FCC8(ctx, base);
    EXPECT_EQ(u32(kLine), kEmpty) << mode;
    EXPECT_EQ(u32(kStack), mode == 1 || mode == 2 ? 7u : 3u) << mode;
    EXPECT_EQ(u8(kActive), 1u);
  }
}

TEST_F(MinigameDialogueTest, DrawShowsTheCurrentLineEachFrameWhileOpen) {
  set_up_drawn_2d_world(base);
  put_wide(kText, u"Bet!");
  put_u32(kFrames, 41);
  put_u32(kLine, kText);
  sub_8246FBC0(ctx, base);
  EXPECT_EQ(u32(kFrames), 41u);
  EXPECT_TRUE(drawn_2d(base).empty());

  put_u8(kActive, 1);
  put_f32(0x82064468, 0.5f);
  for (int frame = 0; frame < 2; ++frame) {
    set_up_item_quad_probe_list(base);
    sub_8246FBC0(ctx, base);
    const auto texts = drawn_texts(base);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, u"Bet!");
    EXPECT_FLOAT_EQ(texts[0].scale, 0.5f);
  }
  EXPECT_EQ(u32(kFrames), 43u);
}

}  // namespace
}  // namespace velra::test
