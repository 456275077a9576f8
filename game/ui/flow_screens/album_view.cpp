// The picture album's delete dialog and deletion, and its full-screen view
// of one picture (with the slideshow over the marked items).
#include <algorithm>

#include "ui/flow_screens/picture_album.h"
#include "ui/screen_manager/screen_manager.h"
#include "render/render_helpers/render_helpers.h"
#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::album;

namespace {

constexpr Global<be<uint32_t>> kGameAlbumCount{0x82E25EA0};

// The core services' picture loader request.
constexpr uint32_t kPictureRequest = 0x83296D98;  // +0 content, +4 requested, +24 state
constexpr uint32_t kRequestLoad = 5, kRequestLoaded = 7, kRequestFailed = 8;
constexpr uint32_t kPictureHeader = 0x83296D3C;
constexpr uint32_t kPictureHeaderWord = 0x82E96488;
constexpr uint32_t kPictureMemoryBase = 0x833B89A4;
constexpr uint32_t kPictureMemory = 0x82E9648C;
constexpr uint32_t kPictureText = 0x82E96490;
constexpr uint32_t kPictureViewFlag = 0x82D9D5CC;
constexpr uint32_t kScreenWidth = 0x83DC8680, kScreenHeight = 0x83DC8684;
constexpr uint32_t kPictureFormat = 0x1A200086;

// Character runs of the picture's header text read as the eight numbers.
struct TextRun {
  uint32_t start, length;
};
constexpr TextRun kHeaderRuns[8] = {{1, 4},  {5, 2},  {7, 2},  {9, 2},
                                    {11, 2}, {13, 3}, {16, 4}, {20, 3}};

struct Buttons {
  uint32_t pressed, held;
};
Buttons read_buttons(const uint8_t* base) {
  const uint32_t record = cast_slot0(base);
  return {guest::load_u32(base, record + 8), guest::load_u32(base, record)};
}

void sound(PPCContext& ctx, uint8_t* base, uint32_t offset) {
  screens::play_menu_sound(ctx, base, offset);
}

// Sub-state change of the dialog with the second pulse raised.
void dialog_step(PPCContext& ctx, uint8_t* base, int32_t sub_state, uint32_t sound_offset) {
  PictureAlbum& a = the_album(base);
  a.sub_counter = 0;
  a.sub_state = sub_state;
  a.pulse_b = 1;
  sound(ctx, base, sound_offset);
}

void fill_delete_list(PictureAlbum& a) {
  for (auto& d : a.delete_list) d = 0;
  a.delete_count = 0;
  if (a.marked_count == 0) {
    const int32_t item = a.selected_item;
    if (item >= 0 && item < static_cast<int32_t>(kItems)) {
      a.delete_list[item] = 1;
      a.delete_count = 1;
    }
    return;
  }
  const bool take_marked = a.delete_choice.get() == 1;
  const int32_t count = std::min<int32_t>(a.item_count, kItems);
  for (int32_t i = 0; i < count; ++i) {
    if ((a.marked[i].get() != 0) == take_marked) {
      a.delete_list[i] = 1;
      a.delete_count = a.delete_count + 1;
    }
  }
}

void read_header_numbers(PPCContext& ctx, uint8_t* base, uint32_t buffer) {
  PictureAlbum& a = the_album(base);
  for (uint32_t k = 0; k < 8; ++k) {
    ctx.r3 = buffer;
    ctx.r4 = 16;
    ctx.r5 = kPictureText + kHeaderRuns[k].start;
    ctx.r6 = kHeaderRuns[k].length;
    sub_829EC5C8(ctx, base);
    guest::store_u8(base, buffer + kHeaderRuns[k].length, 0);
    ctx.r3 = buffer;
    sub_829EBE00(ctx, base);
    a.header_numbers[k] = static_cast<int32_t>(guest::r32(ctx.r3));
  }
}

// The next marked item from `item` in direction `step` (wrapping), `item`
// itself when no other is marked.
int32_t next_marked(const PictureAlbum& a, int32_t item, int32_t step) {
  const int32_t count = std::min<int32_t>(a.item_count, kItems);
  if (count <= 0) return item;
  int32_t v = item;
  for (int32_t tries = 0; tries < count; ++tries) {
    v = step < 0 ? (v <= 0 ? count - 1 : v - 1) : (v >= count - 1 ? 0 : v + 1);
    if (a.marked[v].get() != 0) return v;
  }
  return item;
}

void grid_fade_step(uint8_t* base) {
  PictureAlbum& a = the_album(base);
  a.grid_fade[1] = screens::fade_high(base);
  a.grid_fade[0] = fade_of(base, a.fade_counter);
}

void cancel_loading(PPCContext& ctx, uint8_t* base) {
  PictureAlbum& a = the_album(base);
  a.next_pending = 0;
  a.sub_state = 4;
  a.sub_counter = 0;
  a.picture_shown = 0;
  sound(ctx, base, screens::kSoundBack);
}

}  // namespace

