// Inline markup of 2D texts, the pair spacing between two letters and the
// character mapper of the sprite fonts. Guest text is big-endian UTF-16.
#include "ui/drawing_2d/text_layout.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::drawing_2d;
using guest::r32;

constexpr uint32_t kGlobalStyle = 0x83DC9010;  // the style when the caller gives none
constexpr uint32_t kPairTable = 0x82E23B68;    // 736 sorted {u16 first, u16 second, f32}
constexpr int32_t kPairCount = 736;
constexpr uint32_t kCharacterFrames = 0x82BF6F98;  // 384 frame references

enum GroupMode : uint8_t { kNoGroup = 0, kColourGroup = 1, kScaleGroup = 2 };

uint16_t unit_at(const uint8_t* base, uint32_t text, uint32_t index) {
  return guest::load_u16(base, text + 2 * index);
}

// The colour a `@c` letter selects, or 0 when the letter selects none.
uint32_t markup_colour(uint16_t letter) {
  switch (letter) {
    case 'G':
    case 'a': return 0xFF00FF80;
    case 'O': return 0xFFFFD940;
    case 'R':
    case 'b': return 0xFFFF0000;
    case 'W': return 0xFFFFFFFF;
    case 'Y':
    case 'y': return 0xFFFFFF80;
    case 'x': return 0xFF2020FF;
    default: return 0;
  }
}

// A decimal number as the runtime's wide-string to integer conversion reads
// it: white space, an optional sign, then digits.
int32_t read_decimal(const uint8_t* base, uint32_t text, uint32_t index) {
  uint16_t c = unit_at(base, text, index);
  while (c == ' ' || (c >= 9 && c <= 13)) c = unit_at(base, text, ++index);
  bool negative = false;
  if (c == '-' || c == '+') {
    negative = c == '-';
    c = unit_at(base, text, ++index);
  }
  int64_t value = 0;
  while (c >= '0' && c <= '9') {
    value = value * 10 + (c - '0');
    if (value > 0x80000000LL) value = 0x80000000LL;  // saturates as the runtime does
    c = unit_at(base, text, ++index);
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  return static_cast<int32_t>(value);
}

// A letter by the runtime's wide character classes (upper, lower or alpha)
// for the codes below 256.
bool is_letter(uint16_t c) {
  if (c >= 256) return false;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  if (c == 0xAA || c == 0xB5 || c == 0xBA) return true;
  return c >= 0xC0 && c != 0xD7 && c != 0xF7;
}

}  // namespace

// Markup reader: r3 = text, r4 = address of the character index into it, r5 =
// TextStyleState (0: the global one). Consumes the control sequences at the
// index: `]` ends a colour or scale group, `@s` with a sign and a digit shifts
// the next letter, `@w` adds spacing, `@c` and a letter starts a colour group,
// `@|` does nothing, `@` and another letter names an icon. r3 = the address of
// the first character to print; the index and the style follow.
PPC_FUNC_IMPL(__imp__sub_824E28B8) {
  const uint32_t text = r32(ctx.r3);
  const uint32_t index_address = r32(ctx.r4);
  const uint32_t style_address = r32(ctx.r5) != 0 ? r32(ctx.r5) : kGlobalStyle;
  auto& style = guest::at<TextStyleState>(base, style_address);
  uint32_t index = guest::load_u32(base, index_address);
  const float unit = guest::load_f32(base, kUnitValue);
  style.variant = 0;  // the icon flag

  for (;;) {
    const uint16_t c = unit_at(base, text, index);
    if (c == ']') {
      if (style.bracket == kColourGroup) style.colour = style.saved_colour.get();
      if (style.bracket == kScaleGroup) style.scale = unit;
      style.bracket = kNoGroup;
      ++index;
      continue;
    }
    if (c != '@') break;
    const uint16_t command = unit_at(base, text, index + 1);
    if (command == 's') {
      const uint16_t sign_unit = unit_at(base, text, index + 2);
      const int sign = sign_unit == '-' ? -1 : sign_unit == '+' ? 1 : 0;
      const int digit = unit_at(base, text, index + 3) - '0';
      style.spacing = static_cast<int8_t>(style.spacing + sign * digit);
      index += 4;
    } else if (command == 'w') {
      if (unit_at(base, text, index + 2) == '-') {
        style.wait = 255;
      } else {
        style.wait = static_cast<uint8_t>(style.wait + read_decimal(base, text, index + 2));
      }
      // Up to ten further characters, through the next space.
      index += 2;
      bool found = false;
      for (int k = 0; k < 10; ++k) {
        const uint16_t skipped = unit_at(base, text, index++);
        if (skipped == ' ') {
          found = true;
          break;
        }
      }
      if (!found) break;
    } else if (command == 'c') {
      style.saved_colour = style.colour.get();
      if (const uint32_t colour = markup_colour(unit_at(base, text, index + 2)); colour != 0)
        style.colour = colour;
      style.bracket = kColourGroup;
      index += 3;
    } else if (command == '|') {
      index += 2;
    } else {
      // An icon letter follows.
      style.variant = 1;
      ++index;
      break;
    }
  }
  guest::store_u32(base, index_address, index);
  ctx.r3 = text + 2 * index;
}

