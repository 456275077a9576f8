// The session text balloon: a speech balloon at a fixed point of the room
// that shows the session's text (one line, or two when it is 18 characters or
// longer) with the session's name under it, faded by the open factor of the
// menu node that shows it. The text (32 UTF-16 units at 0x83C11C94) and the
// name (16 bytes at 0x83C11CD4) come from the session and end with a 0 only
// by convention: both are read within their fields and every line drawn or
// measured is a terminated copy.
#include <bit>
#include <cmath>
#include <optional>

#include "online/lobby_scene/lobby_overlay_2d.h"
#include "online/lobby_scene/lobby_speech_bubbles.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

using guest::r32;

constexpr uint32_t kSessionText = 0x83C11C94;
constexpr uint32_t kSessionTextUnits = 32;
constexpr uint32_t kSessionName = 0x83C11CD4;
constexpr uint32_t kSessionNameBytes = 16;
constexpr uint32_t kUnit = 0x82063DE0, kZero = 0x823E9434, kHalf = 0x820BD90C;
constexpr uint32_t kScale = 0x82E2AE24, kHeightScale = 0x82E2AE28, kWidthLimit = 0x821E3228;
constexpr uint32_t kSqueezed = 0x823EC910, kNone = 0x823EB800;  // doubles

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }

// Copies `count` units from `from` to `to` and ends them with a 0.
void copy_units(uint8_t* base, uint32_t to, uint32_t from, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i)
    guest::store_u16(base, to + 2 * i, guest::load_u16(base, from + 2 * i));
  guest::store_u16(base, to + 2 * count, 0);
}

// A width at or above the limit is drawn squeezed to the fixed width.
float fitted(const uint8_t* base, float w) {
  return w - f32(base, kWidthLimit) >= 0.0f ? static_cast<float>(guest::load_f64(base, kSqueezed))
                                            : w;
}

struct Line {
  uint32_t text;
  float x, y, scale;
};

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;

