// The music selection screen's options page and library list. The options
// page switches the music player's play option and the track title display;
// a switch marks all three slots changed, so that leaving rebuilds them all.
// The library list pages through the console's system playlists, seven rows
// a page: the background-music controller fills the page buffer
// asynchronously (the task waits in state 2), row 0 of the first page stands
// for the game's own tracks, and the item one past a page only tells that a
// further page exists. A choice sets the source of the slot being edited.
#include "vacation/vacation_screens/music_selection_record.h"
#include "velra_pch.h"

namespace velra::game::vacation {
namespace {

using guest::load_u32;
using guest::store_u32;

constexpr uint32_t kSelect = 0x10, kBack = 0x20;
constexpr uint32_t kNextPage = 0x8000, kPreviousPage = 0x4000;
constexpr uint32_t kPlayOption = 6496;  // controller word

enum : uint32_t { kSoundLeave = 2, kSoundMove = 39, kSoundOption = 41, kSoundChoice = 42 };

// Starts the library request of `count` items from item `first`.
void request(PPCContext& ctx, uint8_t* base, uint32_t first, uint32_t count) {
  ctx.r3 = music_controller_address(base);
  ctx.r4 = first;
  ctx.r5 = count;
  ctx.r6 = kMusicLibraryPage;
  ctx.r7 = kMusicLibraryCount;
  sub_82745350(ctx, base);
}

// Back on the slot page being edited, cursor on its tab row.
void return_to_page(uint8_t* base) {
  MusicEditState& e = music_edit(base);
  e.state = kMusicEditing;
  e.scroll = 0;
  e.row = e.page.get() == kMusicOptionsPage ? 0 : -1;
}

// The choice of library row `row` on page `page` for slot s: the game tracks
// (first row of the first page) or the item of that row.
void choose(PPCContext& ctx, uint8_t* base, int32_t page, int32_t row) {
  const uint32_t s = music_edit(base).page;
  if (s < kMusicSlotCount) {
    MusicSlotRecord& slot = music_slot(base, s);
    if (page == 0 && row == 0) {
      slot.source = 1;
      slot.slot = s;
      ctx.r3 = music_slot_address(s) + kMusicSlotNameOffset;
      ctx.r4 = kMusicNameUnits;
      ctx.r5 = kMusicEmptyText;
      sub_829EBD18(ctx, base);
    } else {
      // Rows stay within the page buffer; a row outside it chooses nothing.
      const int32_t k = page == 0 ? row - 1 : row;
      if (k >= 0 && k < static_cast<int32_t>(kMusicLibraryItems)) {
        slot.source = 0;
        slot.slot = s;
        guest::copy_guest(base, music_slot_address(s) + kMusicSlotItemOffset,
                          music_library_item(static_cast<uint32_t>(k)), kMusicItemSize);
      }
    }
    store_u32(base, music_changed_address(s), 1);
  }
  music_sound(ctx, base, kSoundChoice);
  return_to_page(base);
}

}  // namespace
}  // namespace velra::game::vacation

using namespace velra::game::vacation;

// Options page step, once a frame: the cursor over the two options, the page
// change, select switches the option under the cursor (and marks every slot
// changed), back leaves the screen and commits.
PPC_FUNC_IMPL(__imp__sub_826EB0C0) {
  const MusicPad pad = music_pad(base);
  MusicEditState& e = music_edit(base);
  if (music_down(ctx, base)) {
    if (e.row.get() <= 0) {
      e.row = e.row.get() + 1;
      music_sound(ctx, base, kSoundMove);
    }
  } else if (music_up(ctx, base)) {
    if (e.row.get() > 0) {
      e.row = e.row.get() - 1;
      music_sound(ctx, base, kSoundMove);
    }
  } else if (music_right(ctx, base) || (pad.extra & kNextPage) != 0) {
    music_change_page(ctx, base, true);
  } else if (music_left(ctx, base) || (pad.extra & kPreviousPage) != 0) {
    music_change_page(ctx, base, false);
  } else if ((pad.pressed & kSelect) != 0) {
    const int32_t row = e.row;
    if (row == 0) {
      const uint32_t controller = music_controller_address(base);
      ctx.r3 = controller;
      ctx.r4 = load_u32(base, controller + kPlayOption) == 0 ? 1 : 0;
      sub_82745430(ctx, base);
    } else if (row == 1) {
      store_u32(base, kMusicDisplayOption, load_u32(base, kMusicDisplayOption) == 0 ? 1 : 0);
    }
    if (row == 0 || row == 1) {
      music_sound(ctx, base, kSoundOption);
      for (uint32_t k = 0; k < kMusicSlotCount; ++k) store_u32(base, music_changed_address(k), 1);
    }
  } else if ((pad.pressed & kBack) != 0) {
    music_sound(ctx, base, kSoundLeave);
    e.leave = 1;
    sub_826EA340(ctx, base);
  }
}

// Opens the library list: state 2 while the first page (seven items from
// item 0) is requested, then page 0, row 0.
PPC_FUNC_IMPL(__imp__sub_826EB438) {
  music_edit(base).state = kMusicWaitingForLibrary;
  request(ctx, base, 0, 7);
  music_edit(base).scroll = 0;
  music_edit(base).row = 0;
}

// Requests the library page of the scroll word: page 0 is seven items from
// item 0, page P eight items from item 7P - 1; then state 2.
PPC_FUNC_IMPL(__imp__sub_826EB4A0) {
  const auto page = static_cast<uint32_t>(music_edit(base).scroll.get());
  if (page == 0)
    request(ctx, base, 0, 7);
  else
    request(ctx, base, 7 * page - 1, 8);
  music_edit(base).state = kMusicWaitingForLibrary;
}

// Library list step, once a frame: down and up over the rows (past the last
// row or the first a further page is requested), select chooses the row's
// source for the slot being edited, back returns without a choice.
PPC_FUNC_IMPL(__imp__sub_826EB530) {
  const MusicPad pad = music_pad(base);
  MusicEditState& e = music_edit(base);
  const uint32_t count = load_u32(base, kMusicLibraryCount);
  const int32_t row = e.row, page = e.scroll;
  if (music_down(ctx, base)) {
    if (row <= 5) {
      const bool room =
          page == 0 ? row < static_cast<int32_t>(count) : static_cast<uint32_t>(row) < count - 1;
      if (room) {
        e.row = row + 1;
        music_sound(ctx, base, kSoundMove);
      }
    } else if (row == 6 && count == (page == 0 ? 7u : 8u)) {
      e.scroll = page + 1;
      e.row = 0;
      music_sound(ctx, base, kSoundMove);
      sub_826EB4A0(ctx, base);
    }
  } else if (music_up(ctx, base)) {
    if (row > 0) {
      e.row = row - 1;
      music_sound(ctx, base, kSoundMove);
    } else if (row == 0 && page > 0) {
      e.scroll = page - 1;
      e.row = 6;
      music_sound(ctx, base, kSoundMove);
      sub_826EB4A0(ctx, base);
    }
  } else if ((pad.pressed & kSelect) != 0) {
    choose(ctx, base, page, row);
  } else if ((pad.pressed & kBack) != 0) {
    music_sound(ctx, base, kSoundLeave);
    return_to_page(base);
  }
}
