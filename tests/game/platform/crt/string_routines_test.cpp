// Narrow and wide text routines of the guest C runtime.
#include "crt_test.h"

namespace {

using velra::test::CrtTest;

class CrtStringTest : public CrtTest {
 protected:
  static constexpr uint32_t kDest = kScratch + 0x1000;
  static constexpr uint32_t kSrc = kScratch;
  int64_t result() const { return static_cast<int64_t>(ctx.r3); }
};

TEST_F(CrtStringTest, BoundedNarrowCopies) {
  struct Case {
    uint32_t size, count;
    const char* source;
    uint32_t result;
    const char* text;  // destination afterwards
  };
  const Case cases[] = {
      {8, 3, "abcdef", 0, "abc"},            // count shorter than the text
      {8, 10, "abc", 0, "abc"},              // the text ends first
      {4, 10, "abcdef", 34, ""},             // does not fit: emptied
      {4, 0xFFFFFFFF, "abcdef", 80, "abc"},  // truncation asked for
      {4, 3, "abcdef", 0, "abc"},            // exactly fills the size
      {8, 0, "abc", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source + std::string(" size ") + std::to_string(c.size));
    put_string(kSrc, c.source);
    put_string(kDest, "zzzzzzzz");
    ctx.r3 = kDest;
    ctx.r4 = c.size;
    ctx.r5 = kSrc;
    ctx.r6 = c.count;
    sub_829EC5C8(ctx, base);
    EXPECT_EQ(ctx.r3, c.result);
    EXPECT_EQ(narrow(kDest), c.text);
  }
  // strcpy_s: the whole text or nothing.
  put_string(kSrc, std::string(300, 'x'));
  ctx.r3 = kDest, ctx.r4 = 256, ctx.r5 = kSrc;
  sub_829EEA00(ctx, base);
  EXPECT_EQ(ctx.r3, 34u);
  EXPECT_EQ(narrow(kDest), "");
  put_string(kSrc, "name");
  ctx.r3 = kDest, ctx.r4 = 256, ctx.r5 = kSrc;
  sub_829EEA00(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(narrow(kDest), "name");
  ctx.r3 = 0, ctx.r4 = 256, ctx.r5 = kSrc;
  sub_829EEA00(ctx, base);
  EXPECT_EQ(ctx.r3, 22u);
}

TEST_F(CrtStringTest, SearchCompareAndDecimal) {
  put_string(kSrc, "hello world");
  put_string(kSrc + 0x40, "o w");
  put_string(kSrc + 0x50, "");
  put_string(kSrc + 0x60, "xyz");
  const std::pair<uint32_t, uint32_t> finds[] = {
      {kSrc + 0x40, kSrc + 4}, {kSrc + 0x50, kSrc}, {kSrc + 0x60, 0}};
  for (auto [pattern, expected] : finds) {
    ctx.r3 = kSrc, ctx.r4 = pattern;
    sub_829EC548(ctx, base);
    EXPECT_EQ(ctx.r3, expected);
  }

  put_string(kSrc + 0x80, "abcX");
  put_string(kSrc + 0x90, "abcY");
  put_string(kSrc + 0xA0, "ab");
  ctx.r3 = kSrc + 0x80, ctx.r4 = kSrc + 0x90, ctx.r5 = 3;
  sub_829EC950(ctx, base);
  EXPECT_EQ(result(), 0);
  ctx.r3 = kSrc + 0x80, ctx.r4 = kSrc + 0x90, ctx.r5 = 4;
  sub_829EC950(ctx, base);
  EXPECT_LT(result(), 0);
  ctx.r3 = kSrc + 0xA0, ctx.r4 = kSrc + 0xA0, ctx.r5 = 100;  // stops at the terminator
  sub_829EC950(ctx, base);
  EXPECT_EQ(result(), 0);
  put_u8(kSrc + 0xB0, 0xE9), put_u8(kSrc + 0xB1, 0);  // bytes compare unsigned
  ctx.r3 = kSrc + 0xB0, ctx.r4 = kSrc + 0xA0, ctx.r5 = 1;
  sub_829EC950(ctx, base);
  EXPECT_GT(result(), 0);

  const std::pair<const char*, int64_t> platform[] = {{"abcX", 0}, {"abcY", -1}, {"ab", 1}};
  for (auto [other, expected] : platform) {
    put_string(kSrc + 0xC0, other);
    ctx.r3 = kSrc + 0x80, ctx.r4 = kSrc + 0xC0;
    sub_82782618(ctx, base);
    EXPECT_EQ(result(), expected) << other;
  }

  const std::pair<const char*, int64_t> numbers[] = {
      {"42", 42}, {"  -17xyz", -17},           {"+8", 8},
      {"abc", 0}, {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}};
  for (auto [text, expected] : numbers) {
    put_string(kSrc, text);
    ctx.r3 = kSrc;
    sub_829EBE00(ctx, base);
    EXPECT_EQ(result(), expected) << text;
    ctx.r3 = kSrc;
    sub_829EBE10(ctx, base);
    EXPECT_EQ(result(), expected) << text;
  }
}

TEST_F(CrtStringTest, NarrowUnsignedConversion) {
  struct Case {
    const char* text;
    int radix;
    uint32_t value;
    uint32_t read;  // bytes up to the end pointer
  };
  const Case cases[] = {
      {" \t1388/", 16, 0x1388, 6},
      {"0x20", 16, 0x20, 4},
      {"0xg", 16, 0, 1},  // no hex digit after the prefix: the 0 alone
      {"FFFFFFFF", 16, 0xFFFFFFFF, 8},
      {"100000000", 16, 0xFFFFFFFF, 9},  // past 32 bits
      {"-1", 16, 0xFFFFFFFF, 2},         // negated as unsigned
      {"-10", 10, 0xFFFFFFF6, 3},
      {"017", 0, 15, 3},
      {"/10", 16, 0, 0},
      {"", 16, 0, 0},
      {"12", 37, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    put_string(kSrc, c.text);
    uint32_t end = 0;
    EXPECT_EQ(velra::crt::narrow_to_unsigned(base, kSrc, &end, c.radix), c.value);
    EXPECT_EQ(end, kSrc + c.read);
  }
}

TEST_F(CrtStringTest, NarrowSignedConversionSaturatesAndHonoursItsLimit) {
  struct Case {
    const char* text;
    int radix;
    uint32_t limit;
    int32_t value;
    uint32_t read;  // bytes up to the end pointer
  };
  const Case cases[] = {
      {"  -42x", 10, 100, -42, 5},
      {"+17", 10, 100, 17, 3},
      {"2147483647", 10, 100, 2147483647, 10},
      {"2147483648", 10, 100, 2147483647, 10},  // saturates at the top
      {"-2147483648", 10, 100, INT32_MIN, 11},
      {"-99999999999", 10, 100, INT32_MIN, 12},  // and at the bottom
      {"0x1F", 0, 100, 31, 4},
      {"017", 0, 100, 15, 3},
      {"-", 10, 100, 0, 0},      // a sign alone reads nothing
      {"12345", 10, 3, 123, 3},  // the limit ends the text
      {" 9", 10, 1, 0, 0},       // only the space lies inside
      {"9", 10, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    put_string(kSrc, c.text);
    uint32_t end = 0;
    EXPECT_EQ(velra::crt::narrow_to_integer(base, kSrc, &end, c.radix, c.limit), c.value);
    EXPECT_EQ(end, kSrc + c.read);
  }
}

TEST_F(CrtStringTest, CharacterTests) {
  const std::pair<uint32_t, bool> letters[] = {{'A', true},   {'z', true},    {'5', false},
                                               {0xE9, false}, {0x141, false}, {'_', false}};
  for (auto [c, letter] : letters) {
    ctx.r3 = c;
    sub_829EE668(ctx, base);
    EXPECT_EQ(ctx.r3 != 0, letter) << c;
  }
  const std::pair<uint32_t, uint32_t> lower[] = {
      {'A', 'a'}, {'Z', 'z'}, {'a', 'a'}, {0xC0, 0xC0}, {0xFFFF, 0xFFFF}};
  for (auto [c, expected] : lower) {
    ctx.r3 = c;
    sub_829EEE78(ctx, base);
    EXPECT_EQ(ctx.r3, expected) << c;
  }
}

TEST_F(CrtStringTest, WideCopiesLengthCompareAndAppend) {
  put_wide(kSrc, u"Ab\u3042cd");
  ctx.r3 = kSrc;
  sub_829EBCF0(ctx, base);
  EXPECT_EQ(ctx.r3, 5u);

  struct Case {
    uint32_t routine, capacity, count;
    uint32_t result;
    std::u16string text;
  };
  const Case cases[] = {
      {0x829EBD18, 8, 0, 0, u"Ab\u3042cd"},  // wcscpy_s
      {0x829EBD18, 5, 0, 34, u""},           // no room for the terminator
      {0x829EE210, 8, 2, 0, u"Ab"},          // wcsncpy_s
      {0x829EE210, 3, 0xFFFFFFFF, 80, u"Ab"},
      {0x829EE210, 3, 5, 34, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capacity);
    put_wide(kDest, u"zzzzzzzz");
    ctx.r3 = kDest, ctx.r4 = c.capacity, ctx.r5 = kSrc, ctx.r6 = c.count;
    guest::call_indirect(ctx, base, c.routine);
    EXPECT_EQ(ctx.r3, c.result);
    EXPECT_EQ(wide(kDest), c.text);
  }
  ctx.r3 = 0, ctx.r4 = 8, ctx.r5 = kSrc;
  sub_829EBD18(ctx, base);
  EXPECT_EQ(ctx.r3, 22u);

  // The bounded wide copy: at most r5 characters, zero-filled, no terminator
  // of its own when the source is as long as r5.
  put_wide(kDest, u"zzzzzzzzzz");
  ctx.r3 = kDest, ctx.r4 = kSrc, ctx.r5 = 4;
  sub_82782028(ctx, base);
  EXPECT_EQ(wide(kDest), u"Ab\u3042czzzzzz");
  put_wide(kSrc + 0x40, u"xy");
  ctx.r3 = kDest, ctx.r4 = kSrc + 0x40, ctx.r5 = 4;
  sub_82782028(ctx, base);
  EXPECT_EQ(wide(kDest), u"xy");
  EXPECT_EQ(u16(kDest + 6), 0u);
  EXPECT_EQ(u16(kDest + 8), u'z');

  put_wide(kDest, u"ab");
  put_wide(kSrc + 0x40, u"\u3042!");
  ctx.r3 = kDest, ctx.r4 = kSrc + 0x40;
  sub_82782070(ctx, base);
  EXPECT_EQ(ctx.r3, kDest);
  EXPECT_EQ(wide(kDest), u"ab\u3042!");

  const std::pair<std::u16string, int64_t> compares[] = {
      {u"ab\u3042!", 0}, {u"ab", 1}, {u"ab\u3043", -1}};
  for (const auto& [other, expected] : compares) {
    put_wide(kSrc + 0x80, other);
    ctx.r3 = kDest, ctx.r4 = kSrc + 0x80;
    sub_829EE5F0(ctx, base);
    EXPECT_EQ(static_cast<int64_t>(ctx.r3), expected);
  }
}

// Texts that run over 0xE0000000 go on at the shifted page: their bytes are
// placed one by one, so none lands in the page between.
TEST_F(CrtStringTest, TextsAcrossTheHighRegionLine) {
  constexpr uint32_t kAcross = 0xDFFFFFFC;
  auto put_across = [&](std::string_view text) {
    for (uint32_t i = 0; i <= text.size(); ++i) put_u8(kAcross + i, i < text.size() ? text[i] : 0);
  };
  put_across("abcdefgh");
  EXPECT_EQ(velra::crt::narrow_length(base, kAcross), 8u);
  EXPECT_EQ(velra::crt::narrow_length(base, kAcross + 5), 3u);

  // The platform comparison: a text that only ends past the line compares
  // with all of its bytes, on either side of the call, against texts below
  // and above the line.
  const std::pair<const char*, int64_t> compares[] = {
      {"abcdefgh", 0}, {"abcd", 1}, {"abcdefgX", 1}, {"abcdefghi", -1}, {"abcc", 1}};
  for (const uint32_t at : {kSrc, 0xE0001000u}) {
    for (auto [other, expected] : compares) {
      SCOPED_TRACE(other);
      put_string(at, other);
      ctx.r3 = kAcross, ctx.r4 = at;
      sub_82782618(ctx, base);
      EXPECT_EQ(result(), expected) << std::hex << at;
      ctx.r3 = at, ctx.r4 = kAcross;
      sub_82782618(ctx, base);
      EXPECT_EQ(result(), -expected) << std::hex << at;
    }
  }
  // Equal texts far from the line, while the last byte below it is a letter.
  put_string(kSrc, "same");
  put_string(kDest, "same");
  ctx.r3 = kSrc, ctx.r4 = kDest;
  sub_82782618(ctx, base);
  EXPECT_EQ(result(), 0);

  // wcscpy_s from and to wide texts across the line.
  const char16_t units[] = u"wxyz";
  for (uint32_t i = 0; i < 5; ++i) put_u16(kAcross + 2 * i, units[i]);
  ctx.r3 = kDest, ctx.r4 = 8, ctx.r5 = kAcross;
  sub_829EBD18(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(wide(kDest), u"wxyz");
  put_wide(kSrc, u"pqrs");
  ctx.r3 = kAcross, ctx.r4 = 8, ctx.r5 = kSrc;
  sub_829EBD18(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(u16(kAcross + 2 * i), u"pqrs"[i]) << i;
  EXPECT_EQ(base[0xE0000000ull], 0);  // the page between stays untouched
}

// wcscpy_s over lengths around the copy's word steps, an odd source address
// and units with one zero byte (which end nothing).
TEST_F(CrtStringTest, WideCopyOfEveryLength) {
  std::u16string text;
  for (uint32_t n = 0; n < 20; ++n) {
    SCOPED_TRACE(n);
    for (const uint32_t src : {kSrc, kSrc + 1}) {
      for (uint32_t i = 0; i <= n; ++i) put_u16(src + 2 * i, i < n ? text[i] : 0);
      put_wide(kDest, u"zzzzzzzzzzzzzzzzzzzzzz");
      ctx.r3 = kDest, ctx.r4 = n + 1, ctx.r5 = src;
      sub_829EBD18(ctx, base);
      EXPECT_EQ(ctx.r3, 0u);
      EXPECT_EQ(wide(kDest), text);
      EXPECT_EQ(u16(kDest + 2 * (n + 1)), u'z') << "nothing past the terminator";
      ctx.r3 = kDest, ctx.r4 = n, ctx.r5 = src;
      sub_829EBD18(ctx, base);
      EXPECT_EQ(ctx.r3, n == 0 ? 22u : 34u) << "one unit short";
      EXPECT_EQ(u16(kDest), 0u);
    }
    text.push_back(static_cast<char16_t>(n % 4 == 0 ? 0x0100 : n % 4 == 1 ? 0x0001 : 0x8000 + n));
  }
}

// A copy onto its own source, one unit further on, goes unit by unit and
// reads what it wrote: the first unit runs on to the end of the capacity.
TEST_F(CrtStringTest, OverlappingWideCopyGoesUnitByUnit) {
  put_wide(kSrc, u"abc");
  ctx.r3 = kSrc + 2, ctx.r4 = 6, ctx.r5 = kSrc;
  sub_829EBD18(ctx, base);
  EXPECT_EQ(ctx.r3, 34u);
  EXPECT_EQ(u16(kSrc), u'a');
  EXPECT_EQ(u16(kSrc + 2), 0u) << "the destination is emptied";
  for (uint32_t i = 2; i <= 6; ++i) EXPECT_EQ(u16(kSrc + 2 * i), u'a') << i;
  EXPECT_EQ(u16(kSrc + 14), 0u);
}

TEST_F(CrtStringTest, MultiByteToUtf16) {
  put_string(kSrc, "Pl\xC3\xA4yer\xE3\x81\x82");  // "Pläyer" + U+3042
  auto convert = [&](uint32_t dest, uint32_t capacity, int32_t length) {
    ctx.r3 = 0, ctx.r4 = 0, ctx.r5 = kSrc, ctx.r6 = static_cast<uint32_t>(length);
    ctx.r7 = dest, ctx.r8 = capacity;
    sub_82782090(ctx, base);
    return ctx.r3;
  };
  EXPECT_EQ(convert(kDest, 16, -1), 8u);  // with the terminator
  EXPECT_EQ(wide(kDest), u"Pl\u00E4yer\u3042");
  EXPECT_EQ(convert(0, 0, -1), 8u);  // the size needed
  put_wide(kDest, u"zzzz");
  EXPECT_EQ(convert(kDest, 4, -1), 0u);  // too small: nothing written
  EXPECT_EQ(wide(kDest), u"zzzz");
  EXPECT_EQ(convert(kDest, 16, 2), 2u);  // a counted source, no terminator
  EXPECT_EQ(u16(kDest), u'P');
  EXPECT_EQ(u16(kDest + 4), u'z');
}

}  // namespace