// Delete dialog (state 2, r3 = the record): asks which items (with marks)
// and whether to delete, then fills the delete list and starts the
// deletion, or returns to browsing when cancelled. The thumbnail loader
// keeps running underneath.
PPC_FUNC_IMPL(__imp__sub_82592258) {
  guest::Frame frame(ctx, base, 112);
  PictureAlbum& a = the_album(base);
  ctx.r3 = kAlbum;
  sub_82593C48(ctx, base);
  if (a.sub_counter == 0 && a.sub_state == 0 && a.marked_count == 0) a.sub_state = 1;
  const int32_t c = a.sub_counter;
  if (a.sub_state == 1) {
    if (c == 1) a.pulse_a = 1;
    if (c == 2) a.pulse_a = 0;
  }
  const Buttons pad = read_buttons(base);
  switch (a.sub_state.get()) {
    case 0:
      if (pad.pressed & kButtonConfirm) {
        a.delete_choice = 1;
        dialog_step(ctx, base, 4, screens::kSoundOpen);
      }
      if (pad.pressed & kButtonCancel) {
        a.delete_choice = 0;
        dialog_step(ctx, base, 4, screens::kSoundOpen);
      }
      break;
    case 1:
      if (pad.pressed & (kButtonCancel | kButtonCancel2))
        dialog_step(ctx, base, 2, screens::kSoundBack);
      if (pad.pressed & kButtonConfirm) dialog_step(ctx, base, 3, screens::kSoundDelete);
      break;
    case 2:
      if (c == 1) a.pulse_b = 0;
      if (c == 9) a.pulse_a = 1;
      if (c == 10) {
        a.pulse_a = 0;
        change_state(ctx, base, kBrowsing);
      }
      break;
    case 3:
      if (c == 1) a.pulse_b = 0;
      if (c == 10) {
        a.busy = 1;
        fill_delete_list(a);
        change_state(ctx, base, kDeleting);
        return;
      }
      break;
    case 4:
      if (c == 1) a.pulse_b = 0;
      if (c == 10) {
        a.sub_counter = 0;
        a.sub_state = 1;
      }
      break;
    default: break;
  }
  a.sub_counter = a.sub_counter + 1;
}

// Deletion (state 3, r3 = the record): deletes the items of the delete list
// one content item per idle phase of the storage operation, then relists
// the device and returns to browsing. A device loss leaves the album.
PPC_FUNC_IMPL(__imp__sub_82592658) {
  guest::Frame frame(ctx, base, 112);
  PictureAlbum& a = the_album(base);
  if (a.delete_count != 0 && kStorageState(base).get() == kStorageIdle) {
    if (kStorageDevice(base).get() == 0) {
      leave_album(ctx, base);
      return;
    }
    const int32_t count = std::min<int32_t>(a.item_count, kItems);
    int32_t i = 0;
    while (i < count && a.delete_list[i].get() == 0) ++i;
    if (i < count) {
      ctx.r3 = kStorage;
      ctx.r4 = guest::load_u32(base, a.current_list.get() + 4 * static_cast<uint32_t>(i));
      sub_827408F8(ctx, base);
      if (guest::r32(ctx.r3) != 0) kStorageState(base) = 5;
      a.delete_list[i] = 0;
      a.delete_count = a.delete_count - 1;
      if (kAlbumFromVacation(base).get() != 0) kGameAlbumCount(base) = kGameAlbumCount(base) - 1;
    } else {
      a.delete_count = 0;  // nothing left on the list below the item count
    }
  }
  if (a.delete_count == 0 && kStorageState(base).get() == kStorageIdle) {
    if (kStorageDevice(base).get() == 0) {
      leave_album(ctx, base);
      return;
    }
    const int32_t c = a.sub_counter;
    if (c == 0) a.pulse_b = 1;
    if (c == 1) a.pulse_b = 0;
    if (c == 9) a.pulse_a = 1;
    if (c == 10) {
      a.pulse_a = 0;
      release_textures(ctx, base);
      clear_for_relisting(ctx, base);
      ctx.r3 = kAlbum;
      sub_82593828(ctx, base);
      change_state(ctx, base, kBrowsing);
    }
    a.sub_counter = a.sub_counter + 1;
  }
}

