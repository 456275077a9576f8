// Drawing of the side selection screen: the set-up when the screen is entered
// and the frame drawing, in the two selection modes (mode 1: each player fills
// two positions of his side; mode 2: one position and an item). The routines
// decide what the menu-screen panels and the 2D layer draw, with which
// arguments and in which order; the panels themselves draw it.
#include <array>

#include "ppc/guest.h"
#include "ui/screen_manager/menu_list.h"
#include "ui/screen_manager/screen_manager.h"
#include "ui/screen_manager/side_select.h"
#include "ui/screen_manager/side_select_fades.h"
#include "velra_pch.h"

namespace {

using namespace velra::game;
using screens::fade_high;
using screens::fade_low;

constexpr uint32_t kSelectorTable = 0x82AAA178;  // nine 12-byte entries, character code +0
constexpr uint32_t kSelectorEntries = 9;
constexpr uint32_t kNoHighlight = 9;
constexpr uint8_t kPlacedCode = 9;  // panel code of a position whose partner is placed
constexpr uint32_t kPadSlots = 0x83426238;
constexpr uint32_t kItemWidgets = 0x834A7AC8;     // MenuList per player
constexpr uint32_t kItemBlocks = 0x834A9DC0;      // {entries, count} per player
constexpr uint32_t kItemModelPairs = 0x834BC8A0;  // {current, previous} per player
constexpr uint32_t kNoItem = 255;
constexpr uint32_t kEmptyModel = 794;
constexpr uint32_t kItemModelBase = 628;
constexpr uint32_t kSlotMapMessage = 0x833B9361;  // window of UI slot 9
constexpr uint32_t kMessageBlock = 0x833BB768;    // pending message of the message box
constexpr uint32_t kCountdownFormat = 0x823BF9A8;
constexpr uint32_t kLabelText = 0x823BA4E0;
constexpr uint32_t kTextX = 0x8219441C;
constexpr uint32_t kLabelY = 0x82E71D24;
constexpr uint32_t kCountdownY = 0x82E71D28;
constexpr uint32_t kAlphaScale = 0x82289470;
constexpr uint32_t kLabelScale = 0x820BD90C;
constexpr uint32_t kCountdownScale = 0x8228BBA8;
constexpr int32_t kFramesPerSecond = 30;

// UI presentation block of the 2D layer and the flags next to it.
constexpr uint32_t kPresentation = 0x8340F320;
constexpr uint32_t kPresentationWord = 0x8340F2A4;
constexpr uint32_t kPresentationDepth = 0x823E7244;
constexpr uint32_t kPresentationScale = 0x8228AD70;

// The differences of the two selection modes.
struct DrawMode {
  int32_t mode;
  uint32_t layout;      // layout argument of the position panels
  uint32_t panel_kind;  // kind of the information panel
  bool label;           // the label text above the countdown
};
constexpr DrawMode kModeOne{1, 3, 3, true};
constexpr DrawMode kModeTwo{2, 2, 2, false};

uint32_t u32(const uint8_t* base, uint32_t a) { return guest::load_u32(base, a); }

// A player slot is joined when the pad slot of its menu input user is in use.
bool joined(const uint8_t* base, uint32_t k) {
  return u32(base, kPadSlots + 4 * guest::load_u8(base, screens::menu_input_user(k))) != 0;
}

float position_fade(const uint8_t* base, uint32_t k) {
  return guest::load_f32(base, screens::kSideSelectFades + 12 + 4 * k);
}

void call(PPCContext& ctx, uint8_t* base, PPCFunc* fn, uint64_t r3 = 0, uint64_t r4 = 0,
          uint64_t r5 = 0, uint64_t r6 = 0, uint64_t r7 = 0) {
  ctx.r3 = r3;
  ctx.r4 = r4;
  ctx.r5 = r5;
  ctx.r6 = r6;
  ctx.r7 = r7;
  fn(ctx, base);
}

// The item entry that widget k shows: the e-th present entry of the player's
// block, the first entry when there is none such.
uint32_t shown_item(const uint8_t* base, uint32_t k) {
  const auto& widget = screens::menu_list(const_cast<uint8_t*>(base), kItemWidgets + 84 * k);
  const int32_t wanted = screens::menu_list_selected(widget);
  const uint32_t entries = u32(base, kItemBlocks + 8 * k);
  const auto count = static_cast<int32_t>(u32(base, kItemBlocks + 8 * k + 4));
  int32_t present = -1;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t entry = entries + 32 * static_cast<uint32_t>(i);
    if (u32(base, entry + 28) != 0) ++present;
    if (present == wanted) return entry;
  }
  return entries;
}

