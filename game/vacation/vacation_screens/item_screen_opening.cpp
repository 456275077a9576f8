// The item screen's opening and its message step. The vacation screens open
// the screen with a mode, a delay and an optional halfword, then call the
// message step once a frame with their message entry until it answers 1; the
// step runs the entry's message and, between messages, the screen's state
// step. Also here: the nine-girl menu of mode 1, the present test and count
// the list filter and the menus use, and the picture code of an item.
#include "ui/screen_manager/screen_manager.h"
#include "ui/window_manager/window_manager.h"
#include "vacation/vacation_screens/item_screen.h"
#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

using guest::load_u16;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::store_u32;
using guest::store_u8;

constexpr uint32_t kElementTable = 0x82C089FC;  // address of the UI element table entry
constexpr uint32_t kGridElementWord = 136, kCellElementWord = 156, kMenuElementWord = 196;
constexpr uint32_t kCellDrawing = 0x826B7420;  // the grid cells' drawing callback
constexpr uint32_t kCameraSlot = 0x839BC4B8;
constexpr uint32_t kDisplayFloats = 0x82E54024;  // four floats of the vacation display block
constexpr uint32_t kFloatA = 0x823EC9FC, kFloatB = 0x82200240, kFloatC = 0x823EC5C0;
constexpr uint32_t kPopupWindow = 0x833B972C, kPopupDescriptor = 0x833B9774;
constexpr uint32_t kDialogueWindow = 0x833BC450, kDialogueDescriptor = 0x833BC464;
constexpr uint32_t kMessageEntry = 1;
constexpr uint32_t kGirlMenu = 0x834BC970;
constexpr uint32_t kGirlMenuOrder = 0x82B8421C;  // girl shown at menu position k
constexpr uint32_t kPadBlock = 0x82E2D948;
constexpr uint32_t kMoneyCounter = 0;
constexpr uint32_t kFirstState = 1, kFinished = 31, kBrowsing = 4;

// The window close of the vacation screens: state 4 over `frames` frames (5
// at once with none) unless the window is closing, closed or absent already.
void close_window(PPCContext& ctx, uint8_t* base, uint32_t window, uint32_t descriptor,
                  int32_t frames) {
  auto& w = guest::at<ui::UiWindow>(base, window);
  const uint32_t state = w.state;
  if (state >= ui::kWindowCloseDelay && state <= ui::kWindowAbsent) return;
  w.state = frames > 0 ? ui::kWindowClosing : ui::kWindowClosed;
  w.delay = 0;
  if (const uint32_t callback = load_u32(base, descriptor + 8); callback != 0) {
    ctx.r3 = window;
    ctx.r4 = load_u32(base, descriptor + 12);
    guest::call_indirect(ctx, base, callback);
  }
  w.frames = static_cast<uint16_t>(frames);
  w.counter = 1;
}

// The list the screen starts on and how many lists it steps through.
void choose_list(InventoryScreenRecord& r) {
  int8_t list = 0;
  uint8_t lists = 4;
  if (r.mode == 4) {
    list = 4, lists = 1;
  } else if (r.mode == 1 || r.mode == 2) {
    list = 3, lists = 1;
  } else if (r.mode == 5) {
    list = 0, lists = 1;
    for (int8_t l = 0; l < 3; ++l) {
      if (r.counts[l] != 0) {
        list = l, lists = 3;
        break;
      }
    }
  }
  r.list_index = list;
  r.cursor.list_choices = lists;
}

void clear_message_entry(uint8_t* base) {
  screens::ScreenStateEntry& e = screens::screen_state_entry(base, kMessageEntry);
  e.state = 2;
  e.previous = 2;
  for (auto& q : e.queue) q = 2;
  screens::clear_screen_state_counters(e);
}

}  // namespace

