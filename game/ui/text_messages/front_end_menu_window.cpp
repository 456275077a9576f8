// Step callback of the front-end menu window: waits for the menu's 2D
// resources, pulses the highlight, keeps the per-language layout values,
// draws menu list 0 with its value texts, the prompt panel and the overlay,
// switches the settings pages through their handlers and draws the info panel.
#include "ui/text_messages/front_end_menu.h"
#include "ui/window_manager/ui_text.h"
#include "ui/window_manager/window_manager.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::text_messages;
namespace ui_text = velra::game::ui_text;
using guest::load_u16;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::store_f32;
using guest::store_u16;
using guest::store_u32;
using guest::store_u8;

// 2D resource slot 0, the menu's pictures.
constexpr uint32_t kSlot0Variant = 0x82C09498;   // u16 current variant
constexpr uint32_t kSlot0Variants = 0x82C094A0;  // word: the variant table
constexpr uint32_t kSlot0Expected = 0x82BFC8A0;
constexpr uint32_t kSlot0Buffer = 0x82C0988C;
constexpr uint32_t kSlot0Bundle = 0x82BFC920;  // word: the bundle record
constexpr uint32_t kLoadsPending = 0x83D9F90C;
constexpr uint32_t kLoadsBusy = 0x83CAF8A4;
constexpr uint32_t kPulseScale = 0x823EB940;
using velra::game::drawing_2d::kDisplayHeight;

void set_virtual(PPCContext& ctx, uint8_t* base, uint32_t width, uint32_t height) {
  ctx.r3 = width;
  ctx.r4 = height;
  sub_824E3FC8(ctx, base);
}

// Returns false while either check fails, and the caller then draws only the overlay. A zero word
// on either side skips the comparison, so only two non-zero words that differ hold the menu back.
bool resources_ready(PPCContext& ctx, uint8_t* base) {
  const uint32_t expected = load_u32(base, kSlot0Expected);
  const uint32_t buffer = load_u32(base, kSlot0Buffer);
  if (expected != 0 && buffer != 0 && buffer != expected) return false;
  // The table has one word per variant and only the low half is passed on: variant 2 reads the
  // word at table + 8.
  const uint32_t entry = load_u32(base, kSlot0Variants) + 4 * load_u16(base, kSlot0Variant);
  ctx.r3 = load_u32(base, entry) & 0xFFFF;
  ctx.r4 = buffer;
  sub_8266A0B0(ctx, base);
  if (r32(ctx.r3) == 0) return false;
  if (load_u32(base, load_u32(base, kSlot0Bundle)) == 0) {
    ctx.r3 = 0;
    sub_824DC1C8(ctx, base);
    // Signed, so that a count already at 0 shows up as -1 and is put back to 0 instead of
    // wrapping. A count of 2 becomes 1 and leaves kLoadsBusy alone; 1 becomes 0 and clears it.
    const int32_t pending = static_cast<int32_t>(load_u32(base, kLoadsPending)) - 1;
    store_u32(base, kLoadsPending, static_cast<uint32_t>(pending));
    if (pending == 0) store_u32(base, kLoadsBusy, 0);
    if (pending < 0) {
      store_u32(base, kLoadsPending, 0);
      store_u32(base, kLoadsBusy, 0);
    }
  }
  return true;
}

// `pair` is a byte offset into both halfword arrays (0, 2 or 4 here), not an index.
void copy_layout(uint8_t* base, uint32_t pair, uint32_t from) {
  store_u16(base, kLayoutA + pair, load_u16(base, from + 8));
  store_u16(base, kLayoutB + pair, load_u16(base, from + 10));
}

// Language entries are 4 bytes, two halfwords: language 3 reads offsets 20 and 22 of its table.
// Table 2 is read without the language, so its pair is the same for all of them. On pages other
// than 1 and 2 the old values stay.
void update_layout(uint8_t* base) {
  const uint32_t lang = ui_text::player_language(base);
  const uint32_t tables = load_u32(base, kLayoutTables);
  const auto table = [&](uint32_t k) { return load_u32(base, tables + 4 * k); };
  switch (load_u32(base, kFlowPage)) {
    case 1: copy_layout(base, 0, table(0) + 4 * lang); break;
    case 2:
      copy_layout(base, 0, table(1) + 4 * lang);
      copy_layout(base, 2, table(2));
      copy_layout(base, 4, table(3) + 4 * lang);
      break;
    default: break;
  }
  if (lang != load_u8(base, kPageLanguage)) store_u32(base, kRefresh, 1);
  store_u8(base, kPageLanguage, static_cast<uint8_t>(lang));
}

