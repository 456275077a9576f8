// The course map of the race HUD: a window onto the course picture that
// follows the HUD racer, an icon per taking-part racer turned by its heading,
// the arrow of a marked position, the two-piece frame and the picture itself.
// The map's geometry is guest data (the panel placement, the per-layout
// tables, the icon template and the course picture of the render variant);
// the map window routines place every item.
#include "core/engine/shader_state.h"
#include "minigames/watercraft_race/race_records.h"
#include "ui/drawing_2d/draw_list.h"
#include "velra_pch.h"

namespace {

namespace race = velra::game::watercraft;
namespace d2 = velra::game::drawing_2d;
using velra::game::engine::load_vec4;
using velra::game::engine::set_vreg;

// `JetHudState` fields read here.
constexpr uint32_t kHud = 0x834D8BE0;
constexpr uint32_t kArrowPosition = kHud + 80;
constexpr uint32_t kArrowHeading = kHud + 96;
constexpr uint32_t kMapVerticalFactor = kHud + 100;

constexpr uint32_t kMapMode = 660;  // `JetRacer` +660: 0..2 a layout, 3 hidden
constexpr uint32_t kMapLayouts = 3;
constexpr uint32_t kRigHeading = 144 + 4;  // second component of the orientation
constexpr uint32_t kRigPosition = 208;

constexpr uint32_t kMapPanel = 0x82E71368;  // +0/+4 position, +8/+12 size, +28 layer
constexpr uint32_t kIconTemplate = 0x82E71498;
constexpr uint32_t kItemSize = 40;
constexpr uint32_t kLayoutWidth = 0x82B49814;  // s32 per layout, texels
constexpr uint32_t kLayoutHeight = 0x82B49820;
constexpr uint32_t kLayoutZoomX = 0x82B4982C;  // f32 per layout
constexpr uint32_t kLayoutZoomY = 0x82B49838;
constexpr uint32_t kCourseKinds = 0x82B498D8;
constexpr uint32_t kRotation = 0x8340F2A4;
constexpr uint32_t kMapOriginX = 0x839865BC;
constexpr uint32_t kMapOriginY = 0x839865C0;
constexpr uint32_t kHeadingToAngle = 0x823EB96C;
constexpr uint32_t kArrowScale = 0x8228BBA8;

// Render variant: the location entry byte, the per-entry table and the
// location descriptors (+40 the handle of the course pictures).
constexpr uint32_t kLocationEntry = 0x833B745F;
constexpr uint32_t kEntryVariants = 0x833B851C;
constexpr uint32_t kLocationDescriptors = 0x82B82CF8;

constexpr uint32_t kSheet = 0x000B0000;
constexpr uint32_t kIconFirst = kSheet | 0xC4;
constexpr uint32_t kArrow = kSheet | 0xC8;
constexpr uint32_t kBackground = kSheet | 0xC9;
constexpr uint32_t kBorder = kSheet | 0xCA;

uint32_t u32(const uint8_t* base, uint32_t a) { return guest::load_u32(base, a); }
float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }
int32_t s32(const uint8_t* base, uint32_t a) { return static_cast<int32_t>(u32(base, a)); }

// The frame record of a sprite id of the 2D layer's banks.
uint32_t sprite_frame(const uint8_t* base, uint32_t id) {
  return u32(base, d2::kSpriteBanks + 4 * (id >> 16)) + 12 * (id & 0xFFFF);
}
float frame_extent(const uint8_t* base, uint32_t frame, uint32_t low) {
  const auto a = static_cast<int16_t>(guest::load_u16(base, frame + low));
  const auto b = static_cast<int16_t>(guest::load_u16(base, frame + low + 4));
  return static_cast<float>(b - a);
}

void set_rotation(uint8_t* base, float angle) {
  guest::store_u32(base, kRotation, static_cast<uint32_t>(guest::to_s32(angle)));
}

