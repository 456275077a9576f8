// The formatted scan of the guest C runtime (sscanf) and its engine.
//
// Directives: white space in the format skips any white space of the text
// (none included); an ordinary character must match the text's next one; a
// conversion is % with an optional * (read, not assigned), a field width and
// a size (hh, h, l, ll, I64), then one of d i u o x X c s n %. The integer
// conversions skip leading white space and read an optional sign, for x and
// i a "0x" prefix and for i a leading 0 as octal; the value wraps modulo
// the stored size, as the runtime's does. c reads width characters (1 by
// default) without a terminator, s a run of non-white characters with one.
// A conversion the engine does not know (floats and character sets among
// them) ends the scan as a matching failure would. Reads stop at the text's
// terminator; every store goes to the address its argument gives, with the
// width the size asks for.
#include <cstdint>

#include "crt.h"

namespace velra::crt {

namespace {

bool is_space(uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int digit_value(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

// The text being read and the position reached.
struct Input {
  const uint8_t* base;
  uint32_t at;
  uint8_t peek() const { return guest::load_u8(base, at); }
};

void skip_space(Input& in) {
  while (is_space(in.peek())) ++in.at;
}

void store_sized(uint8_t* base, uint32_t address, int size, uint64_t value) {
  switch (size) {
    case 1: guest::store_u8(base, address, static_cast<uint8_t>(value)); break;
    case 2: guest::store_u16(base, address, static_cast<uint16_t>(value)); break;
    case 8: guest::store_u64(base, address, value); break;
    default: guest::store_u32(base, address, static_cast<uint32_t>(value)); break;
  }
}

// Reads an integer of radix (0: decided by the prefix) within width bytes
// (0: no limit). False when no digit was read.
bool read_integer(Input& in, uint32_t width, int radix, uint64_t& value) {
  uint32_t left = width == 0 ? UINT32_MAX : width;
  bool negative = false;
  if (left > 0 && (in.peek() == '+' || in.peek() == '-')) {
    negative = in.peek() == '-';
    ++in.at;
    --left;
  }
  bool digits = false;
  if ((radix == 0 || radix == 16) && left > 0 && in.peek() == '0') {
    ++in.at;
    --left;
    digits = true;  // the 0 itself counts when no hexadecimal digit follows
    const uint8_t x = in.peek();
    if (left > 0 && (x == 'x' || x == 'X')) {
      ++in.at;
      --left;
      radix = 16;
      digits = false;
    } else if (radix == 0) {
      radix = 8;
    }
  }
  if (radix == 0) radix = 10;
  uint64_t v = 0;
  while (left > 0) {
    const int d = digit_value(in.peek());
    if (d >= radix) break;
    v = v * static_cast<uint64_t>(radix) + static_cast<uint64_t>(d);
    ++in.at;
    --left;
    digits = true;
  }
  value = negative ? 0 - v : v;
  return digits;
}

}  // namespace

int32_t scan_narrow(uint8_t* base, uint32_t text, uint32_t format, ArgumentReader args) {
  if (text == 0 || format == 0) return -1;
  Input in{base, text};
  uint32_t f = format;
  int32_t assigned = 0;
  bool converted = false;  // a conversion other than %n was attempted on input
  const auto at_end = [&] { return in.peek() == 0; };
  const auto result = [&] { return !converted && at_end() ? -1 : assigned; };
  for (;;) {
    uint8_t c = guest::load_u8(base, f);
    if (c == 0) return assigned;
    if (is_space(c)) {
      while (is_space(guest::load_u8(base, f))) ++f;
      skip_space(in);
      continue;
    }
    ++f;
    if (c != '%') {
      if (in.peek() != c) return result();
      ++in.at;
      continue;
    }
    bool suppress = false;
    if (guest::load_u8(base, f) == '*') {
      suppress = true;
      ++f;
    }
    uint32_t width = 0;
    while (true) {
      const uint8_t w = guest::load_u8(base, f);
      if (w < '0' || w > '9') break;
      width = width * 10 + (w - '0');
      if (width > 0xFFFFFF) width = 0xFFFFFF;
      ++f;
    }
    int size = 4;
    for (;;) {
      const uint8_t s = guest::load_u8(base, f);
      if (s == 'h') {
        size = size == 2 ? 1 : 2;
        ++f;
      } else if (s == 'l') {
        size = size == 4 && guest::load_u8(base, f + 1) == 'l' ? 8 : 4;
        f += size == 8 ? 2 : 1;
      } else if (s == 'I' && guest::load_u8(base, f + 1) == '6' &&
                 guest::load_u8(base, f + 2) == '4') {
        size = 8;
        f += 3;
      } else {
        break;
      }
    }
    const uint8_t conversion = guest::load_u8(base, f);
    if (conversion == 0) return result();
    ++f;
    switch (conversion) {
      case '%':
        skip_space(in);
        if (in.peek() != '%') return result();
        ++in.at;
        break;
      case 'n':
        if (!suppress) store_sized(base, static_cast<uint32_t>(args.next()), size, in.at - text);
        break;
      case 'd':
      case 'i':
      case 'u':
      case 'o':
      case 'x':
      case 'X': {
        skip_space(in);
        if (at_end()) return result();
        converted = true;
        const int radix = conversion == 'i'                          ? 0
                          : conversion == 'o'                        ? 8
                          : (conversion == 'x' || conversion == 'X') ? 16
                                                                     : 10;
        uint64_t value = 0;
        if (!read_integer(in, width, radix, value)) return assigned;
        if (!suppress) {
          store_sized(base, static_cast<uint32_t>(args.next()), size, value);
          ++assigned;
        }
        break;
      }
      case 'c': {
        if (at_end()) return result();
        converted = true;
        const uint32_t count = width == 0 ? 1 : width;
        const uint32_t dest = suppress ? 0 : static_cast<uint32_t>(args.next());
        uint32_t n = 0;
        for (; n < count && !at_end(); ++n, ++in.at) {
          if (!suppress) guest::store_u8(base, dest + n, in.peek());
        }
        if (!suppress) ++assigned;
        break;
      }
      case 's': {
        skip_space(in);
        if (at_end()) return result();
        converted = true;
        const uint32_t dest = suppress ? 0 : static_cast<uint32_t>(args.next());
        uint32_t n = 0;
        for (; (width == 0 || n < width) && !at_end() && !is_space(in.peek()); ++n, ++in.at) {
          if (!suppress) guest::store_u8(base, dest + n, in.peek());
        }
        if (!suppress) {
          guest::store_u8(base, dest + n, 0);
          ++assigned;
        }
        break;
      }
      default: log_error("sscanf: a conversion the runtime's scan does not take"); return assigned;
    }
  }
}

}  // namespace velra::crt

// sscanf: r3 = text, r4 = format, r5.. = the addresses the values go to. The
// number of values assigned, or -1 when the text ends before the first
// conversion.
PPC_FUNC_IMPL(__imp__sub_829EEB10) {
  ctx.r3 = guest::sign_extend(
      velra::crt::scan_narrow(base, guest::r32(ctx.r3), guest::r32(ctx.r4),
                              velra::crt::ArgumentReader::registers(ctx, base, 2)));
}
