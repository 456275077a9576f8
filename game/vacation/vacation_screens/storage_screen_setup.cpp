// The item storage screen's set-up and close handlers. The set-up prepares
// the grid layout, the background, the pause state and the opening layout
// sequence, counts the catalogue's groups into pages, enters the grid state
// on page 0 of group 0 and shows the preview and the windows; the close
// handler starts the windows' closes and takes the preview down.
#include "ui/screen_manager/screen_manager.h"
#include "ui/window_manager/window_manager.h"
#include "vacation/vacation_records/vacation_visit_state.h"
#include "vacation/vacation_screens/storage_screen.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

using guest::load_u16;
using guest::load_u32;
using guest::r32;
using guest::store_u16;
using guest::store_u32;
using guest::store_u8;

constexpr uint32_t kLayoutBlocks = 0x82C08A60;  // word: pointer list, +192 the grid's block
constexpr uint32_t kRectangleRecord = 0x82C08E90;
constexpr uint32_t kDisplaySet = 0x833BC720, kDisplayItem = 0x833BC800;
constexpr uint32_t kDisplayFade = 0x823E9438;
constexpr uint32_t kSequenceBuffer = 0x82BFC8C0, kSequenceSlot = 0x83975784;
constexpr uint32_t kSequenceTable = 0x82AAE018, kSequenceEntries = 6;
constexpr uint32_t kDialogueWindow = 0x833BC450, kDialogueCallbacks = 0x833BC464;
constexpr uint32_t kCatalogueWindowSlot = 23;
constexpr uint32_t kWindowFrames = 8;

// The preview fade globals.
constexpr uint32_t kFadePicture = 0x839715EC, kFadeElapsed = 0x839715B8;
constexpr uint32_t kFadeDuration = 0x83971630, kFadeFrom = 0x83971374, kFadeTo = 0x83971375;

void set_preview_fade(uint8_t* base, uint32_t duration) {
  store_u16(base, kFadePicture, kNoItem);
  store_u32(base, kFadeElapsed, 0);
  store_u32(base, kFadeDuration, duration);
  store_u8(base, kFadeFrom, 0xFF);
  store_u8(base, kFadeTo, 0);
}

// A coordinate cut to a whole number: truncated to 32 bits (saturating),
// then to its low 16 bits as a signed halfword.
float whole(float value) {
  return static_cast<float>(static_cast<int16_t>(guest::to_s32(value) & 0xFFFF));
}

uint32_t prepare_layout_block(uint8_t* base) {
  const uint32_t block = load_u32(base, load_u32(base, kLayoutBlocks) + 192);
  store_u16(base, block, 24);
  store_u16(base, block + 2, 0x402);
  for (uint32_t at : {block + 4, block + 8})
    guest::store_f32(base, at, whole(guest::load_f32(base, at)));
  store_u8(base, block + 20, 0);
  store_u8(base, block + 21, 4);
  store_u8(base, block + 22, 5);
  store_u8(base, block + 23, kStorageCells);
  return block;
}

void start_display_item(PPCContext& ctx, uint8_t* base) {
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t t = frame.local(0x50);
  guest::fill_guest(base, t, 0, 24);
  store_u8(base, t, 3);
  store_u8(base, t + 1, 9);
  store_u8(base, t + 3, 1);
  store_u16(base, t + 8, 5);
  store_u32(base, t + 16, load_u32(base, kDisplayFade));
  store_u32(base, t + 20, 1);
  ctx.r3 = kDisplaySet;
  ctx.r4 = kDisplayItem;
  ctx.r5 = t;
  ctx.r6 = 0;
  sub_824DABF0(ctx, base);
}

void close_window(PPCContext& ctx, uint8_t* base, uint32_t window, uint32_t callbacks) {
  ctx.r3 = window;
  ctx.r4 = callbacks;
  ctx.r5 = kWindowFrames;
  ctx.r6 = 0;
  sub_824C41A0(ctx, base);
}

