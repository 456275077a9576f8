// The scrolling image window (window slot 15): up to three images of glyph
// sheet 21 stacked and centred, scrolling upward after a pause while display
// item 0 darkens the screen behind them. At boot the game-flow task loads the
// sheet, opens the window and waits for it to close itself; a game-flow screen
// opens it again for an endless scroll. In the Asian regions with language 0
// one still image is shown instead.
#include "ui/drawing_2d/display_elements.h"
#include "core/game_flow/game_flow.h"
#include "sound/sound_manager/sound_records.h"
#include "ui/drawing_2d/resource_slots.h"
#include "ui/text_messages/display_items.h"
#include "ui/window_manager/ui_text.h"
#include "ui/window_manager/window_manager.h"
#include "velra_pch.h"

namespace {

namespace ui = velra::game::ui;
namespace ui_text = velra::game::ui_text;
using guest::r32;

constexpr uint32_t kWindowSlot = 15;
constexpr uint32_t kSheet = 21;
constexpr int32_t kSheetPriority = 5;  // the sheet's load queue priority

// Window state.
constexpr uint32_t kVariant = 0x833BB6B0;      // 0: three images, scroll once; else two, endless
constexpr uint32_t kScroll = 0x833BB710;       // f32: y of the top of the first image
constexpr uint32_t kHold = 0x833BB714;         // s32: frames before scrolling
constexpr uint32_t kStillFrames = 0x833BB718;  // s32
constexpr uint32_t kImages = 0x82C09EFC;       // three GlyphHandle words, -1 = none
constexpr uint32_t kNoImage = 0xFFFFFFFF;
constexpr uint32_t kStillImage = 0x00150000;  // sheet 21, glyph 0

// Front-end words the callbacks share with the front-end menu window.
constexpr uint32_t kProgressCopy = 0x833BB708;
constexpr uint32_t kPageShown = 0x833BB2B4;
constexpr uint32_t kPagePhase = 0x833BB70C;
constexpr uint32_t kPageSwitch = 0x83984130;
constexpr uint32_t kFrontEndState = 0x83984F50;

// Image constants.
constexpr uint32_t kStartPosition = 0x82200B4C;
constexpr uint32_t kScrollStep = 0x821CD814;
using velra::game::drawing_2d::kDisplayHeight;
using velra::game::drawing_2d::kDisplayWidth;
constexpr uint32_t kGlyphSheets = 0x82C04090;

// Display item 0 and the shared template.
constexpr uint32_t kItemSet = ui_text::kDisplayItemSet;
constexpr uint32_t kItemColour = 0x833BC728;
const uint32_t kItem0 = ui_text::display_item_address(0);
constexpr uint32_t kItem0Phase = 0x833BC7B0;
constexpr uint32_t kItemIdle = 4;
constexpr uint32_t kTemplate = ui_text::kDisplayItemTemplate;
constexpr uint32_t kDarkened = 0x80000000;

// 2D resource slot 21 and the loading counters.
constexpr uint32_t kRangeEntry = 0x82C09498 + 12 * kSheet;  // +0 variant, +4 size, +8 table
constexpr uint32_t kSlotEntry = 0x82C09888 + 8 * kSheet;    // +0 items, +4 buffer
constexpr uint32_t kBundleRecord = 0x82BFC920 + 4 * kSheet;
constexpr uint32_t kLoadCounter = 0x83D9F90C;
constexpr uint32_t kLoadFlag = 0x83CAF8A4;
constexpr uint32_t kBumpPointer = 0x833BDEA0;
constexpr uint32_t kRegionIndex = 0x833BDE9C;
constexpr uint32_t kRegionBases = 0x833B87C8;
constexpr uint32_t kRegionSize = 0xF00000;

float closed_value(const uint8_t* base) { return ui::rest_progress(base); }

void set_virtual_screen(PPCContext& ctx, uint8_t* base, uint32_t width, uint32_t height) {
  ctx.r3 = width;
  ctx.r4 = height;
  sub_824E3FC8(ctx, base);
}

void select_display_size(PPCContext& ctx, uint8_t* base) {
  set_virtual_screen(ctx, base, guest::load_u32(base, kDisplayWidth),
                     guest::load_u32(base, kDisplayHeight));
}

// Starts display item 0 as a colour fade from start to end over length
// frames, in a 720 x 480 virtual screen.
void start_darkening_item(PPCContext& ctx, uint8_t* base, uint16_t length, uint32_t start,
                          uint32_t end) {
  set_virtual_screen(ctx, base, 720, 480);
  auto& t = guest::at<ui_text::DisplayItemTemplate>(base, kTemplate);
  t.kind = 0;
  t.variant = 3;
  t.priority = 0;
  t.stay = 1;
  t.curve = 1;
  t.fade_in = static_cast<int16_t>(length);
  t.delay = 0;
  t.fade_mode = 0x22;
  t.white = 0;
  t.colour_a = start;
  t.colour_b = end;
  t.running = 0;
  ctx.r3 = kItemSet;
  ctx.r4 = kItem0;
  ctx.r5 = kTemplate;
  ctx.r6 = 0;
  sub_824DABF0(ctx, base);
  select_display_size(ctx, base);
}

void darken(PPCContext& ctx, uint8_t* base, uint16_t length) {
  start_darkening_item(ctx, base, length, 0, kDarkened);
}

// Lightening starts from the colour item 0 shows now (0 when it is idle).
void lighten(PPCContext& ctx, uint8_t* base, uint16_t length) {
  const uint32_t from =
      guest::load_u32(base, kItem0Phase) == kItemIdle ? 0 : guest::load_u32(base, kItemColour);
  start_darkening_item(ctx, base, length, from, 0);
}

void close_window(PPCContext& ctx, uint8_t* base, uint32_t frames) {
  ctx.r3 = kWindowSlot;
  ctx.r4 = frames;
  sub_824C42E0(ctx, base);
}

ui::UiWindow* slot_record(uint8_t* base) {
  const uint32_t id = ui::slot_window(base, kWindowSlot);
  return id == ui::kNoWindow ? nullptr : &ui::window(base, id);
}

// Height of an image: bottom minus top of its glyph record.
int32_t image_height(const uint8_t* base, uint32_t handle) {
  const uint32_t records = guest::load_u32(base, kGlyphSheets + 4 * (handle >> 16));
  const uint32_t record = records + 12 * (handle & 0xFFFF);
  return static_cast<int16_t>(guest::load_u16(base, record + 6)) -
         static_cast<int16_t>(guest::load_u16(base, record + 2));
}

void draw_image(PPCContext& ctx, uint8_t* base, uint32_t handle, int32_t x, int32_t y,
                uint8_t anchor, float fade) {
  ctx.r3 = handle;
  ctx.r4 = guest::sign_extend(x);
  ctx.r5 = guest::sign_extend(y);
  ctx.r7 = anchor;
  ctx.f1 = fade;
  sub_824D6880(ctx, base);
}

uint32_t slot_resource_id(const uint8_t* base) {
  const uint32_t variant = guest::load_u16(base, kRangeEntry + 0);
  const uint32_t table = guest::load_u32(base, kRangeEntry + 8);
  return guest::load_u32(base, table + 4 * variant) & 0xFFFF;
}

// Takes size bytes (rounded up to 4 KiB) from the current 2D memory region;
// 0 when they do not fit below the region's limit.
uint32_t take_region_buffer(uint8_t* base, uint32_t content_size) {
  const uint32_t size = (content_size + 0xFFF) & ~0xFFFu;
  const uint32_t start = guest::load_u32(base, kBumpPointer);
  const uint32_t region = guest::load_u32(base, kRegionIndex);
  const uint64_t limit = uint64_t{guest::load_u32(base, kRegionBases + 64 * region)} + kRegionSize;
  if (uint64_t{start} + size > limit) return 0;
  guest::store_u32(base, kBumpPointer, start + size);
  return start;
}

// Gives up what slot 21's buffer holds: a queued load is cancelled, a loaded
// bundle forgotten and its memory made read-write again.
void release_slot_buffer(PPCContext& ctx, uint8_t* base, uint32_t buffer) {
  ctx.r3 = buffer;
  sub_8266A258(ctx, base);
  if ((ctx.r3 & 0xFFFF) == 0xFFFF) return;
  ctx.r3 = buffer;
  sub_8266A208(ctx, base);
  if ((ctx.r3 & 0xFFFF) == 0xFFFF) {
    ctx.r3 = buffer;
    sub_8266A128(ctx, base);
    return;
  }
  ctx.r3 = buffer;
  sub_8266A3B8(ctx, base);
  ctx.r3 = buffer;
  ctx.r4 = 12 + guest::load_u32(base, buffer + 4) + guest::load_u32(base, buffer + 8);
  ctx.r5 = 4;
  sub_82782550(ctx, base);
}

}  // namespace

