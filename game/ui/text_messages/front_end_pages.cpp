// Front-end menu pages: the enter/leave handlers of the three settings pages,
// the front-end window's open callback and its small callbacks, the shutting
// of the front-end's dialogue windows, the end position of the scrolling
// images, and the element drawers the front-end's page drawers share.
#include "ui/drawing_2d/display_elements.h"
#include "ui/text_messages/front_end_menu.h"
#include "ui/window_manager/ui_text.h"
#include "ui/window_manager/window_manager.h"
#include "velra_pch.h"

namespace velra::game::text_messages {

using guest::load_u32;
using guest::r32;
using guest::store_f32;
using guest::store_u32;
using guest::store_u8;

void draw_menu_text(PPCContext& ctx, uint8_t* base, uint32_t element, const MenuText& t) {
  velra::game::drawing_2d::draw_text_element(ctx, base, element,
                                             {.text = t.text,
                                              .x = t.x,
                                              .y = t.y,
                                              .colour = t.colour,
                                              .anchor = t.anchor,
                                              .layer = t.layer,
                                              .style = t.byte22,
                                              .flags = t.byte23,
                                              .width = t.extent,
                                              .scale_x = t.scale_x,
                                              .scale_y = t.scale_y,
                                              .clear_word20 = true});
}

void draw_menu_sprite(PPCContext& ctx, uint8_t* base, uint32_t element, const MenuSprite& s) {
  velra::game::drawing_2d::draw_sprite_element(ctx, base, element,
                                               {.image = s.glyph,
                                                .x = s.x,
                                                .y = s.y,
                                                .layer = 1,
                                                .anchor = 80,
                                                .scale_x = s.scale_x,
                                                .scale_y = s.scale_y,
                                                .colour = s.colour,
                                                .clear_word8 = true,
                                                .clear_word20 = true,
                                                .store_byte22 = true});
}

uint32_t white_faded(PPCContext& ctx, uint8_t* base, float alpha) {
  ctx.r3 = 0xFFFFFFFF;
  ctx.f1 = cf(base, kUnit);
  ctx.f2 = alpha;
  sub_824C48C8(ctx, base);
  return r32(ctx.r3);
}

uint32_t sprite_colour(const uint8_t* base, float fade) {
  const float product = cf(base, kAlphaScale) * fade;
  return (static_cast<uint32_t>(guest::to_s32(product)) << 24) | 0xFFFFFF;
}

float row_fade(PPCContext& ctx, uint8_t* base, uint32_t row, uint32_t group, float progress) {
  ctx.r5 = row;
  ctx.r6 = group;
  ctx.f1 = progress;
  sub_824D15A8(ctx, base);
  return static_cast<float>(ctx.f1);
}

}  // namespace velra::game::text_messages

