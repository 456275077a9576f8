// The list window of the vacation girl selection (UI window slot 21): its
// open callback lays the nine rows out and posts the window's button legend
// in the message box; its per-frame callback draws the picture panel, the
// name plate with the row's picture, the caption panel, the frame element
// and the row strip, all with the window's own fade. The fade value lives
// in the name plate's opacity word and is kept from frame to frame.
#include "platform/crt/bounded_text.h"
#include "ppc/records/game_state_block.h"
#include "ui/menu_screens/menu_panel_records.h"
#include "ui/text_messages/message_box.h"
#include "ui/window_manager/ui_text.h"
#include "ui/window_manager/window_manager.h"
#include "velra_pch.h"

using namespace velra::game;

namespace {

using guest::load_f32;
using guest::load_u32;
using guest::store_f32;
using guest::store_u16;
using guest::store_u32;
using guest::store_u8;
namespace ms = menu_screens;
namespace mb = message_box;

constexpr uint32_t kRowCodes = 0x82AB0A2C;  // nine u32 row codes
constexpr uint32_t kRows = 9;
constexpr uint32_t kList = 0x833B94C0;  // the list of UI layer 1
constexpr uint32_t kZero = 0x823E9434, kUnit = 0x82063DE0, kFadeStep = 0x823EC9B8;
constexpr uint32_t kAlphaScale = 0x82289470;
constexpr uint32_t kPictureX = 0x823EBDD0, kPictureY = 0x821CE47C;
constexpr uint32_t kPictureSprite = 0x000E0062;  // sheet 14, sprite 98 + code
constexpr uint32_t kPresentOpacity = 0x8340F334;
constexpr uint32_t kFrameElement = 10;
constexpr uint32_t kLoadBufferWord = 0x82BFC8D0;
constexpr uint32_t kLegendFormat = 0x822009A4;
constexpr uint32_t kConfirmButton = 65, kBackButton = 89;
constexpr int32_t kConfirmText = 751, kBackText = 759;
constexpr uint32_t kNoEntry = 9;
constexpr uint32_t kLegendUnits = 256;

uint32_t row_code(const uint8_t* base, uint32_t row) {
  return load_u32(base, kRowCodes + 4 * (row < kRows ? row : 0));
}

// Formats "button, text" with the legend format into `buffer`, a stack
// buffer of kLegendUnits units: a longer text is cut there.
void format_legend(PPCContext& ctx, uint8_t* base, uint32_t buffer, uint32_t button, int32_t text,
                   uint32_t language) {
  ctx.r3 = buffer;
  ctx.r4 = kLegendFormat;
  ctx.r5 = button;
  ctx.r6 = ui_text::localized_text(base, text, language);
  velra::crt::format_wide_bounded(ctx, base, kLegendUnits);
}

// The message box needs its window opened: no message is up, its window is
// closing or closed, or it has shrunk to nothing. An unbound slot has no
// window state to ask.
bool box_needs_opening(const uint8_t* base) {
  if (load_u32(base, mb::kActive) == 0) return true;
  const uint32_t id = ui::slot_window(base, mb::kWindowSlot);
  if (id != ui::kNoWindow) {
    const uint32_t state = load_u32(base, ui::window_address(id));
    if (state == ui::kWindowCloseDelay || state == ui::kWindowClosing || state == ui::kWindowClosed)
      return true;
  }
  return load_f32(base, mb::kOpenAmount) == load_f32(base, kZero);
}

void reset_presentation(PPCContext& ctx, uint8_t* base) { sub_82460E68(ctx, base); }

// The row's picture in the name plate's sprite element, faded with `fade`.
void submit_picture(PPCContext& ctx, uint8_t* base, uint32_t code, float fade) {
  const uint32_t e = ms::kVacationNamePlate;
  store_u16(base, e, 40);
  store_u16(base, e + 2, 257);
  store_u32(base, e + 4, kPictureSprite + code);
  store_u32(base, e + 12, load_u32(base, kPictureX));
  store_u32(base, e + 16, load_u32(base, kPictureY));
  store_u32(base, e + 20, 0);
  store_u8(base, e + 20, 2);
  store_u8(base, e + 21, 32);
  store_u8(base, e + 23, guest::load_u8(base, e + 23) | 12);
  store_u32(base, e + 24, load_u32(base, kUnit));
  store_u32(base, e + 28, load_u32(base, kUnit));
  store_u32(base, e + 32, 0xFFFFFFFF);
  const auto opacity = static_cast<uint8_t>(guest::to_s32(fade * load_f32(base, kAlphaScale)));
  store_u32(base, e + 36, static_cast<uint32_t>(opacity) << 24 | 0x00FFFFFF);
  ctx.r3 = e;
  sub_824DF1C8(ctx, base);
}

}  // namespace

