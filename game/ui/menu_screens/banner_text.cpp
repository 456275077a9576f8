// The banner text object: an animated one-line text shown either as sprite
// letters of the banner letter sheet (sheet 11, three variants per
// character, laid out with per-pair kerning) or as one font text item built
// from the same characters. These are its set-ups, the letter lookup, the
// layout and the centring step; the drawing and the animations sit next to
// them.
#include "guest.h"
#include "ui/menu_screens/announcement_banner.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::menu_screens;

constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kHalf = 0x820BD90C;
constexpr uint32_t kFittedWidth = 0x823EBBAC;   // widest scaled sprite line
constexpr uint32_t kAccentRaise = 0x823BD028;   // accented capitals sit this much higher
constexpr uint32_t kBlankAdvance = 0x823E9438;  // advance of a space
constexpr uint32_t kUnkernedPair = 0x822006A8;  // adjustment of a pair not in the table
constexpr uint32_t kPlaceholderDrop = 0x821CE398;
constexpr uint32_t kLineDrop = 0x821E2790;
constexpr uint32_t kBannerX = 0x8219441C;  // x of the fixed font set-up

constexpr uint32_t kSpriteSheets = 0x82C04090;
constexpr uint32_t kKerningTable = 0x82E6E228;  // {u16 first, u16 second, float adjustment}
constexpr uint32_t kKerningEntries = 137;

constexpr int32_t kPlaceholder = 0x000B001A;  // shown for a missing text
constexpr int32_t kLetterA = 0x000B001D;
constexpr int32_t kDigit0 = 0x000B006B;
constexpr int32_t kUnknownLetter = 0x000B0092;  // the inverted question mark
constexpr int32_t kAccentedA = 0x000B009B;
constexpr int32_t kAcuteA = 0x000B009E;
constexpr int32_t kAcuteE = 0x000B00A1;
constexpr int32_t kBlank = -1;

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

BannerTextBlock& block_at(uint8_t* base, uint32_t block) {
  return guest::at<BannerTextBlock>(base, block);
}

uint32_t glyph_address(uint32_t block, uint32_t i) {
  return block + offsetof(BannerTextBlock, glyphs) + sizeof(BannerGlyph) * i;
}

// The frame record {s16 left, top, right, bottom} of a sprite id.
uint32_t sprite_frame(const uint8_t* base, int32_t sprite) {
  const auto id = static_cast<uint32_t>(sprite);
  return guest::load_u32(base, kSpriteSheets + 4 * (id >> 16)) + 12 * (id & 0xFFFF);
}
int32_t frame_edge(const uint8_t* base, uint32_t frame, uint32_t offset) {
  return static_cast<int16_t>(guest::load_u16(base, frame + offset));
}
float frame_width(const uint8_t* base, int32_t sprite) {
  const uint32_t frame = sprite_frame(base, sprite);
  return static_cast<float>(frame_edge(base, frame, 4) - frame_edge(base, frame, 0));
}
float frame_height(const uint8_t* base, int32_t sprite) {
  const uint32_t frame = sprite_frame(base, sprite);
  return static_cast<float>(frame_edge(base, frame, 6) - frame_edge(base, frame, 2));
}

// Base sprite id (variant 0) of a character.
int32_t letter_base(uint16_t c) {
  if (c >= u'A' && c <= u'Z') return kLetterA + 3 * (c - u'A');
  if (c >= u'a' && c <= u'z') return kLetterA + 3 * (c - u'a');
  if (c >= u'0' && c <= u'9') return kDigit0 + 3 * (c - u'0');
  switch (c) {
    case u' ': return kBlank;
    case u'!': return 0x000B0089;
    case u'?': return 0x000B008C;
    case u'.': return 0x000B008F;
    case u'-': return 0x000B0095;
    case 0x00A1:  // inverted exclamation mark
      return 0x000B0098;
    case 0x00E0:
    case 0x00C0: return kAccentedA;
    case 0x00E1:
    case 0x00C1: return kAcuteA;
    case 0x00E9:
    case 0x00C9: return kAcuteE;
    default: return kUnknownLetter;
  }
}

// All 32 letters: positions and offsets zero, no sprite, no character.
void reset_letters(uint8_t* base, uint32_t block) {
  const uint32_t zero = guest::load_u32(base, kZero);
  for (uint32_t i = 0; i < kBannerMaxGlyphs; ++i) {
    const uint32_t g = glyph_address(block, i);
    for (uint32_t off = 0; off < 16; off += 4) guest::store_u32(base, g + off, zero);
    auto& glyph = guest::at<BannerGlyph>(base, g);
    glyph.sprite = kBlank;
    glyph.character = 0;
  }
}

