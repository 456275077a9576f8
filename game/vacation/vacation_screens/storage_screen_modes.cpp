// The item storage screen's mode switch, the only writer of its state: it
// closes what the old state opened (the action menu, the dialogue) and sets up
// the new state's action menu, yes/no pop-up, preview, page scroll or group
// change. The highlight reset puts the grid's springing highlight back on one
// cell.
#include "ui/drawing_2d/draw_list.h"
#include "ui/window_manager/window_manager.h"
#include "vacation/vacation_screens/storage_screen.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

using guest::r32;
using guest::store_u16;
using guest::store_u32;

constexpr int32_t kTakeOutLine = 1032, kDiscardLine = 998;
constexpr uint32_t kElementScale = 0x82194820;
constexpr uint32_t kPopupWidth = 0x82C0AABC, kPopupHeight = 0x82C0AB48, kPopupValue = 0x82C0AB4C;
constexpr int16_t kMenuX = 835, kOneLineMenuX = 945, kMenuY = 508;
constexpr uint32_t kWindowFrames = 8;

// The layout element whose id the first element of layout group 0 names
// through its +36 record.
uint32_t action_menu_element(const uint8_t* base) {
  const uint32_t first = guest::load_u32(base, guest::load_u32(base, drawing_2d::kUiLayoutTable));
  const uint32_t id = guest::load_u32(base, guest::load_u32(base, first + 36) + 4);
  const uint32_t group = guest::load_u32(base, drawing_2d::kUiLayoutTable + 4 * (id >> 16));
  return guest::load_u32(base, group + 4 * (id & 0xFFFF));
}

void queue_text(PPCContext& ctx, uint8_t* base, int32_t id) {
  ctx.r3 = kStorageActionLayer;
  ctx.r4 = storage_text(base, id);
  sub_824C5FE0(ctx, base);
}

// Opens the action menu for the item under the cursor: two lines (take out,
// discard) for an item the class test accepts, else the take-out line alone
// further right.
void open_action_menu(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t old) {
  StorageScreenRecord& s = storage_screen(base, record);
  if (old == kStorageGrid) s.action_cursor = 0;
  ctx.r3 = storage_item(base, s);
  sub_82504E38(ctx, base);
  const bool two_lines = r32(ctx.r3) != 0;
  ctx.r3 = kStorageActionLayer;
  ctx.r4 = two_lines ? 2 : 1;
  ctx.r5 = two_lines ? 2 : 1;
  ctx.r6 = two_lines ? kMenuX : kOneLineMenuX;
  ctx.r7 = kMenuY;
  ctx.r8 = 1;
  sub_824C5B90(ctx, base);
  queue_text(ctx, base, kTakeOutLine);
  if (two_lines) queue_text(ctx, base, kDiscardLine);
  ctx.r3 = kStorageActionLayer;
  ctx.r4 = 219;
  sub_824C58F8(ctx, base);
  ui::UiLayer& layer = ui::layer(base, kStorageActionLayer);
  layer.width = 220;
  layer.line_height = 70;
  guest::store_f32(base, action_menu_element(base) + 24, guest::load_f32(base, kElementScale));
  const uint8_t cursor = storage_screen(base, record).action_cursor;
  layer.list.first = 0;
  layer.box_style = 5;
  layer.list.row = cursor;
  layer.list.word16 = cursor;
  layer.list.position = cursor;
  store_u32(base, ui::kCurrentLayer, 1);
  ctx.r3 = kStorageActionWindow;
  ctx.r4 = ui::kLayerCallbacks;
  ctx.r5 = kWindowFrames;
  ctx.r6 = 0;
  sub_824C4128(ctx, base);
}

// The shared yes/no pop-up, at the action menu's place, answer 0 first.
void open_popup(PPCContext& ctx, uint8_t* base) {
  store_u16(base, kPopupWidth, 220);
  store_u16(base, kPopupHeight, 70);
  store_u16(base, kPopupValue, 219);
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t request = frame.local(0x50);
  guest::fill_guest(base, request, 0, 20);
  store_u16(base, request, static_cast<uint16_t>(kMenuX));
  store_u16(base, request + 2, static_cast<uint16_t>(kMenuY));
  guest::store_u8(base, request + 6, 1);
  guest::store_u8(base, request + 8, 0xFF);
  ctx.r3 = request;
  sub_824C5140(ctx, base);
}

void highlight_reset(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t position) {
  ctx.r3 = record;
  ctx.r4 = position;
  sub_826E1468(ctx, base);
}

}  // namespace

// Mode switch: r3 = StorageScreenRecord, r4 = new state. Clears the frame
// count and the pending mode; leaving the action menu closes its window,
// leaving the pop-up resets the dialogue.
PPC_FUNC_IMPL(__imp__sub_826E1080) {
  const uint32_t record = r32(ctx.r3), state = r32(ctx.r4);
  StorageScreenRecord& s = storage_screen(base, record);
  const uint32_t old = s.state.get();
  s.pending_mode = kStorageNoState;
  s.state = state;
  s.frames = 0;
  if (old == kStorageActionMenu) {
    store_u32(base, ui::kCurrentLayer, 1);
    ctx.r3 = kStorageActionWindow;
    ctx.r4 = ui::kLayerCallbacks;
    ctx.r5 = kWindowFrames;
    ctx.r6 = 0;
    sub_824C41A0(ctx, base);
  } else if (old == kStorageDiscardQuestion) {
    sub_824D98F0(ctx, base);
  }
  switch (state) {
    case kStorageActionMenu: open_action_menu(ctx, base, record, old); break;
    case kStorageDiscardQuestion: open_popup(ctx, base); break;
    case kStoragePageOut: show_storage_preview(ctx, base, record, false); break;
    case kStoragePageIn: {
      StorageScreenRecord& r = storage_screen(base, record);
      r.page = r.target_page;
      r.saved_pages[storage_group_index(r.group)] = r.target_page;
      r.position = r.target_position.get();
      highlight_reset(ctx, base, record, r.target_position.get());
      show_storage_preview(ctx, base, record, true);
      break;
    }
    case kStorageGroupOut:
      highlight_reset(ctx, base, record, storage_screen(base, record).position.get());
      show_storage_preview(ctx, base, record, false);
      break;
    case kStorageGroupIn: {
      StorageScreenRecord& r = storage_screen(base, record);
      r.group = r.requested_group;
      const uint32_t g = storage_group_index(r.group);
      r.page = r.saved_pages[g];
      r.page_count = r.page_counts[g];
      ctx.r3 = record + kStorageWidgetOffset;
      ctx.r4 = r.item_counts[g].get();
      sub_8259DA08(ctx, base);
      show_storage_preview(ctx, base, record, true);
      break;
    }
    default: break;
  }
}

// Highlight reset: r3 = StorageScreenRecord, r4 = grid position. Slot 0
// holds the position's cell alone; every screen spring comes to rest.
PPC_FUNC_IMPL(__imp__sub_826E1468) {
  StorageScreenRecord& s = storage_screen(base, r32(ctx.r3));
  const uint32_t row = (r32(ctx.r4) & 0xFFFF) % kStorageCells;
  for (uint8_t& slot : s.slot_cells) slot = kNoHighlight;
  for (uint8_t& cell : s.cell_slots) cell = kNoHighlight;
  s.newest_slot = 0;
  s.slot_cells[0] = static_cast<uint8_t>(row);
  s.cell_slots[row] = 0;
  sub_824C5890(ctx, base);
}
