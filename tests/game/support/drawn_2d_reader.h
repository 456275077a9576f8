// For tests of code that draws 2D texts and boxes: a small font world in
// which the sprite-font glyph of every character c below 384 is frame c of
// one bank (8 x 16 pixels, advance 8 at scale 1) for every font, a UI draw
// list with room (the one of item_quad_probe.h), and readers that turn the
// commands written into that list back into what was drawn: every command
// with its layer, and the texts as runs of glyph commands (a text is the
// glyphs of one line, one colour and one layer placed back to back; a gap of
// one glyph is read as a space).
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "guest.h"
#include "item_quad_probe.h"

namespace velra::test {

struct Drawn2D {
  uint32_t at;  // command address
  uint8_t kind;
  uint32_t layer;
  float x, y, width, height;
  uint32_t frame;   // item quads: the frame reference (the character of a glyph)
  uint32_t colour;  // item quads and page glyphs
  uint32_t item_kind;
};

struct DrawnText {
  std::u16string text;
  float x, y;   // the first glyph's top-left corner
  float scale;  // glyph width / 8
  uint32_t colour, layer;
};

constexpr uint32_t kDrawnFontBank = 0x83EE9000;  // 384 frames of 12 bytes
constexpr uint32_t kDrawnGlyphWidth = 8;

// The font world and the list. Constants: unit 1, zero 0, half 0.5, every
// virtual-screen factor 1, no letter spacing and no screen offset.
inline void set_up_drawn_2d_world(uint8_t* base) {
  set_up_item_quad_probe_list(base);
  guest::store_f32(base, 0x82063DE0, 1.0f);
  guest::store_f32(base, 0x823E9434, 0.0f);
  guest::store_f32(base, 0x820BD90C, 0.5f);
  for (uint32_t f = 0x82BF6D80; f <= 0x82BF6D94; f += 4) guest::store_f32(base, f, 1.0f);
  guest::store_f32(base, 0x833DE52C, 0.0f);
  guest::store_u32(base, 0x839848B8, 0);
  guest::store_u32(base, 0x839848BC, 0);
  guest::store_u32(base, 0x82C04090, kDrawnFontBank);
  for (uint32_t c = 0; c < 384; ++c) {
    const uint32_t frame = kDrawnFontBank + 12 * c;
    guest::store_u32(base, frame, 0);
    guest::store_u16(base, frame + 4, kDrawnGlyphWidth);
    guest::store_u16(base, frame + 6, 16);
    guest::store_u32(base, frame + 8, 0x00010000);
    guest::store_u32(base, 0x82BF6F98 + 4 * c, c);  // the character mapper's table
  }
  for (uint32_t font = 0; font < 16; ++font) {
    guest::store_u32(base, 0x82BF6D9C + 4 * font, 0x824E2D88);  // the character mapper
    guest::store_u32(base, 0x82BF6DB0 + 4 * font, 0);
    const uint32_t metrics = 0x833BE2D0 + 12 * font;
    guest::store_u32(base, metrics, 0);
    guest::store_u16(base, metrics + 4, kDrawnGlyphWidth);  // a space is one glyph wide
    guest::store_u16(base, metrics + 6, kDrawnGlyphWidth);
    guest::store_u32(base, metrics + 8, 16);
  }
}

// Every command linked into the UI list, in submission order.
inline std::vector<Drawn2D> drawn_2d(const uint8_t* base) {
  std::vector<Drawn2D> out;
  const uint32_t list = 0x82BFC858;
  const uint32_t heads = guest::load_u32(base, list);
  const auto layers = static_cast<int32_t>(guest::load_u32(base, list + 16));
  for (int32_t l = 0; l < layers; ++l) {
    for (uint32_t node = guest::load_u32(base, heads + 8 * l); node != 0;
         node = guest::load_u32(base, node)) {
      const uint32_t at = guest::load_u32(base, node + 4);
      Drawn2D d{at,
                guest::load_u8(base, at),
                static_cast<uint32_t>(l),
                guest::load_f32(base, at + 4),
                guest::load_f32(base, at + 8),
                guest::load_f32(base, at + 12),
                guest::load_f32(base, at + 16),
                0,
                0,
                0};
      if (d.kind == 16 || d.kind == 17) {
        d.item_kind = guest::load_u32(base, at + 20);
        d.frame = guest::load_u32(base, at + 32);
        d.colour = guest::load_u32(base, at + 40);
      } else if (d.kind == 18) {
        d.colour = guest::load_u32(base, at + 32);
      }
      out.push_back(d);
    }
  }
  std::sort(out.begin(), out.end(), [](const Drawn2D& a, const Drawn2D& b) { return a.at < b.at; });
  return out;
}

// The texts drawn with the font world's sprite glyphs (commands of kind 16
// or 17 whose frame is a character below 384), without the drop shadows
// (glyphs in the shadow grey 0x303030) unless asked for.
inline std::vector<DrawnText> drawn_texts(const uint8_t* base, bool with_shadows = false) {
  std::vector<DrawnText> out;
  float pen = 0;
  for (const Drawn2D& d : drawn_2d(base)) {
    if ((d.kind != 16 && d.kind != 17) || d.frame == 0 || d.frame >= 384) continue;
    if (!with_shadows && (d.colour & 0xFFFFFF) == 0x303030) continue;
    const float advance = d.width;
    const bool same_line = !out.empty() && out.back().y == d.y && out.back().colour == d.colour &&
                           out.back().layer == d.layer;
    if (same_line && std::fabs(d.x - pen) < 0.01f) {
      out.back().text += static_cast<char16_t>(d.frame);
    } else if (same_line && std::fabs(d.x - pen - advance) < 0.01f) {
      out.back().text += u' ';
      out.back().text += static_cast<char16_t>(d.frame);
    } else {
      out.push_back({std::u16string(1, static_cast<char16_t>(d.frame)), d.x, d.y,
                     d.width / kDrawnGlyphWidth, d.colour, d.layer});
    }
    pen = d.x + advance;
  }
  return out;
}

// The texts as plain strings (for short expectations).
inline std::vector<std::u16string> drawn_strings(const uint8_t* base) {
  std::vector<std::u16string> out;
  for (const DrawnText& t : drawn_texts(base)) out.push_back(t.text);
  return out;
}

// Box styles for the readers: all seven are single rows (layout kind 3) of
// three parts per piece whose piece at position p (0-8) of part q is frame
// 400 + 4p + q of the font world's bank (8 x 16), without extra sizes; the
// border multiplier at 0x821CE4A4 is read as it is when this runs.
constexpr uint32_t kDrawnBoxFrames = 400;
constexpr uint32_t kDrawnBoxLists = 0x83EEA800;  // past the font bank
inline void set_up_drawn_box_styles(uint8_t* base) {
  const float k = guest::load_f32(base, 0x821CE4A4);
  for (uint32_t f = kDrawnBoxFrames; f < kDrawnBoxFrames + 36; ++f) {
    const uint32_t frame = kDrawnFontBank + 12 * f;
    guest::store_u32(base, frame, 0);
    guest::store_u16(base, frame + 4, kDrawnGlyphWidth);
    guest::store_u16(base, frame + 6, 16);
    guest::store_u32(base, frame + 8, 0x00010000);
  }
  for (uint32_t i = 0; i < 27; ++i)
    guest::store_u32(base, kDrawnBoxLists + 4 * i, kDrawnBoxFrames + 4 * (i / 3) + i % 3);
  for (uint32_t s = 0; s < 7; ++s) {
    const uint32_t style = 0x82E25268 + 56 * s;
    const float fields[14] = {0, 0, 0, 0, 0, 0, 8, 16, 8, 16, 8, 16, 8 * k, 16};
    for (uint32_t w = 0; w < 14; ++w) guest::store_f32(base, style + 4 * w, fields[w]);
    guest::store_u32(base, style, 3);
    guest::store_u32(base, style + 4, kDrawnBoxLists);
    guest::store_u32(base, style + 8, 3);
  }
}

struct DrawnBox {
  float x, y, width, height;
  uint32_t colour;  // the body's (part 1 where there is one, else part 0)
  uint32_t layer;
  size_t pieces;
};

// The boxes drawn with those styles: a box starts at the first piece of its
// part 0; its rectangle and colour are read from its body pieces.
inline std::vector<DrawnBox> drawn_boxes(const uint8_t* base) {
  struct P {
    uint32_t pos, part;
    Drawn2D d;
  };
  std::vector<std::vector<P>> boxes;
  for (const Drawn2D& d : drawn_2d(base)) {
    if (d.kind != 16 || d.frame < kDrawnBoxFrames || d.frame >= kDrawnBoxFrames + 36) continue;
    const uint32_t pos = (d.frame - kDrawnBoxFrames) / 4, part = (d.frame - kDrawnBoxFrames) % 4;
    if (boxes.empty() || (pos == 0 && part == 0)) boxes.emplace_back();
    boxes.back().push_back({pos, part, d});
  }
  const float k = guest::load_f32(base, 0x821CE4A4);
  std::vector<DrawnBox> out;
  for (const auto& pieces : boxes) {
    uint32_t body = 0;
    for (const P& p : pieces) body = std::max(body, p.part == 1 ? 1u : 0u);
    std::vector<const P*> b;
    for (const P& p : pieces)
      if (p.part == body) b.push_back(&p);
    DrawnBox box{b[0]->d.x,     b[0]->d.y,    0, b[0]->d.height, b[0]->d.colour,
                 b[0]->d.layer, pieces.size()};
    float corner = b[0]->d.width, middle = 0;
    for (const P* p : b) {
      if (p->pos == 1 || p->pos == 4) middle = p->d.width;
      if (p->pos == 3 || p->pos == 4) box.height = p->d.height;  // the middle row
    }
    box.width = middle + k * corner;
    out.push_back(box);
  }
  return out;
}

// Every box of some area writes the piece template at 0x83DC9374, whatever
// its style: armed by filling it, a written template tells that a box was
// drawn since.
constexpr uint32_t kDrawnBoxTemplate = 0x83DC9374;
inline void arm_box_template(uint8_t* base) {
  guest::fill_guest(base, kDrawnBoxTemplate, 0xAA, 40);
}
inline bool box_template_written(const uint8_t* base) {
  return guest::load_u16(base, kDrawnBoxTemplate) == 40;
}

}  // namespace velra::test
