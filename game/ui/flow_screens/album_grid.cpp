// Browsing the picture album: the cursor over the twelve thumbnail positions
// of a double page and the page flips, marking, the delete and view actions,
// and the header bar above the grid with its filter tabs and the storage
// device change.
#include "ui/flow_screens/picture_album.h"
#include "ui/screen_manager/screen_manager.h"
#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::album;

namespace {

// Slot shown at each grid position (rows of four; the left half of a double
// page holds slots 0 to 5, the right half 6 to 11).
constexpr int32_t kPositionSlot[kSlots] = {0, 1, 6, 7, 2, 3, 8, 9, 4, 5, 10, 11};
constexpr int32_t kHeader = static_cast<int32_t>(kHeaderCursor);

constexpr Global<be<int32_t>> kRememberedCursor{0x83DC95E4};
constexpr Global<be<uint32_t>> kRememberedGuard{0x83DC95E8};

bool filled(const PictureAlbum& a, int32_t position) {
  return position >= 0 && position < kHeader && a.slot_item[kPositionSlot[position]] >= 0;
}

struct Pad {
  uint32_t pressed, held, directions;
  bool second;
  bool dir(uint32_t first) const { return (directions & (second ? first << 16 : first)) != 0; }
};

Pad read_pad(const uint8_t* base) {
  const uint32_t record = cast_slot0(base);
  Pad p{guest::load_u32(base, record + 8), guest::load_u32(base, record),
        guest::load_u32(base, record + 16), false};
  p.second = (p.held & kSecondDirections) != 0;
  return p;
}

void sound(PPCContext& ctx, uint8_t* base, uint32_t offset) {
  screens::play_menu_sound(ctx, base, offset);
}

void show_page(PPCContext& ctx, uint8_t* base) {
  PictureAlbum& a = the_album(base);
  for (uint32_t i = 0; i < kSlots; ++i) {
    const int32_t old = a.slot_item[i];
    if (old >= 0 && old < static_cast<int32_t>(kItems)) {
      const uint32_t word = kAlbumTextures + 4 * static_cast<uint32_t>(old);
      if (const uint32_t texture = guest::load_u32(base, word)) {
        ctx.r3 = texture;
        sub_826F4DB0(ctx, base);
        guest::store_u32(base, word, 0);
      }
    }
    a.slot_tried[i] = 0;
    a.slot_age[i] = -1;
    const int32_t item = 12 * a.page + static_cast<int32_t>(i);
    a.slot_item[i] = item < a.item_count ? item : -1;
  }
  a.loader_slot = kLoaderWaitStorage;
}

void header_fade_in(uint8_t* base, int32_t c) {
  if (c < 11) the_album(base).header_fade = fade_of(base, c);
}
void header_fade_out(uint8_t* base, int32_t c) {
  if (c < 11) the_album(base).header_fade = screens::fade_high(base) - fade_of(base, c);
}

// The transition pulses of the header's closing sub-states: B on frames 0
// and 1, A on frames 12 and 13. True on frame 13, when the sub-state ends.
bool closing_pulses(PictureAlbum& a, int32_t c) {
  if (c == 0) a.pulse_b = 1;
  if (c == 1) a.pulse_b = 0;
  if (c == 12) a.pulse_a = 1;
  if (c == 13) a.pulse_a = 0;
  return c == 13;
}

void header_interactive(PPCContext& ctx, uint8_t* base) {
  PictureAlbum& a = the_album(base);
  a.header_fade = screens::fade_high(base);
  if ((kRememberedGuard(base).get() & 1) == 0) {
    kRememberedGuard(base) = kRememberedGuard(base).get() | 1;
    kRememberedCursor(base) = a.cursor.get();
  }
  if (a.cursor == kHeader) {
    const Pad pad = read_pad(base);
    if (pad.pressed & kButtonConfirm) {
      a.sub_counter = 0;
      a.sub_state = 5;
      sound(ctx, base, screens::kSoundOpen);
    }
    if ((pad.pressed & kButtonMark) && kStorageState(base).get() == kStorageIdle) {
      ctx.r3 = kStorage;
      sub_82414018(ctx, base);
      a.sub_counter = 0;
      a.sub_state = 2;
      sound(ctx, base, screens::kSoundOpen);
    }
    a.header_changed = 0;
    if (pad.dir(0x4)) {
      a.filter = a.filter == 0 ? 9 : a.filter - 1;
      a.header_changed = 1;
      sound(ctx, base, screens::kSoundTab);
    }
    if (pad.dir(0x8)) {
      a.filter = a.filter < 9 ? a.filter + 1 : 0;
      a.header_changed = 1;
      sound(ctx, base, screens::kSoundTab);
    }
    if (a.cursor != kRememberedCursor(base)) a.header_changed = 1;
  }
  kRememberedCursor(base) = a.cursor.get();
}

}  // namespace

