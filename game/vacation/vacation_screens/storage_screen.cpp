// The item storage screen's per-frame handler, its state machine and its
// reset handler. The grid state moves the cursor with a springing highlight,
// pages and changes group through timed halves and acts on the item under the
// cursor; the action menu takes it out into the current girl's item list or
// asks before discarding it. While a message of sequence 0 runs nothing but
// the frame count moves; when it ends the pending mode is entered.
#include "core/items/items.h"
#include "vacation/vacation_records/camera_counts.h"
#include "ui/screen_manager/screen_manager.h"
#include "ui/text_messages/dialogue.h"
#include "ui/window_manager/window_manager.h"
#include "vacation/vacation_records/girl_bits.h"
#include "vacation/vacation_screens/storage_screen.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

using guest::load_f32;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::store_f32;
using guest::store_u32;

constexpr uint32_t kMenuInput = screens::kMenuInputUsers;
constexpr uint32_t kSprings = 0x83C0ED30;
constexpr uint32_t kStiffness = 0x821E277C, kDamping = 0x821CE4A4, kTimeStep = 0x821CE558;
constexpr uint32_t kSpringStart = 0x82194838;
constexpr uint32_t kDampingCopy = 0x82C0AB50, kStiffnessCopy = 0x82C0AB54;
constexpr uint32_t kStiffnessStart = 0x821CE4C8;
constexpr uint32_t kItemCount = 0x834A3AC6;  // used entries of the current girl's list
constexpr uint32_t kFullList = 48;
constexpr uint32_t kLineRecord = 0x83DC939C;
constexpr uint32_t kPreviewDraw = 0x826B88E8;
constexpr uint32_t kDrawLayer = 3;
constexpr uint32_t kFirstHalfPair = 0x82BF6DDC, kSecondHalfPair = 0x82BF6DD8;
constexpr uint32_t kHalfFrames = 7;
constexpr uint32_t kDiscardSound = 51;

constexpr int32_t kListFull = 991, kDiscardQuestion = 1024, kOnlySeen = 1033, kNeverOwned = 1034;

enum : uint32_t {
  kSoundBack = 0x8,
  kSoundMove = 0x11C,
  kSoundOpen = 0x120,
  kSoundTakenOut = 0x124,
  kSoundNeverOwned = 0x12C,
  kSoundPage = 0x130,
};

bool pressed(PPCContext& ctx, uint8_t* base, PPCFunc* test) {
  ctx.r3 = kMenuInput;
  test(ctx, base);
  return r32(ctx.r3) != 0;
}
bool back_pressed(PPCContext& ctx, uint8_t* base) { return pressed(ctx, base, sub_824C7648); }
bool decide_pressed(PPCContext& ctx, uint8_t* base) { return pressed(ctx, base, sub_824C75F8); }

void sound(PPCContext& ctx, uint8_t* base, uint32_t offset) {
  screens::play_menu_sound(ctx, base, offset);
}

void reset_dialogue(PPCContext& ctx, uint8_t* base) { sub_824D98F0(ctx, base); }

// Shows a text as a free line without voice.
void show_line(PPCContext& ctx, uint8_t* base, uint32_t text) {
  auto& line = guest::at<ui_text::DialogueEntry>(base, kLineRecord);
  line.text = text;
  line.voice = -1;
  line.speaker = 0xFE;
  ctx.r3 = kLineRecord;
  sub_824D9420(ctx, base);
}

// One spring step of highlight slot k, each result rounded to single.
void step_spring(uint8_t* base, uint32_t k) {
  auto& spring = guest::at<ui::UiSpring>(base, kSprings + 16 * k);
  const float stiffness = load_f32(base, kStiffness), damping = load_f32(base, kDamping);
  const float dt = load_f32(base, kTimeStep);
  const float value = spring.position, velocity = spring.velocity;
  const float d = damping * velocity;
  const float a = std::fma(float{spring.target} - value, stiffness, -d);
  const float v = std::fma(a, dt, velocity);
  spring.acceleration = a;
  spring.velocity = v;
  spring.position = std::fma(v, dt, value);
}

