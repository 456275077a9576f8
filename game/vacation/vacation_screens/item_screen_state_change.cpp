// The item screen's state change: every move of the screen's state machine
// stores the new state, runs the exit action of the state left and then the
// entry action of the state entered. The actions are one table, a row per
// state, walked by one loop. With it the small services the screen's other
// routines share (window close step, pop-up close, sounds, message line).
#include <algorithm>
#include <iterator>

#include "core/items/items.h"
#include "ui/screen_manager/screen_manager.h"
#include "ui/window_manager/ui_text.h"
#include "vacation/vacation_screens/item_screen.h"
#include "vacation/vacation_screens/vacation_menu_services.h"
#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::vacation;
using namespace velra::game::vacation::item_screen;

namespace {

using guest::load_u16;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::sign_extend;
using guest::store_u16;
using guest::store_u32;
using guest::store_u8;

// Only the byte at +1 is read here; enter_leaving compares it with 5, the code the scene switch
// treats as the storage screen.
constexpr uint32_t kScreenManager = 0x834BCFE0;
constexpr uint32_t kTimeSlot = 0x83989EA7;
constexpr uint32_t kMenuStateReady = 0x82E2D88C;
// Records 1 to 12 belong to the twelve rows of a page, so leave_picture adds 1 to the row before
// indexing.
constexpr uint32_t kPictureSlots = 0x83947740;  // 20-byte records, id halfword +4
constexpr uint32_t kPictureSlotCount = 17;
constexpr uint32_t kModeFiveEmpty = 0x82E5E6AC, kModeFiveWelcome = 0x82E5E34C;
constexpr uint32_t kTextFade = 0x823E9438;
// Command codes after which a return to browsing leaves the dialogue line standing instead of
// resetting it.
constexpr uint16_t kDialogueCommands[] = {0x0106, 0x010A};
constexpr uint32_t kReactionVoice = 257;

uint8_t mode(uint8_t* base) { return record(base).mode; }
// Modes whose grid has just as many rows as the list has items. Mode 5 belongs here too, although
// choose_list can let it step through three lists.
bool single_list_mode(uint32_t m) { return m == 1 || m == 2 || m == 4 || m == 5; }
// The signed index is narrowed to a byte, so -1 would become 255, which item_screen_slot answers
// with kNoSlot like any list outside 0..4.
uint32_t current_list(uint8_t* base) { return static_cast<uint8_t>(record(base).list_index); }
// The page last stored for a list by enter_slide_in, which lets a list come back on the page where
// it was left.
uint32_t list_page(const uint8_t* base, uint32_t list) {
  return load_u8(base, kRecord + 141 + list);
}
// The code of the selected command (+2 of command list entry +12).
uint32_t selected_code(const uint8_t* base) {
  // Entries are 4 bytes from +16 on, with the code in their second halfword: for index 2 the code
  // lies at 16 + 8 + 2 = +26.
  return load_u16(base, kRecord + 16 + 4 * load_u16(base, kRecord + 12) + 2);
}
bool lists_0_to_2_empty(uint8_t* base) {
  const InventoryScreenRecord& r = record(base);
  return r.counts[0] == 0 && r.counts[1] == 0 && r.counts[2] == 0;
}

// The callee's answer stays in ctx.r3 afterwards; enter_girl_menu relies on that to pick up the
// girl.
void call3(PPCContext& ctx, uint8_t* base, PPCFunc* f, uint64_t a, uint64_t b, uint64_t c) {
  ctx.r3 = a;
  ctx.r4 = b;
  ctx.r5 = c;
  f(ctx, base);
}
// Slot 22 is opened once the first page is up and closed by enter_leaving; slot 6 is open just for
// the length of state 29.
void open_slot(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  call3(ctx, base, sub_824C4258, slot, 8, 0);
}
void close_slot(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  call3(ctx, base, sub_824C42E0, slot, 8, 0);
}
void refresh_item(PPCContext& ctx, uint8_t* base, uint32_t enable) {
  ctx.r3 = enable;
  ctx.r4 = kRecord;
  sub_826B8260(ctx, base);
}
void refresh_row(PPCContext& ctx, uint8_t* base, uint32_t enable) {
  ctx.r3 = enable;
  ctx.r4 = kRecord;
  sub_826B8328(ctx, base);
}
void load_page(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t page) {
  call3(ctx, base, sub_826B7238, kRecord, list, page);
}
void show_first_of_page(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t page) {
  call3(ctx, base, sub_826B7198, kRecord, list, page);
}
// The registers are 64 bits wide, so the negative argument has to be sign-extended rather than
// stored as a 32-bit pattern.
void set_dialogue_mode(PPCContext& ctx, uint8_t* base) {
  call3(ctx, base, sub_826CF340, 2, 0, sign_extend(-2));
}
void open_dialogue_window(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 8;
  ctx.r4 = 0;
  sub_824D9A08(ctx, base);
}
void show_current_line(PPCContext& ctx, uint8_t* base) { sub_824D9968(ctx, base); }

// A pop-up request {836, 500, option byte, 255} for the pop-up builder.
void request_popup(PPCContext& ctx, uint8_t* base, uint8_t option) {
  // The request lives in a guest stack frame because the builder takes a guest address; it is
  // valid only until this function returns.
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t request = frame.local(0x50);
  // Bytes +5 to +7 and +9 to +19 are not set below, so they reach the builder as zero only through
  // this fill.
  guest::fill_guest(base, request, 0, 20);
  store_u16(base, request + 0, 836);
  store_u16(base, request + 2, 500);
  store_u8(base, request + 4, option);
  store_u8(base, request + 8, 255);
  ctx.r3 = request;
  sub_824C5140(ctx, base);
}

// Starts the text element: kind 3, eight frames in.
void start_text_element(PPCContext& ctx, uint8_t* base) {
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t t = frame.local(0x50);
  guest::fill_guest(base, t, 0, 24);
  store_u8(base, t, 3);
  store_u8(base, t + 1, 9);
  store_u8(base, t + 3, 1);
  store_u16(base, t + 8, 8);
  // The word is copied bit for bit from guest memory, without any conversion on the host side.
  store_u32(base, t + 16, load_u32(base, kTextFade));
  store_u32(base, t + 20, 1);
  ctx.r3 = 0x833BC720;
  ctx.r4 = kTextElement;
  ctx.r5 = t;
  ctx.r6 = 0;
  sub_824DABF0(ctx, base);
}

// ---- What the state change knows while it runs ----

struct Change {
  // Saved before the record's state is overwritten, since several entry actions depend on where
  // the screen came from: browsing, for one, closes the pop-up only after state 17.
  uint32_t old_state;
  // Still 0 while the exit action runs, so only entry actions may use it.
  uint32_t popup_state;  // the pop-up window's state word read before the entry action
  // Looked up after the exit action, and 0 until then. It is 0xFFFF for an empty entry or without
  // a current girl.
  uint32_t id;           // the selected item
};
using Action = void (*)(PPCContext&, uint8_t*, const Change&);

// ---- Exit actions ----

void leave_closing(PPCContext&, uint8_t* base, const Change&) {
  // Lifts the pause that enter_fade_in set when the screen opened.
  store_u8(base, kPauseByte, 0);
  fade_out_text_element(base);
}
void leave_girl_confirm(PPCContext& ctx, uint8_t* base, const Change&) { close_popup(ctx, base); }
void leave_picture(PPCContext& ctx, uint8_t* base, const Change&) {
  reset_display(base, 30);
  // Turns the list position into a picture slot: position 14 is row 2 of its page, so it uses slot
  // 3, whose id halfword lies at 3 * 20 + 4 = +64.
  const uint32_t row = record(base).selected.get() % 12 + 1;
  if (is_picture(load_u16(base, kPictureSlots + 20 * row + 4))) {
    ctx.r3 = row;
    ctx.r4 = 0;
    sub_8266F498(ctx, base);
  }
}
void leave_slide_in(PPCContext& ctx, uint8_t* base, const Change&) {
  InventoryScreenRecord& r = record(base);
  // The selection moves to the landing position before the refresh, and before the state change
  // looks up the selected item for the entry action that follows.
  r.selected = r.landing.get();
  r.cursor.position = r.landing.get();
  refresh_item(ctx, base, 1);
  for (auto& offset : record(base).cell_offsets) offset = 0;
}
void leave_list_fade_in(PPCContext& ctx, uint8_t* base, const Change&) {
  record(base).cursor.list_step = 0;
  refresh_item(ctx, base, 1);
}
void leave_commands(PPCContext&, uint8_t* base, const Change&) {
  // Keeps the highlighted command for the states that follow, as the confirmed-command routine
  // reads command_code and not the list. Entering state 18 may replace it with the code its mode
  // demands.
  record(base).command_code = static_cast<uint16_t>(selected_code(base));
}
void leave_question(PPCContext& ctx, uint8_t* base, const Change&) {
  // Shared by states 18 and 20, the two whose entry puts up a yes/no request.
  ctx.r3 = 8;
  sub_824C54F0(ctx, base);
}
void leave_first_page(PPCContext& ctx, uint8_t* base, const Change&) {
  // Mode 1 works with the girl menu and starts with no girl chosen; the other modes get the
  // dialogue window, which is reset and set up before it opens.
  if (mode(base) == 1) {
    ctx.r3 = 8;
    ctx.r4 = 0;
    sub_8259F060(ctx, base);
    store_u8(base, kGirlMenuChoice, kNoGirl);
  } else {
    reset_dialogue(ctx, base);
    set_dialogue_mode(ctx, base);
    open_dialogue_window(ctx, base);
  }
  reset_display(base, 30);
  refresh_item(ctx, base, 1);
  open_slot(ctx, base, 22);
}
// Back to the location's own scene (the scene switch's way back).
void leave_screen(PPCContext& ctx, uint8_t* base, const Change&) {
  ctx.r3 = kRecord;
  // Direction 1 is the way back; with any other value the scene switch would show the screen's own
  // scene again.
  ctx.r4 = 1;
  sub_826E9F30(ctx, base);
}
void leave_full_picture(PPCContext& ctx, uint8_t* base, const Change&) { close_slot(ctx, base, 6); }

// ---- Entry actions ----

void enter_fade_in(PPCContext& ctx, uint8_t* base, const Change&) {
  ctx.r3 = 9;
  ctx.r4 = 0;
  ctx.r5 = 0;
  ctx.r6 = 0;
  sub_824E11C8(ctx, base);
  start_text_element(ctx, base);
  store_u8(base, kPauseByte, 1);
}
void enter_fade_out(PPCContext& ctx, uint8_t* base, const Change&) { reset_dialogue(ctx, base); }
void enter_browsing(PPCContext& ctx, uint8_t* base, const Change& c) {
  store_u8(base, kGirlMenuChoice, kNoGirl);
  if (c.old_state == 17) close_popup(ctx, base, c.popup_state);
  // The code is read from the command list itself, so a command_code set by a confirmation or the
  // girl menu has no influence on whether the line stays.
  const uint32_t code = selected_code(base);
  const bool keeps_line =
      c.old_state == 27 || std::find(std::begin(kDialogueCommands), std::end(kDialogueCommands),
                                     code) != std::end(kDialogueCommands);
  if (!keeps_line) reset_dialogue(ctx, base);
  // Holds only for the first browsing after the opening, so the mode 5 line is not repeated when
  // the player returns from another state.
  if (mode(base) == 5 && c.old_state == 19) {
    const uint32_t row = lists_0_to_2_empty(base) ? kModeFiveEmpty : kModeFiveWelcome;
    start_line(ctx, base, kLineRecord, language_text(base, row), -1);
  }
  // The notice reads list and position from the record itself and says nothing for an unreserved
  // item. With girl 0 current, kind 12 names girl 2, while kind 10 is her own and stays silent.
  ctx.r3 = kRecord;
  sub_826E9DE0(ctx, base);
}
void enter_girl_menu(PPCContext& ctx, uint8_t* base, const Change& c) {
  // Coming back from the confirmation (state 6) keeps the girl already picked; from any other
  // state the menu is started anew and its answer stored.
  if (c.old_state != 6) {
    call3(ctx, base, sub_8259F2F0, 0, record(base).girl_menu, 0);
    record(base).girl_menu = static_cast<uint8_t>(ctx.r3);
  }
  // In mode 1 this code makes the confirmed-command routine hand the item over.
  record(base).command_code = 0x0800;
}
void build_commands(PPCContext& ctx, uint8_t* base, uint32_t id) {
  ctx.r3 = kRecord;
  ctx.r4 = id;
  sub_826E8580(ctx, base);
}
void enter_girl_confirm(PPCContext& ctx, uint8_t* base, const Change& c) {
  build_commands(ctx, base, c.id);
}
void enter_picture_request(PPCContext& ctx, uint8_t* base, const Change& c) {
  if (c.id == items::kEmptyId) return;
  ctx.r3 = current_list(base);
  ctx.r4 = record(base).selected.get();
  sub_826E5B48(ctx, base);
  const uint32_t kind = r32(ctx.r3) & 0xFF;
  // Items of an ordinary kind have nothing to unlock, so no request goes out for them or for kinds
  // above 19.
  if (kind < items::kFirstLockedState || kind > 19) return;
  call3(ctx, base, sub_8259E390, c.id, 255, 0);
}
// Opens the selected item: a new item becomes an ordinary one, is marked as
// known, and its picture (ids 706 to 755) is shown.
void enter_picture(PPCContext& ctx, uint8_t* base, const Change&) {
  // Works on the row entry itself rather than on Change::id, because the kind byte at +4 is
  // rewritten and the picture halfword at +6 is needed as well.
  const uint32_t slot = selected_slot(base);
  const uint32_t at = girl_entry(base, slot);
  const uint32_t id = load_u16(base, at);
  if (id != items::kEmptyId && load_u8(base, at + 4) >= items::kFirstLockedState)
    store_u8(base, at + 4, 0);
  ctx.r3 = id;
  ctx.r4 = items::current_girl(base);
  sub_826CBEB8(ctx, base);
  // Follows the change of the kind byte, so the refresh works from the item's new kind.
  refresh_row(ctx, base, 1);
  const uint32_t picture = load_u16(base, at + 6);
  record(base).picture_id = static_cast<uint16_t>(is_picture(picture) ? picture : 0xFFFF);
  refresh_item(ctx, base, 1);
  // Sets up a run from 255 to 0 over 30 frames for the picture just recorded; an item without one
  // passes 0xFFFF as the id.
  store_u8(base, kShowFrom, 255);
  store_u8(base, kShowTo, 0);
  store_u16(base, kShowId, record(base).picture_id.get());
  store_u32(base, kShowStart, 0);
  store_u32(base, kShowFrames, 30);
  play(ctx, base, kSoundOpened);
}
void enter_slide_out(PPCContext& ctx, uint8_t* base, const Change&) {
  // Works with the requested page while the record still holds the old one; the record takes over
  // the new page only when state 13 is entered.
  load_page(ctx, base, current_list(base), record(base).cursor.page_requested);
  show_current_line(ctx, base);
}
void enter_page_load(PPCContext& ctx, uint8_t* base, const Change&) {
  reset_display(base, 1);
  show_first_of_page(ctx, base, current_list(base), record(base).cursor.page_requested);
}
void enter_slide_in(PPCContext&, uint8_t* base, const Change&) {
  // From here on the requested page is the current one, both in the record and as the remembered
  // page of this list.
  InventoryScreenRecord& r = record(base);
  const uint8_t page = r.cursor.page_requested;
  r.page = static_cast<int8_t>(page);
  store_u8(base, kRecord + 141 + current_list(base), page);
}
void enter_list_fade_out(PPCContext& ctx, uint8_t* base, const Change&) {
  // The old list remains current until state 16, so the requested list and its remembered page are
  // passed explicitly.
  const uint32_t list = record(base).cursor.list_requested;
  load_page(ctx, base, list, list_page(base, list));
  show_current_line(ctx, base);
}
void enter_list_load(PPCContext& ctx, uint8_t* base, const Change&) {
  reset_display(base, 1);
  // The opening runs the same routine before it picks a list; here it comes before the new list's
  // first page is shown.
  sub_826E83B8(ctx, base);
  const uint32_t list = record(base).cursor.list_requested;
  show_first_of_page(ctx, base, list, list_page(base, list));
}
void enter_list_fade_in(PPCContext& ctx, uint8_t* base, const Change&) {
  InventoryScreenRecord& r = record(base);
  const uint32_t list = r.cursor.list_requested;
  // The requested list becomes current here. The state change looked up Change::id before this, so
  // that id still belongs to the old list and must not be used in this action.
  r.list_index = static_cast<int8_t>(list);
  r.page = static_cast<int8_t>(list_page(base, list));
  r.pages = load_u8(base, kRecord + 146 + list);
  const uint32_t count = load_u8(base, kRecord + 136 + list);
  // Outside the single-list modes the rows also cover what byte156 leaves of kOrdinaryEntries: a
  // count of 10 with byte156 at 30 gives kOrdinaryEntries - 20. The arithmetic is unsigned, so
  // byte156 must not exceed count plus kOrdinaryEntries.
  const uint32_t rows =
      single_list_mode(r.mode) ? count : count + items::kOrdinaryEntries - r.byte156;
  ctx.r3 = kRecord + 208;
  ctx.r4 = rows;
  sub_8259DA08(ctx, base);
}
void enter_commands(PPCContext& ctx, uint8_t* base, const Change& c) {
  reset_dialogue(ctx, base);
  // Returning from the question (18) or re-entering the list (17) keeps the highlighted command;
  // any other way in starts at the first one.
  if (c.old_state != 17 && c.old_state != 18) record(base).command = 0;
  build_commands(ctx, base, c.id);
}
// The yes/no pop-up of a command: modes 1 and 2 confirm a present or a
// choice (0x0800), mode 5 a purchase (0x8000), the others the command.
void enter_confirmation(PPCContext& ctx, uint8_t* base, const Change& c) {
  const uint32_t m = mode(base);
  // Modes 1, 2 and 5 have one fixed command each, whatever the list highlights. The stored code
  // decides what a yes does: 0x0800 gives or chooses by mode, 0x8000 chooses.
  const uint32_t code = m == 1 || m == 2 ? 0x0800 : m == 5 ? 0x8000 : selected_code(base);
  record(base).command_code = static_cast<uint16_t>(code);
  // Discarding (0x0400) asks with option 0, as the leave question does; every other command asks
  // with option 1.
  request_popup(ctx, base, code == 0x0400 ? 0 : 1);
  close_popup(ctx, base, c.popup_state);
}
void enter_first_page(PPCContext& ctx, uint8_t* base, const Change&) {
  show_first_of_page(ctx, base, current_list(base), static_cast<uint8_t>(record(base).page));
}
void enter_leave_question(PPCContext& ctx, uint8_t* base, const Change&) {
  request_popup(ctx, base, 0);
}
void enter_leaving(PPCContext& ctx, uint8_t* base, const Change& c) {
  close_popup(ctx, base, c.popup_state);
  refresh_item(ctx, base, 0);
  close_slot(ctx, base, 22);
  // All seventeen slots are handled, not just the twelve of the visible rows.
  for (uint32_t slot = 0; slot < kPictureSlotCount; ++slot) {
    ctx.r3 = slot;
    ctx.r4 = 0;
    sub_8266F3D8(ctx, base);
  }
  const uint32_t m = mode(base);
  // Mode 1 has the girl menu to close instead of the dialogue window; in mode 5 neither window is
  // closed here.
  if (m == 1)
    close_window(ctx, base, kGirlMenuWindow, kGirlMenuDescriptor);
  else if (m != 5)
    close_window(ctx, base, kDialogueWindow, kDialogueDescriptor);
  const int8_t slot = static_cast<int8_t>(load_u8(base, kTimeSlot));
  // The rest runs only for mode 0 over screen 5, and not when the slot leaves remainder 3: slot 7
  // returns, slot 6 goes on. The byte is signed, so a negative slot never has remainder 3 and goes
  // on too.
  if (load_u8(base, kScreenManager + 1) != 5 || slot % 4 == 3 || mode(base) != 0) return;
  if (load_u32(base, kMenuStateReady) == 0) {
    ctx.r3 = 1;
    sub_8259ABB0(ctx, base);
  }
  ctx.r3 = 4;
  sub_826CDEF0(ctx, base);
  ctx.r3 = items::current_girl(base);
  sub_826B8060(ctx, base);
}
// The girl's spoken reaction to the item: the message id of her cell of the
// reaction row, when there is one.
void enter_reaction_line(PPCContext& ctx, uint8_t* base, const Change&) {
  sub_826CA8B0(ctx, base);
  const uint32_t girl = r32(ctx.r3);
  const int32_t row = record(base).reaction_row;
  // The opening sets the row to -1, meaning no reaction. The sign is tested first because the cast
  // would turn -1 into a huge row number.
  if (row < 0 || static_cast<uint32_t>(row) >= kReactionRows || girl >= items::kGirlCount) return;
  // Cells start 4 bytes into the table, with 112 bytes to a row: row 2 begins at 4 + 224 = +228,
  // and the girl picks the cell within it.
  const uint32_t id =
      load_u16(base, kReactionTable + 4 + 112 * static_cast<uint32_t>(row) + kReactionCell * girl);
  if (id == 0) return;
  ctx.r3 = id;
  ctx.r4 = 255;
  sub_824C4818(ctx, base);
  start_line(ctx, base, kReactionLine, r32(ctx.r3), kReactionVoice);
}
void enter_full_picture_fade(PPCContext& ctx, uint8_t* base, const Change& c) {
  close_popup(ctx, base, c.popup_state);
  ctx.r3 = c.id;
  // The picture code comes back in r3 and is the argument of the next call, so nothing may be
  // placed between the two. Id 625 passes 8, an id without its own code 7.
  sub_826E5D58(ctx, base);
  sub_824C21B0(ctx, base);
  close_window(ctx, base, kDialogueWindow, kDialogueDescriptor);
}
void enter_full_picture(PPCContext& ctx, uint8_t* base, const Change&) { open_slot(ctx, base, 6); }
// Brings back the dialogue window closed by state 28 and slot 22, much as the end of the opening
// does for the modes without a girl menu.
void enter_full_picture_back(PPCContext& ctx, uint8_t* base, const Change&) {
  set_dialogue_mode(ctx, base);
  open_dialogue_window(ctx, base);
  reset_display(base, 30);
  open_slot(ctx, base, 22);
}

// A null pointer means that side of the state has no action, and the state change tests for it
// before calling.
struct StateActions {
  uint32_t state;
  Action exit;
  Action entry;
};
// What leaving and entering each state does; a state without a row does
// nothing either way.
constexpr StateActions kActions[] = {
    {2, nullptr, enter_fade_in},
    {3, leave_closing, enter_fade_out},
    {4, nullptr, enter_browsing},
    {5, nullptr, enter_girl_menu},
    {6, leave_girl_confirm, enter_girl_confirm},
    {9, nullptr, enter_picture_request},
    {10, leave_picture, enter_picture},
    {11, nullptr, enter_slide_out},
    {12, nullptr, enter_page_load},
    {13, leave_slide_in, enter_slide_in},
    {14, nullptr, enter_list_fade_out},
    {15, nullptr, enter_list_load},
    {16, leave_list_fade_in, enter_list_fade_in},
    {17, leave_commands, enter_commands},
    {18, leave_question, enter_confirmation},
    {19, leave_first_page, enter_first_page},
    {20, leave_question, enter_leave_question},
    {21, leave_screen, enter_leaving},
    {27, nullptr, enter_reaction_line},
    {28, nullptr, enter_full_picture_fade},
    {29, leave_full_picture, enter_full_picture},
    {30, nullptr, enter_full_picture_back},
};

// The first matching row wins, so each state may appear once. States such as 1, 7, 8 and 31 have
// no row and yield null.
const StateActions* actions_of(uint32_t state) {
  for (const StateActions& row : kActions)
    if (row.state == state) return &row;
  return nullptr;
}

}  // namespace

