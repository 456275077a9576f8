// The UI reset the UI start-up and the game flow run, the full-screen notice
// of the game flow, the subtitle request by voice, and the callbacks of the
// self-closing notice window (slot 5) and of the online menu windows.
#include "ui/window_manager/window_manager.h"
#include "ui/window_manager/ui_text.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::ui;
namespace ui_text = velra::game::ui_text;

constexpr uint32_t kScreenRecords = 0x83C0EFD0;
constexpr uint32_t kScreenRecordSize = 1416;
constexpr uint32_t kScreenRecordCount = 5;
constexpr uint32_t kNoticeWidth = 0x823E7244;
constexpr uint32_t kNoticeHeight = 0x8228AD70;
constexpr int32_t kNoticeMessage = 1432;

}  // namespace

// UI reset: every window and layer transition closed, the pop-up down, the
// screen records, dialogue display, display items, springs and dimmer reset.
PPC_FUNC_IMPL(__imp__sub_824C4EA8) {
  guest::store_u8(base, kInsideUiFrame, 0);
  sub_824DED90(ctx, base);
  for (uint32_t id = 0; id < kWindowCount; ++id) {
    UiWindow& record = window(base, id);
    record.state = kWindowClosed;
    record.previous = kWindowClosed;
    record.counter = 0;
    record.progress = rest_progress(base);
  }
  sub_824D88E0(ctx, base);
  guest::store_u32(base, kPopupUp, 0);
  for (uint32_t index = 0; index < kLayerCount; ++index) {
    layer(base, index).transition.state = kWindowClosed;
  }
  for (uint32_t k = 0; k < kScreenRecordCount; ++k) {
    uint32_t record = kScreenRecords + kScreenRecordSize * k;
    guest::store_u8(base, record + 77, 0);
    guest::store_u8(base, record + 79, 0);
    guest::store_u8(base, record + 76, static_cast<uint8_t>(k));
  }
  guest::store_u8(base, 0x8341F8E4, 0);
  guest::store_u8(base, 0x8341F934, 0);
  guest::store_u32(base, 0x8341F8E8, 0);
  guest::store_u32(base, 0x8341F938, 0);
  sub_824DA4A0(ctx, base);
  sub_824C5890(ctx, base);
  guest::store_u32(base, 0x833B93C0, 1);
  guest::store_u8(base, 0x833B93B8, 1);
  for (uint32_t word = 0x833DE530; word <= 0x833DE53C; word += 4) guest::store_u32(base, word, 0);
  guest::store_u32(base, kDimFrameWord, 0);
  guest::store_u32(base, kDimCountdown, 0);
  guest::store_u32(base, kDimLevel, 0);
  guest::store_u32(base, 0x82E253F4, 0xFFFFFFFF);
  guest::store_u32(base, 0x82BDCC40, 1);
}

// Full-screen notice, once per frame while the game flow shows it: an opaque
// black rectangle over a 1280 x 720 virtual screen and message 1432 centred
// on it. The virtual screen size and the text scale pair are restored
// afterwards; a full draw list just leaves the notice out of that frame.
PPC_FUNC_IMPL(__imp__sub_824C5718) {
  const uint32_t saved_scale_x = guest::load_u32(base, ui_text::kScaleX);
  const uint32_t saved_scale_y = guest::load_u32(base, ui_text::kScaleY);
  const float one = full_progress(base);
  const float zero = rest_progress(base);
  guest::store_f32(base, ui_text::kScaleX, one);
  guest::store_f32(base, ui_text::kScaleY, one);
  const uint32_t saved_width = guest::load_u32(base, ui_text::kVirtualWidth);
  const uint32_t saved_height = guest::load_u32(base, ui_text::kVirtualHeight);
  ctx.r3 = 1280;
  ctx.r4 = 720;
  sub_824E3FC8(ctx, base);
  sub_82460E68(ctx, base);

  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t element = frame.local(0x50);
  guest::store_u16(base, element + 0, 28);
  guest::store_u16(base, element + 2, 0x105);
  guest::store_f32(base, element + 4, zero);
  guest::store_f32(base, element + 8, zero);
  guest::store_f32(base, element + 12, guest::load_f32(base, kNoticeWidth));
  guest::store_f32(base, element + 16, guest::load_f32(base, kNoticeHeight));
  guest::store_u32(base, element + 20, 0x00002000);  // visible
  guest::store_u32(base, element + 24, 0xFF000000);
  ctx.r3 = element;
  sub_824C4978(ctx, base);

  guest::store_u16(base, element + 0, 36);
  guest::store_u16(base, element + 2, 0x109);
  guest::store_u32(
      base, element + 4,
      ui_text::localized_text(base, kNoticeMessage,
                              ui_text::language_column(base, ui_text::kCurrentLanguage)));
  guest::store_f32(base, element + 8, zero);
  guest::store_f32(base, element + 12, zero);
  ctx.r3 = 0xFFFFFFFF;
  ctx.f1 = one;
  ctx.f2 = one;
  sub_824C48C8(ctx, base);
  guest::store_u32(base, element + 16, guest::r32(ctx.r3));
  guest::store_u32(base, element + 20, 0x550001B0);  // centred, layer 0
  guest::store_f32(base, element + 24, zero);
  guest::store_f32(base, element + 28, one);
  guest::store_f32(base, element + 32, one);
  ctx.r3 = element;
  ctx.r4 = 1;
  sub_824DF368(ctx, base);

  ctx.r3 = saved_width;
  ctx.r4 = saved_height;
  sub_824E3FC8(ctx, base);
  guest::store_u32(base, ui_text::kScaleX, saved_scale_x);
  guest::store_u32(base, ui_text::kScaleY, saved_scale_y);
}
// Show the subtitle of a voice: r3 = voice id, r4 = line (low byte). Unless
// the subtitle window (slot 5) is unbound or waiting, opening or open, the
// first dialogue record whose line r4 carries that voice id is shown through
// the subtitle window; no match shows nothing.
PPC_FUNC_IMPL(__imp__sub_824C70B0) {
  const uint32_t voice = guest::r32(ctx.r3);
  const auto line = static_cast<uint8_t>(ctx.r4);
  const uint32_t id = slot_window(base, 5);
  if (id == kNoWindow || window(base, id).state <= kWindowOpen) return;
  for (uint32_t record = 0; record < ui_text::kDialogueRecords; ++record) {
    if (guest::load_u32(base, ui_text::dialogue_voice_id(record, line)) != voice) continue;
    ctx.r3 = record;
    ctx.r4 = line;
    sub_824C7028(ctx, base);
    return;
  }
}

