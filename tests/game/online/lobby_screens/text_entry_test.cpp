// The text-entry field: start, keystroke handling and the keyboard step, its
// actions, its key-binding flag rule, the layout maps and key objects, the
// visible-text test and the chat field's display caret.
#include <string>

#include "online/lobby_screens/text_entry.h"
#include "online/lobby_screens/wide_text.h"
#include "online_screen_fixture.h"

namespace velra::test {
namespace {

namespace on = game::online;

// Runs the guest's text-entry routines on fields, key records and tables laid out by hand in guest
// memory, then checks the text, caret, flags and returned value. Keystroke tests write a record at
// kKey and pass it to sub_82556438, which can run a binding, map the character or insert it at the
// caret. Other tests call the edit actions directly with the field's address. The chat tests use
// the fixed field at kChatField together with the kana session, whose committed text the keyboard
// step moves into a field. Tables and session fields must be filled in before the routine that
// reads them runs.
constexpr uint32_t kField = 0x83E70000;
constexpr uint32_t kHeapText = 0x83E70800;
constexpr uint32_t kText = 0x83E71000;
constexpr uint32_t kKey = 0x83E72000;
constexpr uint32_t kBindings = 0x83E72100;
constexpr uint32_t kAction = 0x82A795C0;  // test routine in the code range

class TextEntryFieldTest : public OnlineScreenFixture {
 protected:
  on::TextEntryField& field(uint32_t at = kField) {
    return guest::at<on::TextEntryField>(base, at);
  }
  // The field's text: inline up to 7 characters, else in a buffer of its own.
  void set_text(std::u16string_view text, uint32_t caret, uint32_t at = kField) {
    // Capacity decides how the word at +4 is read: up to 7 it is the start of the inline
    // characters, above that it is the address of a buffer. text() makes the same choice, so the
    // two must stay in step.
    const bool heap = text.size() > 7;
    const uint32_t data = heap ? kHeapText : at + 4;
    if (heap) put_u32(at + 4, kHeapText);
    // The loop runs one past the last character to write the terminator; the index equal to the
    // size must not be read from the view.
    for (size_t i = 0; i <= text.size(); ++i)
      put_u16(data + 2 * static_cast<uint32_t>(i), i < text.size() ? text[i] : 0);
    field(at).text.length = static_cast<uint32_t>(text.size());
    // The stated capacity limits a long text to 15 characters. All long texts share kHeapText, so
    // two fields cannot hold one at the same time.
    field(at).text.capacity = heap ? 15 : 7;
    field(at).caret = caret;
  }
  std::u16string text(uint32_t at = kField) {
    const uint32_t data = field(at).text.capacity > 7 ? u32(at + 4) : at + 4;
    return guest::read_wstring(base, data, 64);
  }
  // The 8-byte keystroke record at kKey.
  void put_key(uint16_t vkey, uint16_t character, uint16_t flags, uint8_t code = 0) {
    // Three halfwords (key, character, flags) are followed by two bytes; the last byte is the code
    // that the layout map looks up.
    put_u16(kKey, vkey);
    put_u16(kKey + 2, character);
    put_u16(kKey + 4, flags);
    put_u8(kKey + 6, 0);
    put_u8(kKey + 7, code);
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
  // With caret 3, "abcdefghij" loses its 'd'. With caret 2, "ab" has nothing under the caret and
  // stays whole.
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
    // The caret keeps its place because the following characters move down to it.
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
  // The words at +8 and +4 differ so that the check on the mode shows which of them the setter
  // takes: the 3 at +8.
  put_u32(kItem + 8, 3);
  put_u32(kItem + 4, 1);
  EXPECT_EQ(run(sub_82558188, kField, kItem), 0u);
  EXPECT_EQ(field().mode, 3u);

  // Caret and touched start nonzero, so the zeros expected below must come from the clear itself.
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
  // The flags are cut to 0x3B, the ignored bits are removed and the rest must equal the required
  // bits exactly. 0x0031 without 0x0020 leaves 0x0011 and matches; 0x0019 keeps an extra 0x0008
  // and fails; 0x00D1 cut to 0x3B is 0x0011.
  for (const Case& c : cases)
    EXPECT_EQ(on::binding_flags_match(c.flags, 0x0011, 0x0020), c.matches) << c.flags;
}

TEST_F(TextEntryFieldTest, KeyLayoutCharacterFollowsTheSecondFlagOnly) {
  constexpr uint32_t kLayout = 0x83E70400;
  put_bytes(kLayout + 4, {0, 'a', 0, 'A', 0, 'x'});
  // A zero second flag gives the halfword at +4, any other value the one at +6, which is why 2 is
  // tried as well as 1. The 'x' at +8 must not come back.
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
  // Blanks, the ideographic space and control characters do not count, however many there are. One
  // visible character is enough even after a blank, as in " b".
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

  auto& session = guest::at<on::KanaSession>(base, on::kKanaSession);
  // An open, ready session alone is not enough to change the result, so the field's own caret of 5
  // is expected again.
  session.open_mode = 0;
  session.ready = 1;
  EXPECT_EQ(run(sub_825583C0), 5u) << "open for kana, but the console's language is not Japanese";
}

TEST_F(TextEntryFieldTest, TypedCharactersStopAtCaret128) {
  struct Case {
    uint32_t length, caret;
    bool inserted;
  };
  // The caret sets the limit: at 127 a character still goes in and moves the caret to 128, while
  // at 128 or 129 the text and caret stay as they were.
  const Case cases[] = {{3, 1, true}, {127, 127, true}, {128, 128, false}, {130, 129, false}};
  for (const Case& c : cases) {
    // These lengths go beyond the 15 characters set_text can describe, so the string is built with
    // the library's own growth.
    on::wide_text_make_empty(base, kField);
    on::wide_text_assign_units(ctx, base, kField, std::u16string(c.length, u'x'));
    field().caret = c.caret;
    put_key(0x41, u'a', 0x0001);
    EXPECT_EQ(run(sub_82556438, kField, kKey), 0u);
    const std::u16string now = on::wide_text_units(base, kField);
    EXPECT_EQ(now.size(), c.length + (c.inserted ? 1 : 0)) << c.caret;
    EXPECT_EQ(field().caret, c.caret + (c.inserted ? 1 : 0));
    if (c.inserted) {
      // The old caret is now the index of the new character: "xxx" with caret 1 becomes "xaxx".
      EXPECT_EQ(now[c.caret], u'a') << "before the character at the caret";
    }
    EXPECT_EQ(field().touched, 1);
  }
}

TEST_F(TextEntryFieldTest, BindingsRunOnKeyDownOnlyAndTheCharacterMapTooOnlyThen) {
  // One binding: key 0x0D with key down, shift ignored, argument 7.
  put_u32(on::kKeyBindingsFirst, kBindings);
  put_u32(on::kKeyBindingsCount, 1);
  // A binding record holds the action's address, the key at +4, the required flags at +6, the
  // ignored flags at +8 and the argument at +12.
  put_u32(kBindings, kAction);
  put_u16(kBindings + 4, 0x0D);
  put_u16(kBindings + 6, 0x0001);
  put_u16(kBindings + 8, 0x0008);
  put_u32(kBindings + 12, 7);
  std::vector<uint64_t> actions;
  // The action gets the binding's argument in r4. Its result of 5 differs from the handler's usual
  // 0, so the check below can tell that it was passed through.
  fake(kAction, [&](PPCContext& c, uint8_t*) {
    actions.push_back(c.r4);
    c.r3 = 5;
  });
  // Character map {'q' -> 'Q'}.
  constexpr uint32_t kMap = 0x83E72200;
  // The map is an address and a count of pairs, each a source and a replacement character. 'q' is
  // in the second pair, so the lookup has to get past the first.
  put_u32(0x82E286D0, kMap);
  put_u32(0x82E286D4, 2);
  put_u16(kMap, u'e');
  put_u16(kMap + 2, u'E');
  put_u16(kMap + 4, u'q');
  put_u16(kMap + 6, u'Q');

  set_text(u"", 0);
  // 0x0049 cut to 0x3B is 0x0009; dropping the ignored 0x0008 leaves 0x0001, the required flags,
  // so the binding runs. The cut value is also written back to the record.
  put_key(0x0D, u'\r', 0x0009 | 0x0040);
  EXPECT_EQ(run(sub_82556438, kField, kKey), 5u) << "the action's result";
  EXPECT_EQ(actions, std::vector<uint64_t>{7});
  EXPECT_EQ(u16(kKey + 4), 0x0009) << "flags kept to 0x3B";
  EXPECT_EQ(text(), u"") << "nothing else happens";

  put_key(0x0D, u'\r', 0x0002);
  EXPECT_EQ(run(sub_82556438, kField, kKey), 0u);
  EXPECT_EQ(actions.size(), 1u) << "a key-up runs no binding";
  EXPECT_EQ(text(), u"\r") << "but its character is typed";

  // The same key is sent down and then up: the first event types the mapped 'Q', the second the
  // unmapped 'q'.
  put_key(0x51, u'q', 0x0001);
  run(sub_82556438, kField, kKey);
  put_key(0x51, u'q', 0x0002);
  run(sub_82556438, kField, kKey);
  EXPECT_EQ(text(), u"\rQq") << "the map is searched for key-down events only";
}

TEST_F(TextEntryFieldTest, AltKeysTakeTheirCharacterFromTheLayoutMap) {
  // Ranges [4, 6) and [10, 12); key objects through their class tables.
  constexpr uint32_t kRanges = 0x83E72300, kObjects = 0x83E72400, kKeyA = 0x83E72500;
  constexpr uint32_t kClass = 0x83E72600;
  // Each range is three words: the address of its object slots, its first code and the code after
  // its last. Code 11 lies in [10, 12) at index 1, so its slot is kObjects + 8 + 4, which holds
  // kKeyA. Codes 10 and 5 fall on slots left empty, and 6 and 3 lie outside both ranges.
  put_u32(0x82E286C8, kRanges);
  put_u32(0x82E286CC, 2);
  put_u32(kRanges, kObjects);
  put_u32(kRanges + 4, 4);
  put_u32(kRanges + 8, 6);
  put_u32(kRanges + 12, kObjects + 8);
  put_u32(kRanges + 16, 10);
  put_u32(kRanges + 20, 12);
  put_u32(kObjects + 12, kKeyA);  // code 11
  put_u32(kKeyA, kClass);
  // The key object's first word leads to its class table, and the routine in the entry at +4
  // supplies the character. A wrong address here would send the call elsewhere.
  put_u32(kClass + 4, 0x825561E8);  // +6 with r5, else +4
  put_u16(kKeyA + 4, u'k');
  for (const auto& [code, want] :
       std::vector<std::pair<uint32_t, uint32_t>>{{11, kKeyA}, {10, 0}, {5, 0}, {6, 0}, {3, 0}}) {
    EXPECT_EQ(run(sub_82556110, 0x82E286C8, code), want) << code;
  }
  set_text(u"", 0);
  // The record carries 'x' but the layout supplies 'k', which shows that the record's own
  // character is passed over while Alt is held. Code 12 is just past the second range, and 'x' is
  // not typed in its place.
  put_key(0x4B, u'x', 0x0021, 11);
  run(sub_82556438, kField, kKey);
  put_key(0x4B, u'x', 0x0021, 12);
  run(sub_82556438, kField, kKey);
  EXPECT_EQ(text(), u"k") << "a code without a key object types nothing";
}

TEST_F(TextEntryFieldTest, KeyObjectMethodsPickTheirHalfword) {
  constexpr uint32_t kObject = 0x83E72700;
  // The halfwords at +4, +6, +8, +10 and +12 are 'a' to 'e', so the character returned tells which
  // offset was read.
  put_bytes(kObject + 4, {0, 'a', 0, 'b', 0, 'c', 0, 'd', 0, 'e'});
  // These four words are the offsets sub_82556238 chooses from, at index (r4 set) + 2 * (r5 set).
  // With only r5 set the index is 2, the offset 12 and the character 'e'. With r4 = 5 and r5 = 7
  // it is 3, not 19, giving offset 6 and 'b'.
  put_u32(0x821E3964, 8);
  put_u32(0x821E3968, 4);
  put_u32(0x821E396C, 12);
  put_u32(0x821E3970, 6);
  struct Case {
    void (*routine)(PPCContext&, uint8_t*);
    uint32_t r4, r5;
    char16_t want;
  };
  const Case cases[] = {
      {sub_825561B0, 1, 1, u'a'}, {sub_825561DC, 1, 0, u'a'},     {sub_82556208, 1, 1, u'c'},
      {sub_82556208, 0, 1, u'b'}, {sub_82556208, 0x100, 0, u'a'}, {sub_82556238, 0, 0, u'c'},
      {sub_82556238, 1, 0, u'a'}, {sub_82556238, 0, 1, u'e'},     {sub_82556238, 1, 1, u'b'},
      {sub_82556238, 5, 7, u'b'},  // any set flag counts once
  };
  for (const Case& c : cases) {
    ctx.r3 = kObject;
    ctx.r4 = c.r4;
    ctx.r5 = c.r5;
    c.routine(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), static_cast<uint32_t>(c.want)) << c.r4 << " " << c.r5;
  }
}

TEST_F(TextEntryFieldTest, CaretActionsConfirmAndTheModeStep) {
  struct Move {
    uint32_t caret, argument, want;
  };
  // Argument 3 goes to the start, 4 to the end, 5 one right and 6 one left, stopping at 4 and 0 in
  // this text of four. Argument 7 leaves the caret alone.
  const Move moves[] = {{2, 3, 0}, {1, 4, 4}, {3, 5, 4}, {4, 5, 4},
                        {1, 6, 0}, {0, 6, 0}, {2, 7, 2}};
  for (const Move& m : moves) {
    set_text(u"abcd", m.caret);
    EXPECT_EQ(run(sub_82556A20, kField, m.argument), 0u);
    EXPECT_EQ(field().caret, m.want) << m.caret << " " << m.argument;
  }
  set_text(u"abcd", 2);
  // This action removes the character before the caret and steps back with it: 'b' goes and the
  // caret moves from 2 to 1.
  EXPECT_EQ(run(sub_82556AE0, kField), 0u);
  EXPECT_EQ(text(), u"acd");
  EXPECT_EQ(field().caret, 1u);
  set_text(u"abcd", 0);
  run(sub_82556AE0, kField);
  EXPECT_EQ(text(), u"abcd") << "nothing left of the start";

  set_text(u"a", 1);
  EXPECT_EQ(run(sub_82556B58, kField), 1u);
  EXPECT_EQ(text(), u"a");
  set_text(u"", 0);
  // The caret is put past the end of the empty text so that the refused confirm has something to
  // reset.
  field().caret = 3;
  field().touched = 1;
  EXPECT_EQ(run(sub_82556B58, kField), 0u) << "an empty text is not confirmed";
  EXPECT_EQ(field().caret, 0u) << "but cleared";
  EXPECT_EQ(field().touched, 0);

  // The mode counts up and wraps after 3, so two steps from 2 end at 0.
  field().mode = 2;
  run(sub_82556BA0, kField);
  EXPECT_EQ(field().mode, 3u);
  run(sub_82556BA0, kField);
  EXPECT_EQ(field().mode, 0u);
}

TEST_F(TextEntryFieldTest, StartStepAndQueries) {
  // Starting with a text replaces the old one, puts the caret at its end and sets touched; a zero
  // address instead starts the field empty with touched cleared. Either way nothing of "zz" may
  // remain.
  put_wide(kText, u"hello");
  set_text(u"zz", 0);
  field().key_read = 1;
  run(sub_82556260, kField, kText);
  EXPECT_EQ(text(), u"hello");
  EXPECT_EQ(field().caret, 5u);
  EXPECT_EQ(field().touched, 1);
  EXPECT_EQ(field().key_read, 0);
  run(sub_82556260, kField, 0);
  EXPECT_EQ(text(), u"");
  EXPECT_EQ(field().touched, 0);

  // The step: no keyboard; text the kana method committed goes in at the
  // caret.
  auto& session = guest::at<on::KanaSession>(base, on::kKanaSession);
  // The committed text is a wide string inside the session, at +12. It is made empty first so that
  // the assignment starts from a valid string.
  on::wide_text_make_empty(base, on::kKanaSession + 12);
  on::wide_text_assign_units(ctx, base, on::kKanaSession + 12, u"XY");
  // The step acts on this flag and clears it. Two characters go in at caret 1, leaving it at 3,
  // and the second run finds the flag down and inserts nothing.
  session.committed_available = 1;
  set_text(u"abc", 1);
  field().key_read = 1;
  EXPECT_EQ(run(sub_82556320, kField, 0), 0u);
  EXPECT_EQ(field().key_read, 0) << "no keyboard connected";
  EXPECT_EQ(text(), u"aXYbc");
  EXPECT_EQ(field().caret, 3u);
  EXPECT_EQ(session.committed_available, 0);
  EXPECT_EQ(run(sub_82556320, kField, 0), 0u);
  EXPECT_EQ(text(), u"aXYbc") << "taken once";

  set_text(u"abc", 1, on::kChatField);
  // The caret is at 1, so the 3 expected here is the length.
  EXPECT_EQ(run(sub_825585A8), 3u);
  // Argument 0 returns the address of the field's own characters, inline for this short text, and
  // argument 1 that of the display text. For an empty field both give 0 rather than the address of
  // an empty string.
  EXPECT_EQ(run(sub_82558308, 0), on::kChatField + 4);
  EXPECT_EQ(guest::read_wstring(base, run(sub_82558308, 1)), u"abc") << "the display text";
  set_text(u"", 0, on::kChatField);
  EXPECT_EQ(run(sub_82558308, 0), 0u) << "empty";
  EXPECT_EQ(run(sub_82558308, 1), 0u);
}

TEST_F(TextEntryFieldTest, DisplayTextShowsNoSegmentsWhenTheirReadIsRefused) {
  // Composing in a conversion state, but the input method refuses the read
  // of the segments: old bytes on the stack where they would have landed
  // must not show up in the display text.
  auto& session = guest::at<on::KanaSession>(base, on::kKanaSession);
  session.ready = 1;
  for (uint32_t state : {1u, 2u}) {
    SCOPED_TRACE(state);
    session.state = state;
    set_text(u"abc", 1, on::kChatField);
    const uint32_t sp = guest::r32(ctx.r1);
    // The guest stack grows downwards, so the called routine's frame falls in the 2048 bytes
    // filled here. A segment buffer used without a successful read would show as 'Q' in the
    // result. The fill is repeated for each state, since the previous call has written over part
    // of it.
    for (uint32_t a = sp - 2048; a < sp; a += 2) put_u16(a, u'Q');
    EXPECT_EQ(guest::read_wstring(base, run(sub_82558308, 1)), u"abc");
  }
}

}  // namespace
}  // namespace velra::test
