// The picture album's record life and its two ways of running: the per-frame
// dispatcher of the album's states, the opening and closing fades, the slot
// and record resets, the vacation-mode open, step and close entries and the
// five screen callbacks of the front-end screen table.
#include "ui/flow_screens/picture_album.h"

#include <algorithm>

#include "ui/drawing_2d/resource_slots.h"
#include "ui/screen_manager/screen_manager.h"
#include "velra_pch.h"

namespace velra::game::album {

void set_state(PPCContext& ctx, uint8_t* base, int32_t state) {
  const uint32_t table = the_album(base).operations.get();
  ctx.r3 = kAlbum;
  ctx.r4 = guest::sign_extend(state);
  guest::call_indirect(ctx, base, guest::load_u32(base, table + 4));
}

void change_state(PPCContext& ctx, uint8_t* base, int32_t state) {
  the_album(base).sub_counter = 0;
  the_album(base).sub_state = 0;
  set_state(ctx, base, state);
}

void enter_closing(PPCContext& ctx, uint8_t* base) {
  the_album(base).busy = 0;
  change_state(ctx, base, kClosing);
}

void leave_album(PPCContext& ctx, uint8_t* base) {
  if (kAlbumFromVacation(base).get() != 0) {
    enter_closing(ctx, base);
    return;
  }
  ctx.r3 = 1;
  sub_825A1428(ctx, base);
}

float fade_of(const uint8_t* base, int32_t counter) {
  return static_cast<float>(counter) * guest::load_f32(base, kFadeStep);
}

void apply_grid_fade(uint8_t* base) {
  PictureAlbum& a = the_album(base);
  const float fade = fade_of(base, a.fade_counter);
  a.grid_fade[0] = fade;
  a.grid_fade[1] = fade;
}

uint32_t cast_slot0(const uint8_t* base) {
  if (guest::load_u32(base, kCastSlotActive) != 0)
    return kCastRecordBase + 44 * guest::load_u32(base, kCastSlotIndex);
  return kDefaultCastRecord;
}

void release_textures(PPCContext& ctx, uint8_t* base) {
  for (uint32_t n = 0; n < kItems; ++n) {
    const uint32_t word = kAlbumTextures + 4 * n;
    if (const uint32_t texture = guest::load_u32(base, word)) {
      ctx.r3 = texture;
      sub_826F4DB0(ctx, base);
      guest::store_u32(base, word, 0);
    }
  }
}

void clear_for_relisting(PPCContext& ctx, uint8_t* base) {
  PictureAlbum& a = the_album(base);
  a.item_count = 0;
  a.list_pending = 0;
  a.cleared = 0;
  a.cursor = 0;
  a.page = 0;
  a.page_count = 0;
  a.picture_shown = 0;
  reset_slots(ctx, base);
}

void reset_slots(PPCContext& ctx, uint8_t* base) {
  const uint64_t r3 = ctx.r3;
  ctx.r3 = kAlbum;
  sub_82593B88(ctx, base);
  ctx.r3 = r3;
}

int32_t page_count_of(int32_t items) { return items <= 0 ? 0 : (items - 1) / 12 + 1; }

}  // namespace velra::game::album

using namespace velra::game;
using namespace velra::game::album;

