// The conversions of the printf family against the texts the C rules give
// (and the runtime's own forms where it has them), through the narrow and the
// wide entry points alike.
#include <cfloat>
#include <limits>
#include <vector>

#include "format_test.h"

namespace {

using velra::test::CrtFormatTest;

struct Rule {
  const char* format;
  std::vector<uint64_t> values;
  std::string text;
};

constexpr uint64_t kNan = 0x7FF8000000000000ull;
constexpr uint64_t kNegativeNan = 0xFFF8000000000000ull;
constexpr uint64_t kNegativeSignallingNan = 0xFFF0000000000001ull;
constexpr uint64_t kPointer = 0x8204DF20;

class CrtFormatRulesTest : public CrtFormatTest {
 protected:
  // Each rule through vsprintf and through _vsnwprintf with the same values.
  void expect(const std::vector<Rule>& rules) {
    for (const Rule& rule : rules) {
      SCOPED_TRACE(rule.format);
      EXPECT_EQ(vsprintf(rule.format, rule.values), rule.text);
      EXPECT_EQ(result(), static_cast<int64_t>(rule.text.size()));
      EXPECT_EQ(vsnwprintf(rule.format, rule.values),
                std::u16string(rule.text.begin(), rule.text.end()));
    }
  }
  static uint64_t signed_value(int64_t v) { return static_cast<uint64_t>(v); }
};

TEST_F(CrtFormatRulesTest, PointerIsEightUpperCaseDigitsInItsWidth) {
  // Width and '-' apply; the 0 flag, the other flags and a precision do not.
  expect({
      {"%p", {kPointer}, "8204DF20"},
      {"%p", {0}, "00000000"},
      {"%p", {0xFFFFFFFF00000001ull}, "00000001"},
      {"%12p|", {kPointer}, "    8204DF20|"},
      {"%-12p|", {kPointer}, "8204DF20    |"},
      {"%4p", {kPointer}, "8204DF20"},
      {"%012p", {kPointer}, "    8204DF20"},
      {"%#+ .3p", {kPointer}, "8204DF20"},
      {"%*p|", {signed_value(-10), kPointer}, "8204DF20  |"},
  });
}

TEST_F(CrtFormatRulesTest, IntegerFlagsAndPrecision) {
  expect({
      // The space and + flags sign signed conversions only.
      {"% u|% x|% o|% X|%+u|%+x", {0, 0, 0, 0, 7, 255}, "0|0|0|0|7|ff"},
      {"% d|% i|% d|% +d|%+ d|% 05d", {0, 5, signed_value(-5), 5, 5, 42}, " 0| 5|-5|+5|+5| 0042"},
      // '#': octal starts with a zero, non-zero hexadecimal gets its prefix.
      {"%#.0o|%#o|%#o|%#.3o|%#5o|%#08o", {0, 0, 8, 8, 8, 8}, "0|0|010|010|  010|00000010"},
      {"%#x|%#X|%#08x|%#-8x|%#.4x|%#.0x|",
       {0, 255, 255, 255, 255, 0},
       "0|0XFF|0x0000ff|0xff    |0x00ff||"},
      // The precision: least digits, none for zero at 0, and no 0 flag.
      {"%.0d|%.0x|%.0o|%3.0d|%.12d", {0, 0, 0, 0, 123}, "|||   |000000000123"},
      {"%.3d|%08.3d|%-08d|%+05d|% 05d",
       {signed_value(-5), 5, 5, 5, signed_value(-5)},
       "-005|     005|5       |+0005|-0005"},
      // Sizes: 32 bits by default and for l, 64 for ll and I64, 16 and 8 for h and hh.
      {"%d|%u|%ld|%lu",
       {0x80000000, 0x80000000, 0x1FFFFFFFFull, 0x1FFFFFFFFull},
       "-2147483648|2147483648|-1|4294967295"},
      {"%lld|%llu|%I64x|%#llo",
       {0x8000000000000000ull, ~0ull, ~0ull, 0x8000000000000000ull},
       "-9223372036854775808|18446744073709551615|ffffffffffffffff|01000000000000000000000"},
      {"%hhd|%hhx|%hd|%hu", {0x80, 0x1FF, 0x8000, 0x18000}, "-128|ff|-32768|32768"},
  });
}

TEST_F(CrtFormatRulesTest, NanAndInfinityKeepTheirSignInEveryConversion) {
  const uint64_t inf = bits(std::numeric_limits<double>::infinity());
  const uint64_t minus_inf = bits(-std::numeric_limits<double>::infinity());
  expect({
      {"%f|%F|%e|%E|%g|%G",
       {kNegativeNan, kNegativeNan, kNegativeNan, kNegativeNan, kNegativeNan, kNegativeNan},
       "-nan|-NAN|-nan|-NAN|-nan|-NAN"},
      {"%f|%e|%g|%a|%A", {kNan, kNan, kNan, minus_inf, kNan}, "nan|nan|nan|-inf|NAN"},
      {"%f|%F|%E|%G", {inf, minus_inf, inf, minus_inf}, "inf|-INF|INF|-INF"},
      {"%+f|% f|%+e|% g", {inf, kNan, minus_inf, kNegativeNan}, "+inf| nan|-inf|-nan"},
      // Padded with spaces, also under the 0 flag; '#' and the precision change nothing.
      {"%08f|%-6f|%06.2f|", {minus_inf, inf, kNan}, "    -inf|inf   |   nan|"},
      {"%#g|%.0e|%#.3f|%+08.3E",
       {kNan, inf, kNegativeNan, kNegativeSignallingNan},
       "nan|inf|-nan|    -NAN"},
  });
}

TEST_F(CrtFormatRulesTest, GeneralStyleKeepsItsWidthAndItsAlternateForm) {
  expect({
      {"%4g|%11.12g|%-8g|%08g|%10g|%+12.3G",
       {bits(100.0), bits(1e6), bits(0.5), bits(-1.5), bits(1e-5), bits(1234567.0)},
       " 100|    1000000|0.5     |-00001.5|     1e-05|   +1.23E+06"},
      // Style f while -4 <= exponent < precision, the exponent taken after rounding.
      {"%g|%g|%g|%g|%g|%g",
       {bits(100000.0), bits(1e6), bits(0.0001), bits(0.00001), bits(9.9999996), bits(123456789.0)},
       "100000|1e+06|0.0001|1e-05|10|1.23457e+08"},
      {"%.3g|%g|%g|%.0g|%.0g|%.1g",
       {bits(0.0001234), 0, bits(-0.0), bits(2.5), bits(3.5), bits(0.05)},
       "0.000123|0|-0|2|4|0.05"},
      {"%g|%g|%G",
       {bits(DBL_MAX), bits(std::numeric_limits<double>::denorm_min()), bits(1e-300)},
       "1.79769e+308|4.94066e-324|1E-300"},
      // '#' keeps the trailing zeros and the point.
      {"%#g|%#g|%#g|%#.0g|%#g|%#.3g|%#G",
       {bits(999999.5), bits(1.0), 0, bits(1.0), bits(100000.0), bits(1e-5), bits(1e6)},
       "1.00000e+06|1.00000|0.00000|1.|100000.|1.00e-05|1.00000E+06"},
  });
}

TEST_F(CrtFormatRulesTest, FloatsAreConvertedExactlyAndRoundedToNearestEven) {
  expect({
      {"%f|%e|%+.1f|% .1f",
       {bits(-0.0), bits(-0.0), bits(-0.0), 0},
       "-0.000000|-0.000000e+00|-0.0| 0.0"},
      // Exact ties go to the even digit; everything else to the nearer one.
      {"%.0f|%.0f|%.0f|%.0f|%.1f|%.2f|%.1e",
       {bits(0.5), bits(1.5), bits(2.5), bits(3.5), bits(0.25), bits(0.125), bits(1.25)},
       "0|2|2|4|0.2|0.12|1.2e+00"},
      {"%.1f|%.2f|%.2f|%.20f|%.17g",
       {bits(0.05), bits(1.005), bits(2.345), bits(0.1), bits(0.1)},
       "0.1|1.00|2.35|0.10000000000000000555|0.10000000000000001"},
      {"%f|%.0f|%.0e",
       {bits(1e21), bits(9223372036854775808.0), bits(1e100)},
       "1000000000000000000000.000000|9223372036854775808|1e+100"},
      {"%e|%.3e|%f|%.3e",
       {bits(std::numeric_limits<double>::denorm_min()), bits(DBL_MAX),
        bits(std::numeric_limits<double>::denorm_min()), bits(DBL_MIN)},
       "4.940656e-324|1.798e+308|0.000000|2.225e-308"},
      {"%08.2f|%-8.2f|%+.2f|%#.0f|%#.0e|%#.0E",
       {bits(-1.5), bits(2.345), bits(3.0), bits(1.0), bits(1.0), bits(1e10)},
       "-0001.50|2.35    |+3.00|1.|1.e+00|1.E+10"},
      {"%a|%A|%.1a|%#a|%a|%010a",
       {bits(1.0), bits(3.0), bits(1.0), bits(1.0), bits(-0.0), bits(1.0)},
       "0x1p+0|0X1.8P+1|0x1.0p+0|0x1.p+0|-0x0p+0|0x00001p+0"},
  });
}

// The decimal digits of 5^n, worked out digit by digit.
std::string power_of_five(int n) {
  std::vector<int> digits{1};  // least significant first
  for (int k = 0; k < n; ++k) {
    int carry = 0;
    for (int& d : digits) {
      const int v = d * 5 + carry;
      d = v % 10, carry = v / 10;
    }
    if (carry) digits.push_back(carry);
  }
  std::string text;
  for (auto d = digits.rbegin(); d != digits.rend(); ++d)
    text.push_back(static_cast<char>('0' + *d));
  return text;
}

TEST_F(CrtFormatRulesTest, LongPrecisionsGiveEveryExactDigitThenZeros) {
  // 2^-1074 has 1074 digits after the point, the last 751 of them 5^1074.
  const std::string five = power_of_five(1074);
  ASSERT_EQ(five.size(), 751u);
  const uint64_t smallest = bits(std::numeric_limits<double>::denorm_min());
  const std::string fixed = "0." + std::string(1074 - five.size(), '0') + five;
  const std::string digits = five.substr(0, 1) + "." + five.substr(1);
  // Built in place: GCC 12's bounds warning misreads std::string(299, '0') + "7".
  std::string padded(300, '0');
  padded.back() = '7';
  expect({
      {"%.1074f", {smallest}, fixed},
      {"%.1200f", {smallest}, fixed + std::string(126, '0')},
      {"%.750e", {smallest}, digits + "e-324"},
      {"%.1000e", {smallest}, digits + std::string(250, '0') + "e-324"},
      {"%.2000g", {smallest}, digits + "e-324"},
      {"%#.2000g", {smallest}, digits + std::string(1249, '0') + "e-324"},
      {"%.1200f|%#.900g|%.900g",
       {bits(0.5), bits(1.0), bits(1.0)},
       "0.5" + std::string(1199, '0') + "|1." + std::string(899, '0') + "|1"},
      {"%.300d", {7}, padded},
  });
}

TEST_F(CrtFormatRulesTest, TextsKeepTheRuntimeForms) {
  // The 0 flag pads texts and characters with zeros (%hs is narrow in both
  // kinds of format); a missing text is "(null)" cut to the precision.
  put_string(kTexts, "ab");
  expect({
      {"%05hs|%-05hs|%05c|%-3c|", {kTexts, kTexts, 'x', 'y'}, "000ab|ab   |0000x|y  |"},
      {"%.3s|%8s|%-8.2s|%.0s|", {0, 0, 0, 0}, "(nu|  (null)|(n      ||"},
  });
}

}  // namespace
