// Selection strip of the selection screens: nine entry pictures in frames,
// faded by availability, popped by a spring when a cursor arrives, with the
// entries under a cursor drawn on top and each player's marker above them.
#include <algorithm>
#include <array>

#include "ui/drawing_2d/display_elements.h"
#include "ui/menu_screens/menu_panel_records.h"
#include "ui/menu_screens/panel_alpha.h"
#include "ui/window_manager/window_manager.h"
#include "velra_pch.h"

namespace {

using velra::game::menu_screens::kStripEntries;
using velra::game::menu_screens::kStripNoEntry;
using velra::game::menu_screens::kStripPlayers;
using velra::game::menu_screens::MenuStripRecord;
using velra::game::menu_screens::panel_alpha_colour;
using velra::game::ui::kScreenSprings;
using velra::game::ui::UiSpring;

constexpr uint32_t kZero = 0x823E9434;            // rest level, spring acceleration / velocity
constexpr uint32_t kUnit = 0x82063DE0;            // level of an available entry, spring target
constexpr uint32_t kUnavailable = 0x820BD90C;     // level of an unavailable entry
constexpr uint32_t kPopStart = 0x82064468;        // spring value a pop starts from
constexpr uint32_t kStep = 0x82064494;            // per-frame step of levels and springs
constexpr uint32_t kSpacing = 0x823EC04C;         // x distance of the entries
constexpr uint32_t kOrigin = 0x823EC050;          // x of entry 0
constexpr uint32_t kEntryY = 0x823EC054;          // y of every entry
constexpr uint32_t kIdleScale = 0x823EC058;       // scale of entries under no cursor
constexpr uint32_t kCursorScale = 0x82200800;     // scale of entries under a cursor
constexpr uint32_t kAlphaScale = 0x82289470;      // opacity -> alpha byte
constexpr uint32_t kNarrowAspect = 0x821CD814;    // vertical factor of a 4:3 display
constexpr uint32_t kMarkerHeight = 0x823EC048;    // marker lift above the entry line
constexpr uint32_t kDisplayFlags = 0x834A3250;    // bit 0: widescreen display
constexpr uint32_t kMarkerXOffset = 0x83DC89EC;   // s32 added to the marker's x
constexpr uint32_t kInitialCursors = 0x82200724;  // s32 per player
constexpr uint32_t kFrameSprite = 341;            // the frame around every entry
constexpr uint32_t kMarkerSprite = 0xE0072;       // + player
constexpr uint8_t kCentred = 0x50;                // anchor of a frame, picture, lone marker
constexpr uint8_t kSharedMarkerAnchor[4] = {0xA0, 0x20, 0x80, 0x00};

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }

// x of entry i: the integer part of i x spacing + origin.
int32_t entry_x(const uint8_t* base, int i) {
  return guest::to_s32(static_cast<float>(i) * f32(base, kSpacing) + f32(base, kOrigin));
}

bool on_strip(int32_t cursor) { return cursor >= 0 && cursor < kStripEntries; }

// One spring step of a strip entry (multiply-adds fused).
float step_spring(uint8_t* base, int entry) {
  return velra::game::ui::advance_spring(
      base, guest::at<UiSpring>(base, kScreenSprings + 16 * entry), f32(base, kStep));
}

struct StripFrame {
  uint32_t record;
  float opacity;
  float aspect;  // K
};

// The frame, then the picture, of entry i at its spring value times
// `entry_scale` (the vertical size also times the aspect factor).
void draw_entry(PPCContext& ctx, uint8_t* base, const StripFrame& s, int i, float value,
                float entry_scale, bool first_pass) {
  auto& strip = guest::at<MenuStripRecord>(base, s.record);
  const float level = strip.level[i];
  const auto x = static_cast<float>(entry_x(base, i));
  const float sx = value * entry_scale;
  const float sy = sx * s.aspect;
  const float alpha_scale = f32(base, kAlphaScale);

  velra::game::drawing_2d::SpriteElementFields item;
  item.image = kFrameSprite;
  item.x = x;
  item.y = f32(base, kEntryY);
  item.layer = 2;
  item.anchor = kCentred;
  item.scale_x = sx;
  item.scale_y = sy;
  item.colour = panel_alpha_colour(s.opacity * level * f32(base, kUnavailable) * alpha_scale);
  item.clear_word20 = true;
  velra::game::drawing_2d::write_sprite_element(base, s.record, item);
  guest::store_u8(base, s.record + 22, 0xA0);
  ctx.r3 = s.record;
  if (first_pass) {
    ctx.r4 = 0;
    ctx.r5 = 16;
    ctx.r6 = 0;
    sub_824DF090(ctx, base);
  } else {
    sub_824DF1C8(ctx, base);
  }

  const auto k = static_cast<uint32_t>(int32_t{strip.picture[i]});
  guest::store_u32(base, s.record + 4, (k + 2) << 16);
  guest::store_u32(base, s.record + 36, panel_alpha_colour(s.opacity * level * alpha_scale));
  guest::store_u8(base, s.record + 22, 0x00);
  ctx.r3 = s.record;
  sub_824DF1C8(ctx, base);
}

}  // namespace

