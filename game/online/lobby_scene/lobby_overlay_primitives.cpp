// The lobby's 2D overlay primitives: the guide line (an optional caption and
// a left and right text near the bottom of the screen), the message window
// (a grey box growing from its centre with its texts once fully open) and
// the nine-piece panel. The guide line and the message window draw on a
// 1,280 x 720 virtual screen and set it back to the display size; the panel
// draws on whatever virtual screen its caller set. None keeps state.
#include "online/lobby_scene/lobby_sprite_grid.h"
#include "velra_pch.h"

using namespace velra::game::online;

namespace {

constexpr uint32_t kDisplayWidth = 0x83DC8680;
constexpr uint32_t kDisplayHeight = 0x83DC8684;
constexpr uint32_t kTextScaleX = 0x82BF6D90;
constexpr uint32_t kTextScaleY = 0x82BF6D94;
constexpr uint32_t kSaveDataWord = 0x82E95C64;  // +4 the language index

constexpr uint32_t kUnit = 0x82063DE0;
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kHalf = 0x820BD90C;
constexpr uint32_t kLow = 0x823EB800;   // double
constexpr uint32_t kHigh = 0x823EB870;  // double

constexpr uint32_t kGuideFormat = 0x823BCF28;
constexpr uint32_t kGuideWidthLimit = 0x83C435C8;
constexpr uint32_t kMeasureChars = 512;

constexpr uint32_t kMessageBox = 0x83DCB1C4;

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }
float f64_as_single(const uint8_t* base, uint32_t address) {
  return static_cast<float>(guest::load_f64(base, address));
}

void virtual_screen(PPCContext& ctx, uint8_t* base, uint32_t width, uint32_t height) {
  ctx.r3 = width;
  ctx.r4 = height;
  sub_824E3FC8(ctx, base);
}
void display_screen(PPCContext& ctx, uint8_t* base) {
  virtual_screen(ctx, base, guest::load_u32(base, kDisplayWidth),
                 guest::load_u32(base, kDisplayHeight));
}

uint8_t language(const uint8_t* base) {
  const uint32_t save = guest::load_u32(base, kSaveDataWord);
  return save == 0 ? 0 : guest::load_u8(base, save + 4);
}

// The fields of a TextElement2D that these overlays set before each draw.
struct TextPlacement {
  uint32_t text;
  float x, y;
  uint32_t colour;
  uint8_t b20, b23;
  float width, scale;
};

void draw_text(PPCContext& ctx, uint8_t* base, uint32_t element, const TextPlacement& t) {
  guest::store_u16(base, element, 36);
  guest::store_u16(base, element + 2, 265);
  guest::store_u32(base, element + 4, t.text);
  guest::store_f32(base, element + 8, t.x);
  guest::store_f32(base, element + 12, t.y);
  guest::store_u32(base, element + 16, t.colour);
  guest::store_u32(base, element + 20, 0);
  guest::store_u8(base, element + 20, t.b20);
  guest::store_u8(base, element + 22, 0x01);
  guest::store_u8(base, element + 23, t.b23);
  guest::store_f32(base, element + 24, t.width);
  guest::store_f32(base, element + 28, t.scale);
  guest::store_f32(base, element + 32, t.scale);
  ctx.r3 = element;
  ctx.r4 = 0;
  sub_824DF368(ctx, base);
}

}  // namespace