uint32_t model_id(uint32_t item) { return item == kNoItem ? kEmptyModel : item + kItemModelBase; }

// Step 2: the position panels (and in mode 2 the items and their models).
void draw_panels(PPCContext& ctx, uint8_t* base, uint32_t s, const DrawMode& m) {
  const uint32_t preview = s + 1188;
  const uint32_t count = u32(base, s + 2860);
  if (m.mode == 1) {
    const float low = fade_low(base);
    for (uint32_t n = 0; n < 4; ++n) {
      uint32_t code = guest::load_u8(base, s + 64 + 200 * n + 2);
      // The partner's position shows the placed mark until its own fade rises.
      if (n >= 2 && !(position_fade(base, n) > low) &&
          guest::load_u8(base, s + 16 * (n - 2) + 2) != 0) {
        code = kPlacedCode;
      }
      call(ctx, base, sub_824EB378, preview, n, code, m.layout, count);
    }
    return;
  }

  const uint32_t phase = u32(base, s + 920);
  for (uint32_t k = 0; k < 4; ++k) {
    const uint32_t position = s + 64 + 200 * k;
    if (guest::load_u8(base, position) == 0) continue;
    call(ctx, base, sub_824EB378, preview, k, guest::load_u8(base, position + 2), m.layout, count);
    const uint32_t w = u32(base, s + 16 * k + 8);
    if (w != 0 && w != 2 && w != 3) continue;
    if (phase == 2 || w == 3) guest::store_u32(base, s + 2744 + 4 * k, 0);
    const uint32_t item = u32(base, shown_item(base, k) + 20);
    call(ctx, base, sub_824EC2A0, preview, k, w != 0 ? item : kNoItem, count);
    const uint32_t pair = kItemModelPairs + 8 * k;
    if (item != u32(base, pair)) {
      guest::store_u32(base, pair + 4, u32(base, pair));
      guest::store_u32(base, pair, item);
    }
  }
  guest::Frame frame(ctx, base, 144);
  const uint32_t table = frame.local(80);
  for (uint32_t k = 0; k < 4; ++k) {
    guest::store_u32(base, table + 4 * k, model_id(u32(base, kItemModelPairs + 8 * k)));
    guest::store_u32(base, table + 16 + 4 * k, model_id(u32(base, kItemModelPairs + 8 * k + 4)));
    guest::store_u32(base, table + 32 + 4 * k, kEmptyModel);
  }
  call(ctx, base, sub_824EB998, preview, table);
  call(ctx, base, sub_824EBD00, preview);
}

// Step 3: the presentation block at its defaults, with the screen's fade.
void set_presentation(uint8_t* base) {
  const float low = fade_low(base);
  const float high = fade_high(base);
  const float depth = guest::load_f32(base, kPresentationDepth);
  const float scale = guest::load_f32(base, kPresentationScale);
  guest::store_u32(base, kPresentationWord, 0);
  guest::store_f32(base, kPresentation + 0, low);
  guest::store_f32(base, kPresentation + 4, low);
  guest::store_f32(base, kPresentation + 8, depth);
  guest::store_f32(base, kPresentation + 36, depth);
  guest::store_f32(base, kPresentation + 12, scale);
  guest::store_f32(base, kPresentation + 40, scale);
  guest::store_f32(base, kPresentation + 16, high);
  guest::store_f32(base, kPresentation + 24, high);
  guest::store_f32(base, kPresentation + 28, high);
  guest::store_f32(base, kPresentation + 20, screens::side_select_fades(base).screen.get());
  guest::store_u32(base, kPresentation + 32, 0);
  guest::store_u32(base, kPresentation + 44, 0);
  guest::store_u8(base, 0x833BB6AE, 0);
  guest::store_u8(base, 0x833BB6AF, 0);
  guest::store_u32(base, 0x833BE0C8, 0);
  guest::store_u8(base, 0x833BE0CC, 0);
  guest::store_f32(base, 0x833DE52C, low);
}

// The message box refresh: an open box in slot 9 closes over 10 frames, then
// the pending message (if any) is shown.
void refresh_message_box(PPCContext& ctx, uint8_t* base) {
  const uint8_t window = guest::load_u8(base, kSlotMapMessage);
  if (window != ui::kNoWindow) {
    const uint32_t state = ui::window(base, window).state;
    if (state == ui::kWindowOpening || state == ui::kWindowOpen)
      call(ctx, base, sub_824C42E0, 9, 10);
  }
  ctx.r8 = 0x833BBA70;
  call(ctx, base, sub_824D7188, u32(base, kMessageBlock), guest::load_u16(base, kMessageBlock + 4),
       guest::load_u16(base, kMessageBlock + 6), 0x833BB770, 0x833BB970);
}