// Calls handler slot `slot` of the page handlers of `page` with r4 = slot;
// false when the page has no such handler.
bool call_handler(PPCContext& ctx, uint8_t* base, uint32_t window, uint32_t page, uint32_t slot) {
  // The handler's result stays in ctx.r3, so callers may test r3 only after this returned true;
  // otherwise it is left over from an earlier call.
  const uint32_t fn = load_u32(base, page_handlers(page) + 4 * slot);
  if (fn == 0) return false;
  ctx.r3 = window;
  ctx.r4 = slot;
  guest::call_indirect(ctx, base, fn);
  return true;
}

// A request is picked up only in the settled phase, so a page change made during a switch never
// restarts it. The switch below reads the phase again, which lets a switch begun here run its
// first leaving or entering step in the same call.
void switch_pages(PPCContext& ctx, uint8_t* base, uint32_t window) {
  ctx.r3 = 0;
  sub_82590838(ctx, base);
  const bool allowed = r32(ctx.r3) != 0;
  if (allowed && load_u32(base, kSwitchPhase) == kPhaseSettled &&
      load_u32(base, kShownPage) != load_u32(base, kFlowPage)) {
    const uint32_t cur = load_u32(base, kShownPage);
    // Page 0 is not given a leave or leaving call; the requested page is entered at once.
    if (cur == 0) {
      store_u32(base, kSwitchPhase, kPhaseEntering);
      call_handler(ctx, base, window, load_u32(base, kFlowPage), 0);
    } else {
      store_u32(base, kSwitchPhase, kPhaseLeaving);
      call_handler(ctx, base, window, cur, 1);
    }
    store_u32(base, kSwitching, 1);
    store_u32(base, kRefresh, 1);
  }
  switch (load_u32(base, kSwitchPhase)) {
    case kPhaseEntering: {
      const uint32_t req = load_u32(base, kFlowPage);
      // Ending the switch here needs a slot 2 handler that returns non-zero; until then kShownPage
      // keeps the old page.
      if (call_handler(ctx, base, window, req, 2) && r32(ctx.r3) != 0) {
        store_u32(base, kShownPage, load_u32(base, kFlowPage));
        store_u32(base, kSwitchPhase, kPhaseSettled);
        store_u32(base, kSwitching, 0);
      }
      break;
    }
    case kPhaseLeaving:
      if (call_handler(ctx, base, window, load_u32(base, kShownPage), 3) && r32(ctx.r3) != 0) {
        store_u32(base, kSwitchPhase, kPhaseEntering);
        store_u32(base, kSwitching, 1);
        // The new page gets its enter call now and its first entering call on the next pass.
        call_handler(ctx, base, window, load_u32(base, kFlowPage), 0);
      }
      break;
    case kPhaseSettled: {
      const uint32_t req = load_u32(base, kFlowPage);
      // When the check at the top returned zero, a differing request is taken over here directly,
      // without enter or leave calls.
      store_u32(base, kShownPage, req);
      call_handler(ctx, base, window, req, 4);
      break;
    }
    default: break;
  }
}

void step_row3_level(uint8_t* base) {
  // Both bytes are signed, so a step of 0xFF counts as -1. The level is kept at 0 or 1: 0 + 1
  // stays at 1 and 0 - 1 goes back to 0, and both clear the step.
  const int32_t l = static_cast<int8_t>(load_u8(base, kRow3Level)) +
                    static_cast<int8_t>(load_u8(base, kRow3Step));
  store_u8(base, kRow3Level, static_cast<uint8_t>(l));
  if (l >= 1) {
    store_u8(base, kRow3Level, 1);
    store_u8(base, kRow3Step, 0);
  } else if (l < 0) {
    store_u8(base, kRow3Level, 0);
    store_u8(base, kRow3Step, 0);
  }
}

}  // namespace

