// The lobby's framed box: a box of any size drawn from 2D resource 0x16 as
// three layers of nine parts over one grid, corners at their own size and the
// edges and the centre stretched. The chat input box is drawn with it.
#include "online/lobby_scene/lobby_sprite_grid.h"
#include "velra_pch.h"

using namespace velra::game::online;

namespace {

constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kUnit = 0x82063DE0;
constexpr uint32_t kLow = 0x823EB800;   // double
constexpr uint32_t kHigh = 0x823EB870;  // double
constexpr uint32_t kHalf = 0x820BD90C;
constexpr uint32_t kEdge = 0x82063E7C;
constexpr uint32_t kCorner = 0x82E72078;
constexpr uint32_t kMiddle = 0x823EB960;
constexpr uint32_t kStep1 = 0x821E2778;
constexpr uint32_t kStep2 = 0x821CD504;

constexpr uint32_t kPartBank = 0x00160000;
// First part of each layer and whether it takes colour B.
struct BoxLayer {
  uint32_t first_part;
  bool colour_b;
};
constexpr BoxLayer kBoxLayers[3] = {{0x00, false}, {0x12, true}, {0x1B, false}};

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }
float f64_as_single(const uint8_t* base, uint32_t address) {
  return static_cast<float>(guest::load_f64(base, address));
}

// Offset of the anchor point inside the box along one axis: a two-bit field
// of the anchor nibble, 0 the near edge, 1 the middle, 2 the far edge; 3,
// which no caller uses, counts as the near edge.
float anchor_offset(const uint8_t* base, uint32_t field, float size) {
  switch (field) {
    case 1: return f32(base, kHalf) * size;
    case 2: return size;
    default: return f32(base, kZero);
  }
}

// Corner part scale along one axis: size × CORNER, HIGH once it passes ONE.
float corner_scale(const uint8_t* base, float size) {
  const float c = size * f32(base, kCorner);
  return f32(base, kUnit) - c < 0.0f ? f64_as_single(base, kHigh) : c;
}

// Middle part scale: (size − EDGE) × MIDDLE, LOW when that is not positive.
float middle_scale(const uint8_t* base, float size) {
  const float m = (size - f32(base, kEdge)) * f32(base, kMiddle);
  return m <= 0.0f ? f64_as_single(base, kLow) : m;
}

// One colour byte times its factor, toward zero, 255 at most.
uint32_t scaled_byte(uint32_t byte, float factor) {
  const int32_t v = guest::to_s32(static_cast<float>(byte) * factor);
  return v >= 255 ? 255u : static_cast<uint32_t>(v) & 0xFFu;
}

uint32_t scaled_colour(uint32_t colour, float alpha_factor, float colour_factor) {
  return scaled_byte(colour >> 24, alpha_factor) << 24 |
         scaled_byte((colour >> 16) & 0xFF, colour_factor) << 16 |
         scaled_byte((colour >> 8) & 0xFF, colour_factor) << 8 |
         scaled_byte(colour & 0xFF, colour_factor);
}

}  // namespace

// Framed box: f1, f2 anchor point; f3, f4 width and height; f5, f6 scales;
// f7 alpha factor, f8 colour factor; r9 anchor (high nibble) and item anchor
// byte (low nibble); r10 item layer; stack words 9 and 10 colours A and B.
// Draws parts 0 to 8 in colour A, 0x12 to 0x1A in colour B and 0x1B to 0x23
// in colour A, nothing at all when a size or a scale is zero. No result.
PPC_FUNC_IMPL(__imp__sub_82581BB0) {
  const float px = static_cast<float>(ctx.f1), py = static_cast<float>(ctx.f2);
  const float w = static_cast<float>(ctx.f3), h = static_cast<float>(ctx.f4);
  const float sx = static_cast<float>(ctx.f5), sy = static_cast<float>(ctx.f6);
  const float alpha_factor = static_cast<float>(ctx.f7);
  const float colour_factor = static_cast<float>(ctx.f8);
  const uint8_t mode = static_cast<uint8_t>(ctx.r9);
  const uint8_t layer = static_cast<uint8_t>(ctx.r10);
  const uint32_t colour_a = guest::stack_arg<uint32_t>(ctx, base, 8);
  const uint32_t colour_b = guest::stack_arg<uint32_t>(ctx, base, 9);
  const float zero = f32(base, kZero);
  if (w == zero || h == zero || sx == zero || sy == zero) return;
  guest::Frame frame(ctx, base, 0xC0);

  const uint32_t anchor = mode >> 4;
  const float ax = anchor_offset(base, anchor >> 2, w * sx);
  const float ay = anchor_offset(base, anchor & 3, h * sy);

  SpriteGrid grid{};
  grid.column_scale[0] = corner_scale(base, w) * sx;
  grid.row_scale[0] = corner_scale(base, h) * sy;
  grid.column_scale[1] = middle_scale(base, w) * sx;
  grid.row_scale[1] = middle_scale(base, h) * sy;
  const float step1 = f32(base, kStep1), step2 = f32(base, kStep2);
  grid.x[0] = px - ax;
  grid.x[1] = grid.x[0] + grid.column_scale[0] * step1;
  grid.x[2] = grid.x[1] + grid.column_scale[1] * step2;
  grid.y[0] = py - ay;
  grid.y[1] = grid.y[0] + grid.row_scale[0] * step1;
  grid.y[2] = grid.y[1] + grid.row_scale[1] * step2;

  const uint32_t a = scaled_colour(colour_a, alpha_factor, colour_factor);
  const uint32_t b = scaled_colour(colour_b, alpha_factor, colour_factor);
  const SpriteGridBytes bytes{layer, static_cast<uint8_t>(mode & 0x0F), 0, 0x0C};
  for (const BoxLayer& l : kBoxLayers) {
    submit_sprite_grid(ctx, base, frame.local(0x60), grid, kPartBank + l.first_part, bytes,
                       l.colour_b ? b : a);
  }
}