// Step 5: the notices of phases 1 and 2 and the message box refresh.
void message_step(PPCContext& ctx, uint8_t* base, uint32_t s, const DrawMode& m) {
  const uint32_t phase = u32(base, s + 920);
  if (phase == 1) {
    sub_82595B70(ctx, base);
    refresh_message_box(ctx, base);
  } else if (phase == 2) {
    if (screens::manager(base).state.get() != screens::kStateChanging) {
      call(ctx, base, sub_82522070);
      if (guest::r32(ctx.r3) != 0) sub_82595CA8(ctx, base);
    }
    if (m.mode == 1) {
      call(ctx, base, sub_824D7528, 0);
    } else {
      refresh_message_box(ctx, base);
    }
  }
}

// Step 6: the selector list with the joined players' highlights; mode 1 also
// counts them into +2860 and hides the character the local player has placed
// on his first position.
void draw_selector(PPCContext& ctx, uint8_t* base, uint32_t s, const DrawMode& m) {
  guest::Frame frame(ctx, base, 128);
  const uint32_t highlights = frame.local(80);
  const uint32_t enables = frame.local(96);
  for (uint32_t i = 0; i < 4; ++i) guest::store_u32(base, highlights + 4 * i, kNoHighlight);
  for (uint32_t j = 0; j < kSelectorEntries; ++j) guest::store_u8(base, enables + j, 1);
  const bool returning = screens::manager(base).state.get() == screens::kStateReturning;
  uint32_t shown = 0;
  bool found = false;
  if (m.mode == 1) guest::store_u32(base, s + 2860, 0);
  for (uint32_t k = 0; k < 4; ++k) {
    if (returning || !joined(base, k)) continue;
    const uint32_t player = s + 16 * k;
    if (m.mode != 1) {
      guest::store_u32(base, highlights + 4 * shown++, guest::load_u8(base, player));
      continue;
    }
    const uint32_t n = u32(base, s + 2860);
    guest::store_u32(base, highlights + 4 * (n & 3), guest::load_u8(base, player));
    guest::store_u32(base, s + 2860, n + 1);
    call(ctx, base, sub_82523298);
    const auto local = static_cast<int32_t>(guest::r32(ctx.r3));
    if (found || static_cast<int8_t>(guest::load_u8(base, player + 4)) != local) continue;
    found = true;
    if (guest::load_u8(base, player + 2) == 0) continue;
    const uint32_t placed = guest::load_u8(base, s + 64 + 200 * (k == 0 ? 0 : 1) + 2);
    for (uint32_t j = 0; j < kSelectorEntries; ++j) {
      if (u32(base, kSelectorTable + 12 * j) == placed) guest::store_u8(base, enables + j, 0);
    }
  }
  call(ctx, base, sub_824EA410, s + 1040, highlights, found ? enables : 0, 1);
}

// One 36-byte 2D text item of the screen, drawn at once.
void draw_text(PPCContext& ctx, uint8_t* base, uint32_t text, uint32_t y, uint8_t flags,
               uint32_t scale, uint32_t colour) {
  guest::Frame frame(ctx, base, 128);
  const uint32_t item = frame.local(80);
  guest::store_u16(base, item + 0, 36);
  guest::store_u16(base, item + 2, 265);
  guest::store_u32(base, item + 4, text);
  guest::store_f32(base, item + 8, guest::load_f32(base, kTextX));
  guest::store_f32(base, item + 12, guest::load_f32(base, y));
  guest::store_u32(base, item + 16, colour);
  guest::store_u8(base, item + 20, 80);
  guest::store_u8(base, item + 21, 2);
  guest::store_u8(base, item + 22, 33);
  guest::store_u8(base, item + 23, flags);
  guest::store_f32(base, item + 24, fade_low(base));
  guest::store_f32(base, item + 28, guest::load_f32(base, scale));
  guest::store_f32(base, item + 32, guest::load_f32(base, scale));
  call(ctx, base, sub_824DF368, item, 0);
}