// Moves the highlight within the page to the cell of `position`: the row is
// freed from every slot holding it, the next ring slot takes it (freeing the
// cell it held) and springs up from the start value.
void move_highlight(uint8_t* base, StorageScreenRecord& s, uint32_t position) {
  const uint32_t row = position % kStorageCells;
  for (uint8_t& cell : s.slot_cells)
    if (cell == row) cell = kNoHighlight;
  const uint32_t slot = (s.newest_slot + 1u) % kStorageHighlights;
  s.newest_slot = static_cast<uint8_t>(slot);
  if (const uint32_t held = s.slot_cells[slot]; held < kStorageCells)
    s.cell_slots[held] = kNoHighlight;
  s.cell_slots[row] = static_cast<uint8_t>(slot);
  s.slot_cells[slot] = static_cast<uint8_t>(row);
  auto& spring = guest::at<ui::UiSpring>(base, kSprings + 16 * slot);
  spring.acceleration = ui::rest_progress(base);
  spring.velocity = ui::rest_progress(base);
  spring.position = load_f32(base, kSpringStart);
  spring.target = ui::full_progress(base);
}

void grid_step_arguments(PPCContext& ctx, uint32_t record, const StorageScreenRecord& s) {
  ctx.r3 = record + kStorageWidgetOffset;
  ctx.r4 = kMenuInput;
  ctx.r5 = 3;
  ctx.r6 = 10;
  ctx.r7 = storage_group_items(s);
}

void grid_state(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t old_position) {
  if (back_pressed(ctx, base)) {
    ctx.r3 = 1;
    sub_825A1428(ctx, base);
    sound(ctx, base, kSoundBack);
    return;
  }
  if (decide_pressed(ctx, base)) {
    const uint32_t item = storage_item(base, storage_screen(base, record));
    ctx.r3 = item;
    ctx.r4 = 255;
    sub_826CBE10(ctx, base);
    const uint32_t state = r32(ctx.r3);
    if (state == 0) {
      if (load_u8(base, kItemCount) < kFullList) {
        storage_mode_switch(ctx, base, record, kStorageActionMenu);
        sound(ctx, base, kSoundOpen);
      } else {
        show_line(ctx, base, storage_text(base, kListFull));
        sound(ctx, base, kSoundBack);
      }
    } else if (state == 1) {
      show_line(ctx, base, format_storage_text(ctx, base, kOnlySeen, item));
      sound(ctx, base, kSoundBack);
    } else {
      show_line(ctx, base, storage_text(base, kNeverOwned));
      sound(ctx, base, kSoundNeverOwned);
    }
    return;
  }
  grid_step_arguments(ctx, record, storage_screen(base, record));
  sub_8259D5D8(ctx, base);
  const uint32_t position = r32(ctx.r3) & 0xFFFF;
  if (position != old_position) {
    reset_dialogue(ctx, base);
    StorageScreenRecord& s = storage_screen(base, record);
    if (s.page_change != 0) {
      s.target_position = static_cast<uint16_t>(position);
      storage_mode_switch(ctx, base, record, kStoragePageOut);
      sound(ctx, base, kSoundPage);
      return;
    }
    move_highlight(base, s, position);
    s.position = static_cast<uint16_t>(position);
    sound(ctx, base, kSoundMove);
    reset_dialogue(ctx, base);
    show_storage_preview(ctx, base, record, true);
    return;
  }
  grid_step_arguments(ctx, record, storage_screen(base, record));
  sub_8259DBE8(ctx, base);
  if (r32(ctx.r3) != 0) {
    storage_mode_switch(ctx, base, record, kStorageGroupOut);
    sound(ctx, base, kSoundPage);
  }
}