namespace {

constexpr uint32_t kNoticeSlot = 5;
constexpr uint32_t kNoticeFrames = 240;
constexpr uint32_t kNoticeCloseFrames = 8;

constexpr uint32_t kMenuMode = 0x82C0A128;
constexpr uint32_t kPreviousMenuMode = 0x82C0A12C;
constexpr uint32_t kMenuFrame = 0x833BB258;  // UiMenuFrame
constexpr uint32_t kFrameStyle = 64, kFramePreviousStyle = 68;
constexpr uint32_t kPairMenu = 0x833BB2B8;  // UiMenu of two item slots
constexpr uint32_t kPairMenuItems = kPairMenu + 72;
constexpr uint32_t kCaptionMenu = 0x833BB400;
constexpr uint32_t kStatusMenu = 0x82E238E4;
constexpr uint32_t kStatusKey = 0x833BB32C;  // address of the selection key byte, 0 = none
constexpr uint32_t kPairKey = 0x833BB338;
constexpr uint32_t kCounterFlag = 0x82AA741E;
constexpr uint32_t kCounter = 0x82C0A294;
constexpr uint32_t kCounterStep = 0x8398412C;
constexpr uint32_t kCaptionEase = 0x821CE348;
constexpr uint32_t kStatusEase = 0x821CD6DC;
constexpr uint32_t kStatusStepC = 0x821CD7A4;
constexpr uint32_t kStatusStepD = 0x821CD7D4;
constexpr uint32_t kStatusStepE = 0x8228A5C0;
constexpr uint32_t kItemStep = 0x82064494;

void enter_menu_mode(uint8_t* base, uint32_t mode) {
  guest::store_u32(base, kPreviousMenuMode, guest::load_u32(base, kMenuMode));
  guest::store_u32(base, kMenuMode, mode);
}

void set_frame_style(PPCContext& ctx, uint8_t* base, uint32_t style) {
  ctx.r3 = kMenuFrame;
  ctx.r4 = style;
  sub_824CB2D8(ctx, base);
}

void reset_menu_counter(uint8_t* base) {
  guest::store_u8(base, kCounterFlag, 0);
  guest::store_u16(base, kCounter, 0);
  guest::store_u16(base, kCounterStep, 0);
}

// Highlight reset of a menu record: selection key -1, the two eased values.
void reset_highlight(uint8_t* base, uint32_t menu, uint32_t ease) {
  guest::store_f32(base, menu + 28, guest::load_f32(base, ease));
  guest::store_f32(base, menu + 24, full_progress(base));
  guest::store_u16(base, menu + 20, 0xFFFF);
}

// The selection key byte a key pointer names; 0 without one.
uint32_t selection_key(const uint8_t* base, uint32_t pointer_word) {
  const uint32_t pointer = guest::load_u32(base, pointer_word);
  return pointer == 0 ? 0 : guest::load_u8(base, pointer);
}

}  // namespace

