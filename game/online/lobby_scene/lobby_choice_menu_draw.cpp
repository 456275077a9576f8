// Drawing of the lobby's choice menu: a pop-up panel that grows out of a
// fixed point of the lobby's 3D scene, rests beside that point's screen
// position inside the screen margins, and lists the menu's items as text
// rows, the cursor row last and enlarged by its highlight. Laid out and drawn
// on the 1280 x 720 virtual screen; the display size is put back after the
// panel and after the rows.
#include <bit>
#include <cmath>

#include "online/lobby_scene/lobby_choice_menu.h"
#include "online/lobby_scene/lobby_overlay_2d.h"
#include "ui/window_manager/ui_text.h"
#include "velra_pch.h"

namespace velra::game::online {

using guest::r32;

namespace {

// Constants of the game image (f32 unless noted).
constexpr uint32_t kHalfY = 0x820BD90C;       // anchor height, and the half of the panel height
constexpr uint32_t kHalfWidth = 0x8219441C;   // screen x = (x + 1) * this
constexpr uint32_t kHalfHeight = 0x821E30F4;  // screen y = (1 - y) * this
constexpr uint32_t kRaise = 0x823E9438;       // panel above the anchor
constexpr uint32_t kPanelHalf = 0x823EB98C;   // half width of the panel
constexpr uint32_t kMarginLeft = 0x823BD024;  // screen limits of the panel
constexpr uint32_t kMarginRight = 0x823EBB6C;
constexpr uint32_t kMarginTop = 0x821CB630;
constexpr uint32_t kMarginBottom = 0x823EBB68;
constexpr uint32_t kPanelExtra = 0x822006C8;  // panel height beyond the rows
constexpr uint32_t kGap = 0x82E2AE6C;         // anchor to panel centre (set by the lobby)
constexpr uint32_t kRowHeight = 0x82E2AE70;
constexpr uint32_t kWobbleFrequency = 0x82E2AE74;
constexpr uint32_t kRowOpacityGain = 0x82E71AB4;
constexpr uint32_t kGrowthGain = 0x821CE10C;
constexpr uint32_t kRampGain = 0x823EBB64;  // wobble and closing ramps
constexpr uint32_t kRampOffset = 0x823EB9C8;
constexpr uint32_t kWobbleAmplitude = 0x821CE4BC;
constexpr uint32_t kDriverF8 = 0x823EC140;
constexpr uint32_t kRowStagger = 0x823EB99C;
constexpr uint32_t kRowGain = 0x823EBEA0;
constexpr uint32_t kEnabledBrightness = 0x821E286C;
constexpr uint32_t kDisabledBrightness = 0x8228A5C0;
constexpr uint32_t kBrightnessToAlpha = 0x82289470;
constexpr uint32_t kTextScale = 0x82200B94;
constexpr uint32_t kTextWidth = 0x8206434C;
constexpr uint32_t kCursorScale = 0x821E2874;
constexpr uint32_t kKindZeroAllowed = 0x83C29A8C;  // word of the lobby scene: kind 0 enabled

constexpr uint32_t kScreenWidth = 1280, kScreenHeight = 720;

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }
float low(const uint8_t* base) { return static_cast<float>(guest::load_f64(base, kFadeLow)); }
float rest(const uint8_t* base) { return f32(base, kFadeZero); }
float full(const uint8_t* base) { return f32(base, kFadeUnit); }

// The text row of one item: the row text element on the caller's stack,
// drawn by the 2D layer's element drawer.
struct RowDrawer {
  PPCContext& ctx;
  uint8_t* base;
  uint32_t element;
  uint32_t items;
  int32_t count;
  float px, py, opacity, highlight;