// Takes the item out of storage into girl c's list. A type-10 item gets the
// girl's kept count of it; without a girl 0 to 8 there is no list to add to.
void take_out(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t item, uint32_t c) {
  ctx.r3 = item;
  ctx.r4 = c;
  sub_826CC018(ctx, base);
  ctx.r3 = record;
  sub_826B85E8(ctx, base);
  if (c < records::kGirlCount && item < records::kItemIds) {
    ctx.r3 = item;
    ctx.r4 = c;
    sub_82503728(ctx, base);
    const auto index = static_cast<int32_t>(r32(ctx.r3));
    if (index != -1 && items::definition(base, item).type.get() == 10) {
      const uint8_t kept = vacation::camera_count(base, c, item);
      items::entry(base, c, static_cast<uint32_t>(index)).count = static_cast<int16_t>(256 * kept);
    }
  }
  sub_826CC1C8(ctx, base);
  storage_mode_switch(ctx, base, record, kStorageGrid);
  sound(ctx, base, kSoundTakenOut);
}

void action_menu_state(PPCContext& ctx, uint8_t* base, uint32_t record) {
  if (decide_pressed(ctx, base)) {
    sub_826CA8B0(ctx, base);
    const uint32_t c = r32(ctx.r3) & 0xFF;
    StorageScreenRecord& s = storage_screen(base, record);
    const uint32_t item = storage_item(base, s);
    if (s.action_cursor == 1) {
      const uint32_t text = format_storage_text(ctx, base, kDiscardQuestion, item);
      storage_screen(base, record).pending_mode = kStorageDiscardQuestion;
      ctx.r3 = 0;
      ctx.r4 = text;
      ctx.r5 = 0xFE;
      sub_8259E168(ctx, base);
      auto& entry = screens::screen_state_entry(base, 0);
      entry.keep_window = 1;
      entry.wait_mode = 0;
      sound(ctx, base, kSoundOpen);
    } else {
      take_out(ctx, base, record, item, c);
    }
    return;
  }
  if (back_pressed(ctx, base)) {
    storage_mode_switch(ctx, base, record, kStorageGrid);
    sound(ctx, base, kSoundBack);
    return;
  }
  ctx.r3 = kStorageActionList;
  ctx.r4 = kMenuInput;
  ctx.r5 = 1;
  sub_8259CF40(ctx, base);
  if (r32(ctx.r3) == 0) return;
  sound(ctx, base, kSoundMove);
  ctx.r3 = kStorageActionList;
  sub_824C4B80(ctx, base);
  storage_screen(base, record).action_cursor = static_cast<uint8_t>(ctx.r3);
}

void discard_question_state(PPCContext& ctx, uint8_t* base, uint32_t record) {
  ctx.r3 = kMenuInput;
  ctx.r4 = 0;
  ctx.r5 = 1;
  sub_8259CA88(ctx, base);
  const auto answer = static_cast<int32_t>(r32(ctx.r3));
  if (answer == -1) return;
  if (answer == 0) {
    storage_mode_switch(ctx, base, record, kStorageActionMenu);
    if (decide_pressed(ctx, base))
      sound(ctx, base, kSoundOpen);
    else if (back_pressed(ctx, base))
      sound(ctx, base, kSoundBack);
    return;
  }
  const uint32_t item = storage_item(base, storage_screen(base, record));
  if (item < records::kItemIds) {
    sub_826CA8B0(ctx, base);
    const uint32_t c = r32(ctx.r3) & 0xFF;
    clear_bit(base, item_state_bits(item_state_word(base, item)), c, kOwnedBit);
  }
  ctx.r3 = record;
  sub_826B85E8(ctx, base);
  storage_mode_switch(ctx, base, record, kStorageGrid);
  ctx.r3 = screens::kSoundManager(base);
  ctx.r4 = kDiscardSound;
  ctx.f1 = ui::full_progress(base);
  sub_82666DA0(ctx, base);
}

