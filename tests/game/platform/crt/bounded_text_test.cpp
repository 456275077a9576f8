// Bounded wide formatting and appending into fixed buffers: a text that fits
// is written whole; a longer one is cut at the buffer, terminated, never
// between the halves of a pair; the unit past the buffer stays.
#include "format_test.h"
#include "platform/crt/bounded_text.h"

namespace {

using velra::test::CrtFormatTest;

constexpr uint16_t kGuard = 0x5A5A;

TEST_F(CrtFormatTest, BoundedFormatWritesAtMostItsBuffer) {
  put_wide(kTexts, u"abcdef");
  put_wide(kTexts + 0x40, u"ab\U0001F600");  // a pair at units 2 and 3
  struct Case {
    const char16_t* format;
    uint32_t text, units;
    std::u16string out;
    int64_t answer;
  };
  const Case cases[] = {
      {u"<%s>", kTexts, 9, u"<abcdef>", 8},  // fits with its terminator
      {u"<%s>", kTexts, 8, u"<abcdef", -1},  // one unit short: cut
      {u"<%s>", kTexts, 1, u"", -1},         // room for the terminator only
      {u"%s", kTexts + 0x40, 4, u"ab", -1},  // the pair would be split: both go
      {u"%s", kTexts + 0x40, 5, u"ab\U0001F600", 4},
      {u"%n", kTexts, 8, u"", -1},  // refused: left empty
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    put_wide(kFormat, c.format);
    for (uint32_t i = 0; i < 16; ++i) put_u16(kOut + 2 * i, kGuard);
    ctx.r3 = kOut, ctx.r4 = kFormat, ctx.r5 = c.text;
    velra::crt::format_wide_bounded(ctx, base, c.units);
    EXPECT_EQ(wide(kOut), c.out);
    EXPECT_EQ(result(), c.answer);
    EXPECT_EQ(u16(kOut + 2 * c.units), kGuard) << "the unit past the buffer";
  }
}

TEST_F(CrtFormatTest, BoundedAppendWritesAtMostItsBuffer) {
  put_wide(kTexts, u"wxyz");
  struct Case {
    std::u16string before;
    uint32_t units;
    std::u16string out;
  };
  const Case cases[] = {
      {u"ab", 7, u"abwxyz"},  // fits
      {u"ab", 5, u"abwx"},    // cut
      {u"abcd", 5, u"abcd"},  // full already
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    for (uint32_t i = 0; i < 16; ++i) put_u16(kOut + 2 * i, kGuard);
    put_wide(kOut, c.before);
    ctx.r3 = kOut, ctx.r4 = kTexts;
    velra::crt::append_wide_bounded(ctx, base, c.units);
    EXPECT_EQ(wide(kOut), c.out);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kOut);
    EXPECT_EQ(u16(kOut + 2 * c.units), kGuard);
  }
  // A destination without a terminator in its buffer ends at its last unit.
  for (uint32_t i = 0; i < 16; ++i) put_u16(kOut + 2 * i, u'q');
  ctx.r3 = kOut, ctx.r4 = kTexts;
  velra::crt::append_wide_bounded(ctx, base, 4);
  EXPECT_EQ(wide(kOut), u"qqq");
  EXPECT_EQ(u16(kOut + 8), u'q');
}

}  // namespace
