// The fixed dialogue prompt: the window's place and size and the one line of
// message 812 in the current language, without a voice.
#include "game_test.h"
#include "ui/text_messages/dialogue.h"

namespace velra::test {
namespace {

using namespace velra::game::ui_text;

// Runs the prompt routine on guest memory prepared by hand and checks the window and the text
// entry it leaves in the dialogue stack. Each case sets the save-data word, whose block holds the
// language in byte 4, and the units that the height is worked out from. The language then selects
// one of nine text pointers in the message row.
constexpr uint32_t kRow812 = 0x82E5CD38;
constexpr uint32_t kSave = 0x83E30000;

class FixedDialoguePromptTest : public GameTest {
 protected:
  DialogueStack& stack() { return guest::at<DialogueStack>(base, kDialogueStack); }
};

TEST_F(FixedDialoguePromptTest, PlaceSizeAndTheLineOfTheCurrentLanguage) {
  for (uint32_t l = 0; l < 9; ++l) put_u32(kRow812 + 4 * l, 0x83E31000 + 0x100 * l);
  put_f32(0x82BF6D94, 10.5f);
  struct Case {
    const char* what;
    uint32_t save;
    uint8_t language;
    int32_t units;
    // Height is twice the truncated product of units and 10.5, plus 6: 3 units give 31.5, cut to
    // 31, hence 68. For -3 the cut goes toward zero, to -31, and the result -56 is compared as the
    // 16-bit value 65480.
    uint16_t want_height;
  } cases[] = {
      {"no save data: language 0", 0, 5, 3, 2 * 31 + 6},
      {"language 2", kSave, 2, 4, 2 * 42 + 6},
      {"a negative product", kSave, 8, -3, static_cast<uint16_t>(2 * -31 + 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_u32(0x82E95C64, c.save);
    // Written even when the save pointer is null, so a routine that still read language 5 would
    // fail the text check.
    put_u8(kSave + 4, c.language);
    put_u32(0x833BE2D8, static_cast<uint32_t>(c.units));
    stack().width_plain = 300;
    stack().depth = 0;  // no voiced entry waiting: the plain width
    sub_824FA3B8(ctx, base);
    EXPECT_EQ(stack().max_lines, 2);
    EXPECT_EQ(stack().x.get(), 118);
    EXPECT_EQ(stack().y.get(), 550);
    EXPECT_EQ(static_cast<uint16_t>(stack().height.get()), c.want_height);
    EXPECT_EQ(stack().right.get(), 418);
    EXPECT_EQ(stack().text_y.get(), 550);
    EXPECT_EQ(stack().width.get(), 300);
    const uint32_t text = 0x83E31000 + 0x100 * (c.save == 0 ? 0 : c.language);
    const auto& line = guest::at<DialogueEntry>(base, 0x83DC939C);
    EXPECT_EQ(line.text.get(), text);
    EXPECT_EQ(line.voice.get(), -1);
    EXPECT_EQ(line.speaker, 254);
    EXPECT_EQ(stack().depth, 1) << "the line replaces the stacked entries";
    EXPECT_EQ(stack().entries[0].text.get(), text);
    EXPECT_EQ(stack().source.get(), text);
  }
}

}  // namespace
}  // namespace velra::test
