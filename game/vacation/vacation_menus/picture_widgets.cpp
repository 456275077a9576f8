// The vacation screens' picture widgets: the one-time set-up of the screen
// block and its two off-screen surfaces, the icon row requested from the
// shop pages, the portrait from a menu record, the placement of a widget
// under the UI presentation block, and the widget's draw (with the
// portrait's cross-fade) and surface render callbacks.
#include "ui/drawing_2d/draw_list.h"
#include "vacation/vacation_menus/picture_widgets.h"

using namespace velra::game::vacation;
namespace d2 = velra::game::drawing_2d;
using guest::r32;

namespace {

constexpr uint32_t kArenaWord = 0x833B89A4;
constexpr uint32_t kArenaSeen = 0x83986CD4;
constexpr uint32_t kImageBuffers = 0x82E54054;  // {width, height, base, size} x 3
constexpr uint32_t kPortraitSurface = 0x83DA3BA8;
constexpr uint32_t kIconSurface = 0x83DA3C08;

constexpr uint32_t kCurrentScreen = 0x834BCFE0;
constexpr uint32_t kPageKind = 0x82E54049;  // signed; 3 = the special list
constexpr uint32_t kPageByte = 0x82E5404C;
constexpr uint32_t kSpecialPages = 0x83420D38;  // list 3: two pages
constexpr uint32_t kListPages = 0x83420F18;     // lists 0-2: four pages each
constexpr uint32_t kPageBytes = 240;
constexpr uint32_t kFirstPageOffers = 0x82BF5D00;
constexpr uint32_t kIconPosition = 0x83DCBC00;
constexpr uint32_t kIconDrawHook = 0x826B74C8;
constexpr uint32_t kInventoryRecord = 0x83DA3C70;

constexpr uint32_t kPortraitBases = 0x83974F60;  // u16 per kind, 4 bytes apart
constexpr uint32_t kPortraitIds = 0x83974F6C;
constexpr uint32_t kAssetSlotCount = 0x833B8D98;
constexpr uint32_t kAssetSlots = 17;
constexpr uint32_t kAnyVariant = 255;

constexpr uint32_t kStamp = 0x833B8DE4;
constexpr uint32_t kPortraitStamp = 0x83DC8C94;

constexpr uint32_t kPreviewRect = 0x82E54024;  // x, y, width, height floats
constexpr uint32_t kRenderContext = 0x83DC4EE8;
constexpr uint32_t kOpacityScale = 0x82289470;
constexpr uint32_t kPictureDrawCode = 0x190028;
constexpr uint32_t kClearTargets = 48;
constexpr uint32_t kClearAll = 63;

bool arena_moved(const uint8_t* base) {
  return guest::load_u32(base, kArenaWord) != guest::load_u32(base, kArenaSeen);
}
void relayout_if_moved(PPCContext& ctx, uint8_t* base) {
  if (arena_moved(base)) sub_826CEA70(ctx, base);
}

// Prepares `surface` (w x h, 32-bit texels) over image buffer `buffer` when it
// holds enough bytes, and records the surface's level size, memory and
// address in `display`.
void prepare_surface(PPCContext& ctx, uint8_t* base, PictureDisplayRecord& display, uint32_t buffer,
                     uint32_t surface, uint32_t width, uint32_t height) {
  const uint32_t entry = kImageBuffers + 16 * buffer;
  const uint32_t memory = guest::load_u32(base, entry + 8);
  if (guest::load_u32(base, entry + 12) < width * height * 4) return;
  ctx.r3 = surface;
  ctx.r4 = width;
  ctx.r5 = height;
  ctx.r6 = memory;
  sub_824DC6D8(ctx, base);
  if (r32(ctx.r3) != 1) return;
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t description = frame.local(0x50);
  ctx.r3 = guest::load_u32(base, surface + 60);
  ctx.r4 = 0;
  ctx.r5 = description;
  sub_826F5BD0(ctx, base);
  display.width = static_cast<uint16_t>(guest::load_u32(base, description + 24));
  display.height = static_cast<uint16_t>(guest::load_u32(base, description + 28));
  display.pixels = memory;
  display.surface = surface;
}

// The item id at `position` (0-14; any other reads position 0) of `page` of
// shop list `list` (3 = the special list). A page or list outside the tables
// has no item.
uint16_t shop_item(const uint8_t* base, int32_t list, uint32_t page, uint32_t position) {
  if (position > 14) position = 0;
  uint32_t at = 0;
  if (list == 3) {
    if (page > 1) return kNoPicture;
    at = kSpecialPages + kPageBytes * page;
  } else {
    if (list < 0 || list > 3 || page > 3) return kNoPicture;
    at = kListPages + kPageBytes * (page + 4 * static_cast<uint32_t>(list));
  }
  return guest::load_u16(base, at + 16 * position);
}

int32_t asset_slot(PPCContext& ctx, uint8_t* base, PPCFunc* finder, uint32_t id) {
  ctx.r3 = id;
  ctx.r4 = kAnyVariant;
  finder(ctx, base);
  return static_cast<int32_t>(r32(ctx.r3));
}

void refresh(PPCContext& ctx, uint8_t* base, uint32_t address) {
  ctx.r3 = address;
  ctx.r4 = 0;
  sub_8259EB18(ctx, base);
}

void request_picture(PPCContext& ctx, uint8_t* base, uint32_t id) {
  ctx.r3 = id;
  ctx.r4 = 1;
  ctx.r5 = 0;
  sub_8259E390(ctx, base);
}

// Hands the picture `id` of widget `address` to its display entry.
void show_picture(PPCContext& ctx, uint8_t* base, uint32_t address, uint32_t id) {
  const AssetWidgetRecord& w = widget(base, address);
  const uint32_t display = w.display;
  ctx.r3 = id;
  ctx.r4 = w.variant;
  ctx.r5 = guest::load_u32(base, display);
  ctx.r6 = w.display_index.get();
  ctx.r7 = guest::load_u16(base, display + offsetof(PictureDisplayRecord, parameter));
  sub_82506AD8(ctx, base);
}

// Clears the bound targets by `flags` with the widget's colour.
void clear_with(PPCContext& ctx, uint8_t* base, uint32_t colour, uint32_t flags) {
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t vector = frame.local(0x50);
  const float unit = guest::load_f32(base, d2::kByteFactor);
  const uint32_t shifts[4] = {16, 8, 0, 24};  // red, green, blue, alpha
  for (uint32_t i = 0; i < 4; ++i)
    guest::store_f32(base, vector + 4 * i, static_cast<float>((colour >> shifts[i]) & 0xFF) * unit);
  ctx.r3 = guest::load_u32(base, kRenderContext + 72);
  ctx.r4 = flags;
  ctx.r5 = 0;
  ctx.r6 = vector;
  ctx.f1 = guest::load_f32(base, d2::kUnitValue);
  ctx.r8 = 0;
  sub_826F86D0(ctx, base);
}

// Draws the widget's picture with its colour's alpha scaled by `weight`.
void draw_weighted(PPCContext& ctx, uint8_t* base, uint32_t address, float weight) {
  AssetWidgetRecord& w = widget(base, address);
  const uint32_t colour = w.colour;
  const float alpha = static_cast<float>(colour >> 24) * weight;
  w.colour = (colour & 0x00FFFFFF) | (static_cast<uint32_t>(guest::to_s32(alpha)) & 0xFF) << 24;
  ctx.r3 = address;
  ctx.r4 = w.display.get();
  ctx.r5 = kPictureDrawCode;
  sub_8259E6A0(ctx, base);
  widget(base, address).colour = colour;
}

// A virtual-screen length in display units: display / virtual, or unchanged
// when the sizes agree or the virtual size is not set.
float to_display(const uint8_t* base, float value, uint32_t display_word, uint32_t virtual_word) {
  const auto display = static_cast<int32_t>(guest::load_u32(base, display_word));
  const auto size = static_cast<int32_t>(guest::load_u32(base, virtual_word));
  if (size <= 0 || display == size) return value;
  return value * (static_cast<float>(display) / static_cast<float>(size));
}

uint32_t opacity_byte(const uint8_t* base, float level) {
  return static_cast<uint32_t>(guest::to_s32(level * guest::load_f32(base, kOpacityScale))) & 0xFF;
}

}  // namespace