// Boot: loads glyph sheet 21 into a buffer of the 2D memory region (waiting a
// frame at a time on the game-flow task's fiber until it is loaded, asking
// again for a load the full queue refused), registers it and opens the window
// with the darkening; variant 0 (scroll once). When the sheet does not fit the
// region no load is made (the slot stays unbound); when its variant names no
// resource, nothing is waited for or registered.
PPC_FUNC_IMPL(__imp__sub_824D5F08) {
  sub_824DC270(ctx, base);
  const uint32_t buffer = take_region_buffer(base, guest::load_u32(base, kRangeEntry + 4));
  const uint32_t id = slot_resource_id(base);
  const uint32_t bound = guest::load_u32(base, kSlotEntry + 4);
  if (bound != 0) release_slot_buffer(ctx, base, bound);
  const uint32_t items = guest::load_u32(base, kBundleRecord);
  const uint32_t item_count = guest::load_u16(base, kSlotEntry + 0);
  for (uint32_t i = 0; i < item_count; ++i) guest::store_u32(base, items + 8 * i, 0);
  guest::store_u32(base, kSlotEntry + 4, buffer);
  if (buffer == 0) {
    // The sheet does not fit below the region's limit: nothing is loaded and
    // the window opens without its images.
    sub_824D6298(ctx, base);
    guest::store_u32(base, kVariant, 0);
    return;
  }
  ctx.r3 = buffer;
  ctx.r4 = kSheet;
  sub_824DC0C0(ctx, base);

  guest::store_u32(base, kLoadCounter, guest::load_u32(base, kLoadCounter) + 1);
  if (guest::load_u32(base, kLoadFlag) == 0) guest::store_u32(base, kLoadFlag, 1);
  ctx.r3 = id;
  ctx.r4 = buffer;
  ctx.r5 = kSheetPriority;
  ctx.r6 = 0;
  sub_82669FF8(ctx, base);
  // Id 0xFFFF is never queued and never arrives: the window opens without
  // the images, as when the sheet does not fit, and the load counts
  // finished. A load the full queue refused is asked for again until the
  // queue takes it.
  const bool wanted = id != velra::game::sound_manager::kNoResource;
  while (wanted) {
    const uint32_t wanted_id = slot_resource_id(base);
    const uint32_t into = guest::load_u32(base, kSlotEntry + 4);
    ctx.r3 = wanted_id;
    ctx.r4 = into;
    sub_8266A0B0(ctx, base);
    if (r32(ctx.r3) != 0) break;
    velra::game::drawing_2d::ask_again_if_lost(ctx, base, wanted_id, into, kSheetPriority);
    velra::game::flow::wait_one_frame(ctx, base, false);
  }

  if (!wanted || guest::load_u32(base, guest::load_u32(base, kBundleRecord)) == 0) {
    if (wanted) {
      ctx.r3 = kSheet;
      sub_824DC1C8(ctx, base);
    }
    const int32_t left = static_cast<int32_t>(guest::load_u32(base, kLoadCounter)) - 1;
    guest::store_u32(base, kLoadCounter, static_cast<uint32_t>(left < 0 ? 0 : left));
    if (left <= 0) guest::store_u32(base, kLoadFlag, 0);
  }
  sub_824D6298(ctx, base);
  guest::store_u32(base, kVariant, 0);
}

