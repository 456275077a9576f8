// Picture and name-plate panels of the vacation selection screens: the large
// picture of the selected entry in a backdrop, cross-faded when the selection
// changes, and the name-plate backdrop with the entry's two name halves.
#include "ui/drawing_2d/display_elements.h"
#include "ui/menu_screens/menu_panel_records.h"
#include "ui/menu_screens/panel_alpha.h"
#include "velra_pch.h"

namespace {

using velra::game::menu_screens::MenuPanelRecord;
using velra::game::menu_screens::panel_alpha_colour;

constexpr uint32_t kZero = 0x823E9434;  // fade level of a hidden picture
constexpr uint32_t kUnit = 0x82063DE0;  // fade level of a shown picture, unit scale
constexpr uint32_t kStep = 0x82064494;  // fade step per frame
constexpr uint32_t kAlphaScale = 0x82289470;
constexpr uint32_t kPictureX = 0x821944FC;
constexpr uint32_t kPanelY = 0x823EC038;
constexpr uint32_t kBackdropWidth = 0x823EC18C;
constexpr uint32_t kBackdropHeight = 0x823EC190;
constexpr uint32_t kNamePlateX = 0x823EC03C;
constexpr uint32_t kSecondHalfX = 0x823EC034;
constexpr uint32_t kFirstColour = 0x82BF6D28;    // word
constexpr uint32_t kSecondColour = 0x82BF6D44;   // word
constexpr uint32_t kPlainBackdrop = 0x83DC89F0;  // non-zero: both backdrop colours white
constexpr uint32_t kPictureSprites = 0x1E0000;   // + entry
constexpr uint32_t kNameSprites = 0x350000;      // + 2 entry, + 2 entry + 1
constexpr int32_t kEntries = 9;

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }

// A backdrop member: its x and where its two colour words come from.
enum class Colour { kNone, kFirst, kSecond, kWhite };
struct Backdrop {
  uint32_t x;  // float
  Colour first, second;
};
constexpr Backdrop kPictureBackdropTop{kPictureX, Colour::kFirst, Colour::kNone};
constexpr Backdrop kPictureBackdropBottom{kPictureX, Colour::kNone, Colour::kSecond};
constexpr Backdrop kNamePlateBackdrop{kNamePlateX, Colour::kFirst, Colour::kSecond};
constexpr Backdrop kPlainPictureBackdrop{kPictureX, Colour::kWhite, Colour::kWhite};

uint32_t colour_word(const uint8_t* base, Colour c) {
  switch (c) {
    case Colour::kFirst: return guest::load_u32(base, kFirstColour);
    case Colour::kSecond: return guest::load_u32(base, kSecondColour);
    case Colour::kWhite: return 0xFFFFFFFF;
    case Colour::kNone: break;
  }
  return 0;
}

// Fills the rectangle record of the panel (record + 40) and draws it.
void draw_backdrop(PPCContext& ctx, uint8_t* base, uint32_t record, const Backdrop& b) {
  const uint32_t box = record + offsetof(MenuPanelRecord, box);
  const float opacity = guest::at<MenuPanelRecord>(base, record).opacity;
  guest::store_f32(base, box + 0, f32(base, b.x));
  guest::store_f32(base, box + 4, f32(base, kPanelY));
  guest::store_f32(base, box + 8, f32(base, kBackdropWidth));
  guest::store_f32(base, box + 12, f32(base, kBackdropHeight));
  guest::store_u32(base, box + 16, colour_word(base, b.first));
  guest::store_u32(base, box + 20, colour_word(base, b.second));
  guest::store_u32(base, box + 24, 0);
  guest::store_u8(base, box + 28, 2);
  guest::store_u8(base, box + 29, 1);
  guest::store_u8(base, box + 30, 0);
  guest::store_u8(base, box + 31,
                  static_cast<uint8_t>(guest::to_s64(opacity * f32(base, kAlphaScale))));
  guest::store_u8(base, box + 32, 255);
  guest::store_u8(base, box + 33, 0);
  guest::store_u8(base, box + 34, 0);
  ctx.r3 = box;
  ctx.r4 = 0;
  sub_824E48C0(ctx, base);
}

// One picture item of the panel at (x, panel y) in layer 2, submitted.
void draw_picture(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t sprite, uint32_t x,
                  float alpha_product) {
  velra::game::drawing_2d::SpriteElementFields item;
  item.image = sprite;
  item.x = f32(base, x);
  item.y = f32(base, kPanelY);
  item.layer = 2;
  item.anchor = 0;
  item.scale_x = f32(base, kUnit);
  item.scale_y = f32(base, kUnit);
  item.colour = panel_alpha_colour(alpha_product);
  item.clear_word20 = true;
  item.store_byte22 = true;
  velra::game::drawing_2d::write_sprite_element(base, record, item);
  ctx.r3 = record;
  sub_824DF1C8(ctx, base);
}