// Step callback of the notice window (slot 5): r3 = window, r4 = the notice
// block {+8 frames shown, +12 text}. Draws the text at the window's progress
// and, once open, closes slot 5 over 8 frames after 240 counted frames. The
// counter runs in every step; r3 = 1.
PPC_FUNC_IMPL(__imp__sub_824C7150) {
  const uint32_t record = guest::r32(ctx.r3);
  const uint32_t block = guest::r32(ctx.r4);
  sub_82460E68(ctx, base);
  const auto& notice = guest::at<UiWindow>(base, record);
  ctx.r3 = guest::load_u32(base, block + 12);
  ctx.r5 = 0;
  ctx.f1 = float{notice.progress};
  sub_824C71D0(ctx, base);
  const uint32_t shown = guest::load_u32(base, block + 8);
  if (notice.state == kWindowOpen && shown >= kNoticeFrames) {
    ctx.r3 = kNoticeSlot;
    ctx.r4 = kNoticeCloseFrames;
    sub_824C42E0(ctx, base);
  }
  guest::store_u32(base, block + 8, guest::load_u32(base, block + 8) + 1);
  ctx.r3 = 1;
}

// Enter menu mode 6: frame style 9, the caption menu's highlight reset and
// the menu set up again; r3 = 1.
PPC_FUNC_IMPL(__imp__sub_824C8150) {
  enter_menu_mode(base, 6);
  set_frame_style(ctx, base, 9);
  reset_highlight(base, kCaptionMenu, kCaptionEase);
  guest::store_u32(base, kCaptionMenu + 72, 0);
  reset_menu_counter(base);
  ctx.r3 = kCaptionMenu;
  sub_824CDA98(ctx, base);
  ctx.r3 = 1;
}

// Enter menu mode 7: the frame takes style 4 from styles 1 and 2, else goes
// back to its previous style; the status menu's highlight is reset; r3 = 1.
PPC_FUNC_IMPL(__imp__sub_824C8468) {
  const int32_t style = static_cast<int32_t>(guest::load_u32(base, kMenuFrame + kFrameStyle));
  const uint32_t next =
      style == 1 || style == 2 ? 4 : guest::load_u32(base, kMenuFrame + kFramePreviousStyle);
  set_frame_style(ctx, base, next);
  enter_menu_mode(base, 7);
  reset_highlight(base, kStatusMenu, kStatusEase);
  guest::store_u8(base, kStatusMenu + 72, 0);
  reset_menu_counter(base);
  ctx.r3 = 1;
}

// Step callback of the status menu window: r3 = window. Steps the menu
// counter and the highlight, then draws at the window's progress; r3 = 1.
PPC_FUNC_IMPL(__imp__sub_824C8518) {
  const float progress = guest::at<UiWindow>(base, guest::r32(ctx.r3)).progress;
  const uint32_t key = selection_key(base, kStatusKey);
  ctx.r3 = kStatusMenu;
  sub_824CB8B0(ctx, base);
  ctx.r3 = kStatusMenu;
  ctx.r4 = key;
  ctx.f1 = guest::load_f32(base, kStatusStepC);
  ctx.f2 = guest::load_f32(base, kStatusStepD);
  ctx.f3 = full_progress(base);
  ctx.f4 = guest::load_f32(base, kStatusEase);
  ctx.f5 = guest::load_f32(base, kStatusStepE);
  sub_824CB920(ctx, base);
  ctx.r3 = kStatusMenu;
  ctx.r4 = selection_key(base, kStatusKey);
  ctx.f1 = progress;
  sub_824CEBE0(ctx, base);
  ctx.r3 = 1;
}

// Enter menu mode 10: sets the pair menu up and resets the slide of each of
// its items; r3 = 1.
PPC_FUNC_IMPL(__imp__sub_824C8630) {
  enter_menu_mode(base, 10);
  ctx.r3 = kPairMenu;
  sub_824CF7B0(ctx, base);
  const int32_t count = static_cast<int16_t>(guest::load_u16(base, kPairMenu));
  const float zero = rest_progress(base);
  const float one = full_progress(base);
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t item = guest::load_u32(base, kPairMenuItems + 4 * static_cast<uint32_t>(i));
    guest::store_f32(base, item + 108, zero);
    guest::store_u16(base, item + 120, static_cast<uint16_t>(i));
    guest::store_f32(base, item + 112, one);
    guest::store_f32(base, item + 116, guest::load_f32(base, kItemStep));
    guest::store_f32(base, item + 124, zero);
    guest::store_f32(base, item + 128, zero);
  }
  ctx.r3 = 1;
}

// Step callback of the pair menu window: r3 = window. Steps the menu and
// draws it with the window, the text scale pair at unit scale; r3 = 1.
PPC_FUNC_IMPL(__imp__sub_824C86F8) {
  const uint32_t record = guest::r32(ctx.r3);
  ctx.r3 = kPairMenu;
  ctx.r4 = selection_key(base, kPairKey);
  sub_824CFA30(ctx, base);
  guest::store_f32(base, ui_text::kScaleX, full_progress(base));
  guest::store_f32(base, ui_text::kScaleY, full_progress(base));
  ctx.r3 = kPairMenu;
  ctx.r4 = selection_key(base, kPairKey);
  ctx.r5 = record;
  sub_824CFB80(ctx, base);
  guest::store_f32(base, ui_text::kScaleX, full_progress(base));
  guest::store_f32(base, ui_text::kScaleY, full_progress(base));
  ctx.r3 = 1;
}
