// The music selection screen's records: the three working music slots (the
// game's tracks or one system playlist each), their track lists, the changed
// flags, the edit state of the screen's task and the library page that the
// background-music controller fills. The screen's task and input steps write
// them; the window callbacks only read them. Main guest thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"
#include "ppc/ppc_context.h"

namespace velra::game::vacation {

using guest::be;

constexpr uint32_t kMusicSlotCount = 3;
constexpr uint32_t kMusicTrackEntries = 18;
constexpr uint32_t kMusicItemSize = 820;        // one system playlist item
constexpr uint32_t kMusicItemNameOffset = 572;  // wide name inside an item
constexpr uint32_t kMusicNameUnits = 40;
constexpr uint32_t kMusicVisibleRows = 7;
constexpr uint32_t kMusicOptionsPage = 3;
constexpr uint32_t kMusicLibraryItems = 8;  // room of the library page

// One music slot: its source and, for a system playlist, the item as the
// library delivered it (its name lands at +580).
struct MusicSlotRecord {
  be<uint32_t> source;  // +0 1 = game tracks, 0 = a system playlist
  be<uint32_t> slot;    // +4 0 to 2
  uint8_t item[kMusicItemSize];
};
static_assert(sizeof(MusicSlotRecord) == 828);
constexpr uint32_t kMusicSlotItemOffset = offsetof(MusicSlotRecord, item);
constexpr uint32_t kMusicSlotNameOffset = kMusicSlotItemOffset + kMusicItemNameOffset;
static_assert(kMusicSlotItemOffset == 8 && kMusicSlotNameOffset == 580);

struct MusicTrackEntry {
  be<uint32_t> track;  // game background track number
  be<uint32_t> on;     // non-zero: in the slot's title playlist
};
struct MusicTrackList {
  MusicTrackEntry entries[kMusicTrackEntries];  // in play order
};
static_assert(sizeof(MusicTrackList) == 144);

// States of the screen's task.
enum : uint32_t {
  kMusicEditing = 1,
  kMusicWaitingForLibrary = 2,
  kMusicLibraryList = 3,
};

// The words right before the GameStateBlock.
struct MusicEditState {
  be<uint32_t> leave;  // +0 set once the player left; cleared only by the set-up
  be<uint32_t> state;  // +4 kMusic* above
  be<uint32_t> page;   // +8 0-2 a slot, 3 the options page
  be<int32_t> row;     // +12 -1 the tab row, 0-6 a list row
  be<int32_t> scroll;  // +16 first visible track, or the library page number
};
static_assert(sizeof(MusicEditState) == 20);
static_assert(offsetof(MusicEditState, row) == 12 && offsetof(MusicEditState, scroll) == 16);

constexpr uint32_t kMusicSlots = 0x83975980;       // working MusicSlotRecords
constexpr uint32_t kMusicTrackLists = 0x83977CF8;  // working MusicTrackLists
constexpr uint32_t kMusicChanged = 0x839756E4;     // three words, one per slot
constexpr uint32_t kMusicEdit = 0x83986D84;
constexpr uint32_t kMusicLibraryPage = 0x83976358;  // up to 8 items
constexpr uint32_t kMusicLibraryCount = 0x8397563C;
constexpr uint32_t kMusicFadeDirections = 0x83976334;  // eight words
constexpr uint32_t kMusicDisplayOption = 0x83986688;
constexpr uint32_t kMusicTimeSlot = 0x83989EA7;  // GameStateBlock +12559
constexpr uint32_t kMusicSaveRecordWord = 0x82E95C64;
constexpr uint32_t kMusicEighteenTracks = 38876;  // u16 of the save record
constexpr uint32_t kMusicEmptyText = 0x822A761C;
constexpr uint32_t kMusicLayout = 54;  // 2D layout of the screen's window
constexpr uint32_t kMusicLayoutPoints = 0x82C08EA0;

inline MusicEditState& music_edit(uint8_t* base) {
  return guest::at<MusicEditState>(base, kMusicEdit);
}
constexpr uint32_t music_slot_address(uint32_t k) { return kMusicSlots + 828 * k; }
inline MusicSlotRecord& music_slot(uint8_t* base, uint32_t k) {
  return guest::at<MusicSlotRecord>(base, music_slot_address(k));
}
constexpr uint32_t music_list_address(uint32_t k) { return kMusicTrackLists + 144 * k; }
inline MusicTrackList& music_list(uint8_t* base, uint32_t k) {
  return guest::at<MusicTrackList>(base, music_list_address(k));
}
constexpr uint32_t music_changed_address(uint32_t k) { return kMusicChanged + 4 * k; }
constexpr uint32_t music_library_item(uint32_t k) { return kMusicLibraryPage + kMusicItemSize * k; }

// The tracks a slot can reach: 18 when the save data allows them, else 16.
inline uint32_t music_track_count(const uint8_t* base) {
  const uint32_t save = guest::load_u32(base, kMusicSaveRecordWord);
  if (save == 0) return 16;
  return guest::load_u16(base, save + kMusicEighteenTracks) != 0 ? 18 : 16;
}

// The slot of the current time of day: slot 0 for time slots 0 and 1, slot 1
// for 2 and 3 (the time-slot byte taken signed, its remainder by 4); -1 for
// a negative remainder.
inline int32_t music_time_slot(const uint8_t* base) {
  const int32_t remainder = static_cast<int8_t>(guest::load_u8(base, kMusicTimeSlot)) % 4;
  if (remainder < 0) return -1;
  return remainder < 2 ? 0 : 1;
}

// The address of the layout-54 element n.
uint32_t music_element(const uint8_t* base, uint32_t n);
// The point p of point list l of layout 54.
void music_point(const uint8_t* base, uint32_t l, uint32_t p, float& x, float& y);
// Plays entry n of the menu sound table.
void music_sound(PPCContext& ctx, uint8_t* base, uint32_t n);
// Moves to the next (or previous) page, wrapping over the four pages; state
// 1, scroll 0, the row on the tab row (row 0 on the options page).
void music_change_page(PPCContext& ctx, uint8_t* base, bool next);

// The slot-0 pad record as the screen reads it, and the d-pad tests with
// auto-repeat (interval 5, delay 5) on the menu input user 0.
struct MusicPad {
  uint32_t held, pressed, extra;
};
MusicPad music_pad(const uint8_t* base);
bool music_up(PPCContext& ctx, uint8_t* base);
bool music_down(PPCContext& ctx, uint8_t* base);
bool music_left(PPCContext& ctx, uint8_t* base);
bool music_right(PPCContext& ctx, uint8_t* base);

// The background-music controller (word +124 of the engine audio object).
uint32_t music_controller_address(const uint8_t* base);

}  // namespace velra::game::vacation