// Guide line: r4 = caption (UTF-16) or 0, r5 = right text, r6 = left text.
// The pair, formatted together, is measured; a pair wider than the limit at
// 0x83C435C8 is scaled down by limit / width, both texts alike. The caption
// sits centred at y 625 over the pair. The text scale words are set to unit
// before and after. No result.
PPC_FUNC_IMPL(__imp__sub_8257F730) {
  const uint32_t caption = guest::r32(ctx.r4);
  const uint32_t right = guest::r32(ctx.r5);
  const uint32_t left = guest::r32(ctx.r6);
  guest::Frame frame(ctx, base, 0x4C0);
  const uint32_t element = frame.local(0x60);
  const uint32_t run = frame.local(0x90);
  const uint32_t buffer = frame.local(0xA0);  // kMeasureChars UTF-16 units
  const float unit = f32(base, kUnit);

  virtual_screen(ctx, base, 1280, 720);
  guest::store_f32(base, kTextScaleX, unit);
  guest::store_f32(base, kTextScaleY, unit);

  // Only measured, with the bounded formatter, so that no pair of texts can
  // run past the frame's buffer (a pair that does not fit measures 0).
  ctx.r3 = buffer;
  ctx.r4 = kMeasureChars;
  ctx.r5 = kGuideFormat;
  ctx.r6 = left;
  ctx.r7 = right;
  sub_829EE9B8(ctx, base);
  guest::store_u32(base, run, 0);
  guest::store_u32(base, run + 4, buffer);
  guest::store_u32(base, run + 8, 0x01000100);
  ctx.r3 = run;
  ctx.f1 = unit;
  sub_824E2410(ctx, base);
  const float width = static_cast<float>(ctx.f1);
  const float limit = f32(base, kGuideWidthLimit);
  const float fit = width > limit ? limit / width : unit;

  const bool first_language = language(base) == 0;
  if (caption != 0) {
    const uint32_t display_width = guest::load_u32(base, kDisplayWidth);
    ctx.r3 = element;
    ctx.r4 = caption;
    ctx.r5 = 0;
    ctx.r6 = display_width >> 1;
    ctx.r7 = 625;
    ctx.r8 = 0;
    sub_82432818(ctx, base);
    const float scale = f32(base, first_language ? 0x82064468 : 0x821CD7A4);
    guest::store_f32(base, element + 24, static_cast<float>(display_width - 132));
    guest::store_f32(base, element + 28, scale);
    guest::store_f32(base, element + 32, scale);
    guest::store_u32(base, element + 16, 0xFFFFD940);
    guest::store_u32(base, element + 20, 0);
    guest::store_u8(base, element + 20, 0x50);
    guest::store_u8(base, element + 22, 0x01);
    guest::store_u8(base, element + 23, 0x9B);
    ctx.r3 = element;
    ctx.r4 = 0;
    sub_824DF368(ctx, base);
  }

  const float pair = f32(base, first_language ? 0x821CD7A4 : 0x82200800) * fit;
  const float zero = f32(base, kZero);
  const float y = f32(base, 0x82E71AB0);
  draw_text(ctx, base, element,
            {left, f32(base, 0x821CE020), y, 0xFFFFFFFF, 0x20, 0xB3, zero, pair});
  draw_text(ctx, base, element,
            {right, f32(base, 0x823EB858), y, 0xFFFFFFFF, 0xA0, 0xB3, zero, pair});

  guest::store_f32(base, kTextScaleX, unit);
  guest::store_f32(base, kTextScaleY, unit);
  display_screen(ctx, base);
}