// Pair spacing: r3 = address of a character. f1 = the spacing between it and
// the next character from the sorted pair table when both are letters, else
// (and for a pair not in the table) the default spacing.
PPC_FUNC_IMPL(__imp__sub_824DFFC8) {
  const uint32_t at = r32(ctx.r3);
  const uint16_t first = guest::load_u16(base, at);
  const uint16_t second = guest::load_u16(base, at + 2);
  ctx.f1 = guest::load_f32(base, kTrackingDefault);
  if (!is_letter(first) || !is_letter(second)) return;
  const uint32_t key = static_cast<uint32_t>(first) << 8 | second;
  int32_t low = 0, high = kPairCount - 1;
  while (low <= high) {
    const int32_t middle = (low + high) / 2;
    const uint32_t record = kPairTable + 8 * static_cast<uint32_t>(middle);
    const uint32_t k = static_cast<uint32_t>(guest::load_u16(base, record)) << 8 |
                       guest::load_u16(base, record + 2);
    if (k == key) {
      ctx.f1 = guest::load_f32(base, record + 4);
      return;
    }
    if (k < key)
      low = middle + 1;
    else
      high = middle - 1;
  }
}

// Character mapper of the sprite fonts: r3 = character, r4 = 1 for an icon
// letter (after `@`), 0 for a plain character. r3 = the frame reference or
// glyph code: icon letters name the icon codes, plain characters below 384
// take the character table's word, a few symbols have their own glyphs.
PPC_FUNC_IMPL(__imp__sub_824E2D88) {
  const auto c = static_cast<uint16_t>(ctx.r3);
  const uint32_t fallback = guest::load_u32(base, kCharacterFrames);
  if (r32(ctx.r4) != 0) {
    uint32_t code = 0;
    switch (c) {
      case '@': code = 90; break;
      case '[': code = 83; break;
      case ']': code = 84; break;
      case 'A': code = 231; break;
      case 'B': code = 232; break;
      case 'X': code = 233; break;
      case 'Y': code = 234; break;
      case 'W':
      case 'l': code = 235; break;
      case 'K':
      case 'r': code = 236; break;
      case 'L': code = 237; break;
      case 'R': code = 238; break;
      case 'C':
      case 'k': code = 248; break;
      case 'D':
      case 'j': code = 247; break;
      case 'a': code = 245; break;
      case 'b': code = 246; break;
      case 'e': code = 249; break;
      case 'f': code = 250; break;
      case 'g': code = 251; break;
      case 'h': code = 252; break;
      case 'i': code = 253; break;
      default: code = fallback; break;
    }
    ctx.r3 = code;
    return;
  }
  switch (c) {
    case 0x201E: ctx.r3 = 98; return;
    case 0xE049: ctx.r3 = 117; return;
    case 0xFFE5: ctx.r3 = 190; return;
    case 0xFFE6: ctx.r3 = 191; return;
    case 0x2122: ctx.r3 = 211; return;
    case 0x2212: ctx.r3 = 212; return;
    default: break;
  }
  ctx.r3 = c < 384 ? guest::load_u32(base, kCharacterFrames + 4 * c) : fallback;
}