// r3 = the front-end menu window; r3 = 1.
PPC_FUNC_IMPL(__imp__sub_824D5240) {
  const uint32_t window = r32(ctx.r3);
  const float progress = cf(base, window + 16);
  // Read once, before any handler runs, so every use of list 0's cursor row below agrees within
  // the frame.
  const int32_t cur0 = s16_at(base, kSavedRows);

  // Until the pictures are ready the page switch, pulse and intro stand still. kRefresh is raised
  // each time, so it is set when the first full frame starts.
  if (!resources_ready(ctx, base)) {
    sub_82460E68(ctx, base);
    store_f32(base, kUiLayoutAlpha, progress);
    set_virtual(ctx, base, 720, 480);
    ctx.r3 = window;
    sub_824D4458(ctx, base);
    store_u32(base, kRefresh, 1);
    ctx.r3 = 1;
    return;
  }

  const uint32_t n = load_u32(base, kPulseCounter) + 1;
  store_u32(base, kPulseCounter, n);
  ctx.r3 = 230;
  ctx.r4 = 128;
  ctx.r5 = n;
  ctx.r6 = 60;
  sub_824C7508(ctx, base);
  const float pulse = static_cast<float>(static_cast<int32_t>(r32(ctx.r3)));
  store_f32(base, kPulseValue, pulse * cf(base, kPulseScale));
  store_f32(base, kProgressCopy, progress);

  update_layout(base);

  sub_82460E68(ctx, base);
  store_f32(base, kUiLayoutAlpha, progress);
  set_virtual(ctx, base, 720, 480);
  store_f32(base, kDrawing, cf(base, kUnit));
  store_f32(base, ui_text::kScaleX, cf(base, kHalf));
  store_f32(base, ui_text::kScaleY, cf(base, kHalf));
  const uint32_t vw = load_u32(base, ui_text::kVirtualWidth);
  const uint32_t vh = load_u32(base, ui_text::kVirtualHeight);
  set_virtual(ctx, base, 1280, 720);
  set_virtual(ctx, base, vw, vh);

  if (load_u32(base, kIntro) != 0) {
    MenuListDescriptor& list0 = descriptor(base, kList0);
    list0.phase = list0.phase + 1;
    // Counted from phase 0, the intro flag drops on the ninth pass.
    if (list0.phase >= 9u) store_u32(base, kIntro, 0);
  }

  ctx.r3 = kList0;
  ctx.r4 = guest::sign_extend(cur0);
  ctx.r5 = 0;
  ctx.r6 = 0;
  sub_824D22E0(ctx, base);
  ctx.r3 = kList0;
  ctx.r4 = 0;
  ctx.r5 = guest::sign_extend(cur0);
  ctx.r6 = 0;
  ctx.f1 = progress;
  sub_824D24E0(ctx, base);
  ctx.r3 = kList0;
  ctx.r4 = window;
  ctx.r5 = guest::sign_extend(cur0);
  sub_824D4750(ctx, base);
  ctx.r3 = window;
  ctx.r4 = load_u16(base, kShownList);
  sub_824D4CC0(ctx, base);
  ctx.r3 = window;
  sub_824D4458(ctx, base);

  const uint32_t shown = load_u16(base, kShownList);
  const bool row3 = load_u32(base, kFlowPage) == 1 && s16_at(base, kSavedRows + 2 * shown) == 3;
  // 0xFF is -1 to step_row3_level. The page handlers run between this store and that step, so they
  // see the level from before it is moved.
  store_u8(base, kRow3Step, row3 ? 1 : 0xFF);

  switch_pages(ctx, base, window);
  step_row3_level(base);

  if (load_u32(base, window) != velra::game::ui::kWindowClosing) {
    const uint32_t list = load_u16(base, kShownList);
    // Lists 3 and 4 use the row of list 0 instead of their own saved row.
    const int32_t row = (list == 3 || list == 4) ? cur0 : s16_at(base, kSavedRows + 2 * list);
    ctx.r3 = load_u32(base, kFlowPage);
    ctx.r4 = guest::sign_extend(row);
    ctx.f1 = progress;
    sub_824D2F70(ctx, base);
  }

  // Undoes the drawing flag and text scales set before the lists, so that they do not carry over
  // to whatever draws next.
  store_f32(base, kDrawing, cf(base, kZero));
  store_f32(base, ui_text::kScaleX, cf(base, kUnit));
  store_f32(base, ui_text::kScaleY, cf(base, kUnit));
  const uint32_t list = load_u16(base, kShownList);
  store_u16(base, kAppliedRows + 2 * list, load_u16(base, kSavedRows + 2 * list));
  set_virtual(ctx, base, load_u32(base, ui_text::kDisplayWidth), load_u32(base, kDisplayHeight));
  ctx.r3 = 1;
}
