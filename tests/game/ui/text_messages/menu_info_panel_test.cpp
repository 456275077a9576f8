// Info panel of the front-end lists: help line, panel frame and legend.
#include "front_end_test.h"
#include "ui/text_messages/dialogue.h"

namespace velra::test {
namespace {

constexpr uint32_t kLowerText2 = 0x83984460;
constexpr uint32_t kBoxKind = 0x82C09CD8;

class MenuInfoPanelTest : public FrontEndMenuTest {
 protected:
  void SetUp() override {
    FrontEndMenuTest::SetUp();
    put_u16(0x822A761C, 0);
    // The legend formats: a one-part legend writes "one", a two-part "two".
    put_wide(0x822009A4, u"one");
    put_wide(0x8220097C, u"two");
    for (uint32_t id : {0x347u, 0x34Bu, 0x35Eu, 0x352u})
      put_u32(0x82E55B08 + 36 * id, 0x83E00000 + id);
  }
  void panel(uint32_t list, int16_t row) {
    ctx.r3 = list;
    ctx.r4 = static_cast<uint16_t>(row);
    ctx.f1 = 0.5;
    sub_824D2F70(ctx, base);
  }
  // The help line started in the dialogue stack (its first entry's text), 0
  // cleared before each panel so that only a new start is seen.
  std::vector<uint32_t> help_lines() {
    auto& entry =
        guest::at<game::ui_text::DialogueStack>(base, game::ui_text::kDialogueStack).entries[0];
    std::vector<uint32_t> out;
    if (uint32_t{entry.text} != 0) out.push_back(entry.text);
    entry.text = 0;
    return out;
  }
  // Whether the panel frame was drawn: the layout drawer starts by clearing
  // its element and frame depths.
  bool frame_drawn() {
    const bool drawn = u32(0x833EE6E4) == 0 && u32(0x833DE624) == 0;
    put_u32(0x833EE6E4, 0xDEAD);
    put_u32(0x833DE624, 0xDEAD);
    return drawn;
  }
};

TEST_F(MenuInfoPanelTest, HelpLineAndLegendByListAndRow) {
  struct Case {
    uint32_t list;
    int16_t row;
    uint16_t shown;
    std::vector<uint32_t> help;
    std::u16string legend;
  };
  const Case cases[] = {
      {0, 0, 0, {0x83E00347}, u"two"},
      {0, 3, 0, {0x83E0034B}, u"one"},
      {7, 0, 5, {0x83E0035E}, u""},
      {0, 0, 3, {}, u"two"},
      {1, 2, 0, {0x83E00352}, u"two"},
      {5, 0, 0, {}, u""},
      {17, 0, 0, {}, u""},
      {0, 9, 0, {}, u""},
  };
  for (const Case& c : cases) {
    calls.clear();
    put_u32(0x83984134, 1);  // refresh requested
    put_u16(0x83984F4C, c.shown);
    put_u32(kBoxKind, 0);
    frame_drawn();
    panel(c.list, c.row);
    EXPECT_EQ(help_lines(), c.help) << c.list << " " << c.row;
    EXPECT_EQ(wide(kLowerText2), c.legend) << c.list << " " << c.row;
    EXPECT_EQ(u32(0x83984134), c.help.empty() ? 1u : 0u);
    EXPECT_TRUE(frame_drawn());
    EXPECT_EQ(f32(0x8340F334), 0.5f);
  }
  // Without a refresh the help line starts only when the cursor moved.
  calls.clear();
  put_u32(0x83984134, 0);
  put_u16(0x83984F4C, 0);
  put_u16(0x834A3930, 2);
  put_u16(0x833BB6A0, 2);
  panel(0, 0);
  EXPECT_TRUE(help_lines().empty());
  put_u16(0x833BB6A0, 1);
  panel(0, 0);
  EXPECT_EQ(help_lines().size(), 1u);
}

TEST_F(MenuInfoPanelTest, PanelMessageInTheBoxIsLeftAlone) {
  put_wide(kLowerText2, u"panel");
  for (uint32_t kind : {1u, 3u}) {
    calls.clear();
    put_u32(kBoxKind, kind);
    put_u32(0x82C09CD0, 5);
    frame_drawn();
    panel(0, 0);
    EXPECT_EQ(wide(kLowerText2), u"panel");
    EXPECT_EQ(u32(0x82C09CD0), 5u);
    EXPECT_TRUE(frame_drawn());
  }
  // An active, open box is only rewritten, not opened again.
  put_u32(kBoxKind, 2);
  put_u32(0x83984154, 1);
  put_f32(0x8398414C, 1.0f);
  put_f32(0x823E9434, 0.0f);
  put_u8(0x833B9361, 4);
  put_u32(0x833B8E08 + 20 * 4, 2);
  put_u32(0x833B90B0 + 20 * 4 + 0, 0);
  panel(0, 0);
  EXPECT_EQ(u32(0x833B8E08 + 20 * 4), 2u);
  EXPECT_EQ(wide(kLowerText2), u"two");
  EXPECT_EQ(u32(kBoxKind), 0u);
  EXPECT_EQ(u32(0x82C09CD4), 0xFFFFFFFFu);
  // A closed box window is opened again.
  put_u32(0x833B8E08 + 20 * 4, 5);
  panel(0, 0);
  EXPECT_EQ(u32(0x833B8E08 + 20 * 4), 1u);
  EXPECT_EQ(u16(0x833B8E08 + 20 * 4 + 14), 10u);
}

}  // namespace
}  // namespace velra::test
