// The formatting engine behind the printf family of the guest C runtime.
//
// Conversions: d i u o x X c C s S p % and the float conversions f F e E g G a
// A; flags - + space # 0; width and precision, also as *; sizes h hh l ll L w
// I I32 I64 j z t. Integers and floats are rendered with the host's C99
// printf; texts and characters are copied unit by unit. In a narrow format %s
// is a narrow text and %S a wide one; in a wide format the other way round;
// %hs is always narrow and %ls / %ws always wide. A missing text prints
// "(null)". A narrow result holds only units below 256: a wide character
// beyond that makes the call fail, as in the runtime's C locale; %n and
// unknown conversions fail too.
#include <cstdio>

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
      case 'p': {
        Spec p;
        p.precision = 8;
        return host(p, 'X', "", static_cast<uint32_t>(args_.next()));
      }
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

  // Renders one value with the host's printf and the same flags.
  template <typename T>
  bool host(const Spec& spec, char conv, const char* length, T value) {
    std::string f = "%";
    if (spec.left) f += '-';
    if (spec.plus) f += '+';
    if (spec.space) f += ' ';
    if (spec.alt) f += '#';
    if (spec.zero) f += '0';
    if (spec.width >= 0) f += std::to_string(spec.width);
    if (spec.precision >= 0) f += "." + std::to_string(spec.precision);
    f += length;
    f += conv;
    const int n = std::snprintf(nullptr, 0, f.c_str(), value);
    if (n < 0) return false;
    std::string text(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(text.data(), text.size(), f.c_str(), value);
    for (int k = 0; k < n; ++k) out_.push_back(static_cast<unsigned char>(text[k]));
    return true;
  }

  bool integer(const Spec& spec, char conv) {
    const uint64_t raw = args_.next();
    const bool is_signed = conv == 'd' || conv == 'i';
    long long s;
    unsigned long long u;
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
    return is_signed ? host(spec, conv, "ll", s) : host(spec, conv, "ll", u);
  }

  bool floating(const Spec& spec, char conv) {
    return host(spec, conv, "", std::bit_cast<double>(args_.next()));
  }

  void pad(const Spec& spec, size_t length, const std::u16string& body) {
    const size_t width = spec.width > 0 ? static_cast<size_t>(spec.width) : 0;
    const size_t fill = width > length ? width - length : 0;
    const char16_t filler = spec.zero && !spec.left ? u'0' : u' ';
    if (!spec.left) out_.append(fill, filler);
    out_ += body;
    if (spec.left) out_.append(fill, u' ');
  }

  // A unit the output can hold: narrow output keeps only units below 256.
  bool fits(uint16_t u) const { return wide_ || u < 256; }

  bool character(const Spec& spec, bool wide_argument) {
    const uint64_t raw = args_.next();
    const bool wide = spec.size == Spec::Size::kLong || spec.size == Spec::Size::kWide ||
                      (spec.size != Spec::Size::kShort && wide_argument);
    const uint16_t u = wide ? static_cast<uint16_t>(raw) : static_cast<uint8_t>(raw);
    if (!fits(u)) return false;
    pad(spec, 1, std::u16string(1, static_cast<char16_t>(u)));
    return true;
  }

  bool text(const Spec& spec, bool wide_argument) {
    const uint32_t address = static_cast<uint32_t>(args_.next());
    const bool wide = spec.size == Spec::Size::kLong || spec.size == Spec::Size::kWide ||
                      (spec.size != Spec::Size::kShort && wide_argument);
    std::u16string body;
    const size_t limit = spec.precision >= 0 ? static_cast<size_t>(spec.precision) : SIZE_MAX;
    if (address == 0) {
      body = u"(null)";
      if (body.size() > limit) body.resize(limit);
    } else {
      for (uint32_t k = 0; body.size() < limit; ++k) {
        const uint16_t u =
            wide ? guest::load_u16(base_, address + 2 * k) : guest::load_u8(base_, address + k);
        if (u == 0) break;
        if (!fits(u)) return false;
        body.push_back(static_cast<char16_t>(u));
      }
    }
    pad(spec, body.size(), body);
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
