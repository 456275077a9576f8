// Shared pieces of the vacation item screen's state machine (record at guest
// 0x83DA3C70): its globals, the list rule that turns a list position into a
// slot of the current girl's item row, the display request of the picture
// panel, the window close step, the sounds and the message line. Main
// thread only, inside the script fiber of the calling vacation screen.
#pragma once

#include <cstdint>

#include "core/items/items.h"
#include "ppc/ppc_memory.h"
#include "vacation/vacation_records/inventory_screen_record.h"

namespace velra::game::vacation::item_screen {

constexpr uint32_t kRecord = kInventoryScreen;
constexpr uint32_t kPad = 0x82E2D948;  // the controlling player's menu input user
constexpr uint32_t kPauseByte = 0x833B74B1;
constexpr uint32_t kFinished = 31;
constexpr uint32_t kBrowsing = 4;

// The command pop-up of UI layer 0 and its window; the dialogue window; the
// window of the girl menu (mode 1).
constexpr uint32_t kPopUpWord = 0x833B93D0;
constexpr uint32_t kPopUpList = 0x833B93D8;
constexpr uint32_t kPopUpWindow = 0x833B9474, kPopUpDescriptor = 0x833B9774;
constexpr uint32_t kDialogueWindow = 0x833BC450, kDialogueDescriptor = 0x833BC464;
constexpr uint32_t kGirlMenuWindow = 0x834BCAE8, kGirlMenuDescriptor = 0x834BCAFC;
constexpr uint32_t kGirlMenu = 0x834BC970;
constexpr uint32_t kGirlMenuChoice = 0x834BCAD9;  // menu position, 254 = none
constexpr uint32_t kGirlCodes = 0x82B8421C;       // girl shown at each of nine positions
constexpr uint8_t kNoGirl = 254;

// Message line of screen-state entry 1 and its two option bytes.
constexpr uint32_t kMessageBuffer = 0x833BC4B8;
constexpr uint32_t kMessageWaits = 0x834BC957;
constexpr uint32_t kMessageTimes = 0x834BC956;
constexpr uint32_t kEmptyText = 0x822A761C;
constexpr uint32_t kLineRecord = 0x83DC939C;     // DialogueLineRecord of the screen's lines
constexpr uint32_t kReactionLine = 0x83DCA190;   // DialogueLineRecord of the reactions
constexpr uint32_t kReactionTable = 0x82AAA3E0;  // 99 rows of 112 bytes
constexpr uint32_t kReactionRows = 99;
constexpr uint32_t kReactionCell = 12;  // girl g's cell at +4 + 12 g of a row

// The display request of the picture panel.
constexpr uint32_t kShowId = 0x839715EC;  // u16, 0xFFFF none
constexpr uint32_t kShowStart = 0x839715B8;
constexpr uint32_t kShowFrames = 0x83971630;
constexpr uint32_t kShowFrom = 0x83971374, kShowTo = 0x83971375;
constexpr uint32_t kShownItem = 0x8397137A;  // the item the picture routines show

// The text element that the screen fades in on opening and out on closing.
constexpr uint32_t kTextElement = 0x833BC800;
constexpr uint32_t kTextEffect = 0x82BDCC40;

// Sounds: byte offsets of the menu sound table.
enum Sound : uint32_t {
  kSoundBack = 8,
  kSoundPresent = 204,
  kSoundGirlConfirm = 200,
  kSoundMove = 248,
  kSoundDecide = 252,
  kSoundOpened = 256,
  kSoundUse = 264,
  kSoundUnuse = 268,
  kSoundDiscard = 272,
  kSoundRefuse = 276,
  kSoundTurn = 280,
};

// Picture ids kept in an entry's +6.
constexpr bool is_picture(uint32_t id) { return id >= 706 && id <= 755; }

inline InventoryScreenRecord& record(uint8_t* base) { return inventory_screen(base); }

// The slot of the current girl's item row at `position` of list `list`: the
// storage byte when the position is below the list's count (storage
// positions from 48 read position 0), else 48, the first entry past the
// listed ones. A list number past the five reads as an empty list.
inline uint32_t slot_at(const uint8_t* base, uint32_t list, uint32_t position) {
  if (list >= 5) return items::kOrdinaryEntries;
  const uint32_t count = guest::load_u8(base, kRecord + 136 + list);
  if ((position & 0xFF) >= count) return items::kOrdinaryEntries;
  uint32_t storage = guest::load_u8(base, kRecord + 151 + list) + (position & 0xFF);
  if (storage >= items::kOrdinaryEntries) storage = 0;
  return guest::load_u8(base, kRecord + 40 + storage);
}
// The slot under the selection (+4) in the current list (+237).
inline uint32_t selected_slot(uint8_t* base) {
  InventoryScreenRecord& r = record(base);
  return slot_at(base, static_cast<uint8_t>(r.list_index), r.selected.get());
}
// The address of an entry of the current girl's row (rows 254 x 51 and
// 255 x 51 for the codes without a girl).
inline uint32_t girl_entry(const uint8_t* base, uint32_t slot) {
  return items::entry_address(items::current_girl(base), slot);
}

// Resets the display request: nothing shown, over `frames` frames.
inline void reset_display(uint8_t* base, uint32_t frames) {
  guest::store_u16(base, kShowId, 0xFFFF);
  guest::store_u32(base, kShowStart, 0);
  guest::store_u32(base, kShowFrames, frames);
  guest::store_u8(base, kShowFrom, 255);
  guest::store_u8(base, kShowTo, 0);
}
// Shows picture `id` fading from 255 to 0 over 30 frames.
inline void show_picture(uint8_t* base, uint32_t id) {
  reset_display(base, 30);
  guest::store_u16(base, kShowId, static_cast<uint16_t>(id));
}

// The window close step over `frames` frames: nothing when `state` (the
// window's state word as the caller read it) is 3 to 6, else state 4, the
// close callback with the window and its argument, then the length.
void close_window(PPCContext& ctx, uint8_t* base, uint32_t window, uint32_t descriptor,
                  uint32_t frames, uint32_t state);
inline void close_window(PPCContext& ctx, uint8_t* base, uint32_t window, uint32_t descriptor) {
  close_window(ctx, base, window, descriptor, 8, guest::load_u32(base, window));
}
// Closes the command pop-up: its word cleared, its window closed over 8
// frames (judged by `state`, the window's state word as read before).
void close_popup(PPCContext& ctx, uint8_t* base, uint32_t state);
inline void close_popup(PPCContext& ctx, uint8_t* base) {
  close_popup(ctx, base, guest::load_u32(base, kPopUpWindow));
}
// Fades the text element out over 8 frames unless it is idle.
void fade_out_text_element(uint8_t* base);

void play(PPCContext& ctx, uint8_t* base, uint32_t sound);
void reset_dialogue(PPCContext& ctx, uint8_t* base);
// Enters `state` through the state change.
void enter(PPCContext& ctx, uint8_t* base, uint32_t state);
// The item's localized name, the empty text for 0xFFFF and ids from 794.
uint32_t item_name(PPCContext& ctx, uint8_t* base, uint32_t id);
// Shows the message line in `text` and remembers `next` to enter when it
// closes; a line that asks for an answer (`answered`) waits for it.
void show_message(PPCContext& ctx, uint8_t* base, uint32_t text, uint32_t next, bool answered);
// Starts a dialogue line {text, sound, 254} from the line record `line`.
void start_line(PPCContext& ctx, uint8_t* base, uint32_t line, uint32_t text, int32_t sound);
// Formats `format` with the given arguments into the message buffer.
void format_message(PPCContext& ctx, uint8_t* base, uint32_t format, uint32_t a, uint32_t b = 0);
// The frame value between the bytes {from, to} at `pair` for step `step` of
// `steps`.
uint32_t fade_between(PPCContext& ctx, uint8_t* base, uint32_t step, uint32_t steps, uint32_t pair);

}  // namespace velra::game::vacation::item_screen