bool is_entry(int32_t e) { return e >= 0 && e < kEntries; }

}  // namespace

// Upper backdrop half of the picture panel: r3 = MenuPanelRecord.
PPC_FUNC_IMPL(__imp__sub_824EAE78) {
  draw_backdrop(ctx, base, guest::r32(ctx.r3), kPictureBackdropTop);
}

// Lower backdrop half of the picture panel: r3 = MenuPanelRecord.
PPC_FUNC_IMPL(__imp__sub_824EAF58) {
  draw_backdrop(ctx, base, guest::r32(ctx.r3), kPictureBackdropBottom);
}

// Name-plate backdrop: r3 = MenuPanelRecord (80 bytes).
PPC_FUNC_IMPL(__imp__sub_824ECD78) {
  draw_backdrop(ctx, base, guest::r32(ctx.r3), kNamePlateBackdrop);
}

// Cross-faded picture: r3 = MenuPanelRecord (104 bytes), r4 = selected entry.
// A new entry fades in from zero while the one before fades out from full, by
// one step per frame each; an entry outside 0-8 draws nothing and holds its
// level at zero.
PPC_FUNC_IMPL(__imp__sub_824EAC08) {
  const uint32_t record = guest::r32(ctx.r3);
  const auto entry = static_cast<int32_t>(guest::r32(ctx.r4));
  auto& panel = guest::at<MenuPanelRecord>(base, record);
  const float zero = f32(base, kZero), unit = f32(base, kUnit), step = f32(base, kStep);
  if (entry != panel.current) {
    panel.fade_in = zero;
    panel.previous = int32_t{panel.current};
    panel.fade_out = unit;
    panel.current = entry;
  }
  float in = float{panel.fade_in} + step;
  if (in > unit) in = unit;
  panel.fade_in = in;
  float out = float{panel.fade_out} - step;
  if (out < zero) out = zero;
  panel.fade_out = out;

  const float alpha_scale = f32(base, kAlphaScale);
  const int32_t current = panel.current;
  if (is_entry(current)) {
    draw_picture(ctx, base, record, kPictureSprites + static_cast<uint32_t>(current), kPictureX,
                 float{panel.fade_in} * float{panel.opacity} * alpha_scale);
  } else {
    panel.fade_in = zero;
  }
  const int32_t previous = panel.previous;
  if (is_entry(previous)) {
    draw_picture(ctx, base, record, kPictureSprites + static_cast<uint32_t>(previous), kPictureX,
                 float{panel.fade_out} * float{panel.opacity} * alpha_scale);
  } else {
    panel.fade_out = zero;
  }
}

// Picture panel: r3 = MenuPanelRecord (104 bytes), r4 = selected entry. The
// cross-faded picture between the two backdrop halves, or between two white
// backdrops while the plain-backdrop word is set.
PPC_FUNC_IMPL(__imp__sub_824EB038) {
  const uint32_t record = guest::r32(ctx.r3);
  const uint32_t entry = guest::r32(ctx.r4);
  const bool plain = guest::load_u32(base, kPlainBackdrop) != 0;
  if (!plain)
    sub_824EAE78(ctx, base);
  else
    draw_backdrop(ctx, base, record, kPlainPictureBackdrop);
  ctx.r3 = record;
  ctx.r4 = entry;
  sub_824EAC08(ctx, base);
  ctx.r3 = record;
  if (!plain)
    sub_824EAF58(ctx, base);
  else
    draw_backdrop(ctx, base, record, kPlainPictureBackdrop);
}

// Name plate: r3 = MenuPanelRecord, r4 = selected entry 0-8: the entry's two
// name halves side by side. An entry outside 0-8 has no name and draws
// nothing.
PPC_FUNC_IMPL(__imp__sub_824ECE58) {
  const uint32_t record = guest::r32(ctx.r3);
  const auto entry = static_cast<int32_t>(guest::r32(ctx.r4));
  if (!is_entry(entry)) return;
  const float opacity = guest::at<MenuPanelRecord>(base, record).opacity;
  const float alpha = opacity * f32(base, kAlphaScale);
  const uint32_t first = kNameSprites + 2 * static_cast<uint32_t>(entry);
  draw_picture(ctx, base, record, first, kNamePlateX, alpha);
  draw_picture(ctx, base, record, first + 1, kSecondHalfX, alpha);
}