namespace {

void open_album(PPCContext& ctx, uint8_t* base) {
  constexpr uint32_t kAlbumSlot = 27;  // what sub_824C3400 loads
  kAlbumFromVacation(base) = 1;
  sub_824C3400(ctx, base);
  for (;;) {
    sub_824C35E0(ctx, base);
    if (guest::r32(ctx.r3) != 0) break;
    // A load the queue refused never arrives: it is asked for again, once
    // nothing is on its way into the slot, until the queue takes it.
    if (!drawing_2d::slot_load_known(ctx, base, kAlbumSlot)) sub_824C3400(ctx, base);
    screens::wait_frame(ctx, base);
  }
  ctx.r3 = kAlbum;
  sub_82591EA8(ctx, base);
  ctx.r3 = kAlbum;
  sub_82593828(ctx, base);
  ctx.r3 = kAlbum;
  sub_82593B88(ctx, base);
}

// Gives up what 2D slot 24's buffer holds: queued loads are cancelled, a
// loaded bundle is forgotten and its memory made read-write again.
void release_slot_buffer(PPCContext& ctx, uint8_t* base, uint32_t buffer) {
  ctx.r3 = buffer;
  sub_8266A258(ctx, base);
  if ((ctx.r3 & 0xFFFF) == 0xFFFF) return;
  ctx.r3 = buffer;
  sub_8266A208(ctx, base);
  if ((ctx.r3 & 0xFFFF) == 0xFFFF) {
    ctx.r3 = buffer;
    sub_8266A128(ctx, base);
    return;
  }
  ctx.r3 = buffer;
  sub_8266A3B8(ctx, base);
  ctx.r3 = buffer;
  ctx.r4 = 12 + guest::load_u32(base, buffer + 4) + guest::load_u32(base, buffer + 8);
  ctx.r5 = 4;
  sub_82782550(ctx, base);
}

void close_album(PPCContext& ctx, uint8_t* base) {
  constexpr uint32_t kSlot = 24;
  const uint32_t entry = kSlotEntries2D + 8 * kSlot;
  if (const uint32_t buffer = guest::load_u32(base, entry + 4)) {
    release_slot_buffer(ctx, base, buffer);
    guest::store_u32(base, entry + 4, 0);
  }
  const uint32_t count = guest::load_u16(base, entry);
  const uint32_t entries = guest::load_u32(base, kSlotBases2D + 4 * kSlot);
  for (uint32_t i = 0; i < count; ++i) guest::store_u32(base, entries + 8 * i, 0);
  ctx.r3 = kStorage;
  sub_82413738(ctx, base);
  release_textures(ctx, base);
  ctx.r3 = 0;
  sub_824D7528(ctx, base);
}

uint32_t music_controller(const uint8_t* base) {
  return guest::load_u32(base, guest::load_u32(base, kMusicPlayer) + 124);
}

void closing_countdown(uint8_t* base) {
  PictureAlbum& a = the_album(base);
  if (a.fade_counter == 10) a.pulse_b = 1;
  if (a.fade_counter == 9) a.pulse_b = 0;
  if (a.fade_counter != 0) a.fade_counter = a.fade_counter - 1;
  apply_grid_fade(base);
}

}  // namespace

// Per-frame dispatcher of the album (r3 = the record): steps the storage
// operation, takes over a finished listing, raises `AlbumExitPulse` for one
// step when the device is lost, leaves at once when the device goes while a
// listing is pending, and otherwise runs the routines of the current state.
PPC_FUNC_IMPL(__imp__sub_82591F50) {
  guest::Frame frame(ctx, base, 112);
  PictureAlbum& a = the_album(base);
  ctx.r3 = kStorage;
  sub_824137C0(ctx, base);
  if (a.list_pending.get() != 0) {
    ctx.r3 = kAlbum;
    sub_82593898(ctx, base);
    if (guest::r32(ctx.r3) != 0) {
      a.list_pending = 0;
      ctx.r3 = kAlbum;
      sub_82593B88(ctx, base);
    }
  }
  if (kStorageState(base).get() == kStorageIdle) {
    if (kAlbumExitLatch(base).get() == 0) {
      if (kStorageDevice(base).get() == 0) {
        kAlbumExitLatch(base) = 1;
        kAlbumExitPulse(base) = 1;
      }
    } else {
      kAlbumExitPulse(base) = 0;
    }
  }
  if (a.list_pending.get() != 0 && device_lost(base)) {
    leave_album(ctx, base);
    return;
  }
  switch (a.state.get()) {
    case kOpening:
      ctx.r3 = kAlbum;
      sub_82592180(ctx, base);
      break;
    case kBrowsing:
      ctx.r3 = kAlbum;
      sub_82593C48(ctx, base);
      ctx.r3 = kAlbum;
      sub_82593EE0(ctx, base);
      ctx.r3 = kAlbum;
      sub_82594538(ctx, base);
      ctx.r3 = kAlbum;
      sub_82594630(ctx, base);
      if (a.state.get() == kBrowsing) {
        ctx.r3 = kAlbum;
        sub_825930D0(ctx, base);
      }
      break;
    case kDeleteDialog:
      ctx.r3 = kAlbum;
      sub_82592258(ctx, base);
      break;
    case kDeleting:
      ctx.r3 = kAlbum;
      sub_82592658(ctx, base);
      break;
    case kPictureView:
      ctx.r3 = kAlbum;
      sub_825928C0(ctx, base);
      break;
    case kHeaderOnly:
      ctx.r3 = kAlbum;
      sub_825930D0(ctx, base);
      break;
    case kClosing: closing_countdown(base); break;
    default: break;
  }
}

