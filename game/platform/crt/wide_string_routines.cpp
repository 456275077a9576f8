// The guest C runtime's wide-text routines on UTF-16BE guest texts, and the
// platform's multi-byte to UTF-16 conversion.
#include <algorithm>

#include "crt.h"

namespace {

using namespace velra::crt;

using guest::r32;

// The first part of a bounded wide copy as one block: finds n, the units the
// copy moves (those before the first zero unit, at most limit), and moves
// them. Refused (nothing written) when the units read or written, n + 1 of
// each, cross 0xE0000000 or overlap: the copy then goes unit by unit, as it
// always has for such ranges.
bool move_wide_block(uint8_t* base, uint32_t dest, uint32_t src, uint32_t limit, uint32_t& n) {
  const uint64_t src_span = contiguous_bytes(src), dest_span = contiguous_bytes(dest);
  const uint32_t units = static_cast<uint32_t>(std::min<uint64_t>(limit, src_span / 2));
  const uint32_t found = first_zero_unit(guest::host_ptr(base, src), units);
  const uint64_t bytes = 2 * (uint64_t(found) + 1);
  const bool apart = uint64_t(dest) + bytes <= src || uint64_t(src) + bytes <= dest;
  if (bytes > src_span || bytes > dest_span || !apart) return false;
  guest::copy_guest(base, dest, src, 2 * found);
  n = found;
  return true;
}

// wcscpy_s / wcsncpy_s on 16-bit units; results as for the narrow copies.
uint32_t bounded_wide_copy(uint8_t* base, uint32_t dest, uint32_t size, uint32_t src,
                           uint32_t count) {
  if (count == 0 && dest == 0 && size == 0) return 0;
  if (dest == 0 || size == 0) return kEinval;
  if (count == 0) {
    set_wide_at(base, dest, 0, 0);
    return 0;
  }
  if (src == 0) {
    set_wide_at(base, dest, 0, 0);
    return kEinval;
  }
  uint32_t n = 0;
  if (!move_wide_block(base, dest, src, std::min(count, size), n)) {
    while (n < count && n < size && wide_at(base, src, n) != 0) {
      set_wide_at(base, dest, n, wide_at(base, src, n));
      ++n;
    }
  }
  if (n < size && (n == count || wide_at(base, src, n) == 0)) {
    set_wide_at(base, dest, n, 0);
    return 0;
  }
  if (count == kTruncate) {
    set_wide_at(base, dest, size - 1, 0);
    return kStruncate;
  }
  set_wide_at(base, dest, 0, 0);
  return kErange;
}

// Decodes UTF-8 into UTF-16 units; a byte that starts no valid sequence
// becomes U+FFFD.
std::u16string utf16_of(const uint8_t* base, uint32_t src, uint32_t length) {
  std::u16string out;
  uint32_t i = 0;
  auto at = [&](uint32_t k) { return guest::load_u8(base, src + k); };
  while (i < length) {
    const uint8_t c = at(i);
    uint32_t cp = c, extra = 0;
    if (c >= 0xF0 && c < 0xF5)
      cp = c & 0x07, extra = 3;
    else if (c >= 0xE0 && c < 0xF0)
      cp = c & 0x0F, extra = 2;
    else if (c >= 0xC2 && c < 0xE0)
      cp = c & 0x1F, extra = 1;
    else if (c >= 0x80)
      extra = 0, cp = 0xFFFD;
    bool valid = i + extra < length;
    for (uint32_t k = 1; valid && k <= extra; ++k) {
      const uint8_t d = at(i + k);
      valid = (d & 0xC0) == 0x80;
      cp = (cp << 6) | (d & 0x3F);
    }
    if (!valid || (extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp < 0xE000)) {
      out.push_back(u'\uFFFD');
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += extra + 1;
  }
  return out;
}

}  // namespace

// Bounded wide copy: r3 = destination, r4 = source, r5 = most characters. Up
// to r5 characters are copied and the rest of the r5 is filled with zeros; a
// source of r5 characters or more leaves the destination unterminated.
// Returns r3.
PPC_FUNC_IMPL(__imp__sub_82782028) {
  const uint32_t dest = r32(ctx.r3), src = r32(ctx.r4), n = r32(ctx.r5);
  uint32_t i = 0;
  for (; i < n; ++i) {
    const uint16_t unit = wide_at(base, src, i);
    if (unit == 0) break;
    set_wide_at(base, dest, i, unit);
  }
  for (; i < n; ++i) set_wide_at(base, dest, i, 0);
}

// wcscat: appends the text at r4 to the text at r3; returns r3.
PPC_FUNC_IMPL(__imp__sub_82782070) {
  const uint32_t dest = r32(ctx.r3), src = r32(ctx.r4);
  const uint32_t start = wide_length(base, dest);
  uint32_t i = 0;
  for (uint16_t unit; (unit = wide_at(base, src, i)) != 0; ++i)
    set_wide_at(base, dest, start + i, unit);
  set_wide_at(base, dest, start + i, 0);
}

// Multi-byte to UTF-16: r3 = code page, r4 = flags, r5 = source, r6 = length
// in bytes (-1: up to and with the terminator), r7 = destination, r8 = its
// size in units. Returns the units written, or with r8 = 0 the units needed;
// 0 when the destination is too small (nothing written) or an argument is
// missing. The source is read as UTF-8.
PPC_FUNC_IMPL(__imp__sub_82782090) {
  const uint32_t src = r32(ctx.r5), dest = r32(ctx.r7), capacity = r32(ctx.r8);
  const int32_t length = static_cast<int32_t>(ctx.r6);
  if (src == 0 || length == 0 || length < -1 || (dest == 0 && capacity != 0)) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t bytes =
      length == -1 ? narrow_length(base, src) + 1 : static_cast<uint32_t>(length);
  const std::u16string units = utf16_of(base, src, bytes);
  if (capacity == 0) {
    ctx.r3 = units.size();
    return;
  }
  if (units.size() > capacity) {
    ctx.r3 = 0;
    return;
  }
  put_units(base, dest, units, true, units.size());
  ctx.r3 = units.size();
}

// wcslen of the text at r3.
PPC_FUNC_IMPL(__imp__sub_829EBCF0) { ctx.r3 = wide_length(base, r32(ctx.r3)); }

// wcscpy_s: r3 = destination, r4 = capacity in characters, r5 = source.
PPC_FUNC_IMPL(__imp__sub_829EBD18) {
  ctx.r3 = bounded_wide_copy(base, r32(ctx.r3), r32(ctx.r4), r32(ctx.r5), 0xFFFFFFFEu);
}

// wcsncpy_s: r3 = destination, r4 = capacity, r5 = source, r6 = most characters.
PPC_FUNC_IMPL(__imp__sub_829EE210) {
  ctx.r3 = bounded_wide_copy(base, r32(ctx.r3), r32(ctx.r4), r32(ctx.r5), r32(ctx.r6));
}

// wcscmp: 0 when equal, -1 or 1 by the first differing unit.
PPC_FUNC_IMPL(__imp__sub_829EE5F0) {
  const uint32_t a = r32(ctx.r3), b = r32(ctx.r4);
  int32_t result = 0;
  for (uint32_t i = 0;; ++i) {
    const uint16_t x = wide_at(base, a, i), y = wide_at(base, b, i);
    if (x != y) {
      result = x < y ? -1 : 1;
      break;
    }
    if (x == 0) break;
  }
  ctx.r3 = guest::sign_extend(result);
}

// towlower: 'A'-'Z' to 'a'-'z'; every other value unchanged.
PPC_FUNC_IMPL(__imp__sub_829EEE78) {
  const uint16_t c = static_cast<uint16_t>(ctx.r3);
  ctx.r3 = (c >= 'A' && c <= 'Z') ? c + 32 : c;
}

namespace velra::crt {

int32_t wide_to_integer(const uint8_t* base, uint32_t text, uint32_t* end, int radix) {
  auto unit = [&](uint32_t at) { return guest::load_u16(base, at); };
  if (end != nullptr) *end = text;
  if (radix != 0 && (radix < 2 || radix > 36)) return 0;
  uint32_t at = text;
  while (unit(at) == ' ' || (unit(at) >= 9 && unit(at) <= 13)) at += 2;
  bool negative = false;
  if (unit(at) == '-' || unit(at) == '+') {
    negative = unit(at) == '-';
    at += 2;
  }
  const bool hex_prefix = unit(at) == '0' && (unit(at + 2) == 'x' || unit(at + 2) == 'X');
  if ((radix == 0 || radix == 16) && hex_prefix) {
    radix = 16;
    at += 4;
  } else if (radix == 0) {
    radix = unit(at) == '0' ? 8 : 10;
  }
  auto digit = [&](uint16_t u) -> int {
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'z') return u - 'a' + 10;
    if (u >= 'A' && u <= 'Z') return u - 'A' + 10;
    return 99;
  };
  const int64_t limit = negative ? int64_t{1} << 31 : (int64_t{1} << 31) - 1;
  int64_t value = 0;
  bool any = false;
  for (int d = digit(unit(at)); d < radix; d = digit(unit(at))) {
    any = true;
    value = value * radix + d;
    if (value > limit) value = limit;
    at += 2;
  }
  if (!any) return 0;
  if (end != nullptr) *end = at;
  return static_cast<int32_t>(negative ? -value : value);
}

}  // namespace velra::crt