namespace velra::game::vacation::item_screen {

void close_window(PPCContext& ctx, uint8_t* base, uint32_t window, uint32_t descriptor,
                  uint32_t frames, uint32_t state) {
  // Decides by the state passed in, not by the window's present word, so a caller can use a value
  // read earlier. States 3 to 6 are already closing, closed or absent, and closing again would
  // restart the count.
  if (state >= 3 && state <= 6) return;
  store_u32(base, window, 4);
  store_u16(base, window + 12, 0);
  // The descriptor holds the callback at +8 and its argument at +12; zero means none. It runs with
  // the window already in state 4 but before the frame count and counter are stored.
  if (const uint32_t callback = load_u32(base, descriptor + 8); callback != 0) {
    ctx.r3 = window;
    ctx.r4 = load_u32(base, descriptor + 12);
    guest::call_indirect(ctx, base, callback);
  }
  store_u16(base, window + 14, static_cast<uint16_t>(frames));
  store_u32(base, window + 8, 1);
}

void close_popup(PPCContext& ctx, uint8_t* base, uint32_t state) {
  // The word is cleared even when the window is already closing and close_window returns at once.
  store_u32(base, kPopUpWord, 0);
  close_window(ctx, base, kPopUpWindow, kPopUpDescriptor, 8, state);
}

void fade_out_text_element(uint8_t* base) {
  // With 4 in this word the element is left untouched, so a repeated call does not start another
  // fade.
  if (load_u32(base, kTextElement + 4) == 4) return;
  store_u32(base, kTextEffect, 1);
  store_u32(base, kTextElement + 4, 3);
  store_u32(base, kTextElement + 12, 0);
  store_u16(base, kTextElement + 16, 8);
  store_u16(base, kTextElement + 18, 0);
  store_u32(base, kTextElement + 8, 1);
}

void play(PPCContext& ctx, uint8_t* base, uint32_t sound) {
  screens::play_menu_sound(ctx, base, sound);
}

void reset_dialogue(PPCContext& ctx, uint8_t* base) { sub_824D98F0(ctx, base); }

// Runs the whole state change before returning, exit and entry actions included. A caller that
// sets record fields afterwards, as choose does with chosen_id, writes over what those actions
// left.
void enter(PPCContext& ctx, uint8_t* base, uint32_t state) {
  ctx.r3 = kRecord;
  ctx.r4 = state;
  sub_826E7460(ctx, base);
}

uint32_t item_name(PPCContext& ctx, uint8_t* base, uint32_t id) {
  // Ids end at 793, so the empty id 0xFFFF and anything else above gets the empty text instead of
  // a lookup.
  if (id >= 794) return kEmptyText;
  ctx.r3 = id;
  sub_825035F0(ctx, base);
  return r32(ctx.r3);
}

void show_message(PPCContext& ctx, uint8_t* base, uint32_t text, uint32_t next, bool answered) {
  // The message step enters this state once the message closes, or browsing if it is 0. Any state
  // change in between clears it, so the message must be started after the change and not before.
  record(base).next_state = next;
  call3(ctx, base, sub_8259E168, 1, text, 254);
  store_u8(base, kMessageWaits, 1);
  // A message that waits for an answer gets 0 here, any other 1.
  store_u8(base, kMessageTimes, answered ? 0 : 1);
}

void start_line(PPCContext& ctx, uint8_t* base, uint32_t line, uint32_t text, int32_t sound) {
  // The line record holds the text address at +0, the sound at +4 (-1 when browsing starts the
  // mode 5 line) and a girl byte at +8, set to none here.
  store_u32(base, line, text);
  store_u32(base, line + 4, static_cast<uint32_t>(sound));
  store_u8(base, line + 8, kNoGirl);
  ctx.r3 = line;
  sub_824D9420(ctx, base);
}

void format_message(PPCContext& ctx, uint8_t* base, uint32_t format, uint32_t a, uint32_t b) {
  // Every formatted message goes into this one buffer, so a second call overwrites the text of the
  // first.
  ctx.r3 = kMessageBuffer;
  ctx.r4 = format;
  ctx.r5 = a;
  ctx.r6 = b;
  sub_82781950(ctx, base);
}

uint32_t fade_between(PPCContext& ctx, uint8_t* base, uint32_t step, uint32_t steps,
                      uint32_t pair) {
  ctx.r3 = step;
  ctx.r4 = steps;
  ctx.r5 = pair;
  ctx.r6 = 0;
  sub_824DA1C0(ctx, base);
  return r32(ctx.r3) & 0xFF;
}

}  // namespace velra::game::vacation::item_screen