// Opening fade of the album (state 0, r3 = the record): forgets every
// thumbnail texture on the first frame, counts the fade up over ten frames
// and enters browsing.
PPC_FUNC_IMPL(__imp__sub_82592180) {
  PictureAlbum& a = the_album(base);
  if (a.fade_counter == 0) {
    a.pulse_a = 1;
    for (uint32_t n = 0; n < kItems; ++n) guest::store_u32(base, kAlbumTextures + 4 * n, 0);
  }
  if (a.fade_counter == 1) a.pulse_a = 0;
  if (a.fade_counter < kFadeSteps) {
    a.fade_counter = a.fade_counter + 1;
  } else {
    a.grid_fade[0] = screens::fade_high(base);
    change_state(ctx, base, kBrowsing);
  }
  apply_grid_fade(base);
}

// Resets the slots of the album (r3 = the record, left in r3): the first
// double page of the current list, no thumbnail loaded or tried, nothing
// marked. The page is left as it is.
PPC_FUNC_IMPL(__imp__sub_82593B88) {
  PictureAlbum& a = the_album(base);
  const int32_t n = std::min<int32_t>(a.item_count, kSlots);
  for (int32_t i = 0; i < static_cast<int32_t>(kSlots); ++i) a.slot_item[i] = i < n ? i : -1;
  a.loader_slot = kLoaderPickNext;
  for (uint32_t i = 0; i < kSlots; ++i) {
    a.slot_tried[i] = 0;
    a.slot_damaged[i] = 0;
    a.slot_age[i] = -1;
  }
  for (uint32_t n2 = 0; n2 < kItems; ++n2) {
    a.marked[n2] = 0;
    a.delete_list[n2] = 0;
  }
  a.marked_count = 0;
}

// Initialises the album (r3 = the record): fades at rest, empty lists, first
// page, filter 0, slots reset, exit signal cleared, state 0.
PPC_FUNC_IMPL(__imp__sub_82591EA8) {
  PictureAlbum& a = the_album(base);
  const float low = screens::fade_low(base);
  a.grid_fade[0] = low;
  a.grid_fade[1] = low;
  a.picture_fade = low;
  a.header_fade = low;
  a.item_count = 0;
  a.list_pending = 0;
  a.cleared = 0;
  a.cursor = 0;
  a.page = 0;
  a.page_count = 0;
  a.fade_counter = 0;
  a.slideshow = 0;
  a.filter = 0;
  a.saved_filter = 0;
  reset_slots(ctx, base);
  a.pulse_a = 0;
  a.pulse_b = 0;
  a.picture_shown = 0;
  a.busy = 0;
  a.sub_counter = 0;
  a.sub_state = 0;
  kAlbumExitPulse(base) = 0;
  kAlbumExitLatch(base) = 0;
  set_state(ctx, base, kOpening);
}

// Vacation-mode open: waits frame by frame on the calling script task until
// the album's 2D resources are loaded, then initialises the album and starts
// the listing.
PPC_FUNC_IMPL(__imp__sub_825947F8) {
  guest::Frame frame(ctx, base, 96);
  open_album(ctx, base);
}

