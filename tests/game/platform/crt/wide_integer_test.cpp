// The runtime's wide text to integer conversion and its digit test.
#include "crt_test.h"

namespace velra::test {
namespace {

class WideIntegerTest : public CrtTest {};

TEST_F(WideIntegerTest, SignsRadixPrefixesStopsAndSaturation) {
  struct Case {
    std::u16string_view text;
    int radix;
    int32_t value;
    uint32_t read;  // units up to the end pointer
  } cases[] = {
      {u"  -42 units", 10, -42, 5},
      {u"+17", 10, 17, 3},
      {u"0x1F", 16, 31, 4},
      {u"0x1F", 0, 31, 4},
      {u"017", 0, 15, 3},
      {u"9z", 36, 9 * 36 + 35, 2},
      {u"3", 0, 3, 1},
      {u"abc", 10, 0, 0},  // nothing read: end is the text
      {u"-", 10, 0, 0},
      {u"99999999999", 10, 2147483647, 11},
      {u"-2147483648", 10, -2147483647 - 1, 11},
      {u"-99999999999", 10, -2147483647 - 1, 12},
      {u"12", 1, 0, 0},  // no such radix
  };
  for (const auto& c : cases) {
    put_wide(kScratch, c.text);
    uint32_t end = 0;
    EXPECT_EQ(crt::wide_to_integer(base, kScratch, &end, c.radix), c.value)
        << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(end, kScratch + 2 * c.read) << std::string(c.text.begin(), c.text.end());
  }
  put_wide(kScratch, u"5");
  EXPECT_EQ(crt::wide_to_integer(base, kScratch, nullptr, 10), 5);
}

TEST_F(WideIntegerTest, OnlyTheAsciiDigitsAreDigits) {
  for (uint16_t u = '0'; u <= '9'; ++u) EXPECT_TRUE(crt::wide_is_digit(u));
  for (uint16_t u : {uint16_t{'/'}, uint16_t{':'}, uint16_t{0xFF10}, uint16_t{0x0660}})
    EXPECT_FALSE(crt::wide_is_digit(u));
}

}  // namespace
}  // namespace velra::test