// Grid navigation while browsing (r3 = the record): moves the cursor over
// the filled positions, flips double pages at the outer columns and with the
// page keys, goes up to the header bar and back to the remembered column,
// loads the new page's slots after a flip, and keeps the selected slot and
// item under the cursor.
PPC_FUNC_IMPL(__imp__sub_82593EE0) {
  guest::Frame frame(ctx, base, 128);
  PictureAlbum& a = the_album(base);
  const int32_t entry_cursor = a.cursor, entry_page = a.page;
  if (a.item_count == 0 && kStorageState(base).get() == kStorageIdle) a.cursor = kHeader;
  const Pad pad = read_pad(base);
  if (a.cursor != kHeader) {
    const int32_t last_page = a.page_count - 1;
    if (pad.dir(0x4)) {
      if ((a.cursor & 3) == 0) {
        if (a.page != 0) {
          a.page = a.page - 1;
          a.cursor = a.cursor + 3;
        }
      } else {
        a.cursor = a.cursor - 1;
        if (filled(a, a.cursor)) sound(ctx, base, screens::kSoundCursorMove);
      }
    }
    if (pad.dir(0x8)) {
      if ((a.cursor & 3) == 3) {
        if (a.page < last_page) {
          a.page = a.page + 1;
          a.cursor = a.cursor - 3;
        }
      } else {
        a.cursor = a.cursor + 1;
        if (filled(a, a.cursor)) sound(ctx, base, screens::kSoundCursorMove);
      }
    }
    if ((pad.directions & kButtonPrevious) && !(pad.held & kButtonNext) && a.page != 0) {
      a.page = a.page - 1;
      a.cursor = 0;
    }
    if ((pad.directions & kButtonNext) && !(pad.held & kButtonPrevious) && a.page < last_page) {
      a.page = a.page + 1;
      a.cursor = 0;
    }
  }
  if (pad.dir(0x1) && a.cursor != kHeader) {
    if (a.cursor < 4) {
      a.header_column = a.cursor.get();
      a.cursor = kHeader;
    } else {
      a.cursor = a.cursor - 4;
    }
    if (a.cursor == kHeader || filled(a, a.cursor)) sound(ctx, base, screens::kSoundCursorMove);
  }
  if (pad.dir(0x2)) {
    bool moved = true;
    if (a.cursor == kHeader) {
      a.cursor = a.header_column.get();
    } else if (a.cursor < 8) {
      a.cursor = a.cursor + 4;
    } else {
      moved = false;
    }
    if (moved && filled(a, a.cursor)) sound(ctx, base, screens::kSoundCursorMove);
  }
  if (a.page == entry_page) {
    if (a.cursor != kHeader && !filled(a, a.cursor)) a.cursor = entry_cursor;
  } else {
    show_page(ctx, base);
    if (a.cursor != kHeader && !filled(a, a.cursor)) a.cursor = 0;
    sound(ctx, base, screens::kSoundPage);
  }
  if (a.cursor != kHeader && a.cursor >= 0 && a.cursor < kHeader) {
    a.selected_slot = kPositionSlot[a.cursor];
    a.selected_item = a.slot_item[kPositionSlot[a.cursor]].get();
  }
}

// Mark toggle (r3 = the record): the mark button flips the mark of the item
// under the cursor and keeps the marked count.
PPC_FUNC_IMPL(__imp__sub_82594538) {
  guest::Frame frame(ctx, base, 96);
  PictureAlbum& a = the_album(base);
  if (a.cursor == kHeader || (read_pad(base).pressed & kButtonMark) == 0) return;
  const int32_t item = a.selected_item;
  if (item < 0 || item >= static_cast<int32_t>(kItems)) return;
  if (a.marked[item].get() != 0) {
    a.marked_count = a.marked_count - 1;
    sound(ctx, base, screens::kSoundUnmark);
  } else {
    a.marked_count = a.marked_count + 1;
    sound(ctx, base, screens::kSoundMark);
  }
  a.marked[item] = a.marked[item].get() == 0 ? 1 : 0;
}