// Takes the characters of the text (at most 32, up to its 0 character) as
// letters; a text of 0 is the one placeholder letter.
void copy_letters(PPCContext& ctx, uint8_t* base, uint32_t block, uint32_t text) {
  auto& t = block_at(base, block);
  if (text == 0) {
    t.count = 1;
    t.glyphs[0].sprite = kPlaceholder;
    return;
  }
  int32_t taken = 0;
  for (; taken < kBannerMaxGlyphs; ++taken) {
    const uint16_t c = guest::load_u16(base, text + 2 * taken);
    if (c == 0) break;
    ctx.r3 = block;
    ctx.r4 = c;
    sub_824F2DB8(ctx, base);
    t.glyphs[taken].sprite = static_cast<int32_t>(ctx.r3);
    t.glyphs[taken].character = c;
  }
  t.count = taken;
}

// The scales, animation scales and factors of a sprite-letter set-up: the
// caller scale s, everything else the unit.
void finish_sprite_setup(uint8_t* base, uint32_t block) {
  auto& t = block_at(base, block);
  const float one = f32(base, kOne);
  const float fitted = f32(base, kFittedWidth) / static_cast<float>(t.width);
  const float s = fitted < one ? fitted : one;
  t.scale_x = s;
  t.scale_y = s;
  const uint32_t unit = guest::load_u32(base, kOne);
  for (uint32_t off : {104u, 108u, 120u, 124u}) guest::store_u32(base, block + off, unit);
  t.active = 1;
}

}  // namespace

// ---- Letter lookup: r3 = block, r4 = character (low 16 bits). Returns in r3
// the sprite id of the letter in the block's variant (draw style 1 or 2, any
// other style variant 0), -1 for a space. Upper- and lower-case letters share
// their sprites; a character the sheet lacks shows the inverted question mark.
PPC_FUNC_IMPL(__imp__sub_824F2DB8) {
  const int32_t style = block_at(base, guest::r32(ctx.r3)).style;
  const int32_t variant = style == 1 || style == 2 ? style : 0;
  const int32_t letter = letter_base(static_cast<uint16_t>(ctx.r4));
  ctx.r3 = guest::sign_extend(letter == kBlank ? kBlank : letter + variant);
}

// ---- Font-text block set-up: r3 = block, r4 = wide text or 0. The letters
// keep layout position 0; draw style 3; every scale and factor the unit.
PPC_FUNC_IMPL(__imp__sub_824F2BF8) {
  const uint32_t block = guest::r32(ctx.r3);
  const uint32_t text = guest::r32(ctx.r4);
  reset_letters(base, block);
  block_at(base, block).style = kBannerStyleFont;
  copy_letters(ctx, base, block, text);
  auto& t = block_at(base, block);
  t.active = 1;
  const uint32_t unit = guest::load_u32(base, kOne);
  for (uint32_t off : {96u, 100u, 104u, 108u, 120u, 124u})
    guest::store_u32(base, block + off, unit);
}

// ---- Sprite-letter block set-up: r3 = block, r4 = wide text or 0. Lays the
// letters out and scales the line down so that it is never wider than the
// fitted width.
PPC_FUNC_IMPL(__imp__sub_824F2AD0) {
  const uint32_t block = guest::r32(ctx.r3);
  const uint32_t text = guest::r32(ctx.r4);
  reset_letters(base, block);
  block_at(base, block).style = 0;
  copy_letters(ctx, base, block, text);
  ctx.r3 = block;
  sub_824F3268(ctx, base);
  finish_sprite_setup(base, block);
}

// ---- Sprite-letter block set-up without a text: r3 = block. One letter, the
// placeholder.
PPC_FUNC_IMPL(__imp__sub_824F2CF0) {
  const uint32_t block = guest::r32(ctx.r3);
  reset_letters(base, block);
  auto& t = block_at(base, block);
  t.style = 0;
  t.count = 1;
  t.glyphs[0].sprite = kPlaceholder;
  ctx.r3 = block;
  sub_824F3268(ctx, base);
  finish_sprite_setup(base, block);
}

