// The printf family: values from registers, the guest stack and argument
// lists; narrow and wide texts; the bounds of each entry point.
#include "format_test.h"

namespace {

using velra::test::CrtFormatTest;

TEST_F(CrtFormatTest, NarrowConversionsFromAnArgumentList) {
  put_string(kTexts, "guest");
  put_wide(kTexts + 0x20, u"wide");
  struct Case {
    const char* format;
    std::vector<uint64_t> values;
    const char* text;
  };
  const Case cases[] = {
      {"%d|%i|%u", {0xFFFFFFFFull, 42, 0xFFFFFFFFull}, "-1|42|4294967295"},
      {"%5d|%-5d|%05d|%+d|% d", {42, 42, 42, 42, 42}, "   42|42   |00042|+42| 42"},
      {"%x|%X|%#x|%08X|%o", {255, 255, 255, 0xBEEF, 8}, "ff|FF|0xff|0000BEEF|10"},
      {"%d", {0x1234567800000007ull}, "7"},  // a 32-bit value is the low word
      {"%I64d|%lld", {0xFFFFFFFFFFFFFFFEull, 1ull << 40}, "-2|1099511627776"},
      {"%hd|%hhu", {0x18000, 0x1FF}, "-32768|255"},
      {"%s|%.3s|%8s|%-6s|", {kTexts, kTexts, kTexts, kTexts}, "guest|gue|   guest|guest |"},
      {"%ls|%S", {kTexts + 0x20, kTexts + 0x20}, "wide|wide"},
      {"%s", {0}, "(null)"},
      {"%c%c", {'o', 'k'}, "ok"},
      {"%f|%.2f|%8.3f|%e|%g",
       {bits(3.5), bits(2.345), bits(-1.5), bits(1234.5), bits(0.0001)},
       "3.500000|2.35|  -1.500|1.234500e+03|0.0001"},
      {"%*d|%-*d|%.*f", {4, 7, 3, 7, 1, bits(2.25)}, "   7|7  |2.2"},
      {"%p|100%%", {0x8204DF20}, "8204DF20|100%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    put_string(kFormat, c.format);
    uint32_t at = kList;
    for (uint64_t v : c.values) put_u64(at, v), at += 8;
    ctx.r3 = kOut, ctx.r4 = kFormat, ctx.r5 = kList;
    sub_82784838(ctx, base);
    EXPECT_EQ(narrow(kOut), c.text);
    EXPECT_EQ(result(), static_cast<int64_t>(std::string(c.text).size()));
  }
}

TEST_F(CrtFormatTest, RefusedFormatsAnswerMinusOne) {
  put_wide(kTexts, u"\u3042");
  for (const char* format : {"%n", "%y", "%ls"}) {
    SCOPED_TRACE(format);
    put_string(kFormat, format);
    put_list({kTexts});
    ctx.r3 = kOut, ctx.r4 = kFormat, ctx.r5 = kList;
    sub_82784838(ctx, base);
    EXPECT_EQ(result(), -1);
  }
  ctx.r3 = 0, ctx.r4 = kFormat, ctx.r5 = kList;
  sub_82784838(ctx, base);
  EXPECT_EQ(result(), -1);
  ctx.r3 = kOut, ctx.r4 = 0, ctx.r5 = kList;
  sub_82784838(ctx, base);
  EXPECT_EQ(result(), -1);
}

TEST_F(CrtFormatTest, WideFormatReadsRegistersThenTheCallerStack) {
  // swprintf(out, format, 8 values): r5..r10 hold six, slots 8 and 9 lie at
  // caller r1 + 0x10 + 8n.
  put_wide(kFormat, u"%d %d %d %d %d %d %d %s");
  put_wide(kTexts, u"\u3042\u3044");
  ctx.r3 = kOut, ctx.r4 = kFormat;
  ctx.r5 = 1, ctx.r6 = 2, ctx.r7 = 3, ctx.r8 = 4, ctx.r9 = 5, ctx.r10 = 6;
  const uint32_t sp = static_cast<uint32_t>(ctx.r1);
  put_u64(sp + 0x10 + 8 * 8, 7);
  put_u64(sp + 0x10 + 8 * 9, kTexts);
  sub_82781950(ctx, base);
  EXPECT_EQ(wide(kOut), u"1 2 3 4 5 6 7 \u3042\u3044");
  EXPECT_EQ(result(), 16);

  // A float value travels in its slot as the double's bits; %hs is narrow.
  put_string(kTexts + 0x40, "narrow");
  put_wide(kFormat, u"%.1f %hs %c");
  ctx.r3 = kOut, ctx.r4 = kFormat, ctx.r5 = bits(0.25), ctx.r6 = kTexts + 0x40, ctx.r7 = 0x3042;
  sub_82781950(ctx, base);
  EXPECT_EQ(wide(kOut), u"0.2 narrow \u3042");
}

TEST_F(CrtFormatTest, UnboundedWideFormatFromAnArgumentList) {
  // vswprintf(out, format, list): wide format and %s texts; a missing buffer
  // or format answers -1.
  put_wide(kFormat, u"%d|%s|%04X");
  put_wide(kTexts, u"\u3042b");
  put_list({0xFFFFFFF9ull, kTexts, 0xBEEF});
  ctx.r3 = kOut, ctx.r4 = kFormat, ctx.r5 = kList;
  sub_829EC838(ctx, base);
  EXPECT_EQ(wide(kOut), u"-7|\u3042b|BEEF");
  EXPECT_EQ(result(), 10);
  ctx.r3 = 0, ctx.r4 = kFormat, ctx.r5 = kList;
  sub_829EC838(ctx, base);
  EXPECT_EQ(result(), -1);
}

TEST_F(CrtFormatTest, BoundedEntryPoints) {
  // vsprintf_s: too long empties the buffer.
  put_string(kFormat, "%d");
  put_list({12345});
  const std::pair<uint32_t, int64_t> sizes[] = {{6, 5}, {5, -1}};
  for (auto [size, expected] : sizes) {
    put_string(kOut, "zzzz");
    ctx.r3 = kOut, ctx.r4 = size, ctx.r5 = kFormat, ctx.r6 = kList;
    sub_829EBFF0(ctx, base);
    EXPECT_EQ(result(), expected);
    EXPECT_EQ(narrow(kOut), expected < 0 ? "" : "12345");
  }

  // swprintf_s: the values start at r6.
  put_wide(kFormat, u"[%d]");
  for (auto [capacity, expected] : {std::pair<uint32_t, int64_t>{5, 4}, {4, -1}}) {
    put_wide(kOut, u"zz");
    ctx.r3 = kOut, ctx.r4 = capacity, ctx.r5 = kFormat, ctx.r6 = 77;
    sub_829EE9B8(ctx, base);
    EXPECT_EQ(result(), expected);
    EXPECT_EQ(wide(kOut), expected < 0 ? u"" : u"[77]");
  }

  // _vsnwprintf with a limit: cut without a terminator, -1.
  put_wide(kFormat, u"%d");
  put_list({123456});
  put_wide(kOut, u"zzzzzzzz");
  ctx.r3 = kOut, ctx.r4 = 4, ctx.r5 = kFormat, ctx.r6 = kList;
  sub_829EE5A0(ctx, base);
  EXPECT_EQ(result(), -1);
  EXPECT_EQ(wide(kOut), u"1234zzzz");
  ctx.r3 = kOut, ctx.r4 = 32, ctx.r5 = kFormat, ctx.r6 = kList;
  sub_829EE5A0(ctx, base);
  EXPECT_EQ(result(), 6);
  EXPECT_EQ(wide(kOut), u"123456");

  // The formatter through a buffer word: exactly the count, no terminator.
  put_string(kFormat, "%d");
  put_list({7});
  put_u32(kScratch + 0x300, kOut);
  put_string(kOut, "zz");
  ctx.r3 = kScratch + 0x300, ctx.r4 = 1, ctx.r5 = kFormat, ctx.r6 = kList;
  sub_829EC940(ctx, base);
  EXPECT_EQ(result(), 1);
  EXPECT_EQ(narrow(kOut), "7z");

  // _vsnprintf_s with a 13-byte buffer and a count.
  put_string(kFormat, "%s");
  put_string(kTexts, "20240131235959");
  put_list({kTexts});
  ctx.r3 = kOut, ctx.r4 = 13, ctx.r5 = 12, ctx.r6 = kFormat, ctx.r7 = kList;
  sub_829EC170(ctx, base);
  EXPECT_EQ(result(), -1);
  EXPECT_EQ(narrow(kOut), "202401312359");
  ctx.r3 = kOut, ctx.r4 = 13, ctx.r5 = 20, ctx.r6 = kFormat, ctx.r7 = kList;
  sub_829EC170(ctx, base);
  EXPECT_EQ(result(), -1);
  EXPECT_EQ(narrow(kOut), "");
  put_string(kTexts, "2024");
  ctx.r3 = kOut, ctx.r4 = 13, ctx.r5 = 12, ctx.r6 = kFormat, ctx.r7 = kList;
  sub_829EC170(ctx, base);
  EXPECT_EQ(result(), 4);
  EXPECT_EQ(narrow(kOut), "2024");
}

// A width or precision above 100,000 units (also through *) refuses the
// format before any field is built: -1, the terminator alone, nothing past it.
TEST_F(CrtFormatTest, WidthsAndPrecisionsAbove100000AreRefused) {
  put_string(kTexts, "ab");
  constexpr uint32_t kGuard = 16;
  struct Case {
    const char* format;
    std::vector<uint64_t> values;
  };
  const Case refused[] = {
      {"%2147483000d", {7}},
      {"ok%.2147483000d", {7}},
      {"%*d", {2147483000, 7}},
      {"%-*d", {0x80000000, 7}},  // INT32_MIN: left-aligned, the largest width
      {"%.*f", {2147483000, bits(0.5)}},
      {"%100001s", {kTexts}},
      {"%.100001e", {bits(1.0)}},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.format);
    guest::fill_guest(base, kOut, 0xAA, kGuard);
    EXPECT_EQ(vsprintf(c.format, c.values), "");
    EXPECT_EQ(result(), -1);
    for (uint32_t k = 1; k < kGuard; ++k) ASSERT_EQ(u8(kOut + k), 0xAAu) << "byte " << k;

    // vsprintf_s: the same; _vsnwprintf (counted): not even a terminator.
    guest::fill_guest(base, kOut, 0xAA, kGuard);
    ctx.r3 = kOut, ctx.r4 = kGuard, ctx.r5 = kFormat, ctx.r6 = kList;
    sub_829EBFF0(ctx, base);
    EXPECT_EQ(result(), -1);
    EXPECT_EQ(u8(kOut), 0u);
    EXPECT_EQ(u8(kOut + 1), 0xAAu);
    guest::fill_guest(base, kOut, 0xAA, kGuard);
    vsnwprintf(c.format, c.values);
    EXPECT_EQ(result(), -1);
    EXPECT_EQ(u16(kOut), 0xAAAAu);
  }

  // 100,000 itself is a field like any other.
  const std::string spaces(99'999, ' ');
  const auto formats_to = [&](const char* format, std::initializer_list<uint64_t> values,
                              const std::string& text) {
    vsprintf(format, values);
    EXPECT_EQ(result(), static_cast<int64_t>(text.size())) << format;
    EXPECT_TRUE(guest::read_cstring(base, kOut, 200'000) == text) << format;
  };
  formats_to("%100000d", {7}, spaces + "7");
  formats_to("%-*d|", {100'000, 7}, "7" + spaces + "|");
  formats_to("%.100000f", {bits(0.5)}, "0.5" + std::string(99'999, '0'));
  formats_to("%.*s", {100'000, kTexts}, "ab");
}

}  // namespace