// Session text balloon: f1 = open factor (above zero). Drawn on the 1,280 x
// 720 screen, kept inside the balloon bounds, texts faded with the factor.
PPC_FUNC_IMPL(__imp__sub_825806C8) {
  const auto open = static_cast<float>(ctx.f1);
  overlay_virtual_screen(ctx, base, 1280, 720);
  guest::Frame frame(ctx, base, 0x1A0);
  const uint32_t name = frame.local(0x60);    // 17 units
  const uint32_t first = frame.local(0x88);   // 33 units
  const uint32_t second = frame.local(0xD0);  // 33 units
  const uint32_t run = frame.local(0x118);
  const uint32_t item = frame.local(0x128);
  const uint32_t flag = frame.local(0x158);
  const float unit = f32(base, kUnit), zero = f32(base, kZero), half = f32(base, kHalf);
  const float scale = f32(base, kScale);
  const double none = guest::load_f64(base, kNone);

  uint32_t n = 0;
  for (; n < kSessionNameBytes; ++n) {
    const auto c = static_cast<int8_t>(guest::load_u8(base, kSessionName + n));
    if (c == 0) break;
    guest::store_u16(base, name + 2 * n, static_cast<uint16_t>(static_cast<int16_t>(c)));
  }
  guest::store_u16(base, name + 2 * n, 0);

  guest::v128 point{};
  guest::v128_set_element(point, 0, zero);
  guest::v128_set_element(point, 1, half);
  guest::v128_set_element(point, 2, zero);
  ctx.v[1] = point;
  ctx.r3 = flag;
  sub_8257BA88(ctx, base);
  const auto sx = std::bit_cast<float>(static_cast<uint32_t>(ctx.r3 >> 32));
  const auto sy = std::bit_cast<float>(static_cast<uint32_t>(ctx.r3));
  const float c = f32(base, 0x8219441C), d = f32(base, 0x821E30F4);
  const auto X = static_cast<float>(std::floor(static_cast<float>(sx * c) + c));
  const auto Y = static_cast<float>(std::floor(d - static_cast<float>(sy * d)));
  const float bx = X + (X < f32(base, 0x823EC140) ? f32(base, 0x8228B9B0) : unit);
  const float by = Y - f32(base, 0x821E28D0);

  uint32_t len = 0;
  while (len < kSessionTextUnits && guest::load_u16(base, kSessionText + 2 * len) != 0) ++len;
  Line lines[2];
  uint32_t count = 1;
  if (const std::optional<uint32_t> split = bubble_split(base, kSessionText, len)) {
    const uint32_t e = *split;
    copy_units(base, first, kSessionText, e);
    copy_units(base, second, kSessionText + 2 * e, len - e);
    lines[0] = {first, 0, f32(base, 0x823EC908), 0};
    lines[1] = {second, 0, f32(base, 0x823EC904), 0};
    count = 2;
  } else {
    copy_units(base, first, kSessionText, len);
    lines[0] = {first, 0, f32(base, 0x823EC904), 0};
  }
  float content = 0;
  for (uint32_t k = 0; k < count; ++k) {
    const float w = overlay_text_width(ctx, base, run, lines[k].text, scale);
    const float cw = fitted(base, w);
    lines[k].x = -static_cast<float>(cw * half);
    lines[k].scale = static_cast<float>(cw / w) * scale;
    if (k == 0 || cw > content) content = cw;
  }
  const float wn = overlay_text_width(ctx, base, run, name, scale);
  const float cn = fitted(base, wn);
  if (cn - content >= 0.0f) content = cn;
  const float name_x = static_cast<float>(content * half) - cn;
  const float name_scale = scale * static_cast<float>(cn / wn);

  const float bw = static_cast<float>(std::floor(content)) + f32(base, 0x821CE4C8);
  const auto lines_f = static_cast<float>(count);
  const float bh = f32(base, 0x82194800) +
                   static_cast<float>((lines_f - 1.0f) * f32(base, 0x821CE610)) +
                   static_cast<float>(lines_f * f32(base, 0x821CE4CC));
  const float h = static_cast<float>(bw * half);
  const float left = bx - h - f32(base, 0x82E2AE2C), right = bx + h - f32(base, 0x82E2AE30);
  const float x =
      static_cast<float>(bx - (left < 0.0f ? left : none) - (right >= 0.0f ? right : none));
  const float low = by + bh - f32(base, 0x82E2AE34), high = by - f32(base, 0x82E2AE38);
  const float y = static_cast<float>(by - (low < 0.0f ? low : none) - (high >= 0.0f ? high : none));

  ctx.f1 = x;
  ctx.f2 = y;
  ctx.f3 = bw;
  ctx.f4 = bh;
  ctx.f5 = unit;
  ctx.f6 = unit;
  ctx.f7 = open;
  ctx.f8 = unit;
  ctx.r7 = 0xFFFFFFFFu;
  ctx.r9 = 0x60;
  ctx.r10 = 1;
  guest::set_stack_arg(base, r32(ctx.r1), 8, 0xFFFFFFFFu);
  sub_82583350(ctx, base);

  int32_t alpha = guest::to_s32(static_cast<float>(f32(base, 0x82289470) * open));
  if (alpha > 255) alpha = 255;
  const uint32_t colour = (static_cast<uint32_t>(alpha) & 0xFF) << 24;
  const auto draw = [&](uint32_t text, float tx, float ty, float sxs) {
    guest::store_u16(base, item, 36);
    guest::store_u16(base, item + 2, 265);
    guest::store_u32(base, item + 4, text);
    guest::store_f32(base, item + 8, tx);
    guest::store_f32(base, item + 12, ty);
    guest::store_u32(base, item + 16, colour);
    guest::store_u32(base, item + 20, 0);
    guest::store_u8(base, item + 21, 1);
    guest::store_u8(base, item + 22, 0x01);
    guest::store_u8(base, item + 23, 0xB8);
    guest::store_f32(base, item + 24, zero);
    guest::store_f32(base, item + 28, sxs);
    guest::store_f32(base, item + 32, f32(base, kHeightScale));
    ctx.r3 = item;
    ctx.r4 = 1;
    sub_824DF368(ctx, base);
  };
  for (uint32_t k = 0; k < count; ++k)
    draw(lines[k].text, x + lines[k].x, y + lines[k].y, lines[k].scale);
  draw(name, x + name_x, y - f32(base, 0x82063E7C), name_scale);

  overlay_display_screen(ctx, base);
}