void window_slot_call(PPCContext& ctx, uint8_t* base, PPCFunc* f) {
  ctx.r3 = kCatalogueWindowSlot;
  ctx.r4 = kWindowFrames;
  ctx.r5 = 0;
  f(ctx, base);
}

}  // namespace

// Set-up: r3 = ScreenManager, r4 = StorageScreenRecord. Waits (on the
// screen's script fiber) until the opening layout sequence has run. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826DFFB8) {
  const uint32_t manager = r32(ctx.r3), record = r32(ctx.r4);
  const uint32_t block = prepare_layout_block(base);
  ctx.r3 = 2;
  ctx.r4 = guest::sign_extend(-1);
  ctx.r5 = guest::sign_extend(-2);
  sub_826CF340(ctx, base);
  ctx.r3 = 9;
  ctx.r4 = 0;
  ctx.r5 = 0;
  ctx.r6 = 0;
  sub_824E11C8(ctx, base);
  start_display_item(ctx, base);
  store_u8(base, ui::kPauseByte, 1);
  ctx.r3 = manager;
  ctx.r4 = load_u32(base, kSequenceBuffer);
  ctx.r5 = kSequenceSlot;
  ctx.r6 = kSequenceTable;
  ctx.r7 = kSequenceEntries;
  sub_8259BE58(ctx, base);
  sub_826B6CF8(ctx, base);
  ctx.r3 = record;
  ctx.r4 = 0;
  sub_826E1468(ctx, base);

  StorageScreenRecord& s = storage_screen(base, record);
  for (auto& factor : s.cell_factors) factor = 0;
  for (uint32_t g = 0; g < kStorageGroups; ++g) {
    const uint16_t count = load_u16(base, kItemCatalogue + 2 + 4 * g);
    s.item_counts[g] = count;
    s.saved_pages[g] = 0;
    s.page_counts[g] = static_cast<uint8_t>((static_cast<int32_t>(count) - 1) / 20 + 1);
  }
  s.frames = 0;
  s.group = 0;
  s.state = kStorageNoState;
  storage_mode_switch(ctx, base, record, kStorageGrid);

  StorageScreenRecord& r = storage_screen(base, record);
  r.word16 = 0;
  r.action_cursor = 0;
  r.target_position = 0;
  r.transition = 0xFF;
  r.layout_block = block;
  r.page_change = 0;
  r.page_count = r.page_counts[0];
  r.group_count = kStorageGroups;
  r.page = 0;
  r.target_page = 0;
  r.group = 0;
  r.requested_group = 0;
  r.byte143 = 0;
  r.byte144 = 0;
  r.position = 0;
  set_preview_fade(base, 30);
  show_storage_preview(ctx, base, record, true);

  const uint32_t element = load_u32(base, load_u32(base, kRectangleRecord) + 8);
  VacationVisitState& visit = visit_state(base);
  for (uint32_t k = 0; k < 4; ++k)
    visit.preview_rect[k] =
        static_cast<float>(static_cast<int16_t>(load_u16(base, element + 8 + 2 * k)));

  const uint32_t dialogue = load_u32(base, kDialogueWindow);
  if (dialogue != ui::kWindowOpening && dialogue != ui::kWindowOpen) {
    ctx.r3 = kWindowFrames;
    ctx.r4 = 0;
    sub_824D9A08(ctx, base);
  }
  window_slot_call(ctx, base, sub_824C4258);
  ctx.r3 = 1;
}

// Close: r3 = ScreenManager, r4 = StorageScreenRecord. Windows already
// closing or closed are left alone. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826E03F0) {
  const uint32_t record = r32(ctx.r4);
  store_u32(base, ui::kCurrentLayer, 1);
  close_window(ctx, base, kStorageActionWindow, ui::kLayerCallbacks);
  close_window(ctx, base, kDialogueWindow, kDialogueCallbacks);
  window_slot_call(ctx, base, sub_824C42E0);
  show_storage_preview(ctx, base, record, false);
  set_preview_fade(base, 1);
  ctx.r3 = 3;
  ctx.r4 = 10;
  sub_824DA6D8(ctx, base);
  ctx.r3 = 1;
}