// Screen block set-up, once until the flag is cleared: the picture display
// table, the two display records with the portrait's 512 x 512 and the
// icons' 256 x 128 surface over the second and third image buffers, the
// sixteen widgets and no fade.
PPC_FUNC_IMPL(__imp__sub_826B6CF8) {
  VacationScreenBlock& block = screen_block(base);
  if (block.set_up != 0) return;
  block.set_up = 1;
  block.saved_portrait = kNoPicture;
  sub_825069C0(ctx, base);
  for (PictureDisplayRecord* display : {&block.portrait, &block.icons}) {
    display->surface = 0;
    display->pixels = 0;
    display->width = 1;
    display->height = 1;
    display->parameter = 0;
  }
  relayout_if_moved(ctx, base);
  relayout_if_moved(ctx, base);
  prepare_surface(ctx, base, screen_block(base).portrait, 1, kPortraitSurface, 512, 512);
  relayout_if_moved(ctx, base);
  relayout_if_moved(ctx, base);
  prepare_surface(ctx, base, screen_block(base).icons, 2, kIconSurface, 256, 128);
  sub_826B6708(ctx, base);
  guest::store_u16(base, kFadePicture, kNoPicture);
  guest::store_u32(base, kFadeElapsed, 1);
  guest::store_u32(base, kFadeDuration, 1);
  guest::store_u8(base, kFadeAlphas, 0);
  guest::store_u8(base, kFadeAlphas + 1, 255);
}

