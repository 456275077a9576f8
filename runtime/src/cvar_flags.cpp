// Per-type helpers of flag declarations: building the record, and the text
// conversions of doubles that must not depend on the process locale.
#include "orun/cvar_flags.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace orun::cvar::detail {

FlagEntry MakeEntry(const char* name, FlagType type, const char* category, const char* description,
                    std::function<bool(std::string_view)> parse,
                    std::function<std::string()> format) {
  FlagEntry entry;
  entry.name = name;
  entry.type = type;
  entry.category = category;
  entry.description = description;
  entry.default_value = format();  // the storage still holds its initial value
  entry.parse = std::move(parse);
  entry.format = std::move(format);
  entry.on_change = [](std::string_view) {};
  entry.lifecycle = Lifecycle::kLive;
  return entry;
}

namespace {

bool IsCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Reads the exponent digits after 'e'/'p' (sign included), saturating far
// beyond any double's range.
int64_t ReadExponent(const char* p, const char* end) {
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  int64_t value = 0;
  while (p < end && IsDigit(*p)) {
    if (value < 1000000000) value = value * 10 + (*p - '0');
    ++p;
  }
  return negative ? -value : value;
}

// For a number that from_chars found out of range: whether it is too large
// (true) rather than too small. The magnitude of its leading significant digit
// in the number's base decides; a true overflow or underflow of a double is
// hundreds of powers away from zero, so the sign alone is enough.
bool IsOverflow(const char* begin, const char* end, bool hex) {
  const int64_t digit_weight = hex ? 4 : 1;  // powers of the exponent's base per digit
  int64_t leading = 0;                       // position of the first significant digit
  bool seen_point = false;
  bool seen_significant = false;
  int64_t integer_digits = 0;
  int64_t fraction_zeros = 0;
  const char* p = begin;
  for (; p < end; ++p) {
    const char c = *p;
    if (c == '.') {
      seen_point = true;
      continue;
    }
    if (!(hex ? IsHexDigit(c) : IsDigit(c))) break;
    if (!seen_point) {
      if (seen_significant || c != '0') {
        seen_significant = true;
        ++integer_digits;
      }
    } else if (!seen_significant) {
      if (c == '0') {
        ++fraction_zeros;
      } else {
        seen_significant = true;
      }
    }
  }
  leading = integer_digits > 0 ? (integer_digits - 1) * digit_weight
                               : -(fraction_zeros + 1) * digit_weight;
  const char marker = hex ? 'p' : 'e';
  if (p < end && (*p == marker || *p == marker - 'a' + 'A')) leading += ReadExponent(p + 1, end);
  return leading >= 0;
}

}  // namespace

// strtod as it reads text in the C locale, built on the locale-independent
// std::from_chars: leading C blanks, an optional sign, decimal or "0x" hex
// forms, inf and nan. Out-of-range numbers give +-infinity or +-0 like strtod.
double StrtodCLocale(const char* text, char** end) {
  const char* p = text;
  const char* limit = text + std::char_traits<char>::length(text);
  while (p < limit && IsCSpace(*p)) ++p;
  bool negative = false;
  if (p < limit && (*p == '+' || *p == '-')) negative = *p++ == '-';
  double value = 0.0;
  const char* stop = text;  // nothing converted
  if (p < limit && *p != '+' && *p != '-') {
    const bool hex = limit - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') &&
                     (IsHexDigit(p[2]) || (p[2] == '.' && limit - p > 3 && IsHexDigit(p[3])));
    const char* digits = hex ? p + 2 : p;
    const auto result = std::from_chars(digits, limit, value,
                                        hex ? std::chars_format::hex : std::chars_format::general);
    if (result.ec == std::errc()) {
      stop = result.ptr;
    } else if (result.ec == std::errc::result_out_of_range) {
      stop = result.ptr;
      value = IsOverflow(digits, result.ptr, hex) ? std::numeric_limits<double>::infinity() : 0.0;
    }
  }
  if (end) *end = const_cast<char*>(stop);
  if (stop == text) return 0.0;
  return negative ? -value : value;
}

std::string FormatDoubleText(double value) { return fmt::format("{:.6f}", value); }

}  // namespace orun::cvar::detail