// Message window: r4 = header, r5 = body, r6 = third text or 0; f1 = open
// progress (0 closed, unit fully open). The grey box of 0x83DCB1C4 grows with
// the progress, clamped to [LOW, HIGH]; the texts are drawn only once the
// window is fully open. No result.
PPC_FUNC_IMPL(__imp__sub_8257FA10) {
  const uint32_t header = guest::r32(ctx.r4);
  const uint32_t body = guest::r32(ctx.r5);
  const uint32_t third = guest::r32(ctx.r6);
  const double progress = ctx.f1;
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t element = frame.local(0x50);
  const float unit = f32(base, kUnit);

  virtual_screen(ctx, base, 1280, 720);
  float p = progress >= 0.0 ? static_cast<float>(progress) : f64_as_single(base, kLow);
  if (p - unit >= 0.0f) p = f64_as_single(base, kHigh);

  const uint32_t box = kMessageBox;
  guest::store_f32(base, box, f32(base, kHalf) * (f32(base, 0x82E2ADD0) + f32(base, 0x82E2ADD4)));
  guest::store_f32(base, box + 4, f32(base, 0x821E30F4));
  guest::store_f32(base, box + 8, f32(base, 0x82E2ADC8) * p);
  guest::store_f32(base, box + 12, f32(base, 0x82E2ADCC) * p);
  guest::store_u32(base, box + 16, 0xB4505050);
  guest::store_u32(base, box + 20, 0xFFFFFFFF);
  guest::store_u32(base, box + 24, 0);
  guest::store_u8(base, box + 28, 0);
  guest::store_u8(base, box + 29, 1);
  guest::store_u8(base, box + 30, 0x50);
  guest::store_u8(base, box + 31, static_cast<uint8_t>(guest::to_s64(f32(base, 0x82289470) * p)));
  guest::store_u8(base, box + 32, 0xFF);
  guest::store_u8(base, box + 33, 0);
  guest::store_u8(base, box + 34, 0);
  ctx.r3 = box;
  ctx.r4 = 1;
  sub_824E48C0(ctx, base);

  if (p >= unit) {
    draw_text(ctx, base, element,
              {header, f32(base, 0x82E2ADD8), f32(base, 0x82E2ADDC), 0xFFFFFFFF, 0x50, 0x93,
               f32(base, 0x83C43560) * p, p});
    draw_text(ctx, base, element,
              {body, f32(base, 0x83C43548), f32(base, 0x83C43544), 0xFFFFFFFF, 0x60, 0xB3,
               f32(base, 0x83C43520) * p, p});
    if (third != 0) {
      draw_text(ctx, base, element,
                {third, f32(base, 0x83C43524), f32(base, 0x83C435E4), 0xFFFFFFFF, 0x60, 0xB3,
                 f32(base, 0x83C43590) * p, p});
    }
  }
  display_screen(ctx, base);
}

// Nine-piece panel: f1, f2 centre; f3, f4 width and height; f5, f6 horizontal
// and vertical scale; f7 alpha factor; r9 colour. Parts 0x89 to 0x91 of 2D
// resource 0x16 over a grid whose corners keep their size; nothing is drawn
// when f6, f3 or f4 is zero. Draws on the caller's virtual screen. No result.
PPC_FUNC_IMPL(__imp__sub_825828A8) {
  const float cx = static_cast<float>(ctx.f1), cy = static_cast<float>(ctx.f2);
  const float w = static_cast<float>(ctx.f3), h = static_cast<float>(ctx.f4);
  const float sx = static_cast<float>(ctx.f5), sy = static_cast<float>(ctx.f6);
  const float alpha_factor = static_cast<float>(ctx.f7);
  const uint32_t colour = guest::r32(ctx.r9);
  const float zero = f32(base, kZero);
  if (sy == zero || w == zero || h == zero) return;
  guest::Frame frame(ctx, base, 0xB0);
  const float unit = f32(base, kUnit);
  const float high = f64_as_single(base, kHigh);
  const float low = f64_as_single(base, kLow);

  float u = f32(base, 0x823EC150) * w;
  if (unit - u < 0.0f) u = high;
  float v = f32(base, 0x823EC148) * h;
  if (unit - v < 0.0f) v = high;
  const float edge_w = f32(base, 0x823EC14C), edge_h = f32(base, 0x823EC144);
  const float cw = edge_w - w >= 0.0f ? low : w - edge_w;
  const float ch = edge_h - h >= 0.0f ? low : h - edge_h;

  const float half = f32(base, kHalf);
  SpriteGrid grid{};
  grid.x[0] = cx - half * w * sx;
  grid.y[0] = cy - half * sy * h;
  grid.x[1] = grid.x[0] + u * sx * f32(base, 0x821E2AA8);
  grid.x[2] = grid.x[1] + cw * sx;
  grid.y[1] = grid.y[0] + v * sy * f32(base, 0x823BD024);
  grid.y[2] = grid.y[1] + ch * sy;
  grid.column_scale[0] = u * sx;
  grid.column_scale[1] = cw * sx;
  grid.row_scale[0] = v * sy;
  grid.row_scale[1] = ch * sy;

  int32_t alpha = guest::to_s32(static_cast<float>(colour >> 24) * alpha_factor);
  if (alpha > 255) alpha = 255;
  const uint32_t item_colour = (static_cast<uint32_t>(alpha) << 24) | (colour & 0x00FFFFFFu);
  submit_sprite_grid(ctx, base, frame.local(0x60), grid, 0x00160089, {2, 0, 0, 0x0C}, item_colour);
}
