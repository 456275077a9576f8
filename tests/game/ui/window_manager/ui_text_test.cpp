// Localized text look-ups, the dialogue-line look-up and the game language.
#include "game_test.h"
#include "platform/misc/console.h"
#include "ui/window_manager/ui_text.h"

namespace velra::test {
namespace {

namespace ut = velra::game::ui_text;

// Checks how a message id or a dialogue record and line, together with a language, lead to one
// word of a text table, and how the console's language number becomes a column index. The tables
// are filled with words that encode their own position, so each result names the cell that was
// read. The language comes from the caller or, when that is 0xFF, from the save data, which
// save_language() sets up or removes.
class UiTextLookupTest : public GameTest {
 protected:
  static constexpr uint32_t kSave = 0x83E00000;
  // Every text column of message ids 0 to 3 and of dialogue rows 0 to 29
  // holds a word naming its place.
  void SetUp() override {
    GameTest::SetUp();
    for (uint32_t id = 0; id < 4; ++id)
      for (uint32_t l = 0; l < 9; ++l) put_u32(ut::kTextTable + 36 * id + 4 * l, 0x100 * id + l);
    for (uint32_t row = 0; row < 30; ++row)
      for (uint32_t l = 0; l < 9; ++l)
        put_u32(ut::kDialogueTable + 36 * row + 4 * l, 0x10000 + 0x100 * row + l);
  }
  void save_language(int language) {
    // A negative language stands for no save data at all: the pointer is cleared.
    if (language < 0) return put_u32(ut::kSaveDataPointer, 0);
    put_u32(ut::kSaveDataPointer, kSave);
    put_u8(kSave + 4, static_cast<uint8_t>(language));
  }
  uint32_t text(int32_t id, uint8_t language) {
    // Ids are signed, so -1 has to fill the whole 64-bit register.
    ctx.r3 = guest::sign_extend(id);
    ctx.r4 = language;
    sub_824C4818(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  uint32_t message(int32_t id) {
    ctx.r3 = guest::sign_extend(id);
    sub_824C8828(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
};

TEST_F(UiTextLookupTest, MessageIdAndLanguagePickTheColumn) {
  struct Case {
    int save;  // -1 = no save data
    int32_t id;
    uint8_t language;
    uint32_t expected;
  };
  // 0x203 is message 2 in column 3. An explicit language works without save data, while 0xFF
  // without save data falls back to column 0.
  const Case cases[] = {
      {-1, -1, 3, ut::kEmptyText}, {4, -1, 0xFF, ut::kEmptyText}, {-1, 2, 3, 0x203},
      {5, 1, 0xFF, 0x105},         {-1, 3, 0xFF, 0x300},          {-1, 2, 9, 0x200},
      {12, 1, 0xFF, 0x100},  // a language outside the columns reads column 0
  };
  for (const Case& c : cases) {
    save_language(c.save);
    EXPECT_EQ(text(c.id, c.language), c.expected) << c.id << " " << int{c.language};
  }
}

TEST_F(UiTextLookupTest, MessageTextReadsThePlayersLanguage) {
  save_language(-1);
  EXPECT_EQ(message(2), 0x200u);
  EXPECT_EQ(message(-1), ut::kEmptyText);
  save_language(6);
  EXPECT_EQ(message(3), 0x306u);
  // Here 0xFF is the stored language itself; it is outside the nine columns, so column 0 is read.
  save_language(0xFF);
  EXPECT_EQ(message(3), 0x300u);
}

TEST_F(UiTextLookupTest, DialogueLineReadsTenRowsPerRecord) {
  save_language(7);
  ctx.r3 = 2, ctx.r4 = 4, ctx.r5 = 1;
  sub_824C4870(ctx, base);
  EXPECT_EQ(ctx.r3, 0x10000u + 0x100 * 24 + 1);
  // Row 18, with 0xFF handing the choice to the saved language 7.
  ctx.r3 = 1, ctx.r4 = 8, ctx.r5 = 0xFF;
  sub_824C4870(ctx, base);
  EXPECT_EQ(ctx.r3, 0x10000u + 0x100 * 18 + 7);
}

TEST_F(UiTextLookupTest, ConsoleLanguageMapsToTheGameLanguage) {
  // Console languages 1 and 2 trade places, 3 and 9 map to one less, and numbers outside 1 to 9
  // give 1.
  const std::pair<uint32_t, uint32_t> cases[] = {{1, 1}, {2, 0},  {3, 2},         {9, 8},
                                                 {0, 1}, {10, 1}, {0xFFFFFFFF, 1}};
  for (const auto& [console_id, index] : cases)
    EXPECT_EQ(ut::game_language_of(console_id), index) << console_id;
  sub_824C8898(ctx, base);
  EXPECT_EQ(ctx.r3, ut::game_language_of(platform::console::kLanguage));
}

}  // namespace
}  // namespace velra::test
