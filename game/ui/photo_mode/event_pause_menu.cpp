// The event pause menu (PauseMenu at 0x8341FA30): a list of up to ten
// entries in list window 0 of the UI window manager, a caption that fades in,
// the description box with the selected entry's text and a button hint line,
// and the confirmation pop-up. The menu keeps no state of its own besides
// its record; everything else it writes belongs to the window manager, the
// text layer and the 2D layer. Entries come from the table at 0x82BE4A70:
// {title id, description id}, ended by a title id of -1.
#include <cstddef>

#include "platform/crt/bounded_text.h"
#include "ui/window_manager/ui_text.h"
#include "velra_pch.h"

namespace {

namespace ui_text = velra::game::ui_text;
using guest::be;
using guest::r32;

struct PauseMenu {
  be<int32_t> fade_start;   // +0
  be<int32_t> fade_target;  // +4
  be<int32_t> fade;         // +8 0 to 255
  be<int32_t> step;         // +12
  be<int32_t> steps;        // +16 always 8
  be<int32_t> selected;     // +20
  be<uint32_t> entries;     // +24 the entry table
  uint8_t quiet;            // +28 no description box on open and re-show
  uint8_t visible;          // +29 the caption and window 10 are drawn
  uint8_t pad30[2];
  uint8_t caption[36];  // +32 text item of the 2D layer
};
static_assert(offsetof(PauseMenu, entries) == 24 && offsetof(PauseMenu, caption) == 32);
static_assert(sizeof(PauseMenu) == 68);

constexpr uint32_t kEntryTable = 0x82BE4A70;
constexpr uint32_t kEndOfEntries = 0xFFFFFFFF;
// A table without its end mark is read as this many entries, not on
// through memory.
constexpr uint32_t kEntryLimit = 256;
constexpr int32_t kFadeSteps = 8;
constexpr int32_t kOpaque = 255;

// Messages and texts.
constexpr int32_t kHintConfirm = 751, kHintCancel = 752;
constexpr int32_t kCaptionText = 1167;
constexpr int32_t kDialogNo = 1171, kDialogYes = 1172, kDialogDescription = 1178;
constexpr uint32_t kHintFormat = 0x822009A4;        // one button and its text
constexpr uint32_t kDialogHintFormat = 0x8220097C;  // two buttons and their texts
constexpr uint32_t kConfirmButton = 0x41, kCancelButton = 0x42;
constexpr uint32_t kHintLine = 0x833DE328;  // the text layer's shared buffer
constexpr uint32_t kHintLineUnits = 256;

// Description block of the text layer.
constexpr uint32_t kBoxShown = 0x83984154;
constexpr uint32_t kBoxBody = 0x83984160;  // 256 wide characters
constexpr uint32_t kBoxHint = 0x83984460;  // 128 wide characters
constexpr uint32_t kBodyCapacity = 256, kHintCapacity = 128;

// List window 0 of the window manager.
constexpr uint32_t kWindowState = 0x833B93D0;
constexpr uint32_t kElementPointer = 0x833B93E0;
constexpr uint32_t kCursorA = 0x833B93E4, kCursorB = 0x833B93E8;
constexpr uint32_t kRowHeight = 0x833B93FA;
constexpr uint32_t kScrollRow = 0x833B9402, kScrollTop = 0x833B9404;
constexpr uint32_t kListCount = 0x833B9448, kListTexts = 0x833B944C;
constexpr int32_t kListRoom = 10;
constexpr uint32_t kListLock = 0x833B948C;
constexpr uint32_t kAlphaScale = 0x833B949C;
constexpr uint32_t kWindowFloatA = 0x833B94A0, kWindowFloatB = 0x833B94A4;
constexpr uint32_t kOpenFlag = 0x833B94B4;
constexpr uint32_t kTransition = 0x833B9474;  // +0 state, +8 word, +12/+14 halfwords, +16 float
constexpr uint32_t kOpenCallback = 0x833B9774, kCloseCallback = 0x833B977C;
constexpr uint32_t kCallbackArgument = 0x833B9780;
constexpr uint32_t kPopupOpen = 0x833B93A0;
constexpr uint32_t kDescriptionWindow = 10;
constexpr uint32_t kTransitionOpen = 1, kTransitionClosing = 5;

// Image floats.
constexpr uint32_t kZero = 0x823E9434, kOne = 0x82063DE0;
constexpr uint32_t kCaptionY = 0x823EC17C, kCaptionScale = 0x822002C8, kCaptionSize = 0x82200B40;
constexpr uint32_t kElementValue = 0x823EBFF8, kWindowValue = 0x82064468;
constexpr uint32_t kFadeToScale = 0x82003290;

using velra::game::drawing_2d::kDisplayHeight;
using velra::game::drawing_2d::kDisplayWidth;

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

PauseMenu& menu(uint8_t* base, uint32_t record) { return guest::at<PauseMenu>(base, record); }

uint32_t text(const uint8_t* base, uint32_t id) {
  return ui_text::localized_text(base, static_cast<int32_t>(id),
                                 ui_text::language_column(base, ui_text::kCurrentLanguage));
}

uint32_t title_id(const uint8_t* base, const PauseMenu& m, uint32_t entry) {
  return guest::load_u32(base, m.entries + 8 * entry);
}
uint32_t description_id(const uint8_t* base, const PauseMenu& m, uint32_t entry) {
  return guest::load_u32(base, m.entries + 8 * entry + 4);
}

int32_t half(const uint8_t* base, uint32_t word) {
  return static_cast<int32_t>(guest::load_u32(base, word)) / 2;
}

// The hint line of the list: the confirm button and its text, cut to the
// shared buffer.
void format_list_hint(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kHintLine;
  ctx.r4 = kHintFormat;
  ctx.r5 = kConfirmButton;
  ctx.r6 = text(base, kHintConfirm);
  velra::crt::format_wide_bounded(ctx, base, kHintLineUnits);
}

void copy_text(PPCContext& ctx, uint8_t* base, uint32_t destination, uint32_t capacity,
               uint32_t source) {
  ctx.r3 = destination;
  ctx.r4 = capacity;
  ctx.r5 = source;
  sub_829EBD18(ctx, base);
}

// While the description box is shown: the body (unless there is none) and
// the hint line go into it.
void copy_into_box(PPCContext& ctx, uint8_t* base, uint32_t body) {
  if (guest::load_u32(base, kBoxShown) == 0) return;
  if (body != 0) copy_text(ctx, base, kBoxBody, kBodyCapacity, body);
  copy_text(ctx, base, kBoxHint, kHintCapacity, kHintLine);
}

void raise_box(PPCContext& ctx, uint8_t* base, uint32_t body) {
  ctx.r3 = 0;
  ctx.r4 = 1;
  ctx.r5 = body;
  ctx.r6 = kHintLine;
  ctx.r7 = 0;
  sub_824D72C8(ctx, base);
}

// The selected entry's description in the current language.
uint32_t selected_description(PPCContext& ctx, uint8_t* base, uint32_t record) {
  const PauseMenu& m = menu(base, record);
  ctx.r3 = description_id(base, m, static_cast<uint32_t>(m.selected.get()));
  ctx.r4 = ui_text::kCurrentLanguage;
  sub_824C4818(ctx, base);
  return r32(ctx.r3);
}

void call_window_callback(PPCContext& ctx, uint8_t* base, uint32_t word) {
  const uint32_t callback = guest::load_u32(base, word);
  if (callback == 0) return;
  ctx.r3 = kTransition;
  ctx.r4 = guest::load_u32(base, kCallbackArgument);
  guest::call_indirect(ctx, base, callback);
}

}  // namespace