// ---- Layout: r3 = block. Places the letters one after another from 0 by the
// widths of their frames (a space by its fixed advance), raises the accented
// capitals, adds the kerning of each neighbouring pair (the first matching
// entry of the kerning table; a pair not listed takes the default) and keeps
// the pen in the line width +92.
PPC_FUNC_IMPL(__imp__sub_824F3268) {
  const uint32_t block = guest::r32(ctx.r3);
  auto& t = block_at(base, block);
  float pen = f32(base, kZero);
  t.width = pen;
  const int32_t count = t.count;
  for (int32_t i = 0; i < count; ++i) {
    BannerGlyph& g = t.glyphs[i];
    g.layout_x = pen;
    const int32_t sprite = g.sprite;
    if (sprite == kAccentedA || sprite == kAcuteA || sprite == kAcuteE)
      g.layout_y = static_cast<float>(g.layout_y) - f32(base, kAccentRaise);
    pen += sprite == kBlank ? f32(base, kBlankAdvance) : frame_width(base, sprite);
    if (i < count - 1) {
      const uint16_t first = g.character;
      const uint16_t next = t.glyphs[i + 1].character;
      float adjustment = f32(base, kZero);
      if (next != 0) {
        adjustment = f32(base, kUnkernedPair);
        for (uint32_t e = 0; e < kKerningEntries; ++e) {
          const uint32_t entry = kKerningTable + 8 * e;
          if (guest::load_u16(base, entry) == first && guest::load_u16(base, entry + 2) == next) {
            adjustment = f32(base, entry + 4);
            break;
          }
        }
      }
      pen += adjustment;
    }
    t.width = pen;
  }
}

// ---- Centring: r3 = block (r4 is not read). A font text is centred by its
// item's placement byte; sprite letters get one offset that moves the line's
// middle to the origin and drops it by the letter height (of the placeholder
// when that is shown, else of the variant-0 A).
PPC_FUNC_IMPL(__imp__sub_824F3450) {
  const uint32_t block = guest::r32(ctx.r3);
  auto& t = block_at(base, block);
  if (t.style == kBannerStyleFont) {
    t.font_item[36] = 80;
    return;
  }
  const float half = f32(base, kHalf);
  const float dx = -(static_cast<float>(t.width) * half);
  const float dy = t.glyphs[0].sprite == kPlaceholder
                       ? frame_height(base, kPlaceholder) * f32(base, kPlaceholderDrop)
                       : guest::fma(-frame_height(base, kLetterA), half, f32(base, kLineDrop));
  t.centred = 1;
  for (int32_t i = 0; i < t.count; ++i) {
    t.glyphs[i].offset_x = dx;
    t.glyphs[i].offset_y = dy;
  }
}

// ---- Set-up method of the banner text class: r3 = object, r4 = wide text
// (0 = none), r5 = frames (negative: untimed, drawn without end), r9 = mode
// (low byte; not 0 = font text), f1 = scale, f2 = x, f3 = y. Sprite letters
// are scaled down to the fitted width. The closing length is left as it is.
PPC_FUNC_IMPL(__imp__sub_824F3628) {
  const uint32_t object = guest::r32(ctx.r3);
  const uint32_t text = guest::r32(ctx.r4);
  const auto frames = static_cast<int32_t>(ctx.r5);
  const bool font = static_cast<uint8_t>(ctx.r9) != 0;
  const auto scale = static_cast<float>(ctx.f1);
  const auto x = static_cast<float>(ctx.f2);
  const auto y = static_cast<float>(ctx.f3);
  const uint32_t block = object + offsetof(BannerText, block);
  auto& o = guest::at<BannerText>(base, object);
  if (font) {
    o.mode = 1;
    ctx.r3 = block;
    ctx.r4 = text;
    sub_824F2BF8(ctx, base);
    o.block.scale_x = scale;
    o.block.scale_y = scale;
  } else {
    o.mode = 0;
    ctx.r3 = block;
    if (text == 0) {
      sub_824F2CF0(ctx, base);
    } else {
      ctx.r4 = text;
      sub_824F2AD0(ctx, base);
    }
    const float k = f32(base, kFittedWidth) / (static_cast<float>(o.block.width) * scale);
    const float fitted = k < f32(base, kOne) ? scale * k : scale;
    o.block.scale_x = fitted;
    o.block.scale_y = fitted;
  }
  if (frames < 0) {
    o.elapsed = -1;
    o.remaining = 1;
  } else {
    o.elapsed = 0;
    o.remaining = frames;
  }
  o.block.y = y;
  o.block.x = x;
}

// ---- Fixed font set-up: r3 = object, r4 = wide text, f3 = y (the other
// argument registers callers load are not read). Font text at unit scale and
// the banner's x, 90 frames, a closing of 8 frames.
PPC_FUNC_IMPL(__imp__sub_824F3810) {
  const uint32_t object = guest::r32(ctx.r3);
  const auto y = static_cast<float>(ctx.f3);
  auto& o = guest::at<BannerText>(base, object);
  o.mode = 1;
  ctx.r3 = object + offsetof(BannerText, block);
  sub_824F2BF8(ctx, base);
  const uint32_t unit = guest::load_u32(base, kOne);
  guest::store_u32(base, object + 12 + 96, unit);
  guest::store_u32(base, object + 12 + 100, unit);
  o.elapsed = 0;
  o.remaining = 90;
  o.block.y = y;
  guest::store_u32(base, object + 12 + 112, guest::load_u32(base, kBannerX));
  o.closing = 8;
}