namespace {

using namespace velra::game::text_messages;
namespace ui = velra::game::ui;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::store_f32;
using guest::store_u32;
using guest::store_u8;

constexpr uint32_t kFont0LineHeight = 0x833BE2D8;  // s32
constexpr int16_t kDialogueTop = 555;
constexpr uint32_t kDialogueSpan = 1044;

constexpr uint32_t kItem0Phase = 0x833BC7B0;
constexpr uint32_t kItemIdle = 4;

constexpr uint32_t kImageVariant = 0x833BB6B0;
constexpr uint32_t kImageHandles = 0x82C09EFC;

float progress_of(const uint8_t* base, uint32_t window) { return cf(base, window + 16); }

void open_list(PPCContext& ctx, uint8_t* base, uint32_t desc, uint32_t id, uint32_t row_address,
               uint32_t group, uint32_t layer, float progress) {
  ctx.r3 = desc;
  ctx.r4 = id;
  ctx.r5 = guest::sign_extend(s16_at(base, row_address));
  ctx.r6 = group;
  ctx.r7 = layer;
  ctx.f1 = progress;
  sub_824D1FD8(ctx, base);
}

// Enter (r4 other than 1) or leave (r4 = 1) of settings page n.
void page_enter_leave(PPCContext& ctx, uint8_t* base, uint32_t n) {
  const uint32_t window = r32(ctx.r3);
  const uint32_t desc = page_list(n);
  if (r32(ctx.r4) == 1) {
    ctx.r3 = 1;
    sub_824D2448(ctx, base);
    const int32_t s = s16_at(base, kSavedRows);
    ui::UiLayer& layer0 = ui::layer(base, 0);
    layer0.list.position = static_cast<int16_t>(s);
    layer0.list.row = s;
    layer0.list.word16 = static_cast<uint32_t>(s);
    layer0.list.first = 0;
    ctx.r3 = 0;
    sub_824C5960(ctx, base);
    descriptor(base, desc).phase = 0;
    return;
  }
  open_list(ctx, base, desc, n, kPageRow, 1, 1, progress_of(base, window));
  descriptor(base, desc).phase = 3;
}

// Starts display item 0 as a fade through black from the window's frame.
void start_black_fade(PPCContext& ctx, uint8_t* base, uint32_t window) {
  namespace ui_text = velra::game::ui_text;
  auto& t = guest::at<ui_text::DisplayItemTemplate>(base, ui_text::kDisplayItemTemplate);
  t.kind = 0;
  t.variant = 6;
  t.priority = 0;
  t.stay = 1;
  t.curve = 1;
  t.fade_in = 30;
  t.delay = 0;
  t.fade_mode = 0x22;
  t.white = 0;
  t.colour_a = load_u32(base, kItem0Phase) == kItemIdle ? 0 : load_u32(base, window + 8);
  t.colour_b = 0;
  t.running = 0;
  ctx.r3 = ui_text::kDisplayItemSet;
  ctx.r4 = ui_text::display_item_address(0);
  ctx.r5 = ui_text::kDisplayItemTemplate;
  ctx.r6 = 0;
  sub_824DABF0(ctx, base);
}

void settle_page(uint8_t* base) {
  store_u32(base, kShownPage, load_u32(base, kFlowPage));
  store_u32(base, kSwitchPhase, kPhaseSettled);
  store_u32(base, kSwitching, 0);
}

}  // namespace

// Enter/leave handlers of the settings pages of lists 1, 2 and 3.
PPC_FUNC_IMPL(__imp__sub_824D35F0) { page_enter_leave(ctx, base, 1); }
PPC_FUNC_IMPL(__imp__sub_824D3E58) { page_enter_leave(ctx, base, 2); }
PPC_FUNC_IMPL(__imp__sub_824D4010) { page_enter_leave(ctx, base, 3); }

// Open callback of the front-end menu window: resets the pages and the page
// switch, opens menu list 0 in layer 0 and lays out and opens the dialogue
// window unless it is already opening or open.
PPC_FUNC_IMPL(__imp__sub_824D5070) {
  const uint32_t window = r32(ctx.r3);
  const float progress = progress_of(base, window);
  for (uint32_t k = 0; k < 4; ++k) store_u32(base, kListDescriptors + 28 * k + kPhaseOffset, 0);
  settle_page(base);
  store_u32(base, kRefresh, 1);
  store_u32(base, kPulseCounter, 0);
  store_f32(base, kProgressCopy, progress);
  store_u8(base, kPageLanguage, velra::game::ui_text::player_language(base));
  store_f32(base, kOverlayStep, cf(base, kUnit));
  store_f32(base, kPromptSize, cf(base, kZero));
  store_u32(base, kOverlayMode, 0);
  store_u32(base, kOverlayLength, 0);
  open_list(ctx, base, kList0, 0, kSavedRows, 0, 0, progress);

  const uint32_t state = load_u32(base, kDialogueWindow);
  if (state != ui::kWindowOpening && state != ui::kWindowOpen) {
    auto& ds = velra::game::ui_text::dialogue_stack(base);
    const uint64_t width = load_u32(base, velra::game::ui_text::kDisplayWidth);
    const auto left = static_cast<int16_t>((width - kDialogueSpan) >> 1);
    ds.x = left;
    ds.y = kDialogueTop;
    const int16_t plain = ds.width_plain;
    ds.width = plain;
    ds.right = static_cast<int16_t>(left + plain);
    ds.text_y = kDialogueTop;
    ds.byte2125 = 0;
    ds.max_lines = 2;
    const float line = static_cast<float>(static_cast<int32_t>(load_u32(base, kFont0LineHeight)));
    const int32_t lines = guest::to_s32(line * cf(base, velra::game::ui_text::kScaleY));
    ds.height = static_cast<int16_t>(2 * lines + 6);
    ctx.r3 = 8;
    ctx.r4 = 0;
    sub_824D9A08(ctx, base);
  }
  ctx.r3 = 1;
}

