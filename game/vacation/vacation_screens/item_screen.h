// What the files of the vacation item screen share (record at guest
// 0x83DA3C70): the rule by which a list position names a slot of the
// current girl's item row and the entry of such a slot; for its state
// machine the globals, the display request of the picture panel, the window
// close step, the sounds and the message line. The nine girls have rows in
// the item-list array; the codes for no girl (254, 255) have none, so their
// entries read as empty and nothing is taken from them. Main thread only,
// inside the script fiber of the calling vacation screen.
#pragma once

#include <cstdint>

#include "core/items/items.h"
#include "ppc/ppc_memory.h"
#include "vacation/vacation_records/inventory_screen_record.h"

namespace velra::game::vacation {

constexpr uint32_t kItemScreenLists = 5;
constexpr uint32_t kListedSlots = 48;  // the slots 0..47 the lists are made of
constexpr uint32_t kNoSlot = 48;       // read for a position past its list
constexpr uint32_t kPageRows = 12;
constexpr uint32_t kLastItemId = 793;

// The slot that position `position` of list `list` names: storage start plus
// position while the position lies below the list's count (a storage index
// from 48 on reads index 0), else kNoSlot. A list outside 0..4 has no
// positions.
inline uint32_t item_screen_slot(const InventoryScreenRecord& r, int32_t list, uint32_t position) {
  if (list < 0 || list >= static_cast<int32_t>(kItemScreenLists)) return kNoSlot;
  const auto l = static_cast<uint32_t>(list);
  if (position >= static_cast<uint8_t>(r.counts[l])) return kNoSlot;
  uint32_t at = r.starts[l] + position;
  if (at >= kListedSlots) at = 0;
  return r.ring[at];
}

// The current girl 0..8, or 254 / 255 for none.
inline uint32_t item_screen_girl(const uint8_t* base) { return items::current_girl(base); }

// What the screen reads of a slot of the current girl's row.
struct ItemSlot {
  uint16_t id;   // 0xFFFF empty
  uint8_t kind;  // kind byte +4
};
inline ItemSlot current_item_slot(uint8_t* base, uint32_t slot) {
  const uint32_t girl = item_screen_girl(base);
  if (girl >= items::kGirlCount || slot >= items::kListEntries) return {items::kEmptyId, 0};
  const items::ItemEntry& e = items::entry(base, girl, slot);
  return {e.id.get(), e.state};
}

// The type of an item id's definition, -1 for an id without one.
inline int32_t item_type_of(uint8_t* base, uint32_t id) {
  if (id > kLastItemId) return -1;
  const uint32_t definition = items::definition_address(base, id);
  if (definition == 0) return -1;
  return guest::load_u16(base, definition);
}

inline bool unopened_kind(uint32_t kind) { return kind >= 7 && kind <= 19; }

}  // namespace velra::game::vacation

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

// The slot of the current girl's item row at `position` (its low byte) of
// list `list`, by the list rule above; a list number past the five reads as
// an empty list.
inline uint32_t slot_at(uint8_t* base, uint32_t list, uint32_t position) {
  if (list >= kItemScreenLists) return kNoSlot;
  return item_screen_slot(record(base), static_cast<int32_t>(list), position & 0xFF);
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