// Open callback of the girl-selection list: r3 = window record, r4 = its
// argument (unused). r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826C56A0) {
  guest::Frame frame(ctx, base, 0x460);
  const uint32_t flags = frame.local(0x50);
  const uint32_t confirm = frame.local(0x60);
  const uint32_t back = confirm + 2 * kLegendUnits;
  for (uint32_t k = 0; k < kRows; ++k) store_u8(base, flags + k, 1);
  ctx.r3 = ms::kVacationStrip;
  ctx.r4 = kRowCodes;
  ctx.r5 = flags;
  ctx.r6 = 1;
  sub_824EA2E8(ctx, base);

  auto& picture = guest::at<ms::MenuPanelRecord>(base, ms::kVacationPicture);
  const float zero = load_f32(base, kZero);
  picture.fade_in = zero;
  picture.fade_out = zero;
  picture.current = kNoEntry;
  picture.previous = kNoEntry;
  store_u32(base, ms::kVacationPicture + 96, kNoEntry);
  store_u32(base, ms::kVacationPicture + 100, 0);
  ctx.r3 = load_u32(base, kLoadBufferWord);
  sub_8266A128(ctx, base);
  store_f32(base, ms::kVacationCaption + offsetof(ms::MenuCaptionRecord, opacity), zero);

  const uint32_t language = ui_text::player_language(base);
  format_legend(ctx, base, confirm, kConfirmButton, kConfirmText, language);

  if (records::game_state(base).repeat_count == 0) {
    const uint32_t kind = load_u32(base, mb::kKind);
    if (kind == 1 || kind == 3) {
      ctx.r3 = 1;
      return;
    }
    store_u16(base, mb::kPriority, 1);
    if (box_needs_opening(base)) {
      ctx.r3 = mb::kWindowSlot;
      ctx.r4 = 10;
      ctx.r5 = 0;
      sub_824C4258(ctx, base);
    }
    store_u32(base, mb::kKind, 0);
    store_u32(base, mb::kActive, 1);
    for (uint32_t text : {mb::kMainText, mb::kLowerText2, mb::kLowerText1, mb::kSpareText})
      store_u16(base, text, 0);
    store_u16(base, mb::kParameter, 0xFFFF);
    ctx.r3 = mb::kLowerText2;
    ctx.r4 = mb::kLowerCapacity;
    ctx.r5 = confirm;
    sub_829EBD18(ctx, base);
  } else {
    format_legend(ctx, base, back, kBackButton, kBackText, language);
    ctx.r3 = 0;
    ctx.r4 = 1;
    ctx.r5 = 0;
    ctx.r6 = confirm;
    ctx.r7 = back;
    sub_824D72C8(ctx, base);
  }
  ctx.r3 = 1;
}

// Per-frame callback of the girl-selection list: r3 = window record, r4 =
// its argument (unused). r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826C5410) {
  const uint32_t window = guest::r32(ctx.r3);
  ctx.r3 = kList;
  sub_824C4B80(ctx, base);
  const auto row = static_cast<uint32_t>(guest::r32(ctx.r3));
  reset_presentation(ctx, base);

  const uint32_t fade_at = ms::kVacationNamePlate + offsetof(ms::MenuPanelRecord, opacity);
  const float step = load_f32(base, kFadeStep);
  float fade;
  if (load_u32(base, window) == ui::kWindowClosing) {
    fade = load_f32(base, fade_at) - step;
    if (fade < load_f32(base, kZero)) fade = load_f32(base, kZero);
  } else {
    fade = load_f32(base, fade_at) + step;
    if (fade > load_f32(base, kUnit)) fade = load_f32(base, kUnit);
  }
  const uint32_t code = row_code(base, row);

  store_f32(base, ms::kVacationPicture + offsetof(ms::MenuPanelRecord, opacity), fade);
  ctx.r3 = ms::kVacationPicture;
  ctx.r4 = code;
  sub_824EB038(ctx, base);

  store_f32(base, fade_at, fade);
  ctx.r3 = ms::kVacationNamePlate;
  sub_824ECD78(ctx, base);
  ctx.r3 = ms::kVacationNamePlate;
  ctx.r4 = code;
  sub_824ECE58(ctx, base);

  reset_presentation(ctx, base);
  submit_picture(ctx, base, code, fade);

  store_f32(base, ms::kVacationCaption + offsetof(ms::MenuCaptionRecord, opacity), fade);
  ctx.r3 = ms::kVacationCaption;
  ctx.r4 = 1;
  sub_824E9F60(ctx, base);

  reset_presentation(ctx, base);
  store_f32(base, kPresentOpacity, fade);
  ctx.r3 = kFrameElement;
  ctx.r4 = 0;
  sub_824E40C0(ctx, base);

  store_f32(base, ms::kVacationStrip + offsetof(ms::MenuStripRecord, opacity), fade);
  ctx.r3 = ms::kVacationStrip;
  ctx.r4 = ms::kVacationNamePlate;
  ctx.r5 = 0;
  ctx.r6 = 0;
  sub_824EA410(ctx, base);
  ctx.r3 = 1;
}