// Vacation-mode step: r3 = no-input flag. Runs the dispatcher; without the
// flag a cancel in browsing or a device loss starts the closing fade. r3 = 1
// once the album is closing and its grid fade has fallen below the
// threshold, else 0.
PPC_FUNC_IMPL(__imp__sub_82594890) {
  guest::Frame frame(ctx, base, 96);
  const uint32_t no_input = guest::r32(ctx.r3);
  ctx.r3 = kAlbum;
  sub_82591F50(ctx, base);
  if (no_input != 0) {
    ctx.r3 = 0;
    return;
  }
  PictureAlbum& a = the_album(base);
  if (a.state.get() == kBrowsing &&
      (guest::load_u32(base, cast_slot0(base) + 8) & (kButtonCancel | kButtonCancel2)) != 0) {
    enter_closing(ctx, base);
    screens::play_menu_sound(ctx, base, screens::kSoundBack);
  }
  if (kAlbumExitPulse(base).get() != 0) enter_closing(ctx, base);
  const bool done =
      a.state.get() == kClosing && guest::load_f32(base, kCloseThreshold) > a.grid_fade[0].get();
  ctx.r3 = done ? 1 : 0;
}

// Vacation-mode close: unloads the album's 2D slot, ends the storage
// operation, releases the thumbnails and re-shows the message box.
PPC_FUNC_IMPL(__imp__sub_82594A00) {
  guest::Frame frame(ctx, base, 112);
  close_album(ctx, base);
}

// Screen opening: opens the album as a front-end screen and starts its
// music. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_82591C68) {
  guest::Frame frame(ctx, base, 96);
  open_album(ctx, base);
  kAlbumFromVacation(base) = 0;
  guest::store_u32(base, music_controller(base) + kMusicOwnTrack, 1);
  ctx.r3 = 0;
  sub_8265F2C8(ctx, base);
  ctx.r3 = 1;
}

// Screen update (r3 = the screen manager): runs the dispatcher; outside a
// transition, each user in a used cast slot who cancels while browsing, and
// a device loss, return one screen back. The input skip byte swallows the
// cancel test of one frame. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_82591CB8) {
  guest::Frame frame(ctx, base, 112);
  const uint32_t mgr = guest::r32(ctx.r3);
  ctx.r3 = kAlbum;
  sub_82591F50(ctx, base);
  const int32_t state = static_cast<int32_t>(guest::load_u32(base, mgr + 40));
  if (state == screens::kStateChanging || state == screens::kStateReturning) {
    ctx.r3 = 1;
    return;
  }
  PictureAlbum& a = the_album(base);
  if (a.input_skip != 0) {
    a.input_skip = 0;
  } else if (a.state.get() == kBrowsing) {
    for (uint32_t i = 0; i < 4; ++i) {
      if (guest::load_u32(base, kCastSlotActive + 4 * i) == 0) continue;
      ctx.r3 = screens::menu_input_user(i);
      sub_824C7648(ctx, base);
      if (guest::r32(ctx.r3) != 0) {
        ctx.r3 = 1;
        sub_825A1428(ctx, base);
      }
    }
  }
  if (kAlbumExitPulse(base).get() != 0) {
    ctx.r3 = 1;
    sub_825A1428(ctx, base);
  }
  ctx.r3 = 1;
}

// Screen leaving: starts the closing fade, plays the cancel sound and fades
// the album's music out. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_82591DB0) {
  guest::Frame frame(ctx, base, 96);
  enter_closing(ctx, base);
  screens::play_menu_sound(ctx, base, screens::kSoundBack);
  const uint32_t controller = music_controller(base);
  ctx.r3 = controller;
  sub_82745140(ctx, base);
  guest::store_u32(base, controller + kMusicOwnTrack, 0);
  ctx.r3 = 1;
}

// Screen closing: closes the album. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_82591E50) {
  guest::Frame frame(ctx, base, 112);
  close_album(ctx, base);
  ctx.r3 = 1;
}

// Screen draw: draws the album through its draw record. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_82591E78) {
  guest::Frame frame(ctx, base, 96);
  ctx.r3 = kAlbumDrawRecord;
  sub_824E7890(ctx, base);
  ctx.r3 = 1;
}