// Icon row of screen code r3: the offers of the current shop page go into
// asset slots 0.. (icon 2 excepted) and their widgets are refreshed. The
// count never exceeds the fifteen icon widgets.
PPC_FUNC_IMPL(__imp__sub_826B7028) {
  sub_826B8CC8(ctx, base);
  const auto list = static_cast<int32_t>(r32(ctx.r3) & 0xFF);
  const uint32_t screen = guest::load_u8(base, kCurrentScreen);
  sub_826D7A80(ctx, base);
  const uint32_t page = r32(ctx.r3) & 0xFF;
  uint32_t count = 0;
  if (screen == 6 || screen == 7) {
    count = 12;
  } else if (screen == 8) {
    count = page == 1 ? 10 : 12;
  } else {
    count = page != 0 ? 4 : guest::load_u32(base, kFirstPageOffers);
  }
  if (count > kIconWidgetCount) count = kIconWidgetCount;
  for (uint32_t g = 0; g < count; ++g) {
    if (g == 2) continue;
    const uint16_t id = shop_item(base, list, page, g);
    if (asset_slot(ctx, base, sub_8266F728, id) != static_cast<int32_t>(g)) {
      ctx.r3 = g;
      ctx.r4 = id;
      ctx.r5 = kAnyVariant;
      ctx.r6 = 0;
      sub_8266F2C0(ctx, base);
    }
    AssetWidgetRecord& w = widget(base, icon_widget(g));
    w.active = 1;
    w.asset = id;
    refresh(ctx, base, icon_widget(g));
  }
}

// First icon of inventory list r4 on page r5: its picture requested and
// shown in icon widget 0, or the widget switched off when there is none.
PPC_FUNC_IMPL(__imp__sub_826B7198) {
  const uint32_t list = r32(ctx.r4), page = r32(ctx.r5);
  ctx.r3 = kInventoryRecord;
  ctx.r4 = list;
  ctx.r5 = (12 * page) & 0xFF;
  sub_826B83E0(ctx, base);
  const uint32_t id = r32(ctx.r3) & 0xFFFF;
  if (id == kNoPicture) {
    widget(base, icon_widget(0)).active = 0;
    return;
  }
  request_picture(ctx, base, id);
  AssetWidgetRecord& w = widget(base, icon_widget(0));
  w.active = 1;
  w.asset = id;
  refresh(ctx, base, icon_widget(0));
}

// Shows the portrait again with variant r3, restoring the saved portrait id
// first when there is one.
PPC_FUNC_IMPL(__imp__sub_826B72F8) {
  const auto variant = static_cast<uint8_t>(ctx.r3);
  AssetWidgetRecord& w = widget(base, kPortraitWidget);
  const uint16_t saved = screen_block(base).saved_portrait;
  if (saved != kNoPicture) w.asset = saved;
  w.variant = variant;
  show_picture(ctx, base, kPortraitWidget, w.asset);
}

// Portrait of menu record r4 (kind byte +141, index +132), shown when r3 is
// set and the current girl has not got the item; every asset slot is
// released first.
PPC_FUNC_IMPL(__imp__sub_826B84D0) {
  uint32_t show = r32(ctx.r3) & 0xFF;
  const uint32_t record = r32(ctx.r4);
  const auto kind = static_cast<int8_t>(guest::load_u8(base, record + 141));
  uint32_t id = kNoPicture;
  if (kind >= 0 && kind <= 2) {
    const uint32_t first = guest::load_u16(base, kPortraitBases + 4 * static_cast<uint32_t>(kind));
    id = guest::load_u16(base, kPortraitIds + 2 * (first + guest::load_u16(base, record + 132)));
  }
  ctx.r3 = id;
  ctx.r4 = kAnyVariant;
  sub_826CBE10(ctx, base);
  if (r32(ctx.r3) != 0) show = 0;
  // The slot count is guest data: never more than the asset slots there are.
  const uint32_t slots = guest::load_u32(base, kAssetSlotCount);
  for (uint32_t slot = 0; slot < slots && slot < kAssetSlots; ++slot) {
    ctx.r3 = slot;
    ctx.r4 = 0;
    sub_8266F3D8(ctx, base);
  }
  AssetWidgetRecord& w = widget(base, kPortraitWidget);
  w.active = static_cast<uint8_t>(show);
  w.asset = static_cast<uint16_t>(id);
  guest::store_u16(base, w.display + offsetof(PictureDisplayRecord, parameter), 0);
  refresh(ctx, base, kPortraitWidget);
  if (show != 0) request_picture(ctx, base, id);
}