// Actions on the grid (r3 = the record): the delete button opens the delete
// dialog; confirm on a shown, undamaged thumbnail opens the picture view, as
// a slideshow of the marked items when two or more are marked and the
// selected one is among them.
PPC_FUNC_IMPL(__imp__sub_82594630) {
  guest::Frame frame(ctx, base, 96);
  PictureAlbum& a = the_album(base);
  if (a.cursor >= kHeader || a.cursor < 0) return;
  const uint32_t pressed = read_pad(base).pressed;
  if (a.item_count > 0 && (pressed & kButtonDelete)) {
    change_state(ctx, base, kDeleteDialog);
    sound(ctx, base, screens::kSoundOpen);
  }
  const int32_t slot = a.selected_slot;
  if ((pressed & (kButtonConfirm | kButtonConfirm2)) && slot >= 0 &&
      slot < static_cast<int32_t>(kSlots) && a.slot_damaged[slot].get() == 0 &&
      a.slot_age[slot] > 0) {
    const int32_t item = a.selected_item;
    a.viewed_item = item;
    const bool marked =
        item >= 0 && item < static_cast<int32_t>(kItems) && a.marked[item].get() != 0;
    a.slideshow = a.marked_count >= 2 && marked ? 1 : 0;
    change_state(ctx, base, kPictureView);
    sound(ctx, base, screens::kSoundOpen);
  }
}

// Header bar controller (r3 = the record; in browsing after the grid, alone
// in the header-only state): fades the header in, changes tabs while the
// cursor is on the header, and after a short transition applies a new tab or
// a new storage device and restarts browsing.
PPC_FUNC_IMPL(__imp__sub_825930D0) {
  guest::Frame frame(ctx, base, 112);
  PictureAlbum& a = the_album(base);
  const int32_t c = a.sub_counter;
  switch (a.sub_state.get()) {
    case 0:
      if (c == 0) a.saved_filter = a.filter.get();
      if (c == 12) a.pulse_a = 1;
      if (c == 13) {
        a.pulse_a = 0;
        a.sub_state = 1;
        a.sub_counter = 0;
        return;
      }
      header_fade_in(base, c);
      break;
    case 1: header_interactive(ctx, base); return;
    case 2:
      if (kStorageState(base).get() == kStorageIdle) {
        a.pulse_b = 1;
        if (kStorageDevice(base).get() == 0) {
          leave_album(ctx, base);
        } else {
          a.sub_state = 4;
          a.sub_counter = 0;
        }
      }
      return;
    case 3:
      header_fade_out(base, c);
      if (closing_pulses(a, c)) {
        change_state(ctx, base, kBrowsing);
        return;
      }
      break;
    case 4:
      if (c == 0) a.busy = 1;
      header_fade_out(base, c);
      if (c == 13) {
        release_textures(ctx, base);
        a.pulse_a = 0;
        a.filter = 0;
        clear_for_relisting(ctx, base);
        ctx.r3 = kAlbum;
        sub_82593828(ctx, base);
        change_state(ctx, base, kBrowsing);
        return;
      }
      closing_pulses(a, c);
      break;
    case 5:
      header_fade_out(base, c);
      if (closing_pulses(a, c)) {
        if (a.filter != a.saved_filter) {
          release_textures(ctx, base);
          clear_for_relisting(ctx, base);
          if (a.filter == 0) {
            a.current_list = kAlbumAllItems;
            a.item_count = a.total_count.get();
          } else {
            const int32_t found = filter_items(ctx, base, a.filter);
            a.current_list = kAlbumFiltered;
            a.item_count = found;
          }
          a.page_count = page_count_of(a.item_count);
          reset_slots(ctx, base);
        }
        change_state(ctx, base, kBrowsing);
        return;
      }
      break;
    default: break;
  }
  a.sub_counter = a.sub_counter + 1;
}
