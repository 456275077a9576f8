// The guest C runtime's narrow-text routines: search, compare, bounded copies
// and decimal conversion, plus the platform's text comparison.
#include <algorithm>
#include <cstring>
#include <limits>

#include "crt.h"

namespace {

using namespace velra::crt;

using guest::r32;
uint8_t byte_at(const uint8_t* base, uint32_t text, uint32_t i) {
  return guest::load_u8(base, text + i);
}

int32_t sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

// strcpy_s / strncpy_s: copies at most count characters (all of them for
// kTruncate) and always ends the text. 0; 22 for a missing destination or
// size 0, or a missing source (destination emptied); 34 when the text does not
// fit (destination emptied); 80 when kTruncate cut it.
uint32_t bounded_copy(uint8_t* base, uint32_t dest, uint32_t size, uint32_t src, uint32_t count) {
  if (count == 0 && dest == 0 && size == 0) return 0;
  if (dest == 0 || size == 0) return kEinval;
  if (count == 0) {
    guest::store_u8(base, dest, 0);
    return 0;
  }
  if (src == 0) {
    guest::store_u8(base, dest, 0);
    return kEinval;
  }
  uint32_t n = 0;
  while (n < count && n < size && byte_at(base, src, n) != 0) {
    guest::store_u8(base, dest + n, byte_at(base, src, n));
    ++n;
  }
  if (n < size && (n == count || byte_at(base, src, n) == 0)) {
    guest::store_u8(base, dest + n, 0);
    return 0;
  }
  if (count == kTruncate) {
    guest::store_u8(base, dest + size - 1, 0);
    return kStruncate;
  }
  guest::store_u8(base, dest, 0);
  return kErange;
}

// Decimal text to a 32-bit number: leading white space, an optional sign,
// digits; values beyond the range give the nearest limit.
int32_t decimal_value(const uint8_t* base, uint32_t text) {
  uint32_t i = 0;
  auto space = [](uint8_t c) { return c == ' ' || (c >= 9 && c <= 13); };
  while (space(byte_at(base, text, i))) ++i;
  bool negative = false;
  if (byte_at(base, text, i) == '-' || byte_at(base, text, i) == '+') {
    negative = byte_at(base, text, i) == '-';
    ++i;
  }
  int64_t value = 0;
  for (uint8_t c; (c = byte_at(base, text, i)) >= '0' && c <= '9'; ++i) {
    value = std::min<int64_t>(value * 10 + (c - '0'), int64_t(1) << 32);
  }
  if (negative) value = -value;
  value = std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                              std::numeric_limits<int32_t>::max());
  return static_cast<int32_t>(value);
}

void decimal(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = guest::sign_extend(decimal_value(base, r32(ctx.r3)));
}

}  // namespace

// Decimal text to number (base 10) of the text at r3.
PPC_FUNC_IMPL(__imp__sub_829EBE00) { decimal(ctx, base); }
// The same conversion, second entry.
PPC_FUNC_IMPL(__imp__sub_829EBE10) { decimal(ctx, base); }

// strstr: r3 = text, r4 = pattern; the first occurrence, 0, or r3 for an
// empty pattern.
PPC_FUNC_IMPL(__imp__sub_829EC548) {
  const uint32_t text = r32(ctx.r3), pattern = r32(ctx.r4);
  const uint32_t n = narrow_length(base, pattern);
  if (n == 0) return;
  for (uint32_t at = text; byte_at(base, at, 0) != 0; ++at) {
    uint32_t k = 0;
    while (k < n && byte_at(base, at, k) == byte_at(base, pattern, k)) ++k;
    if (k == n) {
      ctx.r3 = at;
      return;
    }
  }
  ctx.r3 = 0;
}

// strncpy_s: r3 = destination, r4 = size, r5 = source, r6 = count.
PPC_FUNC_IMPL(__imp__sub_829EC5C8) {
  ctx.r3 = bounded_copy(base, r32(ctx.r3), r32(ctx.r4), r32(ctx.r5), r32(ctx.r6));
}

// strcpy_s: r3 = destination, r4 = capacity, r5 = source.
PPC_FUNC_IMPL(__imp__sub_829EEA00) {
  ctx.r3 = bounded_copy(base, r32(ctx.r3), r32(ctx.r4), r32(ctx.r5), 0xFFFFFFFEu);
}

// strncmp: at most r5 characters, as unsigned bytes, stopping after a
// terminating zero; <0, 0 or >0.
PPC_FUNC_IMPL(__imp__sub_829EC950) {
  const uint32_t a = r32(ctx.r3), b = r32(ctx.r4), n = r32(ctx.r5);
  int result = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t x = byte_at(base, a, i), y = byte_at(base, b, i);
    if (x != y) {
      result = int(x) - int(y);
      break;
    }
    if (x == 0) break;
  }
  ctx.r3 = guest::sign_extend(result);
}

