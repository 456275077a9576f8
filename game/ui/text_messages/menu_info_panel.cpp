// Info panel of the front-end menu lists: the help line of the row under the
// cursor (started as a dialogue line when the cursor moved or a refresh was
// asked for), the panel frame, and the legend line put into the message box
// as its lower text 2.
#include <span>

#include "ui/text_messages/front_end_menu.h"
#include "ui/window_manager/ui_text.h"
#include "ui/window_manager/window_manager.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::text_messages;
namespace ui = velra::game::ui;
using guest::load_u16;
using guest::load_u32;
using guest::r32;
using guest::store_u16;
using guest::store_u32;
using guest::store_u8;

// The table rows use only the last three kinds; kNone comes from the shown-list override in the
// panel function and leaves the legend buffer as the caller prepared it.
enum class Legend : uint8_t { kNone, kOnePart, kTwoPart, kConfirmBack };

// A table's index is the cursor row, so the order of entries matters: list 1, row 2 gives message
// 0x352 with the confirm legend.
struct HelpRow {
  uint32_t message;
  Legend legend;
};

constexpr Legend O = Legend::kOnePart, T = Legend::kTwoPart;
constexpr HelpRow kMainRows[] = {{0x347, T}, {0x348, T}, {0x349, T}, {0x34B, O}, {0x34A, T},
                                 {0x34C, T}, {0x35E, T}, {0x361, O}, {0x34D, T}};
constexpr HelpRow kList1Rows[] = {{0x350, O}, {0x351, O}, {0x352, Legend::kConfirmBack},
                                  {0x353, O}, {0x354, T}, {0x355, T},
                                  {0x34E, T}};
constexpr HelpRow kList2Rows[] = {{0x356, O}, {0x357, O}, {0x358, O}, {0x359, T}, {0x34E, T}};
constexpr HelpRow kList3Rows[] = {{0x35A, O}, {0x35B, O}, {0x35C, O}, {0x35D, T}, {0x34E, T}};

constexpr uint32_t kNoMessage = 0xFFFFFFFF;
constexpr uint32_t kLegendUnits = 64;
// Matches the spacing of the box texts: 0x83984560 - 0x83984460 = 0x100 bytes, or 128 two-byte
// units.
constexpr uint32_t kLowerTextUnits = 128;

// Message box.
constexpr uint32_t kBoxKind = 0x82C09CD8;
constexpr uint32_t kBoxPriority = 0x82C09CD0;
constexpr uint32_t kBoxParameter = 0x82C09CD4;
constexpr uint32_t kBoxOpenAmount = 0x8398414C;
constexpr uint32_t kBoxActive = 0x83984154;
constexpr uint32_t kBoxTexts[] = {0x83984160, 0x83984360, 0x83984460, 0x83984560};
constexpr uint32_t kBoxLowerText2 = 0x83984460;
constexpr uint32_t kBoxSlot = 9;

constexpr uint32_t kDialogueRequest = 0x83DC939C;
constexpr uint32_t kPanelFrame = 10;

// The rows of list `list`, empty for lists without a help table.
std::span<const HelpRow> rows_of(uint32_t list) {
  switch (list) {
    case 0:
    case 7: return kMainRows;
    case 1: return kList1Rows;
    case 2: return kList2Rows;
    case 3:
    case 16: return kList3Rows;
    default: return {};
  }
}

// Copies the 0-terminated text at `from` into `to` with at most `units`
// units, terminator included.
void copy_text(uint8_t* base, uint32_t to, uint32_t from, uint32_t units) {
  uint32_t i = 0;
  // Stops one unit early to leave room for the terminator: with 64 units at most 63 are copied and
  // index 63 gets the 0. The terminator is written unconditionally, so `units` must be at least 1.
  for (; i + 1 < units; ++i) {
    const uint16_t c = load_u16(base, from + 2 * i);
    if (c == 0) break;
    store_u16(base, to + 2 * i, c);
  }
  store_u16(base, to + 2 * i, 0);
}

// Formats the legend through the shared format buffer, then copies it to `buffer`, so later
// formatting calls can't change it. For kNone it returns before the copy.
void format_legend(PPCContext& ctx, uint8_t* base, Legend legend, uint32_t buffer) {
  ctx.r3 = 0;
  switch (legend) {
    case Legend::kNone: return;
    case Legend::kOnePart:
      ctx.r4 = 0x42;
      ctx.r5 = 0x2F0;
      sub_824D7828(ctx, base);
      break;
    case Legend::kTwoPart:
    case Legend::kConfirmBack: {
      // Two pairs: the first one of the legend, then the one-part legend's pair.
      const bool confirm = legend == Legend::kConfirmBack;
      ctx.r4 = confirm ? 0x59 : 0x41;
      ctx.r5 = confirm ? 0x4DD : 0x2EF;
      ctx.r6 = 0x42;
      ctx.r7 = 0x2F0;
      sub_824D78C8(ctx, base);
      break;
    }
  }
  copy_text(base, buffer, kTextFormatBuffer, kLegendUnits);
}