// Ends the boot display: the window closes at once, the darkening is cleared
// at once and the 2D resource slots are unloaded.
PPC_FUNC_IMPL(__imp__sub_824D6160) {
  close_window(ctx, base, 0);
  lighten(ctx, base, 0);
  sub_824DC040(ctx, base);
}

// r3 = 1 once the window has closed down: not waiting to open nor opening,
// and its progress not above the closed value. A slot without a window has
// nothing to wait for and answers 1.
PPC_FUNC_IMPL(__imp__sub_824D6238) {
  const ui::UiWindow* record = slot_record(base);
  if (record == nullptr) {
    ctx.r3 = 1;
    return;
  }
  const uint32_t state = record->state;
  if (state == ui::kWindowOpenDelay || state == ui::kWindowOpening) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = record->progress <= closed_value(base) ? 1 : 0;
}

// Opens the window over 30 frames and darkens the screen over 30 frames.
PPC_FUNC_IMPL(__imp__sub_824D6298) {
  ctx.r3 = kWindowSlot;
  ctx.r4 = 30;
  ctx.r5 = 0;
  sub_824C4258(ctx, base);
  darken(ctx, base, 30);
}

// Closes the opening or open window over 30 frames and lightens the screen
// from the colour it shows now.
PPC_FUNC_IMPL(__imp__sub_824D6358) {
  const ui::UiWindow* record = slot_record(base);
  if (record == nullptr) return;
  const uint32_t state = record->state;
  if (state != ui::kWindowOpening && state != ui::kWindowOpen) return;
  close_window(ctx, base, 30);
  lighten(ctx, base, 30);
}