// Pause menu open: r3 = menu, r5 = quiet byte (r4 is not read; the table is
// fixed). Starts the caption's fade from 0 to 255 in eight steps, lays out
// list window 0 with one row per entry (at most 256: a table without its end
// mark stops there), lists the first ten titles and, unless quiet, raises
// the description box with entry 0's text.
PPC_FUNC_IMPL(__imp__sub_824F4518) {
  const uint32_t record = r32(ctx.r3);
  PauseMenu& m = menu(base, record);
  m.quiet = static_cast<uint8_t>(ctx.r5);
  m.fade_target = kOpaque;
  m.fade = 0;
  m.fade_start = 0;
  m.step = 0;
  m.steps = kFadeSteps;
  m.selected = 0;
  m.visible = 1;
  m.entries = kEntryTable;
  uint32_t count = 0;
  while (count < kEntryLimit && title_id(base, m, count) != kEndOfEntries) ++count;

  guest::store_u32(base, kOpenFlag, 1);
  ctx.r3 = 0;
  ctx.r4 = count;
  ctx.r5 = count;
  ctx.r6 = guest::sign_extend(half(base, kDisplayWidth));
  ctx.r7 = guest::sign_extend(half(base, kDisplayHeight));
  sub_824C5D70(ctx, base);
  if (const uint32_t element = guest::load_u32(base, kElementPointer); element != 0) {
    guest::store_f32(base, element + 16, f32(base, kElementValue));
    guest::store_u8(base, element + 20, 2);
  }
  guest::store_f32(base, kWindowFloatA, f32(base, kOne));
  guest::store_u16(base, kRowHeight, 46);
  guest::store_f32(base, kWindowFloatB, f32(base, kWindowValue));
  guest::store_u32(base, kWindowState, 0);
  guest::store_u32(base, kTransition, kTransitionOpen);
  guest::store_u16(base, kTransition + 12, 0);
  call_window_callback(ctx, base, kOpenCallback);
  guest::store_u16(base, kTransition + 14, 10);
  guest::store_f32(base, kTransition + 16, f32(base, kZero));
  guest::store_u32(base, kTransition + 8, 1);

  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t title = text(base, title_id(base, m, i));
    const auto listed = static_cast<int32_t>(guest::load_u32(base, kListCount));
    if (guest::load_u32(base, kListLock) != 0 || listed >= kListRoom) continue;
    guest::store_u32(base, kListTexts + 4 * static_cast<uint32_t>(listed), title);
    guest::store_u32(base, kListCount, static_cast<uint32_t>(listed + 1));
  }
  guest::store_u16(base, kScrollTop, 0);
  guest::store_u16(base, kScrollRow, 0);
  guest::store_u32(base, kCursorB, 0);
  guest::store_u32(base, kCursorA, 0);
  guest::store_f32(base, kAlphaScale, f32(base, kZero));

  const uint32_t caption = record + offsetof(PauseMenu, caption);
  guest::store_u16(base, caption + 0, 36);
  guest::store_u16(base, caption + 2, 0x0109);
  guest::store_u32(base, caption + 4, text(base, kCaptionText));
  guest::store_f32(base, caption + 8, f32(base, kZero));
  guest::store_f32(base, caption + 12, f32(base, kCaptionY));
  guest::store_u32(base, caption + 16, 0xFFFFFFFF);
  const uint8_t layout[4] = {0x55, 2, 0x21, 0xB0};
  guest::copy_to_guest(base, caption + 20, layout, 4);
  guest::store_f32(base, caption + 24, f32(base, kCaptionScale));
  guest::store_f32(base, caption + 28, f32(base, kCaptionSize));
  guest::store_f32(base, caption + 32, f32(base, kCaptionSize));

  if (m.quiet != 0) return;
  format_list_hint(ctx, base);
  raise_box(ctx, base, text(base, description_id(base, menu(base, record), 0)));
}

