// The formatting engine behind the printf family of the guest C runtime.
//
// Conversions: d i u o x X c C s S p % and the float conversions f F e E g G a
// A; flags - + space # 0; width and precision, also as *; sizes h hh l ll L w
// I I32 I64 j z t. Every conversion is rendered here, digit by digit, so that a
// call gives the same text on every host: integers by the C rules, floats
// converted exactly and rounded to nearest (ties to even) by std::to_chars, no
// locale. A NaN or an infinity is "nan" / "inf" ("NAN" / "INF" for the
// upper-case conversions) with its sign, padded with spaces. The runtime's own
// forms: %p is eight upper-case hexadecimal digits without a prefix (width and
// - apply, the other flags and the precision do not), the 0 flag pads texts
// and characters with zeros, and a missing text prints "(null)" cut to the
// precision. Texts and characters are copied unit by unit. In a narrow format
// %s is a narrow text and %S a wide one; in a wide format the other way round;
// %hs is always narrow and %ls / %ws always wide. A narrow result holds only
// units below 256: a wide character beyond that makes the call fail, as in the
// runtime's C locale; %n and unknown conversions fail too, and so does a width
// or a precision above kMostFieldUnits (also through *), which would otherwise
// build a field of up to 2^31 units in host memory and copy it into the guest's.
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>

#include "crt.h"

