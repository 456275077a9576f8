// The picture album: one global record holding the thumbnail grid, the
// content lists, the marks, the filter tabs and the full-screen view of the
// pictures saved as content items on the selected storage device, with the
// globals every album routine shares. Everything runs on the main guest
// thread, so nothing is locked.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"
#include "velra_pch.h"

namespace velra::game::album {

using guest::be;
using guest::Global;

constexpr uint32_t kSlots = 12;         // thumbnails of one double page
constexpr uint32_t kItems = 512;        // content records an album list can hold
constexpr uint32_t kHeaderCursor = 12;  // cursor value of the header bar
constexpr uint32_t kFilterTabs = 10;    // tab 0 shows every item
constexpr int32_t kFadeSteps = 10;

// States of the album (word +8).
enum AlbumState : int32_t {
  kOpening = 0,
  kBrowsing = 1,
  kDeleteDialog = 2,
  kDeleting = 3,
  kPictureView = 4,
  kHeaderOnly = 5,
  kClosing = 6,
};

// Loader slot values (+60).
constexpr int32_t kLoaderWaitStorage = -2;
constexpr int32_t kLoaderPickNext = -1;

struct PictureAlbum {
  be<uint32_t> operations;  // +0, slot 1: set state (record, state)
  uint8_t input_skip;       // +4: skip the cancel test once
  uint8_t pad5[3];
  be<int32_t> state;                  // +8
  be<int32_t> sub_counter;            // +12
  be<int32_t> sub_state;              // +16
  be<int32_t> fade_counter;           // +20, 0 to 10
  be<float> grid_fade[2];             // +24, +28
  be<float> picture_fade;             // +32
  be<float> header_fade;              // +36
  be<int32_t> item_count;             // +40
  be<int32_t> total_count;            // +44
  be<uint32_t> list_pending;          // +48
  be<uint32_t> delete_choice;         // +52: 1 the marked items, 0 the unmarked
  be<uint32_t> cleared;               // +56
  be<int32_t> loader_slot;            // +60
  be<int32_t> slot_age[kSlots];       // +64, -1 no picture
  be<int32_t> slot_item[kSlots];      // +112, -1 none
  be<uint32_t> slot_tried[kSlots];    // +160
  be<uint32_t> slot_damaged[kSlots];  // +208
  be<int32_t> cursor;                 // +256, 12 = the header bar
  be<int32_t> header_column;          // +260
  be<int32_t> selected_item;          // +264
  be<int32_t> selected_slot;          // +268
  be<int32_t> page;                   // +272
  be<int32_t> page_count;             // +276
  be<uint32_t> current_list;          // +280: address of all_items or filtered
  be<uint32_t> content[kItems];       // +284: content record n
  be<uint32_t> all_items[kItems];     // +2332, sorted
  be<uint32_t> filtered[kItems];      // +4380
  be<int32_t> marked_count;           // +6428
  be<int32_t> viewed_item;            // +6432
  be<uint32_t> marked[kItems];        // +6436
  be<uint32_t> delete_list[kItems];   // +8484
  be<uint32_t> pulse_a;               // +10532
  be<uint32_t> pulse_b;               // +10536
  be<int32_t> delete_count;           // +10540
  be<uint32_t> picture_address;       // +10544
  be<uint32_t> header_valid;          // +10548
  be<uint32_t> picture_shown;         // +10552
  be<int32_t> header_numbers[8];      // +10556
  be<uint32_t> next_pending;          // +10588
  be<uint32_t> slideshow;             // +10592
  be<int32_t> filter;                 // +10596
  be<int32_t> saved_filter;           // +10600
  be<uint32_t> header_changed;        // +10604
  be<uint32_t> busy;                  // +10608
};
static_assert(offsetof(PictureAlbum, state) == 8 && offsetof(PictureAlbum, grid_fade) == 24);
static_assert(offsetof(PictureAlbum, loader_slot) == 60 &&
              offsetof(PictureAlbum, slot_item) == 112);
static_assert(offsetof(PictureAlbum, slot_damaged) == 208 && offsetof(PictureAlbum, cursor) == 256);
static_assert(offsetof(PictureAlbum, current_list) == 280 &&
              offsetof(PictureAlbum, content) == 284);
static_assert(offsetof(PictureAlbum, all_items) == 2332 &&
              offsetof(PictureAlbum, filtered) == 4380);
static_assert(offsetof(PictureAlbum, marked_count) == 6428 &&
              offsetof(PictureAlbum, marked) == 6436);
static_assert(offsetof(PictureAlbum, delete_list) == 8484 &&
              offsetof(PictureAlbum, pulse_a) == 10532);
static_assert(offsetof(PictureAlbum, header_numbers) == 10556 &&
              offsetof(PictureAlbum, next_pending) == 10588);
static_assert(offsetof(PictureAlbum, filter) == 10596 && offsetof(PictureAlbum, busy) == 10608);
static_assert(sizeof(PictureAlbum) == 10612);

constexpr uint32_t kAlbum = 0x82E2AEC0;
constexpr uint32_t kAlbumAllItems = kAlbum + offsetof(PictureAlbum, all_items);
constexpr uint32_t kAlbumFiltered = kAlbum + offsetof(PictureAlbum, filtered);
constexpr Global<PictureAlbum> kPictureAlbum{kAlbum};
inline PictureAlbum& the_album(uint8_t* base) { return kPictureAlbum(base); }

constexpr Global<be<uint32_t>> kAlbumExitPulse{0x834A3AA8};
constexpr Global<be<uint32_t>> kAlbumExitLatch{0x834A3AAC};
constexpr Global<be<uint32_t>> kAlbumFromVacation{0x834A3AB0};
constexpr uint32_t kAlbumTextures = 0x82E95C68;  // 512 texture objects, 0 = none
constexpr uint32_t kAlbumDrawRecord = 0x83C0EFAC;
constexpr uint32_t kContentRecords = 0x83296DB8;  // 308-byte content records
constexpr uint32_t kContentRecordSize = 308;

// The fade step of one frame (the grid fades are fade counter x step).
constexpr uint32_t kFadeStep = 0x82064494;

// The storage operation's fields the album reads.
constexpr uint32_t kStorage = 0x82E1D0E8;
constexpr Global<be<uint32_t>> kStorageDevice{kStorage + 20};
constexpr Global<be<uint32_t>> kStorageResult{kStorage + 124};
constexpr Global<be<uint32_t>> kStorageState{kStorage + 632};
constexpr uint32_t kStorageIdle = 7;

// True when the storage operation is idle and no device is selected.
inline bool device_lost(const uint8_t* base) {
  return guest::load_u32(base, kStorageState.address) == kStorageIdle &&
         guest::load_u32(base, kStorageDevice.address) == 0;
}

// Buttons of a pad record: newly pressed (+8), held (+0), directions (+16).
constexpr uint32_t kButtonConfirm = 0x0010;
constexpr uint32_t kButtonConfirm2 = 0x0100;
constexpr uint32_t kButtonCancel = 0x0020;
constexpr uint32_t kButtonCancel2 = 0x0200;
constexpr uint32_t kButtonDelete = 0x0040;
constexpr uint32_t kButtonMark = 0x0080;  // the device change on the header
constexpr uint32_t kButtonPrevious = 0x4000;
constexpr uint32_t kButtonNext = 0x8000;
constexpr uint32_t kSecondDirections = 0x000F0000;

// Cast slot 0's pad record: the record of its cast index while the slot is in
// use, else the default record.
constexpr uint32_t kCastSlotActive = 0x83426238;  // four words
constexpr uint32_t kCastSlotIndex = 0x83426248;   // four words
constexpr uint32_t kCastRecordBase = 0x834A3508;  // 44-byte records
constexpr uint32_t kDefaultCastRecord = 0x839848D8;
uint32_t cast_slot0(const uint8_t* base);

// The grid fade below which a closing album counts as closed.
constexpr uint32_t kCloseThreshold = 0x821CB0B8;
// The music player (its +124 is the music controller, whose word +8484 tells
// that a screen plays its own track).
constexpr uint32_t kMusicPlayer = 0x8398A3F4;
constexpr uint32_t kMusicOwnTrack = 8484;
// 2D resource slot entries (16-bit count, buffer word) and their bases.
constexpr uint32_t kSlotEntries2D = 0x82C09888;
constexpr uint32_t kSlotBases2D = 0x82BFC920;

// Calls the record's set-state operation (slot 1 of its operation table).
void set_state(PPCContext& ctx, uint8_t* base, int32_t state);
// Clears the sub-counter and sub-state, then sets `state`.
void change_state(PPCContext& ctx, uint8_t* base, int32_t state);
// Clears the busy flag, the sub-counter and the sub-state, then sets state 6.
void enter_closing(PPCContext& ctx, uint8_t* base);
// Leaves the album the way it was opened: state 6 from vacation mode, one
// screen back as a front-end screen.
void leave_album(PPCContext& ctx, uint8_t* base);
// Sets both grid fades to fade counter x fade step.
void apply_grid_fade(uint8_t* base);
float fade_of(const uint8_t* base, int32_t counter);
// Resets the album's slots (keeps r3).
void reset_slots(PPCContext& ctx, uint8_t* base);
// Releases every thumbnail texture of `AlbumTextures` and clears its word.
void release_textures(PPCContext& ctx, uint8_t* base);
// Empties the counts, cursor, page and shown picture before a relisting and
// resets the slots.
void clear_for_relisting(PPCContext& ctx, uint8_t* base);
// Filters the all-items list into the filtered list with tab `tab`'s key;
// the number of items kept.
int32_t filter_items(PPCContext& ctx, uint8_t* base, int32_t tab);
// Double pages of `items` items.
int32_t page_count_of(int32_t items);

}  // namespace velra::game::album