// Requests the viewed picture (r3 = the record): sets up the screen-sized
// picture texture at the picture memory and asks the core services' picture
// loader for the viewed item's content.
PPC_FUNC_IMPL(__imp__sub_82593AA8) {
  guest::Frame frame(ctx, base, 128);
  const uint32_t sp = frame.sp();
  PictureAlbum& a = the_album(base);
  velra::game::render_helpers::describe_texture(ctx, base, sp, guest::load_u32(base, kScreenWidth),
                                                guest::load_u32(base, kScreenHeight), 4,
                                                kPictureFormat, kPictureHeader);
  guest::store_u32(base, kPictureHeaderWord, kPictureHeader);
  ctx.r3 = kPictureHeader;
  ctx.r4 = guest::load_u32(base, kPictureMemoryBase);
  sub_8286EE80(ctx, base);
  a.picture_address = guest::load_u32(base, kPictureMemory);
  guest::store_u32(base, kPictureRequest + 24, 0);
  guest::store_u32(base, kPictureRequest + 4, 1);
  if (guest::load_u32(base, kStorage) == 0) sub_824122C8(ctx, base);
  guest::store_u32(base, kPictureRequest + 24, kRequestLoad);
  guest::store_u32(base, kPictureViewFlag, 1);
  guest::store_u32(
      base, kPictureRequest,
      guest::load_u32(base, a.current_list.get() + 4 * static_cast<uint32_t>(a.viewed_item.get())));
}

// Full-screen view (state 4, r3 = the record): fades the grid out, loads
// the viewed picture and reads its header numbers, fades the picture in,
// steps through the marked items in a slideshow, and fades back to the grid
// on cancel or a failed load.
PPC_FUNC_IMPL(__imp__sub_825928C0) {
  guest::Frame frame(ctx, base, 128);
  PictureAlbum& a = the_album(base);
  const int32_t c = a.sub_counter;
  const Buttons pad = read_buttons(base);
  const bool cancel = (pad.pressed & (kButtonCancel | kButtonCancel2)) != 0;
  switch (a.sub_state.get()) {
    case 0:
      a.picture_fade = screens::fade_low(base);
      if (a.fade_counter != 0) a.fade_counter = a.fade_counter - 1;
      grid_fade_step(base);
      if (c == 0) a.pulse_b = 1;
      if (c == 1) a.pulse_b = 0;
      if (c == 12) a.pulse_a = 1;
      if (c == 13) {
        a.pulse_a = 0;
        a.sub_state = 1;
        a.sub_counter = 0;
      } else {
        a.sub_counter = c + 1;
      }
      break;
    case 1:
      a.picture_fade = screens::fade_low(base);
      a.picture_shown = 0;
      if (c == 0) {
        ctx.r3 = kAlbum;
        sub_82593AA8(ctx, base);
        a.sub_counter = c + 1;
      } else if (c == 1) {
        if (kStorageDevice(base).get() == 0) {
          leave_album(ctx, base);
          return;
        }
        const uint32_t state = guest::load_u32(base, kPictureRequest + 24);
        if (state == kRequestLoaded || state == kRequestFailed) {
          a.header_valid = state == kRequestLoaded ? 1 : 0;
          guest::store_u32(base, kPictureRequest + 24, 0);
          guest::store_u32(base, kPictureRequest + 4, 0);
          a.sub_counter = c + 1;
        }
      } else if (c == 2) {
        if (a.header_valid.get() != 0) {
          a.sub_counter = 3;
          read_header_numbers(ctx, base, frame.local(0x50));
        } else {
          a.next_pending = 0;
          a.sub_state = 4;
          a.sub_counter = 0;
        }
      } else if (c == 3) {
        a.picture_shown = 1;
        a.sub_state = 2;
        a.sub_counter = 0;
      }
      if (cancel) cancel_loading(ctx, base);
      break;
    case 2:
      if (c < 10) a.sub_counter = c + 1;
      a.picture_fade = fade_of(base, a.sub_counter);
      if (cancel) {
        a.next_pending = 0;
        a.sub_state = 3;
        sound(ctx, base, screens::kSoundBack);
      }
      if (a.slideshow.get() != 0) {
        int32_t step = 0;
        if ((pad.pressed & kButtonPrevious) && !(pad.held & kButtonNext))
          step = -1;
        else if ((pad.pressed & kButtonNext) && !(pad.held & kButtonPrevious))
          step = 1;
        if (step != 0) {
          a.viewed_item = next_marked(a, a.viewed_item, step);
          a.sub_state = 3;
          a.next_pending = 1;
          sound(ctx, base, screens::kSoundPage);
        }
      }
      break;
    case 3:
      if (c == 0)
        a.sub_state = 4;
      else
        a.sub_counter = c - 1;
      a.picture_fade = fade_of(base, a.sub_counter);
      break;
    case 4:
      a.picture_fade = screens::fade_low(base);
      a.grid_fade[1] = screens::fade_high(base);
      if (a.next_pending.get() == 0) {
        if (a.fade_counter < kFadeSteps) a.fade_counter = a.fade_counter + 1;
        a.grid_fade[0] = fade_of(base, a.fade_counter);
        if (c == 0) a.pulse_b = 1;
        if (c == 1) a.pulse_b = 0;
        if (c == 12) a.pulse_a = 1;
        if (c == 13) {
          a.pulse_a = 0;
          change_state(ctx, base, kBrowsing);
        } else {
          a.sub_counter = c + 1;
        }
      } else if (c >= 10) {
        a.sub_state = 1;
        a.sub_counter = 0;
      } else {
        a.sub_counter = c + 1;
      }
      break;
    default: break;
  }
}
