// Input of the music selection screen's slot pages: on a slot of the game's
// tracks the cursor moves over the track list (holding the modifier moves the
// selected track with it), select switches a track on or off (the last one on
// stays on), the second action previews it; on a slot of a system playlist
// only the page change, the library list and leaving remain. Leaving commits.
#include "vacation/vacation_screens/music_selection_record.h"
#include "velra_pch.h"

namespace velra::game::vacation {
namespace {

constexpr uint32_t kModifier = 0x40, kSelect = 0x10, kBack = 0x20, kPreview = 0x80;
constexpr uint32_t kNextPage = 0x8000, kPreviousPage = 0x4000;

enum : uint32_t {
  kSoundLeave = 2,
  kSoundPreview = 15,
  kSoundMove = 39,
  kSoundReorder = 40,
  kSoundLibrary = 42,
  kSoundModifier = 43,
  kSoundOn = 44,
  kSoundOff = 45,
  kSoundRefused = 46,
};

void swap_entries(MusicTrackEntry& a, MusicTrackEntry& b) {
  const MusicTrackEntry t = a;
  a = b;
  b = t;
}

void leave_and_commit(PPCContext& ctx, uint8_t* base) {
  music_sound(ctx, base, kSoundLeave);
  music_edit(base).leave = 1;
  sub_826EA340(ctx, base);
}

void open_library(PPCContext& ctx, uint8_t* base) {
  music_sound(ctx, base, kSoundLibrary);
  sub_826EB438(ctx, base);
}

// Page change by the pad; false when neither direction asks for one.
bool change_page(PPCContext& ctx, uint8_t* base, const MusicPad& pad) {
  if (music_right(ctx, base) || (pad.extra & kNextPage) != 0) {
    music_change_page(ctx, base, true);
    return true;
  }
  if (music_left(ctx, base) || (pad.extra & kPreviousPage) != 0) {
    music_change_page(ctx, base, false);
    return true;
  }
  return false;
}

// Down and up over the track list. With the modifier held the selected
// entry moves along (within the reachable tracks) and the cursor is silent.
void move_down(PPCContext& ctx, uint8_t* base, MusicTrackList& list, bool modifier) {
  MusicEditState& e = music_edit(base);
  const int32_t tracks = static_cast<int32_t>(music_track_count(base));
  const int32_t row = e.row, scroll = e.scroll, i = scroll + row;
  if (modifier && row != -1 && i >= 0 && i < tracks - 1) {
    swap_entries(list.entries[i], list.entries[i + 1]);
    music_sound(ctx, base, kSoundReorder);
  }
  if (row < 6)
    e.row = row + 1;
  else if (row == 6 && scroll + 7 < tracks)
    e.scroll = scroll + 1;
  else
    return;
  if (!modifier) music_sound(ctx, base, kSoundMove);
}

void move_up(PPCContext& ctx, uint8_t* base, MusicTrackList& list, bool modifier) {
  MusicEditState& e = music_edit(base);
  const int32_t row = e.row, scroll = e.scroll, i = scroll + row;
  if (modifier && i > 0 && i < static_cast<int32_t>(kMusicTrackEntries)) {
    swap_entries(list.entries[i], list.entries[i - 1]);
    music_sound(ctx, base, kSoundReorder);
  }
  if (row > 0)
    e.row = row - 1;
  else if (row == 0 && scroll > 0)
    e.scroll = scroll - 1;
  else if (row == 0 && scroll == 0 && !modifier)
    e.row = -1;
  else
    return;
  if (!modifier) music_sound(ctx, base, kSoundMove);
}

// Switches entry i on or off; the last track that is on cannot be switched off.
void toggle(PPCContext& ctx, uint8_t* base, uint32_t page, MusicTrackEntry& entry,
            const MusicTrackList& list) {
  uint32_t on = 0;
  for (const MusicTrackEntry& t : list.entries) on += t.on.get() != 0;
  if (on < 2 && entry.on.get() != 0) {
    music_sound(ctx, base, kSoundRefused);
    return;
  }
  guest::store_u32(base, music_changed_address(page), 1);
  entry.on = entry.on.get() == 0 ? 1 : 0;
  music_sound(ctx, base, entry.on.get() != 0 ? kSoundOn : kSoundOff);
}

// The entry under the cursor of a slot page, or null on the tab row (or off
// the list).
MusicTrackEntry* selected_entry(uint8_t* base) {
  const MusicEditState& e = music_edit(base);
  if (e.page.get() >= kMusicSlotCount || e.row.get() < 0) return nullptr;
  const int32_t i = e.scroll.get() + e.row.get();
  if (i < 0 || i >= static_cast<int32_t>(kMusicTrackEntries)) return nullptr;
  return &music_list(base, e.page).entries[i];
}

}  // namespace

void music_change_page(PPCContext& ctx, uint8_t* base, bool next) {
  MusicEditState& e = music_edit(base);
  const uint32_t page = e.page;
  const uint32_t last = kMusicOptionsPage;
  e.page = next ? (page >= last ? 0 : page + 1) : (page == 0 ? last : page - 1);
  e.state = kMusicEditing;
  e.scroll = 0;
  e.row = e.page.get() == kMusicOptionsPage ? 0 : -1;
  music_sound(ctx, base, kSoundMove);
}

}  // namespace velra::game::vacation

using namespace velra::game::vacation;

// Track-list page step, once a frame: moves the cursor or, with the modifier
// held, the selected track; changes the page; on the tab row select opens the
// library list, on a track it switches the track; then the second action
// previews the selected track (nothing on the tab row), or else back leaves
// the screen and commits.
PPC_FUNC_IMPL(__imp__sub_826EA5F8) {
  const MusicPad pad = music_pad(base);
  if ((pad.pressed & kModifier) != 0) music_sound(ctx, base, kSoundModifier);
  const bool modifier = (pad.held & kModifier) != 0;
  const uint32_t page = music_edit(base).page;
  if (page >= kMusicSlotCount) return;
  MusicTrackList& list = music_list(base, page);

  if (music_down(ctx, base)) {
    move_down(ctx, base, list, modifier);
  } else if (music_up(ctx, base)) {
    move_up(ctx, base, list, modifier);
  } else if (change_page(ctx, base, pad)) {
  } else if ((pad.pressed & kSelect) != 0) {
    if (music_edit(base).row.get() == -1) {
      open_library(ctx, base);
    } else if (MusicTrackEntry* entry = selected_entry(base)) {
      toggle(ctx, base, page, *entry, list);
    }
  }

  // The selection may have changed above; the current one is previewed. The
  // second action on the tab row does nothing, and back is not looked at.
  if ((pad.pressed & kPreview) != 0) {
    if (const MusicTrackEntry* entry = selected_entry(base)) {
      ctx.r3 = entry->track.get();
      sub_8265F8E0(ctx, base);
      music_sound(ctx, base, kSoundPreview);
    }
  } else if ((pad.pressed & kBack) != 0) {
    leave_and_commit(ctx, base);
  }
}

// System-playlist page step, once a frame: page change, select opens the
// library list, back leaves the screen and commits.
PPC_FUNC_IMPL(__imp__sub_826EADE0) {
  const MusicPad pad = music_pad(base);
  if (change_page(ctx, base, pad)) return;
  if ((pad.pressed & kSelect) != 0) {
    open_library(ctx, base);
  } else if ((pad.pressed & kBack) != 0) {
    leave_and_commit(ctx, base);
  }
}