// The timed halves of a page scroll (3, 4) and a group change (5, 6).
void timed_state(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t state) {
  const bool first_half = state == kStoragePageOut || state == kStorageGroupOut;
  ctx.r3 = storage_screen(base, record).frames.get();
  ctx.r4 = kHalfFrames;
  ctx.r5 = first_half ? kFirstHalfPair : kSecondHalfPair;
  ctx.r6 = 0;
  sub_824DA1C0(ctx, base);
  StorageScreenRecord& s = storage_screen(base, record);
  s.transition = static_cast<uint8_t>(ctx.r3);
  if (s.frames.get() < kHalfFrames) return;
  const uint32_t next = state == kStoragePageOut    ? kStoragePageIn
                        : state == kStorageGroupOut ? kStorageGroupIn
                                                    : kStorageGrid;
  storage_mode_switch(ctx, base, record, next);
}

}  // namespace

// Reset handler: the pause byte and the screens' first-use flag cleared.
PPC_FUNC_IMPL(__imp__sub_826E0568) {
  guest::store_u8(base, ui::kPauseByte, 0);
  guest::store_u8(base, kStorageFirstUse, 0);
  ctx.r3 = 1;
}

// Per-frame handler: r3 = ScreenManager, r4 = StorageScreenRecord. Steps
// message sequence 0 and the action menu list; the state machine runs only
// while no message is under way, and the frame in which one ends enters the
// pending mode instead. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826E0330) {
  const uint32_t manager = r32(ctx.r3), record = r32(ctx.r4);
  uint32_t advanced = 0, state = 0;
  {
    guest::Frame frame(ctx, base, 0x70);
    const uint32_t result = frame.local(0x50);
    ctx.r3 = 0;
    ctx.r4 = result;
    ctx.r5 = kMenuInput;
    sub_8259DED0(ctx, base);
    advanced = r32(ctx.r3);
    state = load_u32(base, result);
  }
  ctx.r3 = kStorageActionList;
  sub_8259CD50(ctx, base);
  if (advanced == 1 && state == 2) {
    StorageScreenRecord& s = storage_screen(base, record);
    if (s.pending_mode.get() == kStorageNoState) s.pending_mode = kStorageGrid;
    storage_mode_switch(ctx, base, record, s.pending_mode.get());
  } else if (state == 2) {
    ctx.r3 = manager;
    ctx.r4 = record;
    sub_826E0588(ctx, base);
  }
  StorageScreenRecord& s = storage_screen(base, record);
  s.frames = s.frames.get() + 1;
  sub_82460E68(ctx, base);
  ctx.r3 = kPreviewDraw;
  ctx.r4 = 0;
  ctx.r5 = kDrawLayer;
  sub_824DF150(ctx, base);
  ctx.r3 = 1;
}

// State machine: r3 = ScreenManager, r4 = StorageScreenRecord. The highlight
// springs step every call; input is read only while no screen change is under
// way. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826E0588) {
  const uint32_t manager = r32(ctx.r3), record = r32(ctx.r4);
  for (uint32_t k = 0; k < kStorageHighlights; ++k) step_spring(base, k);
  store_u32(base, kDampingCopy, load_u32(base, kDamping));
  store_u32(base, kStiffnessCopy, load_u32(base, kStiffnessStart));
  const int32_t mode = guest::at<screens::ScreenManager>(base, manager).state.get();
  if (mode == screens::kStateChanging || mode == screens::kStateReturning) {
    ctx.r3 = 1;
    return;
  }
  const StorageScreenRecord& s = storage_screen(base, record);
  const uint32_t old_position = s.position.get();
  switch (const uint32_t state = s.state.get()) {
    case kStorageGrid: grid_state(ctx, base, record, old_position); break;
    case kStorageActionMenu: action_menu_state(ctx, base, record); break;
    case kStorageDiscardQuestion: discard_question_state(ctx, base, record); break;
    case kStoragePageOut:
    case kStoragePageIn:
    case kStorageGroupOut:
    case kStorageGroupIn: timed_state(ctx, base, record, state); break;
    default: break;
  }
  ctx.r3 = 1;
}