// Draw callback of the portrait: draws it once per value of the frame stamp,
// while it is active and its picture is loaded.
PPC_FUNC_IMPL(__imp__sub_826B88E8) {
  const AssetWidgetRecord& w = widget(base, kPortraitWidget);
  const uint32_t stamp = guest::load_u32(base, kStamp);
  if (w.active == 0 || stamp == guest::load_u32(base, kPortraitStamp) || w.asset == kNoPicture)
    return;
  if (asset_slot(ctx, base, sub_8266F6A8, w.asset) == -1) return;
  ctx.r3 = kPortraitWidget;
  sub_826B7B78(ctx, base);
  guest::store_u32(base, kPortraitStamp, stamp);
}

// Queues the icon of the shop row being drawn (its position in the low byte
// of 0x83DCBC00) with the offer's item id, when it is on screen. A position
// past the fifteen icon widgets has no widget and queues nothing.
PPC_FUNC_IMPL(__imp__sub_826B7348) {
  const uint32_t position = guest::load_u32(base, kIconPosition) & 0xFF;
  if (position >= kIconWidgetCount) return;
  const uint32_t address = icon_widget(position);
  const auto list = static_cast<int8_t>(guest::load_u8(base, kPageKind));
  widget(base, address).asset = shop_item(base, list, guest::load_u8(base, kPageByte), position);
  ctx.r3 = address;
  sub_826B7510(ctx, base);
  if (r32(ctx.r3) == 0) return;
  ctx.r3 = kIconDrawHook;
  ctx.r4 = address;
  ctx.r5 = widget(base, address).layer;
  sub_824DF150(ctx, base);
}

// Places widget r3 under the UI presentation block: its box scaled and
// anchored, converted from the virtual screen to the display, its layer and
// its grey colour. r3 = 1 when some of it is on the display, else 0.
PPC_FUNC_IMPL(__imp__sub_826B7510) {
  const uint32_t address = r32(ctx.r3);
  const d2::UiPresentationBlock& block = d2::layout_frame(base);
  guest::copy_guest(base, address + offsetof(AssetWidgetRecord, x), d2::kUiLayoutFrame, 16);
  {
    AssetWidgetRecord& w = widget(base, address);
    w.width = w.width * block.scale_x;
    w.height = w.height * block.scale_y;
  }
  ctx.r3 = address + offsetof(AssetWidgetRecord, x);
  ctx.r4 = block.anchor;
  sub_824DCE58(ctx, base);
  AssetWidgetRecord& w = widget(base, address);
  constexpr uint32_t screen = d2::kVirtualScreen;
  w.x = to_display(base, w.x, d2::kDisplayWidth,
                   screen + offsetof(d2::VirtualScreenBlock, requested_width));
  w.y = to_display(base, w.y, d2::kDisplayHeight,
                   screen + offsetof(d2::VirtualScreenBlock, requested_height));
  w.width = to_display(base, w.width, d2::kDisplayWidth,
                       screen + offsetof(d2::VirtualScreenBlock, current_width));
  w.height = to_display(base, w.height, d2::kDisplayHeight,
                        screen + offsetof(d2::VirtualScreenBlock, current_height));
  w.layer = block.own_layers == 0 ? block.layer : 0;
  const uint32_t grey = opacity_byte(base, block.colour_factor);
  w.colour = opacity_byte(base, block.alpha_factor) << 24 | grey << 16 | grey << 8 | grey;
  const auto width = static_cast<float>(guest::load_u32(base, d2::kDisplayWidth));
  const auto height = static_cast<float>(guest::load_u32(base, d2::kDisplayHeight));
  const float x = w.x, y = w.y;
  const bool visible = x < width && y < height && x + w.width > 0.0f && y + w.height > 0.0f;
  ctx.r3 = visible ? 1 : 0;
}