// State change: r3 = ItemScreenRecord (always 0x83DA3C70), r4 = the state to
// enter. Stores it, clears the pending next state and the frame count, runs
// the exit action of the state left (3 to 29 have one), reads the pop-up
// window's state and the selected item, then runs the entry action of the
// new state (2 to 30).
PPC_FUNC_IMPL(__imp__sub_826E7460) {
  // Taken out of the register first, because the actions and calls below reuse r3 and r4.
  const uint32_t next = r32(ctx.r4);
  InventoryScreenRecord& r = record(base);
  Change change{r.state.get(), 0, 0};
  // Stored before the exit action runs, so an exit action finds the new state in the record; the
  // old one survives only in Change.
  r.state = next;
  r.next_state = 0;
  r.state_frames = 0;
  if (const StateActions* row = actions_of(change.old_state); row && row->exit)
    row->exit(ctx, base, change);
  // Read after the exit action, so a pop-up which that action has just closed counts as closing
  // and is not closed twice.
  change.popup_state = load_u32(base, kPopUpWindow);
  // The position is fetched after the exit action too: when state 13 ends, leave_slide_in has just
  // moved the selection, and the entry action must get the item at the new place.
  ctx.r3 = current_list(base);
  ctx.r4 = record(base).selected.get();
  sub_826E5C00(ctx, base);
  change.id = r32(ctx.r3) & 0xFFFF;
  if (const StateActions* row = actions_of(next); row && row->entry) row->entry(ctx, base, change);
}