// True when the box is inactive, when its slot's window is closing or closed, or when its open
// amount equals zero. A slot without a window is decided by the open amount alone.
bool box_needs_opening(const uint8_t* base) {
  if (load_u32(base, kBoxActive) == 0) return true;
  const uint32_t id = ui::slot_window(base, kBoxSlot);
  if (id != ui::kNoWindow) {
    const uint32_t state = load_u32(base, ui::window_address(id));
    if (state == ui::kWindowCloseDelay || state == ui::kWindowClosing ||
        state == ui::kWindowClosed) {
      return true;
    }
  }
  return cf(base, kBoxOpenAmount) == cf(base, kZero);
}

}  // namespace

// r3 = list id, r4 = cursor row, f1 = alpha of the panel.
PPC_FUNC_IMPL(__imp__sub_824D2F70) {
  const uint32_t list = r32(ctx.r3);
  // Only the low 16 bits count, sign-extended: 0xFFFF becomes -1 and fails the range check below.
  const int32_t row = static_cast<int16_t>(r32(ctx.r4));
  const float alpha = static_cast<float>(ctx.f1);
  guest::Frame frame(ctx, base, 0xE0);
  const uint32_t legend = frame.local(0x50);
  // Clears all 64 units (128 bytes), because the buffer is passed to the box even if no legend
  // gets formatted.
  guest::fill_guest(base, legend, 0, 2 * kLegendUnits);
  store_u16(base, legend, load_u16(base, velra::game::ui_text::kEmptyText));

  sub_82460E68(ctx, base);
  ctx.r3 = 1280;
  ctx.r4 = 720;
  sub_824E3FC8(ctx, base);
  guest::store_f32(base, kUiLayoutAlpha, alpha);

  const std::span<const HelpRow> rows = rows_of(list);
  // A row outside the table, or a list without one, skips help and legend; the frame and the
  // message box are still handled.
  if (row >= 0 && static_cast<size_t>(row) < rows.size()) {
    uint32_t message = rows[row].message;
    Legend kind = rows[row].legend;
    const uint32_t shown = load_u16(base, kShownList);
    if (list == 0 || list == 7) {
      if (shown == 5) {
        message = 0x35E;
        kind = Legend::kNone;
      } else if (shown == 2 || shown == 3 || shown == 4 || shown == 6) {
        // Drops only the help line. The row's legend kind stays, so list 0, row 3 with shown list
        // 2 still formats the one-part legend.
        message = kNoMessage;
      }
    }
    format_legend(ctx, base, kind, legend);
    // Starts the line only if the shown list's saved and applied rows differ or a refresh is
    // pending, so a resting cursor doesn't restart it on each call.
    if (message != kNoMessage &&
        (load_u16(base, kSavedRows + 2 * shown) != load_u16(base, kAppliedRows + 2 * shown) ||
         load_u32(base, kRefresh) != 0)) {
      ctx.r3 = message;
      ctx.r4 = 0xFF;
      sub_824C4818(ctx, base);
      store_u32(base, kDialogueRequest + 0, r32(ctx.r3));
      store_u32(base, kDialogueRequest + 4, 0xFFFFFFFF);
      store_u8(base, kDialogueRequest + 8, 0xFE);
      ctx.r3 = kDialogueRequest;
      sub_824D9420(ctx, base);
      // Cleared only once a line has been started; a refresh asked for while there is no message
      // stays pending.
      store_u32(base, kRefresh, 0);
    }
  }

  ctx.r3 = kPanelFrame;
  ctx.r4 = 0;
  sub_824E40C0(ctx, base);

  const uint32_t kind = load_u32(base, kBoxKind);
  // Kinds 1 and 3 keep the box as it is, and the legend formatted above is discarded.
  if (kind == 1 || kind == 3) return;
  store_u32(base, kBoxPriority, 1);
  // Must run before kBoxActive is set to 1 below, or the inactive case would never be seen.
  if (box_needs_opening(base)) {
    ctx.r3 = kBoxSlot;
    ctx.r4 = 10;
    ctx.r5 = 0;
    sub_824C4258(ctx, base);
  }
  store_u32(base, kBoxKind, 0);
  store_u32(base, kBoxActive, 1);
  // Empties each text by zeroing its first unit. The legend's target is among them, so the copy
  // has to come after this loop.
  for (uint32_t text : kBoxTexts) store_u16(base, text, 0);
  store_u32(base, kBoxParameter, 0xFFFFFFFF);
  ctx.r3 = kBoxLowerText2;
  ctx.r4 = kLowerTextUnits;
  ctx.r5 = legend;
  sub_829EBD18(ctx, base);
}
