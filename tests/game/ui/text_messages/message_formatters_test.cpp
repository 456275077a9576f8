// The localized text formatters: each passes its characters (low 16 bits)
// and localized texts in format order, into the caller's buffer or the shared
// one; the fixed button-help lines by selector.
#include <string>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kShared = 0x833DE328;
// The three areas from here on are 0x400 bytes apart, so an output of up to 511 characters and its
// terminator stays clear of the label texts.
constexpr uint32_t kBuffer = 0x83E53000;
constexpr uint32_t kTexts = 0x83E53400;
constexpr uint32_t kSave = 0x83E53800;

class MessageFormattersTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_wide(0x822009A4, u"1:%d %s");  // 16 bytes: the next format follows
    put_wide(0x8220097C, u"2[%d %s %d %s]");
    put_wide(0x822009B4, u"3[%d %d %s]");
    put_wide(0x822009FC, u"4[%d %s %d %d %s]");
    put_wide(0x82200A28, u"5[%d %s %d %s %d %s]");
    put_wide(0x82200A68, u"6[%d %s]");
    put_wide(0x82200A7C, u"7[%d %s %d %s]");
    // The text expected wherever a text id is -1.
    put_wide(0x822A761C, u"-");
    // Texts 10 and 11 in columns 0 and 2; the prompt texts in column 0.
    label(10, 0, u"a");
    label(11, 0, u"b");
    label(10, 2, u"A");
    label(11, 2, u"B");
    // Each text ends in the last digit of its id: 751 reads "t1", 228 reads "t8".
    for (int32_t id : {751, 752, 228, 229})
      label(id, 0, std::u16string(u"t") + char16_t('0' + id % 10));
  }
  // Takes 2n + 2 bytes for n characters and checks no bounds, so neighbouring texts must leave
  // that room.
  void put_wide(uint32_t at, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) put_u16(at + 2 * static_cast<uint32_t>(i), text[i]);
    put_u16(at + 2 * static_cast<uint32_t>(text.size()), 0);
  }
  // Each id has 36 bytes of text pointers, 4 per column: id 10 in column 2 is at offset 360 + 8 =
  // 368. The text itself gets a fresh 0x20-byte slot, so it may have at most 15 characters.
  void label(int32_t id, uint32_t column, std::u16string_view text) {
    const uint32_t at = kTexts + 0x20 * next_++;
    put_wide(at, text);
    put_u32(0x82E55B08 + 36 * static_cast<uint32_t>(id) + 4 * column, at);
  }
  // Arguments go to r4 through r9, so at most six fit. A zero dest selects the shared buffer, and
  // r3 must return the address of the buffer used.
  std::u16string run(void (*fn)(PPCContext&, uint8_t*), uint32_t dest, std::vector<uint64_t> args) {
    ctx.r3 = dest;
    uint64_t* regs[] = {&ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7, &ctx.r8, &ctx.r9};
    for (size_t i = 0; i < args.size(); ++i) *regs[i] = args[i];
    fn(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), dest == 0 ? kShared : dest);
    return guest::read_wstring(base, dest == 0 ? kShared : dest);
  }
  uint32_t next_ = 0;
};

TEST_F(MessageFormattersTest, EachFormatterPassesItsValuesInOrder) {
  const uint64_t minus_one = guest::sign_extend(-1);
  struct Case {
    const char* name;
    void (*fn)(PPCContext&, uint8_t*);
    // In the first case 0x10041 must print as 65: only its low half, 0x0041, counts.
    std::vector<uint64_t> args;
    std::u16string expected;
  } cases[] = {
      {"char, text", sub_824D7828, {0x10041, 10}, u"1:65 a"},
      {"two pairs", sub_824D78C8, {65, 10, 66, 11}, u"2[65 a 66 b]"},
      {"two chars, text", sub_824D79B0, {88, 89, 11}, u"3[88 89 b]"},
      {"pair, two chars, text", sub_824D7A58, {65, 10, 75, 87, minus_one}, u"4[65 a 75 87 -]"},
      {"three pairs", sub_824D7B48, {65, 10, 66, 11, 88, minus_one}, u"5[65 a 66 b 88 -]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run(c.fn, kBuffer, c.args), c.expected);
    EXPECT_EQ(run(c.fn, 0, c.args), c.expected);
  }
  // The language column comes from the save data.
  put_u32(0x82E95C64, kSave);
  // Column 2 now supplies the texts, so ids 10 and 11 read "A" and "B" instead of "a" and "b".
  put_u8(kSave + 4, 2);
  EXPECT_EQ(run(sub_824D78C8, kBuffer, {65, 10, 66, 11}), u"2[65 A 66 B]");
}

TEST_F(MessageFormattersTest, HelpLinesBySelectorAndNothingPastThem) {
  const std::u16string expected[] = {u"1:65 t1",  u"1:66 t2",  u"2[65 t1 66 t2]",
                                     u"6[88 t8]", u"6[89 t9]", u"7[88 t8 89 t9]"};
  for (uint32_t selector = 0; selector < 6; ++selector) {
    EXPECT_EQ(run(sub_824D75C8, kBuffer, {selector}), expected[selector]) << selector;
  }
  // 0xFFFFFFFF would pass a signed "less than 6" check as -1; it must count as past the end too.
  for (uint64_t selector : {uint64_t{6}, uint64_t{0xFFFFFFFF}}) {
    // Rewritten for each selector, so a stray write shows up; r3 must still return the buffer.
    put_wide(kBuffer, u"keep");
    EXPECT_EQ(run(sub_824D75C8, kBuffer, {selector}), u"keep");
  }
}

}  // namespace
}  // namespace velra::test