// Opens the item screen: r3 = mode (byte), r4 = frames state 1 waits, r5 =
// address of a halfword kept at +260 (0: none). Builds the five lists, picks
// the first list of the mode, installs the grid cells' drawing callback,
// sets up the girl menu, shows the current girl's money, closes the shared
// pop-up and the dialogue window and leaves message entry 1 idle.
PPC_FUNC_IMPL(__imp__sub_826E5330) {
  const auto mode = static_cast<uint8_t>(ctx.r3);
  const auto delay = static_cast<int32_t>(r32(ctx.r4));
  const uint32_t half_address = r32(ctx.r5);
  sub_826CC1C8(ctx, base);

  InventoryScreenRecord& r = inventory_screen(base);
  const uint32_t table = load_u32(base, kElementTable);
  r.grid_element = load_u32(base, table + kGridElementWord);
  r.menu_element = load_u32(base, table + kMenuElementWord);
  const uint32_t cells = load_u32(base, table + kCellElementWord);

  r.mode = mode;
  r.command_code = 0;
  r.state = kFirstState;
  r.next_state = 0;
  r.wait_frames = static_cast<uint32_t>(delay);
  r.word192 = 0;
  r.state_frames = 0;
  r.selected = 0;
  r.half6 = 0;
  if (r.grid_element.get() != 0) store_u8(base, r.grid_element.get() + 23, 12);
  r.command = 0;
  r.half14 = 0;
  if (r.menu_element.get() != 0) store_u8(base, r.menu_element.get() + 23, 5);
  r.byte202 = 0;
  r.chosen_id = items::kEmptyId;
  r.girl_menu = 254;
  r.indicator_alpha = 255;
  r.picture_id = items::kEmptyId;
  r.camera_slot = load_u32(base, kCameraSlot);
  r.indicator_y = 0;
  r.reaction_row = -1;
  r.reaction_sound = -1;
  r.reaction_id = items::kEmptyId;
  r.landing = 0;
  r.screen_alpha = 0;
  r.cell_alpha = 255;
  for (auto& p : r.list_pages) p = 0;

  sub_826E83B8(ctx, base);

  choose_list(r);
  GridCursor& c = r.cursor;
  c.element = r.grid_element.get();
  c.page_moved = 0;
  c.list_requested = static_cast<uint8_t>(r.list_index);
  c.page = 0;
  c.page_requested = 0;
  c.page_step = 0;
  c.list_step = 0;
  c.position = r.selected.get();
  c.pages = r.page_counts[static_cast<uint32_t>(r.list_index)];
  for (auto& o : r.cell_offsets) o = 0;

  r.opening_half = half_address != 0 ? load_u16(base, half_address) : 0;

  store_u32(base, kDisplayFloats, load_u32(base, kFloatA));
  store_u32(base, kDisplayFloats + 4, load_u32(base, kFloatB));
  store_u32(base, kDisplayFloats + 8, load_u32(base, kFloatC));
  store_u32(base, kDisplayFloats + 12, load_u32(base, kFloatC));
  if (cells != 0) store_u32(base, cells + 4, kCellDrawing);

  sub_826E5790(ctx, base);

  uint32_t girl = item_screen_girl(base);
  if (girl >= items::kGirlCount) girl = 0;
  ctx.r3 = records::game_state(base).money[girl].get();
  ctx.r4 = kMoneyCounter;
  sub_826CDE68(ctx, base);

  if (load_u32(base, ui::kPopupUp) != 0) {
    store_u32(base, ui::kPopupUp, 0);
    store_u32(base, ui::kCurrentLayer, 3);
    close_window(ctx, base, kPopupWindow, kPopupDescriptor, 8);
  }
  close_window(ctx, base, kDialogueWindow, kDialogueDescriptor, delay);

  clear_message_entry(base);
}

// Sets up the nine-girl menu of mode 1: a girl is not selectable when she is
// the current girl, has received a present (profile +275 bit 0x20) or her
// group byte +287 is above 3. A girl shown at no menu position is skipped.
PPC_FUNC_IMPL(__imp__sub_826E5790) {
  sub_826CA8B0(ctx, base);
  const uint32_t current = r32(ctx.r3) & 0xFF;
  for (uint32_t g = 0; g < records::kGirlCount; ++g) {
    uint32_t position = 0;
    while (position < records::kGirlCount && load_u8(base, kGirlMenuOrder + position) != g)
      ++position;
    if (position == records::kGirlCount) continue;
    const records::GirlProfile& p = records::girl_profile(base, g);
    const bool closed = g == current || (p.flags & 0x20) != 0 || p.status > 3;
    ctx.r3 = kGirlMenu;
    ctx.r4 = position;
    ctx.r5 = closed ? 2 : 0;
    sub_8259F188(ctx, base);
  }
  store_u32(base, kGirlMenu + 368, load_u32(base, kGirlMenu + 372));
}