// Step 8: the label (mode 1) and the countdown in whole seconds, faded with
// the timer.
void draw_texts(PPCContext& ctx, uint8_t* base, uint32_t s, const DrawMode& m) {
  const float timer = guest::load_f32(base, s + 1264);
  const int32_t alpha = guest::to_s32(guest::load_f32(base, kAlphaScale) * timer);
  const uint32_t colour = (static_cast<uint32_t>(alpha) & 0xFF) << 24 | 0xFFFFFF;
  if (m.label) draw_text(ctx, base, kLabelText, kLabelY, 0xB0, kLabelScale, colour);

  guest::Frame frame(ctx, base, 128);
  const uint32_t buffer = frame.local(80);  // 16 wide characters
  const auto countdown = static_cast<int32_t>(u32(base, s + 2864));
  call(ctx, base, sub_82781950, buffer, kCountdownFormat,
       guest::sign_extend(countdown / kFramesPerSecond));
  draw_text(ctx, base, buffer, kCountdownY, 0xF0, kCountdownScale, colour);
}

void draw_frame(PPCContext& ctx, uint8_t* base, const DrawMode& m) {
  const uint32_t s = guest::r32(ctx.r4);
  screens::step_side_select_fades(base, s, m.mode);
  const bool panels = u32(base, s + 920) <= 2;
  if (panels) draw_panels(ctx, base, s, m);
  set_presentation(base);
  call(ctx, base, sub_824E40C0, 10, 0);
  message_step(ctx, base, s, m);
  if (panels) draw_selector(ctx, base, s, m);
  guest::store_f32(base, s + 2852, screens::side_select_fades(base).screen.get());
  call(ctx, base, sub_824E9F60, s + 2776, m.panel_kind);
  draw_texts(ctx, base, s, m);
}

void set_up(PPCContext& ctx, uint8_t* base, const DrawMode& m) {
  const uint32_t s = side_select::kSideSelectState;
  {
    guest::Frame frame(ctx, base, 128);
    const uint32_t selectors = frame.local(80);
    for (uint32_t j = 0; j < kSelectorEntries; ++j) guest::store_u32(base, selectors + 4 * j, 1);
    call(ctx, base, sub_824C2680, selectors);
  }
  sub_824C3048(ctx, base);
  uint32_t count = 2;
  if (m.mode == 2) {
    count = 0;
    for (uint32_t n = 0; n < 4; ++n) count += guest::load_u8(base, s + 64 + 200 * n) != 0 ? 1 : 0;
  }
  guest::store_u32(base, s + 2860, count);
  {
    guest::Frame frame(ctx, base, 144);
    const uint32_t codes = frame.local(80);
    const uint32_t enables = frame.local(120);
    for (uint32_t j = 0; j < kSelectorEntries; ++j) {
      guest::store_u32(base, codes + 4 * j, u32(base, kSelectorTable + 12 * j));
      guest::store_u8(base, enables + j, 1);
    }
    call(ctx, base, sub_824EA2E8, s + 1040, codes, enables, count);
  }
  call(ctx, base, sub_824EB1E0, s + 1188);
  guest::store_f32(base, s + 2852, fade_low(base));
  if (m.mode == 2) {
    for (uint32_t w = 0; w < 8; ++w) guest::store_u32(base, kItemModelPairs + 4 * w, kNoItem);
  }
  screens::reset_side_select_fades(base, m.mode);
}

}  // namespace

// Side selection draw set-up, mode 1 (two positions per player): loads the
// screen's display entries and entry 40 (yielding until they are ready), lays
// out the character selector for two players per side, prepares the position
// panels and resets the fades so the first frame starts faded out.
PPC_FUNC_IMPL(__imp__sub_825992E0) { set_up(ctx, base, kModeOne); }

// Side selection draw set-up, mode 2 (one position and an item per player):
// as in mode 1, with the selector laid out for the active positions and the
// shown item models reset.
PPC_FUNC_IMPL(__imp__sub_82599D38) { set_up(ctx, base, kModeTwo); }

// Side selection frame drawing, mode 1: r3 = screen manager, r4 = screen
// state. Steps the fades, draws the four position panels (a position whose
// partner is placed shows code 9 while its fade rests), the window-10
// elements, the phase's notices and message box, the selector list with the
// joined players' cursors, the information panel, the label and the
// countdown.
PPC_FUNC_IMPL(__imp__sub_825993E8) { draw_frame(ctx, base, kModeOne); }

// Side selection frame drawing, mode 2: as in mode 1 for the active
// positions, with each player's shown item, its preview models (628 + item,
// 794 for none; current and previous item per player) and no label.
PPC_FUNC_IMPL(__imp__sub_82599EC8) { draw_frame(ctx, base, kModeTwo); }