// The address of course picture n in the descriptor's picture set, or 0 when
// the descriptor holds none.
uint32_t course_picture(const uint8_t* base, uint32_t descriptor, uint32_t n) {
  const uint32_t handle = u32(base, descriptor + 40);
  if (handle == 0) return 0;
  const uint32_t set = u32(base, u32(base, handle));
  const uint32_t table = set + u32(base, set + 20);
  const uint32_t entry = set + 16 * (u32(base, table + 24) + n);
  return set + u32(base, entry + 20) + 12;
}

}  // namespace

// Once per HUD draw: r4 = the `JetHudState`. Draws nothing while the HUD
// racer's map mode is 3 (or any mode past the three layouts), and nothing for
// a HUD racer index outside the four racers. Leaves the layout frame's first
// 48 bytes and the virtual screen size as they were, the rotation word at 0.
PPC_FUNC_IMPL(__imp__sub_8263EA98) {
  const uint32_t hud = guest::r32(ctx.r4);
  const uint32_t r = u32(base, hud);
  if (r >= race::kRacerCount) return;
  const uint32_t m = u32(base, race::racer_address(r) + kMapMode);
  if (m >= kMapLayouts) return;

  guest::Frame frame(ctx, base, 0x130);
  const uint32_t item = frame.local(0x50);
  const uint32_t desc = frame.local(0x80);
  const uint32_t saved = frame.local(0xC0);
  const uint32_t scratch = frame.local(0xF0);
  const uint32_t screen_w = u32(base, d2::kVirtualScreen);
  const uint32_t screen_h = u32(base, d2::kVirtualScreen + 4);
  guest::copy_guest(base, saved, d2::kUiLayoutFrame, 48);

  const uint32_t entry = guest::load_u8(base, kLocationEntry);
  const uint32_t variant = guest::load_u8(base, kEntryVariants + entry);
  const uint32_t slot = variant < 44 ? 2 * variant + entry : entry;
  const uint32_t descriptor = u32(base, kLocationDescriptors + 4 * slot);
  const uint32_t picture_number =
      u32(base, kCourseKinds + 4 * static_cast<uint32_t>(race::kCourseIndex(base).get())) == 1
          ? 123
          : 122;

  guest::copy_guest(base, item, kIconTemplate, kItemSize);
  guest::store_u32(base, d2::kUiLayoutFrame, u32(base, kMapPanel));
  guest::store_u32(base, d2::kUiLayoutFrame + 4, u32(base, kMapPanel + 4));

  ctx.r3 = item + 12;
  ctx.r4 = item + 16;
  ctx.r5 = m;
  set_vreg(ctx, 1, load_vec4(base, race::rig_address(r) + kRigPosition));
  sub_8263D6D8(ctx, base);
  const uint32_t origin = guest::r32(ctx.r3);

  const uint8_t layer = guest::load_u8(base, kIconTemplate + 20);
  // Places the item at a world position, fades it by the panel's edges and
  // submits it as sprite `id`.
  const auto marker = [&](uint32_t position, uint8_t marker_layer, uint32_t id) {
    ctx.r3 = origin;
    ctx.r4 = item + 12;
    ctx.r5 = item + 16;
    ctx.r6 = m;
    set_vreg(ctx, 1, load_vec4(base, position));
    sub_8263D8F0(ctx, base);
    ctx.r3 = item;
    ctx.r4 = marker_layer;
    sub_8263DA20(ctx, base);
    guest::store_u32(base, item + 4, id);
    ctx.r3 = item;
    sub_824DF1C8(ctx, base);
  };

  const float to_angle = f32(base, kHeadingToAngle);
  for (uint32_t i = 0; i < race::kRacerCount; ++i) {
    if (u32(base, race::kRacerPresent + 4 * i) == 0) continue;
    set_rotation(base, f32(base, race::rig_address(i) + kRigHeading) * to_angle);
    marker(race::rig_address(i) + kRigPosition, static_cast<uint8_t>(i == r ? layer : layer + 1),
           kIconFirst + i);
  }

  set_rotation(base, f32(base, kArrowHeading) * to_angle);
  const float arrow = f32(base, kArrowScale);
  guest::store_f32(base, item + 24,
                   (f32(base, kIconTemplate + 24) * f32(base, kLayoutZoomX + 4 * m)) * arrow);
  guest::store_f32(base, item + 28,
                   (f32(base, kIconTemplate + 28) * f32(base, kLayoutZoomY + 4 * m)) * arrow);
  marker(kArrowPosition, static_cast<uint8_t>(layer + 1), kArrow);

  // The frame: background, then border, at the map's origin.
  guest::store_u32(base, kRotation, 0);
  guest::store_u32(base, d2::kUiLayoutFrame, u32(base, kMapPanel));
  guest::store_u32(base, d2::kUiLayoutFrame + 4, u32(base, kMapPanel + 4));
  const float panel_w = f32(base, kMapPanel + 8);
  const float panel_h = f32(base, kMapPanel + 12) * f32(base, kMapVerticalFactor);
  const uint32_t background = sprite_frame(base, kBackground);
  guest::store_u16(base, item + 0, kItemSize);
  guest::store_u16(base, item + 2, 257);
  guest::store_u32(base, item + 12, u32(base, kMapOriginX));
  guest::store_u32(base, item + 16, u32(base, kMapOriginY));
  guest::store_u8(base, item + 20, guest::load_u8(base, kMapPanel + 28));
  guest::store_u8(base, item + 23, guest::load_u8(base, item + 23) | 0x0C);
  guest::store_u32(base, item + 32, 0xFFFFFFFFu);
  guest::store_u32(base, item + 36, 0x55000000u);
  guest::store_u32(base, item + 4, kBackground);
  guest::store_f32(base, item + 24, panel_w / frame_extent(base, background, 0));
  guest::store_f32(base, item + 28, panel_h / frame_extent(base, background, 2));
  ctx.r3 = item;
  sub_824DF1C8(ctx, base);
  guest::store_u32(base, item + 36, 0xFFFFFFFFu);
  guest::store_u32(base, item + 4, kBorder);
  ctx.r3 = item;
  sub_824DF1C8(ctx, base);

  // The course picture in the window the HUD racer's position gives.
  const int32_t width = s32(base, kLayoutWidth + 4 * m);
  const int32_t height = s32(base, kLayoutHeight + 4 * m);
  const auto x0 = static_cast<int16_t>(origin >> 16);
  const auto y0 = static_cast<int16_t>(origin & 0xFFFFu);
  const int32_t across = guest::to_s32(static_cast<float>(width) / f32(base, kLayoutZoomX + 4 * m));
  const int32_t down = guest::to_s32(static_cast<float>(height) / f32(base, kLayoutZoomY + 4 * m));
  const uint32_t texture_ref = u32(base, background + 8);
  const uint32_t texture_set = u32(base, d2::kResourceSlotTable + 4 * (texture_ref >> 16));
  guest::fill_guest(base, desc, 0, 52);
  guest::store_u32(base, desc + 0, u32(base, kMapOriginX));
  guest::store_u32(base, desc + 4, u32(base, kMapOriginY));
  guest::store_f32(base, desc + 8, panel_w);
  guest::store_f32(base, desc + 12, panel_h);
  guest::store_u8(base, desc + 16, guest::load_u8(base, kMapPanel + 28));
  guest::store_u32(base, desc + 20, course_picture(base, descriptor, picture_number));
  guest::store_u32(base, desc + 24, u32(base, texture_set + 8 * (texture_ref & 0xFFFF)));
  guest::store_u32(base, desc + 28, kBackground);
  guest::store_u16(base, desc + 32, static_cast<uint16_t>(x0));
  guest::store_u16(base, desc + 34, static_cast<uint16_t>(y0));
  guest::store_u16(base, desc + 36, static_cast<uint16_t>(x0 + across));
  guest::store_u16(base, desc + 38, static_cast<uint16_t>(y0 + down));
  guest::store_u8(base, desc + 40, 2);
  guest::store_u32(base, desc + 44, 0xA8FFFFFFu);
  ctx.r3 = desc;
  ctx.r4 = 1;
  ctx.r5 = static_cast<uint32_t>(width);
  ctx.r6 = scratch;
  sub_824E0E60(ctx, base);

  guest::copy_guest(base, d2::kUiLayoutFrame, saved, 48);
  ctx.r3 = screen_w;
  ctx.r4 = screen_h;
  sub_824E3FC8(ctx, base);
}