  void draw(int32_t i, bool cursor) {
    const uint32_t kind = guest::load_u32(base, items + 4 * static_cast<uint32_t>(i));
    // Only the four kinds have a text id; any other kind is a disabled row
    // with the empty text.
    const int32_t id =
        kind < kChoiceKinds
            ? static_cast<int32_t>(guest::load_u32(base, kChoiceKindTexts + 4 * kind))
            : -1;
    const bool enabled =
        kind == 0 ? guest::load_u32(base, kKindZeroAllowed) != 0 : kind < kChoiceKinds;
    const auto index = static_cast<float>(i);
    float factor =
        choice_clamp(base, (opacity - index * f32(base, kRowStagger)) * f32(base, kRowGain));
    const float rows = static_cast<float>(int64_t{count} - 1) * f32(base, kRowHeight);
    const float y = guest::fma(index, f32(base, kRowHeight), py - rows * f32(base, kHalfY));
    if (factor < full(base)) return;
    const uint32_t column = ui_text::language_column(base, ui_text::kCurrentLanguage);
    const uint32_t text = ui_text::localized_text(base, id, column);
    const float brightness = f32(base, enabled ? kEnabledBrightness : kDisabledBrightness);
    int32_t alpha = guest::to_s32(brightness * f32(base, kBrightnessToAlpha));
    if (alpha > 255) alpha = 255;
    if (cursor) factor = factor * (f32(base, kCursorScale) * highlight);
    guest::store_u16(base, element + 0, 36);
    guest::store_u16(base, element + 2, 265);
    guest::store_u32(base, element + 4, text);
    guest::store_f32(base, element + 8, px);
    guest::store_f32(base, element + 12, guest::fma(factor, rest(base), y));
    guest::store_u32(base, element + 16,
                     static_cast<uint32_t>(alpha & 0xFF) << 24 | (cursor ? 0xFFu : 0u));
    guest::store_u8(base, element + 20, 80);
    guest::store_u8(base, element + 21, 0);
    guest::store_u8(base, element + 22, 0x01);  // pair spacing, font 0
    guest::store_u8(base, element + 23, 0x10);  // drawn
    guest::store_f32(base, element + 24, f32(base, kTextWidth) * factor);
    guest::store_f32(base, element + 28, f32(base, kTextScale) * factor);
    guest::store_f32(base, element + 32, f32(base, kTextScale) * factor);
    ctx.r3 = element;
    ctx.r4 = 0;
    sub_824DF368(ctx, base);
  }
};

}  // namespace

float choice_panel_height(const uint8_t* base, int32_t item_count) {
  return guest::fma(static_cast<float>(int64_t{item_count} - 1), f32(base, kRowHeight),
                    f32(base, kPanelExtra));
}

ChoiceMenuPlace place_choice_menu(const uint8_t* base, float x, float y, int32_t item_count) {
  const float sx = f32(base, kHalfWidth), sy = f32(base, kHalfHeight);
  const float ax = guest::fma(x, sx, sx);
  const float ay = -guest::fma(y, sy, -sy);
  // The panel goes to the side of the anchor that has more room.
  float px = ax < sx ? ax + f32(base, kGap) : ax - f32(base, kGap);
  float py = ay - f32(base, kRaise);
  // An overshoot of a screen limit moves the panel back by exactly that much.
  const float half_width = f32(base, kPanelHalf);
  float left = (px - half_width) - f32(base, kMarginLeft);
  if (left >= 0.0f) left = low(base);
  float right = (px + half_width) - f32(base, kMarginRight);
  if (right < 0.0f) right = low(base);
  px = (px - left) - right;
  const float half_height = choice_panel_height(base, item_count) * f32(base, kHalfY);
  float top = (py - half_height) - f32(base, kMarginTop);
  if (top >= 0.0f) top = low(base);
  float bottom = (py + half_height) - f32(base, kMarginBottom);
  if (bottom < 0.0f) bottom = low(base);
  py = (py - top) - bottom;
  return {ax, ay, static_cast<float>(std::floor(px)), static_cast<float>(std::floor(py))};
}

ChoicePanelGrowth grow_choice_panel(PPCContext& ctx, uint8_t* base, float shown, float hidden,
                                    const ChoiceMenuPlace& at) {
  const float one = full(base);
  const float gain = f32(base, kRampGain), offset = f32(base, kRampOffset);
  const float grown = choice_clamp(base, shown * f32(base, kGrowthGain));
  const float wobble = choice_clamp(base, guest::fma(shown, gain, -offset));
  const float closing = choice_clamp(base, guest::fma(hidden, gain, -offset));
  const float t = (one - closing) * grown;
  // The opening wobble dies out as its ramp reaches the top.
  ctx.f1 = wobble * f32(base, kWobbleFrequency);
  sub_829ECE48(ctx, base);
  const double sine = ctx.f1;
  const float amplitude = (one - wobble) * f32(base, kWobbleAmplitude);
  const auto swing = static_cast<float>(guest::fma(double{amplitude}, sine, double{one}));
  return {guest::fma(at.px - at.ax, t, at.ax), guest::fma(at.py - at.ay, t, at.ay), swing * t, t};
}

}  // namespace velra::game::online

using namespace velra::game::online;

