// The text-entry field's actions, its key-binding flag rule, the key-layout
// accessor, the visible-text test and the chat field's display caret.
#include <string>

#include "online/lobby_screens/text_entry.h"
#include "online_screen_fixture.h"

namespace velra::test {
namespace {

namespace on = game::online;

constexpr uint32_t kField = 0x83E70000;
constexpr uint32_t kHeapText = 0x83E70800;
constexpr uint32_t kText = 0x83E71000;

class TextEntryFieldTest : public OnlineScreenFixture {
 protected:
  on::TextEntryField& field(uint32_t at = kField) {
    return guest::at<on::TextEntryField>(base, at);
  }
  // The field's text: inline up to 7 characters, else in a buffer of its own.
  void set_text(std::u16string_view text, uint32_t caret, uint32_t at = kField) {
    const bool heap = text.size() > 7;
    const uint32_t data = heap ? kHeapText : at + 4;
    if (heap) put_u32(at + 4, kHeapText);
    for (size_t i = 0; i <= text.size(); ++i)
      put_u16(data + 2 * static_cast<uint32_t>(i), i < text.size() ? text[i] : 0);
    field(at).text.length = static_cast<uint32_t>(text.size());
    field(at).text.capacity = heap ? 15 : 7;
    field(at).caret = caret;
  }
  std::u16string text(uint32_t at = kField) {
    const uint32_t data = field(at).text.capacity > 7 ? u32(at + 4) : at + 4;
    return guest::read_wstring(base, data, 64);
  }
  void put_wide(uint32_t at, std::u16string_view text) {
    for (size_t i = 0; i <= text.size(); ++i)
      put_u16(at + 2 * static_cast<uint32_t>(i), i < text.size() ? text[i] : 0);
  }
};

TEST_F(TextEntryFieldTest, DeleteAtCaretRemovesOnlyTheCharacterUnderIt) {
  struct Case {
    std::u16string_view before;
    uint32_t caret;
    std::u16string_view after;
  };
  const Case cases[] = {
      {u"ab", 0, u"b"},   {u"ab", 2, u"ab"},
      {u"abc", 1, u"ac"}, {u"abcdefghij", 3, u"abcefghij"},  // a text in its own buffer
      {u"", 0, u""},
  };
  for (const Case& c : cases) {
    set_text(c.before, c.caret);
    EXPECT_EQ(run(sub_82556B20, kField), 0u);
    EXPECT_EQ(text(), c.after) << c.caret;
    EXPECT_EQ(field().text.length, c.after.size());
    EXPECT_EQ(field().caret, c.caret);
  }
}

TEST_F(TextEntryFieldTest, OptionToggleModeSetterAndClearNeverAccept) {
  field().option = 0;
  EXPECT_EQ(run(sub_82556BC0, kField), 0u);
  EXPECT_EQ(field().option, 1);
  run(sub_82556BC0, kField);
  EXPECT_EQ(field().option, 0);

  constexpr uint32_t kItem = 0x83E70400;
  put_u32(kItem + 8, 3);
  put_u32(kItem + 4, 1);
  EXPECT_EQ(run(sub_82558188, kField, kItem), 0u);
  EXPECT_EQ(field().mode, 3u);

  set_text(u"abc", 2);
  field().touched = 1;
  EXPECT_EQ(run(sub_82556AB8, kField), 0u);
  EXPECT_EQ(text(), u"");
  EXPECT_EQ(field().text.length, 0u);
  EXPECT_EQ(field().caret, 0u);
  EXPECT_EQ(field().touched, 0);
}

TEST_F(TextEntryFieldTest, BindingFlagsMatchAfterTheIgnoredMask) {
  struct Case {
    uint16_t flags;
    bool matches;
  };
  // Required Ctrl + key down, Alt ignored; key up, Shift and Ctrl count.
  const Case cases[] = {
      {0x0011, true},  {0x0031, true},  {0x0019, false},
      {0x0001, false}, {0x0013, false}, {0x00D1, true},  // bits outside 0x3B never count
  };
  for (const Case& c : cases)
    EXPECT_EQ(on::binding_flags_match(c.flags, 0x0011, 0x0020), c.matches) << c.flags;
}

TEST_F(TextEntryFieldTest, KeyLayoutCharacterFollowsTheSecondFlagOnly) {
  constexpr uint32_t kLayout = 0x83E70400;
  put_bytes(kLayout + 4, {0, 'a', 0, 'A', 0, 'x'});
  for (const auto& [first, second, want] : std::vector<std::tuple<uint32_t, uint32_t, char16_t>>{
           {0, 0, u'a'}, {1, 0, u'a'}, {0, 1, u'A'}, {1, 2, u'A'}}) {
    ctx.r3 = kLayout;
    ctx.r4 = first;
    ctx.r5 = second;
    sub_825561E8(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), static_cast<uint32_t>(want)) << first << second;
  }
}

TEST_F(TextEntryFieldTest, VisibleTextNeedsAGraphicOrNonBlankWideCharacter) {
  struct Case {
    std::u16string_view text;
    uint32_t visible;
  };
  const Case cases[] = {
      {u"", 0},   {u" \t\r\n\u3000 ", 0}, {u"\x7F\x1F", 0}, {u"a", 1},
      {u" b", 1}, {u"\u3000\u00E9", 1},   {u"\u3001", 1},   {u"~", 1},
      {u" !", 1},
  };
  for (const Case& c : cases) {
    put_wide(kText, c.text);
    EXPECT_EQ(run(sub_8255A918, kText), c.visible) << c.text.size();
  }
}

TEST_F(TextEntryFieldTest, ChatCaretAddsTheCompositionCaretOnlyWhileKanaIsActive) {
  field(on::kChatField).caret = 5;
  EXPECT_EQ(run(sub_825583C0), 5u) << "kana not active";

  answer(0x82556CB8, 1);
  auto& session = guest::at<on::KanaSession>(base, on::kKanaSession);
  session.ready = 1;
  EXPECT_EQ(run(sub_825583C0), 5u) << "active, but the composition cannot be read";
}

}  // namespace
}  // namespace velra::test