// Strip set-up: r3 = MenuStripRecord, r4 = nine picture indices, r5 = nine
// availability bytes or 0 (then every level is exactly 1.0), r6 = number of
// players (clamped to 1..4). Resets the screen springs; the cursors of the
// players in the count start at the initial cursor table, the others keep
// their words. The scratch item and the opacity are left alone.
PPC_FUNC_IMPL(__imp__sub_824EA2E8) {
  const uint32_t record = guest::r32(ctx.r3);
  const uint32_t pictures = guest::r32(ctx.r4);
  const uint32_t available = guest::r32(ctx.r5);
  const auto requested = static_cast<int32_t>(guest::r32(ctx.r6));
  sub_824C5890(ctx, base);

  auto& strip = guest::at<MenuStripRecord>(base, record);
  const int32_t count = requested > 4 ? 4 : (requested < 1 ? 1 : requested);
  strip.player_count = count;
  for (int i = 0; i < kStripEntries; ++i)
    strip.picture[i] = static_cast<int32_t>(guest::load_u32(base, pictures + 4 * i));
  for (int i = 0; i < kStripEntries; ++i) {
    if (available == 0)
      strip.level[i] = 1.0f;
    else
      strip.level[i] =
          guest::load_u8(base, available + i) != 0 ? f32(base, kUnit) : f32(base, kUnavailable);
  }
  for (int j = 0; j < count; ++j)
    strip.last_cursor[j] = static_cast<int32_t>(guest::load_u32(base, kInitialCursors + 4 * j));
}

// Strip drawing, once per frame: r3 = MenuStripRecord, r4 = the players'
// cursor words (0-8, 9 = none), r5 = nine availability bytes or 0 (levels
// stay), r6 = marker switch (low byte). Entries under no cursor are drawn
// first, those under a cursor after them; each entry's spring steps once.
// The markers follow, spread apart on a shared entry.
PPC_FUNC_IMPL(__imp__sub_824EA410) {
  const uint32_t record = guest::r32(ctx.r3);
  const uint32_t cursors = guest::r32(ctx.r4);
  const uint32_t available = guest::r32(ctx.r5);
  const bool markers = (ctx.r6 & 0xFF) != 0;
  auto& strip = guest::at<MenuStripRecord>(base, record);
  // The set-up keeps the count in 1..4; the per-player tables hold four.
  const int32_t count = std::min<int32_t>(strip.player_count, kStripPlayers);
  auto cursor = [&](int j) { return static_cast<int32_t>(guest::load_u32(base, cursors + 4 * j)); };

  const float unit = f32(base, kUnit);
  StripFrame s{record, strip.opacity,
               (guest::load_u32(base, kDisplayFlags) & 1) != 0 ? unit : f32(base, kNarrowAspect)};

  std::array<uint8_t, kStripEntries> mark{};
  for (int j = 0; j < count; ++j)
    if (on_strip(cursor(j))) mark[cursor(j)] = 1;

  if (available != 0) {
    const float h = f32(base, kStep), low = f32(base, kUnavailable);
    for (int i = 0; i < kStripEntries; ++i) {
      float level = strip.level[i];
      if (guest::load_u8(base, available + i) != 0) {
        level += h;
        if (level > unit) level = unit;
      } else {
        level -= h;
        if (level < low) level = low;
      }
      strip.level[i] = level;
    }
  }

  for (int i = 0; i < kStripEntries; ++i) {
    for (int j = 0; j < count; ++j) {
      const int32_t c = cursor(j);
      if (strip.last_cursor[j] != c && c == i) {
        auto& spring = guest::at<UiSpring>(base, kScreenSprings + 16 * i);
        spring.acceleration = f32(base, kZero);
        spring.velocity = f32(base, kZero);
        spring.position = f32(base, kPopStart);
        spring.target = unit;
        strip.last_cursor[j] = c;
        break;
      }
    }
    if (mark[i]) continue;
    const float value = step_spring(base, i);
    draw_entry(ctx, base, s, i, value, f32(base, kIdleScale), true);
  }
  for (int i = 0; i < kStripEntries; ++i) {
    if (!mark[i]) continue;
    const float value = step_spring(base, i);
    draw_entry(ctx, base, s, i, value, f32(base, kCursorScale), false);
  }
  if (!markers) return;

  std::array<std::array<uint8_t, 4>, kStripEntries> on{};
  for (int j = 0; j < count; ++j) {
    const int32_t c = cursor(j);
    if (c != kStripNoEntry && on_strip(c)) on[c][j] = 1;
  }
  const float lift = static_cast<float>(guest::to_s32(s.aspect * f32(base, kMarkerHeight)));
  const auto offset = static_cast<int32_t>(guest::load_u32(base, kMarkerXOffset));
  for (int e = 0; e < kStripEntries; ++e) {
    int n = 0;
    for (int j = 0; j < count; ++j) n += on[e][j];
    const int32_t x = entry_x(base, e);
    for (int j = 0; j < count; ++j) {
      if (!on[e][j]) continue;
      velra::game::drawing_2d::SpriteElementFields item;
      item.image = kMarkerSprite + static_cast<uint32_t>(j);
      item.x = static_cast<float>(x) + static_cast<float>(offset);
      item.y = 533.0f - lift;
      item.layer = 2;
      item.anchor = n == 1 ? kCentred : kSharedMarkerAnchor[j];
      item.scale_x = unit;
      item.scale_y = unit;
      item.colour = panel_alpha_colour(s.opacity * f32(base, kAlphaScale));
      item.clear_word20 = true;
      item.store_byte22 = true;
      velra::game::drawing_2d::write_sprite_element(base, record, item);
      ctx.r3 = record;
      sub_824DF1C8(ctx, base);
    }
  }
}