// Resets the phase counters of the three settings pages.
PPC_FUNC_IMPL(__imp__sub_824D5870) {
  store_f32(base, kProgressCopy, progress_of(base, r32(ctx.r3)));
  for (uint32_t n = 1; n <= 3; ++n) descriptor(base, page_list(n)).phase = 0;
  ctx.r3 = 1;
}

// Settles the page switch on the requested page and fades through black.
PPC_FUNC_IMPL(__imp__sub_824D58B0) {
  const uint32_t window = r32(ctx.r3);
  store_f32(base, kProgressCopy, progress_of(base, window));
  settle_page(base);
  start_black_fade(ctx, base, window);
  descriptor(base, kList3).phase = 0;
  ctx.r3 = 1;
}

// Fades through black (display item 0).
PPC_FUNC_IMPL(__imp__sub_824D5C50) {
  const uint32_t window = r32(ctx.r3);
  store_f32(base, kProgressCopy, progress_of(base, window));
  start_black_fade(ctx, base, window);
  ctx.r3 = 1;
}

// Shuts the front-end's dialogue windows while the window of slot 14 is
// opening or open: closes the dialogue window in place over 8 frames, then
// slots 14 and 9 over 30 frames.
PPC_FUNC_IMPL(__imp__sub_824D4368) {
  const uint8_t id = load_u8(base, ui::kSlotMap + 14);
  if (id == ui::kNoWindow) return;
  const uint32_t state = load_u32(base, ui::window_address(id));
  if (state != ui::kWindowOpening && state != ui::kWindowOpen) return;
  ui::UiWindow& dialogue = guest::at<ui::UiWindow>(base, kDialogueWindow);
  const uint32_t d = dialogue.state;
  if (d < ui::kWindowCloseDelay || d > ui::kWindowAbsent) {
    dialogue.state = ui::kWindowClosing;
    dialogue.delay = 0;
    const auto& descriptor = velra::game::ui_text::dialogue_stack(base).descriptor;
    if (const uint32_t close = descriptor.close; close != 0) {
      ctx.r3 = kDialogueWindow;
      ctx.r4 = uint32_t{descriptor.argument};
      guest::call_indirect(ctx, base, close);
    }
    dialogue.frames = 8;
    dialogue.counter = 1;
  }
  ctx.r3 = 14;
  ctx.r4 = 30;
  sub_824C42E0(ctx, base);
  ctx.r3 = 9;
  ctx.r4 = 30;
  sub_824C42E0(ctx, base);
}

// End position of the scrolling images: the zero value minus the heights of
// the first two or three images (a handle of -1 has no height).
PPC_FUNC_IMPL(__imp__sub_824D5D00) {
  const uint32_t n = load_u32(base, kImageVariant) == 0 ? 3 : 2;
  float y = cf(base, kZero);
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t handle = load_u32(base, kImageHandles + 4 * i);
    if (handle == 0xFFFFFFFF) continue;
    const uint32_t record =
        load_u32(base, kGlyphSheets + 4 * (handle >> 16)) + 12 * (handle & 0xFFFF);
    const int32_t top = s16_at(base, record + 2), bottom = s16_at(base, record + 6);
    y = y - static_cast<float>(bottom - top);
  }
  ctx.f1 = y;
}