// One frame of the item screen: r3 = the message entry to run. r3 = 1 while
// the screen is not running (closed or finished); between messages the state
// step's answer (1 once the screen has finished, which also lifts the game
// pause); 0 while a message runs or when one has just closed, which enters
// the state queued for it (browsing when none was).
PPC_FUNC_IMPL(__imp__sub_826E5928) {
  const uint32_t entry = r32(ctx.r3);
  InventoryScreenRecord& r = inventory_screen(base);
  if (r.state.get() == 0 || r.state.get() == kFinished) {
    ctx.r3 = 1;
    return;
  }
  uint32_t finished, answer;
  {
    guest::Frame frame(ctx, base, 0x60);
    const uint32_t answer_word = frame.local(0x50);
    ctx.r3 = entry;
    ctx.r4 = answer_word;
    ctx.r5 = kPadBlock;
    sub_8259DED0(ctx, base);
    finished = r32(ctx.r3);
    answer = load_u32(base, answer_word);
  }
  if (answer != 2) {
    ctx.r3 = 0;
    return;
  }
  if (finished != 0) {
    if (r.next_state.get() == 0) r.next_state = kBrowsing;
    ctx.r3 = kInventoryScreen;
    ctx.r4 = r.next_state.get();
    sub_826E7460(ctx, base);
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = kInventoryScreen;
  ctx.r4 = kPadBlock;
  sub_826E5EC0(ctx, base);
  const uint32_t result = r32(ctx.r3);
  if (result == 1) store_u8(base, ui::kPauseByte, 0);
  ctx.r3 = result;
}

// Present test: r3 = item id, r4 = kind byte. r3 = 1 for an unopened item the
// girl can give: kinds 7 to 18, and kind 19 unless its type is 2, 10 or 12
// (or it has no definition); never the ids 611, 619 and 624.
PPC_FUNC_IMPL(__imp__sub_826E52A0) {
  const uint32_t id = r32(ctx.r3) & 0xFFFF;
  const uint32_t kind = r32(ctx.r4) & 0xFF;
  uint32_t present = 0;
  if (id != 611 && id != 619 && id != 624) {
    if (kind >= 7 && kind <= 18) {
      present = 1;
    } else if (kind == 19) {
      const int32_t type = item_type_of(base, id);
      present = type >= 0 && type != 2 && type != 10 && type != 12 ? 1 : 0;
    }
  }
  ctx.r3 = present;
}

// r3 = how many of the current girl's 48 listed entries hold a present she
// can give (not empty, kind 7 to 19 and passing the present test); 0 without
// a current girl.
PPC_FUNC_IMPL(__imp__sub_826E59E0) {
  uint32_t count = 0;
  for (uint32_t slot = 0; slot < kListedSlots; ++slot) {
    const ItemSlot e = current_item_slot(base, slot);
    if (e.id == items::kEmptyId || !unopened_kind(e.kind)) continue;
    ctx.r3 = e.id;
    ctx.r4 = e.kind;
    sub_826E52A0(ctx, base);
    if (r32(ctx.r3) != 0) ++count;
  }
  ctx.r3 = count & 0xFF;
}

// The picture code of item r3 for the full-screen picture states: 8 for 625,
// 6 for 691, 3 for 692, 5 for 693, 4 for 694, 7 for any other id.
PPC_FUNC_IMPL(__imp__sub_826E5D58) {
  switch (r32(ctx.r3) & 0xFFFF) {
    case 625: ctx.r3 = 8; break;
    case 691: ctx.r3 = 6; break;
    case 692: ctx.r3 = 3; break;
    case 693: ctx.r3 = 5; break;
    case 694: ctx.r3 = 4; break;
    default: ctx.r3 = 7; break;
  }
}