// Choice menu drawer: r3 = item list, r4 = item count, r7 = cursor, f1 =
// shown, f2 = hidden, f3 = highlight progress. Projects the menu's scene
// point, places the panel beside it, draws the panel on the 1280 x 720 screen
// and then the rows at the opacity of the menu's fades.
PPC_FUNC_IMPL(__imp__sub_82589DB8) {
  const uint32_t items = r32(ctx.r3);
  const auto count = static_cast<int32_t>(r32(ctx.r4));
  const uint32_t cursor = r32(ctx.r7);
  const auto shown = static_cast<float>(ctx.f1), hidden = static_cast<float>(ctx.f2);
  const auto highlight = static_cast<float>(ctx.f3);
  guest::Frame frame(ctx, base, 0x70);

  guest::v128 point{};
  guest::v128_set_element(point, 0, rest(base));
  guest::v128_set_element(point, 1, f32(base, kHalfY));
  guest::v128_set_element(point, 2, rest(base));
  guest::v128_set_element(point, 3, full(base));
  ctx.v[1] = point;
  ctx.r3 = frame.local(0x50);  // the projection's in-front byte
  sub_8257BA88(ctx, base);
  const auto x = std::bit_cast<float>(static_cast<uint32_t>(ctx.r3 >> 32));
  const auto y = std::bit_cast<float>(static_cast<uint32_t>(ctx.r3));
  const ChoiceMenuPlace at = place_choice_menu(base, x, y, count);

  overlay_virtual_screen(ctx, base, kScreenWidth, kScreenHeight);
  ctx.r7 = static_cast<uint32_t>(count);
  ctx.r10 = ~uint64_t{0};
  ctx.f1 = shown;
  ctx.f2 = hidden;
  ctx.f3 = at.ax;
  ctx.f4 = at.ay;
  ctx.f5 = at.px;
  ctx.f6 = at.py;
  sub_8258A4A8(ctx, base);
  overlay_display_screen(ctx, base);

  const float opacity = choice_clamp(base, shown * f32(base, kRowOpacityGain)) *
                        (full(base) - choice_clamp(base, hidden));
  ctx.r3 = items;
  ctx.r4 = static_cast<uint32_t>(count);
  ctx.r8 = cursor;
  ctx.f1 = at.px;
  ctx.f2 = at.py;
  ctx.f3 = opacity;
  ctx.f4 = highlight;
  sub_82589FC8(ctx, base);
}

// Choice menu panel: r7 = item count, r10 = colour word, f1 = shown, f2 =
// hidden, f3/f4 = the anchor on screen, f5/f6 = the panel centre at rest. The
// panel grows out of the anchor with a wobble while it opens and shrinks back
// while it closes; the pop-up driver draws it with its tail at the anchor.
PPC_FUNC_IMPL(__imp__sub_8258A4A8) {
  const auto count = static_cast<int32_t>(r32(ctx.r7));
  const uint32_t colour = r32(ctx.r10);
  const ChoiceMenuPlace at{static_cast<float>(ctx.f3), static_cast<float>(ctx.f4),
                           static_cast<float>(ctx.f5), static_cast<float>(ctx.f6)};
  const ChoicePanelGrowth g =
      grow_choice_panel(ctx, base, static_cast<float>(ctx.f1), static_cast<float>(ctx.f2), at);
  guest::Frame frame(ctx, base, 0xA0);
  // The driver's stack arguments: the colour word and two bytes of the
  // argument area.
  guest::store_u32(base, frame.local(124), colour);
  guest::store_u8(base, frame.local(111), 80);
  guest::store_u8(base, frame.local(119), 1);
  ctx.f1 = g.cx;
  ctx.f2 = g.cy;
  ctx.f3 = at.ax;
  ctx.f4 = at.ay;
  ctx.f5 = at.ax;
  ctx.f6 = at.ay;
  ctx.f7 = rest(base);
  ctx.f8 = f32(base, kDriverF8);
  ctx.f9 = choice_panel_height(base, count);
  ctx.f10 = g.scale;
  ctx.f11 = g.scale;
  ctx.f12 = g.t;
  ctx.r8 = 80;
  ctx.r9 = static_cast<uint32_t>(static_cast<int32_t>(int64_t{count} - 1));
  ctx.r10 = 1;
  sub_82583B90(ctx, base);
}

// Choice menu rows: r3 = item list, r4 = item count, r8 = cursor, f1/f2 =
// the panel centre, f3 = the menu's opacity, f4 = highlight progress. Rows
// appear one after another as the opacity passes their stagger; the cursor
// row is drawn last, blue and enlarged by the highlight. A cursor outside the
// rows draws every row plain.
PPC_FUNC_IMPL(__imp__sub_82589FC8) {
  const uint32_t items = r32(ctx.r3);
  const auto count = static_cast<int32_t>(r32(ctx.r4));
  const auto cursor = static_cast<int32_t>(r32(ctx.r8));
  const auto px = static_cast<float>(ctx.f1), py = static_cast<float>(ctx.f2);
  const auto opacity = static_cast<float>(ctx.f3), highlight = static_cast<float>(ctx.f4);
  overlay_virtual_screen(ctx, base, kScreenWidth, kScreenHeight);
  if (count > 0) {
    guest::Frame frame(ctx, base, 0x90);
    RowDrawer rows{ctx,
                   base,
                   frame.local(0x50),
                   items,
                   count,
                   px,
                   py,
                   choice_clamp(base, opacity),
                   choice_clamp(base, highlight)};
    for (int32_t i = 0; i < count; ++i)
      if (i != cursor) rows.draw(i, false);
    if (cursor >= 0 && cursor < count) rows.draw(cursor, true);
  }
  overlay_display_screen(ctx, base);
}