namespace velra::crt {

ArgumentReader ArgumentReader::registers(const PPCContext& ctx, const uint8_t* base,
                                         int first_slot) {
  ArgumentReader reader;
  reader.ctx_ = &ctx;
  reader.base_ = base;
  reader.slot_ = first_slot;
  return reader;
}

ArgumentReader ArgumentReader::list(const uint8_t* base, uint32_t address) {
  ArgumentReader reader;
  reader.base_ = base;
  reader.list_ = address;
  return reader;
}

uint64_t ArgumentReader::next() {
  const int slot = slot_++;
  if (ctx_ == nullptr) return guest::load_u64(base_, list_ + 8u * static_cast<uint32_t>(slot));
  return guest::call_argument(*ctx_, base_, static_cast<uint32_t>(slot));
}

void put_units(uint8_t* base, uint32_t dest, std::u16string_view units, bool wide, size_t count) {
  for (size_t i = 0; i < count && i < units.size(); ++i) {
    if (wide) {
      guest::store_u16(base, dest + 2 * static_cast<uint32_t>(i), units[i]);
    } else {
      guest::store_u8(base, dest + static_cast<uint32_t>(i), static_cast<uint8_t>(units[i]));
    }
  }
}

void put_terminator(uint8_t* base, uint32_t dest, size_t index, bool wide) {
  if (wide)
    guest::store_u16(base, dest + 2 * static_cast<uint32_t>(index), 0);
  else
    guest::store_u8(base, dest + static_cast<uint32_t>(index), 0);
}

namespace {

// Digits after the point beyond which a double's exact decimal expansion holds
// only zeros, with a margin: 2^-1074 has 1074 of them in style f, and no
// double has more than 767 significant digits in style e.
constexpr int64_t kExactFixed = 1100;
constexpr int64_t kExactScientific = 800;
// Hexadecimal digits of a double's fraction.
constexpr int64_t kExactHex = 13;

// v (finite, not negative) in style f or e with `precision` digits after the
// point, exactly rounded to nearest. The zeros past the exact digits are
// appended only when `tail` asks for them; %g drops them anyway.
std::string decimal(double v, std::chars_format style, int64_t precision, bool tail) {
  const bool fixed = style == std::chars_format::fixed;
  const int64_t exact = fixed ? kExactFixed : kExactScientific;
  char buffer[1500];
  const auto done = std::to_chars(buffer, std::end(buffer), v, style,
                                  static_cast<int>(std::min(precision, exact)));
  std::string text(buffer, done.ptr);
  if (tail && precision > exact) {
    text.insert(fixed ? text.size() : text.find('e'), static_cast<size_t>(precision - exact), '0');
  }
  return text;
}

// The decimal exponent of a text in style e ("1.5e+06" gives 6).
int exponent_of(std::string_view text) {
  const size_t e = text.find('e');
  int x = 0;
  for (size_t k = e + 2; k < text.size(); ++k) x = x * 10 + (text[k] - '0');
  return text[e + 1] == '-' ? -x : x;
}

// Style g: P significant digits (6 by default, at least 1). With X the
// exponent of the value rounded to P digits, style f with P - 1 - X digits
// after the point when -4 <= X < P, else style e with P - 1. Without '#' the
// fraction loses its trailing zeros and a point with nothing after it.
std::string general(double v, int64_t precision, bool alt) {
  const int64_t p = precision < 0 ? 6 : std::max<int64_t>(precision, 1);
  std::string text = decimal(v, std::chars_format::scientific, p - 1, alt);
  const int x = exponent_of(text);
  if (x >= -4 && x < p) text = decimal(v, std::chars_format::fixed, p - 1 - x, alt);
  if (alt) return text;
  const size_t end = std::min(text.find('e'), text.size());
  const size_t point = text.find('.');
  if (point >= end) return text;
  size_t keep = end;
  while (text[keep - 1] == '0') --keep;
  if (keep == point + 1) --keep;
  return text.erase(keep, end - keep);
}

// Style a without its "0x": the exact hexadecimal form, or rounded to
// `precision` hexadecimal digits after the point.
std::string hexadecimal(double v, int64_t precision) {
  char buffer[64];
  const auto done = precision < 0
                        ? std::to_chars(buffer, std::end(buffer), v, std::chars_format::hex)
                        : std::to_chars(buffer, std::end(buffer), v, std::chars_format::hex,
                                        static_cast<int>(std::min(precision, kExactHex)));
  std::string text(buffer, done.ptr);
  if (precision > kExactHex) {
    text.insert(text.find('p'), static_cast<size_t>(precision - kExactHex), '0');
  }
  return text;
}

char upper_case(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// The '#' form of a float: a decimal point even with no digits after it.
void keep_point(std::string& text) {
  if (text.find('.') != std::string::npos) return;
  text.insert(std::min(text.find_first_of("ep"), text.size()), 1, '.');
}

// The longest field width or precision a format may ask for; no format of the
// game asks for more than a few dozen.
constexpr int kMostFieldUnits = 100'000;

struct Spec {
  bool left = false, plus = false, space = false, alt = false, zero = false;
  int width = -1;
  int precision = -1;
  enum class Size { kDefault, kChar, kShort, kLong, kLong64, kWide } size = Size::kDefault;
};

class Formatter {
 public:
  Formatter(const uint8_t* base, uint32_t format, bool wide, ArgumentReader args,
            std::u16string& out)
      : base_(base), format_(format), wide_(wide), args_(args), out_(out) {}

  bool run() {
    out_.reserve(out_.size() + 256);  // one allocation for the usual line
    for (uint32_t i = 0;;) {
      const uint16_t c = unit(i++);
      if (c == 0) return true;
      if (c != '%') {
        out_.push_back(static_cast<char16_t>(c));
        continue;
      }
      if (!conversion(i)) return false;
    }
  }

 private:
  uint16_t unit(uint32_t i) const {
    return wide_ ? guest::load_u16(base_, format_ + 2 * i) : guest::load_u8(base_, format_ + i);
  }

  bool conversion(uint32_t& i) {
    Spec spec;
    for (;; ++i) {
      const uint16_t c = unit(i);
      if (c == '-')
        spec.left = true;
      else if (c == '+')
        spec.plus = true;
      else if (c == ' ')
        spec.space = true;
      else if (c == '#')
        spec.alt = true;
      else if (c == '0')
        spec.zero = true;
      else
        break;
    }
    if (unit(i) == '*') {
      ++i;
      const int32_t w = static_cast<int32_t>(args_.next());
      if (w < 0) spec.left = true;
      spec.width = w < 0 ? (w == INT32_MIN ? INT32_MAX : -w) : w;
    } else {
      spec.width = number(i, -1);
    }
    if (unit(i) == '.') {
      ++i;
      if (unit(i) == '*') {
        ++i;
        const int32_t p = static_cast<int32_t>(args_.next());
        spec.precision = p < 0 ? -1 : p;
      } else {
        spec.precision = number(i, 0);
      }
    }
    if (spec.width > kMostFieldUnits || spec.precision > kMostFieldUnits) return false;
    if (!size(i, spec)) return false;
    const uint16_t conv = unit(i++);
    switch (conv) {
      case '%': out_.push_back(u'%'); return true;
      case 'd':
      case 'i':
      case 'u':
      case 'o':
      case 'x':
      case 'X': return integer(spec, static_cast<char>(conv));
      case 'p': return pointer(spec);
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case 'g':
      case 'G':
      case 'a':
      case 'A': return floating(spec, static_cast<char>(conv));
      case 'c':
      case 'C': return character(spec, conv == 'c' ? wide_ : !wide_);
      case 's':
      case 'S': return text(spec, conv == 's' ? wide_ : !wide_);
      default: return false;  // %n and unknown conversions
    }
  }

  int number(uint32_t& i, int none) const {
    if (unit(i) < '0' || unit(i) > '9') return none;
    int64_t value = 0;
    for (; unit(i) >= '0' && unit(i) <= '9'; ++i) {
      value = std::min<int64_t>(value * 10 + (unit(i) - '0'), 0x7FFFFFFF);
    }
    return static_cast<int>(value);
  }

  bool size(uint32_t& i, Spec& spec) const {
    using Size = Spec::Size;
    const uint16_t c = unit(i);
    if (c == 'h') {
      ++i;
      spec.size = Size::kShort;
      if (unit(i) == 'h') ++i, spec.size = Size::kChar;
    } else if (c == 'l') {
      ++i;
      spec.size = Size::kLong;
      if (unit(i) == 'l') ++i, spec.size = Size::kLong64;
    } else if (c == 'w') {
      ++i;
      spec.size = Size::kWide;
    } else if (c == 'L' || c == 'z' || c == 't') {
      ++i;
    } else if (c == 'j') {
      ++i;
      spec.size = Size::kLong64;
    } else if (c == 'I') {
      ++i;
      if (unit(i) == '6' && unit(i + 1) == '4')
        i += 2, spec.size = Size::kLong64;
      else if (unit(i) == '3' && unit(i + 1) == '2')
        i += 2;
    }
    return true;
  }

  // Appends one converted value, its sign or base prefix and its body of
  // `length` units (written by `write`), padded to the width: spaces before
  // the prefix, or after the body in a left-aligned field; with the 0 flag
  // where zero_fill allows it, zeros between the prefix and the body.
  template <typename Write>
  void field(const Spec& spec, std::string_view prefix, size_t length, bool zero_fill,
             Write write) {
    length += prefix.size();
    const size_t width = spec.width > 0 ? static_cast<size_t>(spec.width) : 0;
    const size_t fill = width > length ? width - length : 0;
    const bool zeros = zero_fill && spec.zero && !spec.left;
    if (!spec.left && !zeros) out_.append(fill, u' ');
    append(prefix);
    if (zeros) out_.append(fill, u'0');
    write();
    if (spec.left) out_.append(fill, u' ');
  }
  void field(const Spec& spec, std::string_view prefix, std::string_view body, bool zero_fill) {
    field(spec, prefix, body.size(), zero_fill, [&] { append(body); });
  }

  void append(std::string_view text) {
    const size_t at = out_.size();
    out_.resize(at + text.size());
    std::copy(text.begin(), text.end(), out_.begin() + static_cast<ptrdiff_t>(at));
  }

  // d i u o x X: the precision is the least number of digits (a zero value
  // with precision 0 has none) and turns the 0 flag off. Signed conversions
  // show "-", or "+" / " " as the flags ask; '#' gives octal a leading zero
  // and a non-zero hexadecimal value its "0x" / "0X".
  bool integer(const Spec& spec, char conv) {
    const uint64_t raw = args_.next();
    const bool is_signed = conv == 'd' || conv == 'i';
    int64_t s;
    uint64_t u;
    switch (spec.size) {
      case Spec::Size::kLong64:
        s = static_cast<int64_t>(raw);
        u = raw;
        break;
      case Spec::Size::kShort:
        s = static_cast<int16_t>(raw);
        u = static_cast<uint16_t>(raw);
        break;
      case Spec::Size::kChar:
        s = static_cast<int8_t>(raw);
        u = static_cast<uint8_t>(raw);
        break;
      default:
        s = static_cast<int32_t>(raw);
        u = static_cast<uint32_t>(raw);
        break;
    }
    const bool negative = is_signed && s < 0;
    const uint64_t magnitude = !is_signed ? u
                               : negative ? 0 - static_cast<uint64_t>(s)
                                          : static_cast<uint64_t>(s);
    const int radix = conv == 'o' ? 8 : conv == 'x' || conv == 'X' ? 16 : 10;
    char digits[24];
    char* end = digits;
    if (magnitude != 0 || spec.precision != 0) {
      end = std::to_chars(digits, std::end(digits), magnitude, radix).ptr;
    }
    if (conv == 'X') std::transform(digits, end, digits, upper_case);
    const size_t count = static_cast<size_t>(end - digits);
    const size_t least = spec.precision > 0 ? static_cast<size_t>(spec.precision) : 0;
    std::string body(least > count ? least - count : 0, '0');
    body.append(digits, count);
    if (conv == 'o' && spec.alt && (body.empty() || body[0] != '0')) body.insert(0, 1, '0');
    std::string_view prefix;
    if (is_signed)
      prefix = negative ? "-" : spec.plus ? "+" : spec.space ? " " : "";
    else if (spec.alt && magnitude != 0 && radix == 16)
      prefix = conv == 'x' ? "0x" : "0X";
    field(spec, prefix, body, spec.precision < 0);
    return true;
  }

  // p: the address as eight upper-case hexadecimal digits, in its width.
  bool pointer(const Spec& spec) {
    const uint32_t value = static_cast<uint32_t>(args_.next());
    char digits[8];
    for (int k = 0; k < 8; ++k) digits[k] = "0123456789ABCDEF"[(value >> (28 - 4 * k)) & 15];
    field(spec, "", std::string_view(digits, 8), false);
    return true;
  }

  // f F e E g G a A on the double in the value's slot.
  bool floating(const Spec& spec, char conv) {
    const double value = std::bit_cast<double>(args_.next());
    const bool upper = conv < 'a';
    std::string prefix = std::signbit(value) ? "-" : spec.plus ? "+" : spec.space ? " " : "";
    if (!std::isfinite(value)) {
      const char* word = std::isnan(value) ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
      field(spec, prefix, std::string_view(word), false);
      return true;
    }
    const double magnitude = std::fabs(value);
    const int64_t precision = spec.precision;
    std::string body;
    switch (conv | 0x20) {
      case 'f':
        body = decimal(magnitude, std::chars_format::fixed, precision < 0 ? 6 : precision, true);
        break;
      case 'e':
        body =
            decimal(magnitude, std::chars_format::scientific, precision < 0 ? 6 : precision, true);
        break;
      case 'g': body = general(magnitude, precision, spec.alt); break;
      default: prefix += "0x", body = hexadecimal(magnitude, precision); break;
    }
    if (spec.alt) keep_point(body);
    if (upper) {
      for (std::string* text : {&prefix, &body}) {
        std::transform(text->begin(), text->end(), text->begin(), upper_case);
      }
    }
    field(spec, prefix, body, true);
    return true;
  }

  // A unit the output can hold: narrow output keeps only units below 256.
  bool fits(uint16_t u) const { return wide_ || u < 256; }

  bool character(const Spec& spec, bool wide_argument) {
    const uint64_t raw = args_.next();
    const bool wide = spec.size == Spec::Size::kLong || spec.size == Spec::Size::kWide ||
                      (spec.size != Spec::Size::kShort && wide_argument);
    const uint16_t u = wide ? static_cast<uint16_t>(raw) : static_cast<uint8_t>(raw);
    if (!fits(u)) return false;
    field(spec, "", 1, true, [&] { out_.push_back(static_cast<char16_t>(u)); });
    return true;
  }

  bool text(const Spec& spec, bool wide_argument) {
    const uint32_t address = static_cast<uint32_t>(args_.next());
    const bool wide = spec.size == Spec::Size::kLong || spec.size == Spec::Size::kWide ||
                      (spec.size != Spec::Size::kShort && wide_argument);
    const size_t limit = spec.precision >= 0 ? static_cast<size_t>(spec.precision) : SIZE_MAX;
    if (address == 0) {
      const std::string_view null = "(null)";
      field(spec, "", null.substr(0, std::min(limit, null.size())), true);
      return true;
    }
    const auto at = [&](uint32_t k) -> uint16_t {
      return wide ? guest::load_u16(base_, address + 2 * k) : guest::load_u8(base_, address + k);
    };
    uint32_t length = 0;
    for (; length < limit; ++length) {
      const uint16_t u = at(length);
      if (u == 0) break;
      if (!fits(u)) return false;
    }
    field(spec, "", length, true, [&] {
      for (uint32_t k = 0; k < length; ++k) out_.push_back(static_cast<char16_t>(at(k)));
    });
    return true;
  }

  const uint8_t* base_;
  uint32_t format_;
  bool wide_;
  ArgumentReader args_;
  std::u16string& out_;
};

}  // namespace

bool format_narrow(const uint8_t* base, uint32_t format, ArgumentReader args, std::u16string& out) {
  return Formatter(base, format, false, args, out).run();
}

bool format_wide(const uint8_t* base, uint32_t format, ArgumentReader args, std::u16string& out) {
  return Formatter(base, format, true, args, out).run();
}

}  // namespace velra::crt