// Draws widget r3 into the item-preview rectangle: without a surface the
// rectangle is cleared with its colour and its display entry drawn; with
// one, its picture is drawn, cross-faded with the fade picture while one is
// set. The full-display viewport comes back afterwards.
PPC_FUNC_IMPL(__imp__sub_826B7B78) {
  const uint32_t address = r32(ctx.r3);
  const float threshold = guest::load_f32(base, d2::kZeroValue);
  if (!(guest::load_f32(base, kPreviewRect + 8) > threshold &&
        guest::load_f32(base, kPreviewRect + 12) > threshold))
    return;
  ctx.r3 = kPreviewRect;
  sub_8259A920(ctx, base);
  const uint32_t display = widget(base, address).display;
  if (guest::load_u32(base, display + offsetof(PictureDisplayRecord, surface)) == 0) {
    clear_with(ctx, base, widget(base, address).colour, kClearTargets);
    const AssetWidgetRecord& w = widget(base, address);
    if (w.active != 0) {
      ctx.r3 = w.display_index.get();
      ctx.f1 = w.width.get();
      ctx.f2 = w.height.get();
      sub_82506DC8(ctx, base);
    }
  } else {
    guest::copy_guest(base, address + offsetof(AssetWidgetRecord, x), kPreviewRect, 16);
    const uint16_t fade = guest::load_u16(base, kFadePicture);
    if (fade == kNoPicture) {
      ctx.r3 = address;
      ctx.r4 = display;
      ctx.r5 = kPictureDrawCode;
      sub_8259E6A0(ctx, base);
    } else {
      const auto duration = static_cast<int32_t>(guest::load_u32(base, kFadeDuration));
      const uint32_t elapsed = guest::load_u32(base, kFadeElapsed);
      uint32_t alpha = 0;
      if (duration >= 1) {
        ctx.r3 = elapsed & 0xFFFF;
        ctx.r4 = guest::sign_extend(duration);
        ctx.r5 = kFadeAlphas;
        sub_824DA1C0(ctx, base);
        alpha = r32(ctx.r3) & 0xFF;
      }
      const float a = static_cast<float>(alpha) * guest::load_f32(base, d2::kByteFactor);
      draw_weighted(ctx, base, address, guest::load_f32(base, d2::kUnitValue) - a);
      if (a > threshold) {
        // The fade picture goes through the widget's display entry in turn;
        // the widget's own picture is set up there again afterwards.
        AssetWidgetRecord& w = widget(base, address);
        const uint16_t own = w.asset;
        const uint8_t active = w.active;
        w.asset = fade;
        w.active = 1;
        show_picture(ctx, base, address, fade);
        draw_weighted(ctx, base, address, a);
        widget(base, address).asset = own;
        widget(base, address).active = active;
        show_picture(ctx, base, address, own);
      }
      if (static_cast<int32_t>(elapsed) < duration)
        guest::store_u32(base, kFadeElapsed, elapsed + 1);
    }
  }
  ctx.r3 = 0;
  ctx.r4 = 0;
  ctx.r5 = guest::load_u32(base, d2::kDisplayWidth);
  ctx.r6 = guest::load_u32(base, d2::kDisplayHeight);
  sub_8259A9C8(ctx, base);
}

// Renders the portrait widget r3's surface: the surface is prepared again
// over its memory (when its byte size fits a word), selected, cleared with
// the widget's colour and captured.
PPC_FUNC_IMPL(__imp__sub_826B86F0) {
  const AssetWidgetRecord& w = widget(base, r32(ctx.r3));
  if (w.display_index != 0) return;
  const auto& display = guest::at<PictureDisplayRecord>(base, w.display);
  const uint32_t surface = display.surface;
  if (surface == 0) return;
  const uint32_t colour = w.colour;
  const uint64_t bytes = uint64_t{display.width} * display.height * 4;
  if (bytes <= 0xFFFFFFFFu) {
    ctx.r3 = surface;
    ctx.r4 = display.width.get();
    ctx.r5 = display.height.get();
    ctx.r6 = display.pixels.get();
    sub_824DC6D8(ctx, base);
  }
  ctx.r3 = surface + 52;
  sub_824DC440(ctx, base);
  clear_with(ctx, base, colour, kClearAll);
  ctx.r3 = surface + 52;
  sub_824DC578(ctx, base);
}

// An empty callback of the vacation screens.
PPC_FUNC_IMPL(__imp__sub_826B7508) {}