// Pause menu frame: r3 = menu. Advances the fade one step along the curve
// from its start to its target until the step count is reached (then holds
// the target), puts it into the caption's alpha and the list's alpha scale,
// and draws the caption and window 10 while the menu is visible.
PPC_FUNC_IMPL(__imp__sub_824F4870) {
  const uint32_t record = r32(ctx.r3);
  PauseMenu& m = menu(base, record);
  if (m.step != m.steps) {
    guest::Frame frame(ctx, base, 0x70);
    const uint32_t pair = frame.local(0x50);
    guest::store_f32(base, pair, static_cast<float>(m.fade_start.get()));
    guest::store_f32(base, pair + 4, static_cast<float>(m.fade_target.get()));
    ctx.r3 = guest::sign_extend(m.step.get());
    ctx.r4 = guest::sign_extend(m.steps.get());
    ctx.r5 = pair;
    ctx.r6 = 0;
    sub_8244EB40(ctx, base);
    PauseMenu& after = menu(base, record);
    after.fade = guest::to_s32(static_cast<float>(ctx.f1));
    after.step = after.step + 1;
  } else {
    m.fade = m.fade_target.get();
  }
  PauseMenu& now = menu(base, record);
  const auto alpha = static_cast<uint8_t>(now.fade.get());
  now.caption[16] = alpha;
  guest::store_f32(base, kAlphaScale, f32(base, kFadeToScale) * static_cast<float>(alpha));
  if (now.visible == 0) return;
  ctx.r3 = record + offsetof(PauseMenu, caption);
  ctx.r4 = 1;
  sub_824DF368(ctx, base);
  ctx.r3 = kDescriptionWindow;
  ctx.r4 = 0;
  sub_824E40C0(ctx, base);
}