// Puts the window up at once (state 2, no open callback) without darkening.
PPC_FUNC_IMPL(__imp__sub_824D6470) {
  if (ui::UiWindow* record = slot_record(base)) record->state = ui::kWindowOpen;
  lighten(ctx, base, 0);
  guest::store_u32(base, kItem0Phase, kItemIdle);
  guest::store_u32(base, kItemColour, 0);
}

// Open callback: the images start below their pause of 180 frames.
PPC_FUNC_IMPL(__imp__sub_824D6578) {
  const uint32_t record = r32(ctx.r3);
  guest::store_f32(base, kProgressCopy, guest::load_f32(base, record + 16));
  guest::store_u32(base, kPageShown, guest::load_u32(base, kFrontEndState));
  guest::store_u32(base, kPagePhase, 2);
  guest::store_f32(base, kScroll, guest::load_f32(base, kStartPosition));
  guest::store_u32(base, kPageSwitch, 0);
  guest::store_u32(base, kHold, 180);
  guest::store_u32(base, kStillFrames, 0);
  ctx.r3 = 1;
}

// Step callback: holds, then scrolls and draws the images (or the still
// image); with variant 0 the window closes itself once they have left the
// screen or after 240 frames of the still image.
PPC_FUNC_IMPL(__imp__sub_824D65E0) {
  const uint32_t record = r32(ctx.r3);
  const float progress = guest::load_f32(base, record + 16);
  if (progress == closed_value(base)) {
    ctx.r3 = 1;
    return;
  }
  guest::store_f32(base, kProgressCopy, progress);
  sub_824D5D00(ctx, base);
  const float end = static_cast<float>(ctx.f1);
  const bool endless = guest::load_u32(base, kVariant) != 0;
  const int32_t half_width = static_cast<int32_t>(guest::load_u32(base, kDisplayWidth) / 2);

  sub_825A25E8(ctx, base);
  const bool still = r32(ctx.r3) != 0 && ui_text::player_language(base) == 0;
  if (still) {
    if (!endless) {
      const int32_t shown = static_cast<int32_t>(guest::load_u32(base, kStillFrames));
      guest::store_u32(base, kStillFrames, static_cast<uint32_t>(shown + 1));
      if (shown == 240) sub_824D6358(ctx, base);
    }
    draw_image(ctx, base, kStillImage, half_width,
               static_cast<int32_t>(guest::load_u32(base, kDisplayHeight) / 2), 0x50, progress);
  } else {
    const int32_t hold = static_cast<int32_t>(guest::load_u32(base, kHold)) - 1;
    guest::store_u32(base, kHold, static_cast<uint32_t>(hold));
    float position = guest::load_f32(base, kScroll);
    if (hold < 0) {
      position -= guest::load_f32(base, kScrollStep);
      if (position <= end) {
        position = endless ? static_cast<float>(guest::load_u32(base, kDisplayHeight)) : end;
      }
      guest::store_f32(base, kScroll, position);
      if (!endless && position == end) sub_824D6358(ctx, base);
    }
    int32_t y = guest::to_s32(position);
    const int shown = endless ? 2 : 3;
    for (int i = 0; i < shown; ++i) {
      const uint32_t handle = guest::load_u32(base, kImages + 4 * i);
      if (handle == kNoImage) continue;
      draw_image(ctx, base, handle, half_width, y, 0x40, progress);
      y += image_height(base, handle);
    }
  }
  select_display_size(ctx, base);
  ctx.r3 = 1;
}

// Close callback: keeps the progress copy.
PPC_FUNC_IMPL(__imp__sub_824D6868) {
  guest::store_f32(base, kProgressCopy, guest::load_f32(base, r32(ctx.r3) + 16));
  ctx.r3 = 1;
}

// Draws image r3 (a GlyphHandle) at x = r4, y = r5 with anchor byte r7 and
// fade f1 as a sprite item of layer 1.
PPC_FUNC_IMPL(__imp__sub_824D6880) {
  const uint32_t handle = r32(ctx.r3);
  const int16_t x = static_cast<int16_t>(ctx.r4), y = static_cast<int16_t>(ctx.r5);
  const uint8_t anchor = static_cast<uint8_t>(ctx.r7);
  const float fade = static_cast<float>(ctx.f1);
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t item = frame.local(0x50);
  const float one = ui::full_progress(base);
  velra::game::drawing_2d::draw_sprite_element(
      ctx, base, item,
      {.image = handle,
       .x = static_cast<float>(x),
       .y = static_cast<float>(y),
       .layer = 1,
       .anchor = anchor,
       .scale_x = one,
       .scale_y = one,
       .colour = (ui_text::fade_alpha(base, fade) << 24) | 0x00FFFFFF,
       .clear_word8 = true,
       .store_byte22 = true});
}