// The platform's text comparison: r3, r4 = texts; 0 when equal, -1 when the
// first sorts before the second, 1 after (the comparison's 1/2/3 minus 2).
//
// The host's strcmp serves when the text whose range ends first is sure to end
// in it: the comparison then stops inside both ranges. Otherwise the texts are
// compared byte by byte, across the line.
PPC_FUNC_IMPL(__imp__sub_82782618) {
  const uint32_t a = r32(ctx.r3), b = r32(ctx.r4);
  const uint32_t nearer = contiguous_bytes(a) <= contiguous_bytes(b) ? a : b;
  int result = 0;
  if (byte_at(base, last_byte_of_range(nearer), 0) == 0) {
    result = std::strcmp(reinterpret_cast<const char*>(guest::host_ptr(base, a)),
                         reinterpret_cast<const char*>(guest::host_ptr(base, b)));
  } else {
    for (uint32_t i = 0;; ++i) {
      const uint8_t x = byte_at(base, a, i), y = byte_at(base, b, i);
      if (x != y) {
        result = int(x) - int(y);
        break;
      }
      if (x == 0) break;
    }
  }
  ctx.r3 = guest::sign_extend(sign(result));
}

// The letter test: r3 = character; non-zero for 'A'-'Z' (1) and 'a'-'z' (2),
// the letters of the runtime's C-locale table; 0 for everything else,
// characters from 256 on included.
PPC_FUNC_IMPL(__imp__sub_829EE668) {
  const uint32_t c = r32(ctx.r3);
  ctx.r3 = (c >= 'A' && c <= 'Z') ? 1 : (c >= 'a' && c <= 'z') ? 2 : 0;
}

namespace velra::crt {

namespace {

// The number a strtol-family routine reads from a narrow text, at most limit
// bytes of it (a byte past the limit reads as the text's end): its sign, its
// magnitude (held at 2^32 once it passes 32 bits) and the end of the digits.
struct NarrowNumber {
  bool any = false;
  bool negative = false;
  uint64_t magnitude = 0;
  uint32_t end = 0;
};

NarrowNumber scan_narrow_number(const uint8_t* base, uint32_t text, int radix, uint32_t limit) {
  auto at_byte = [&](uint32_t at) -> uint8_t {
    return at - text < limit ? guest::load_u8(base, at) : 0;
  };
  NarrowNumber number;
  number.end = text;
  if (radix != 0 && (radix < 2 || radix > 36)) return number;
  uint32_t at = text;
  while (at_byte(at) == ' ' || (at_byte(at) >= 9 && at_byte(at) <= 13)) ++at;
  if (at_byte(at) == '-' || at_byte(at) == '+') {
    number.negative = at_byte(at) == '-';
    ++at;
  }
  auto digit = [](uint8_t c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
  };
  // "0x" counts as a prefix only when a hex digit follows; otherwise the 0
  // alone is the number.
  const bool hex_prefix = at_byte(at) == '0' &&
                          (at_byte(at + 1) == 'x' || at_byte(at + 1) == 'X') &&
                          digit(at_byte(at + 2)) < 16;
  if ((radix == 0 || radix == 16) && hex_prefix) {
    radix = 16;
    at += 2;
  } else if (radix == 0) {
    radix = at_byte(at) == '0' ? 8 : 10;
  }
  for (int d = digit(at_byte(at)); d < radix; d = digit(at_byte(at))) {
    number.any = true;
    number.magnitude = std::min<uint64_t>(number.magnitude * radix + d, uint64_t{1} << 32);
    ++at;
  }
  if (number.any) number.end = at;
  return number;
}

}  // namespace

uint32_t narrow_to_unsigned(const uint8_t* base, uint32_t text, uint32_t* end, int radix) {
  const NarrowNumber number = scan_narrow_number(base, text, radix, 0xFFFFFFFFu);
  if (end != nullptr) *end = number.end;
  if (!number.any) return 0;
  if (number.magnitude > 0xFFFFFFFFu) return 0xFFFFFFFFu;
  const uint32_t result = static_cast<uint32_t>(number.magnitude);
  return number.negative ? 0u - result : result;
}

int32_t narrow_to_integer(const uint8_t* base, uint32_t text, uint32_t* end, int radix,
                          uint32_t limit) {
  const NarrowNumber number = scan_narrow_number(base, text, radix, limit);
  if (end != nullptr) *end = number.end;
  if (!number.any) return 0;
  const int64_t most = number.negative ? int64_t{1} << 31 : (int64_t{1} << 31) - 1;
  const int64_t value = std::min<int64_t>(static_cast<int64_t>(number.magnitude), most);
  return static_cast<int32_t>(number.negative ? -value : value);
}

}  // namespace velra::crt