// Pause menu selection: r3 = menu, r4 = entry index. Moves list window 0's
// cursor to the entry and, while the description box is shown, puts the
// entry's description and the hint line into it.
PPC_FUNC_IMPL(__imp__sub_824F4988) {
  const uint32_t record = r32(ctx.r3);
  const auto index = static_cast<int32_t>(r32(ctx.r4));
  menu(base, record).selected = index;
  guest::store_u16(base, kScrollTop, 0);
  guest::store_u32(base, kCursorB, static_cast<uint32_t>(index));
  guest::store_u32(base, kCursorA, static_cast<uint32_t>(index));
  guest::store_u16(base, kScrollRow, static_cast<uint16_t>(index));
  ctx.r3 = 0;
  sub_824C5960(ctx, base);
  format_list_hint(ctx, base);
  const PauseMenu& m = menu(base, record);
  copy_into_box(ctx, base, text(base, description_id(base, m, static_cast<uint32_t>(index))));
}

// Pause menu close: r3 = menu. Hides the caption and the list, closes the
// pop-up, moves the list window into its closing state (unless it is closing
// or closed already), empties the description and gives the message box its
// own texts back.
PPC_FUNC_IMPL(__imp__sub_824F4AA8) {
  const uint32_t record = r32(ctx.r3);
  menu(base, record).visible = 0;
  ctx.r3 = record;
  ctx.r4 = 0;
  sub_824F4D10(ctx, base);
  guest::store_u32(base, kWindowState, 0);
  const uint32_t state = guest::load_u32(base, kTransition);
  if (state < 3 || state > 6) {
    guest::store_u32(base, kTransition, kTransitionClosing);
    guest::store_u16(base, kTransition + 12, 0);
    call_window_callback(ctx, base, kCloseCallback);
    guest::store_u16(base, kTransition + 14, 0);
    guest::store_u32(base, kTransition + 8, 1);
  }
  if (guest::load_u32(base, kBoxShown) != 0)
    copy_text(ctx, base, kBoxBody, kBodyCapacity, ui_text::kEmptyText);
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t no_time = frame.local(0x50);
  guest::store_u32(base, no_time, 0);
  ctx.r3 = no_time;
  sub_824D7528(ctx, base);
}

// Pause menu confirmation: r3 = menu. Opens the shared pop-up with the
// dialog's two answers below the middle of the display (every byte of the
// request set, its three spare bytes cleared) and shows the two-button hint
// with the dialog's description in the box.
PPC_FUNC_IMPL(__imp__sub_824F4B90) {
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t request = frame.local(0x50);
  guest::store_u16(base, request + 0, 540);
  guest::store_u16(base, request + 2, static_cast<uint16_t>(half(base, kDisplayHeight) + 192));
  const uint8_t style[8] = {0, 0, 1, 1, 255, 0, 0, 0};
  guest::copy_to_guest(base, request + 4, style, 8);
  guest::store_u32(base, request + 12, text(base, kDialogYes));
  guest::store_u32(base, request + 16, text(base, kDialogNo));
  ctx.r3 = request;
  sub_824C5140(ctx, base);
  ctx.r3 = kHintLine;
  ctx.r4 = kDialogHintFormat;
  ctx.r5 = kConfirmButton;
  ctx.r6 = text(base, kHintConfirm);
  ctx.r7 = kCancelButton;
  ctx.r8 = text(base, kHintCancel);
  velra::crt::format_wide_bounded(ctx, base, kHintLineUnits);
  copy_into_box(ctx, base, text(base, kDialogDescription));
}

// Pause menu refresh: r3 = menu, r4 = the pop-up closer's argument. Only
// while the pop-up is open: closes it and puts the selected entry's
// description and the list's hint back into the box.
PPC_FUNC_IMPL(__imp__sub_824F4D10) {
  const uint32_t record = r32(ctx.r3);
  if (guest::load_u32(base, kPopupOpen) == 0) return;
  ctx.r3 = ctx.r4;
  sub_824C54F0(ctx, base);
  format_list_hint(ctx, base);
  copy_into_box(ctx, base, selected_description(ctx, base, record));
}

// Pause menu re-show: r3 = menu. Gives the message box back, raises the
// description box again unless quiet, closes window slot 6 and restarts the
// caption's fade from where it stands.
PPC_FUNC_IMPL(__imp__sub_824F4FA0) {
  const uint32_t record = r32(ctx.r3);
  ctx.r3 = 0;
  sub_824D7528(ctx, base);
  if (menu(base, record).quiet == 0) {
    format_list_hint(ctx, base);
    raise_box(ctx, base, selected_description(ctx, base, record));
  }
  ctx.r3 = 6;
  ctx.r4 = 8;
  ctx.r5 = 0;
  sub_824C42E0(ctx, base);
  PauseMenu& m = menu(base, record);
  m.fade_start = m.fade.get();
  m.fade_target = kOpaque;
  m.steps = kFadeSteps;
  m.step = 0;
}
