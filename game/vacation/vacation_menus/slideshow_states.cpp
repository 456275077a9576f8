// The photo slideshow screen's reset and the routines of its states 0-3
// and 5: start the photo reading, load the slideshow's graphics and sound
// while the photos are read, build the photo textures and the tile set
// once the owner ends the loading phase, start the sound, and unload
// everything on leaving. Each state answers 1 when it changed the state,
// so that the run loop steps the new state in the same frame.
#include <algorithm>

#include "vacation/vacation_menus/photo_slideshow.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::slideshow;
using guest::load_u32;
using guest::r32;
using guest::store_u32;

constexpr uint32_t kAssetRecord = 0x83DA34DC;
constexpr uint32_t kAssetRequested = kAssetRecord + 4, kAssetLoaded = kAssetRecord + 8;
constexpr uint32_t kFrameStrip = 0x83973BF0;
constexpr uint32_t kReadingStarted = 0x83986CA8;
constexpr uint32_t kReadingEnded = 0x83986CAC;
constexpr uint32_t kStorageHandle = 0x82E1D0E8;
constexpr uint32_t kLayoutWord = 0x834A3250;
constexpr uint32_t kSoundManager = 0x83986698;
constexpr uint32_t kAudioEngine = 0x8398A3F4;
constexpr uint32_t kStopLevel = 0x82E53F34;
constexpr uint32_t kMessageLayout = 0x83DC9300;
constexpr uint32_t kStartSound = 5991;

constexpr uint32_t kKindLoad = 1, kKindUnload = 2, kPhaseFinished = 3;

// Status bits of the screen's word +12.
constexpr uint32_t kStartRequest = 0x1, kLoadStarted = 0x2, kLoaded = 0x4, kSoundPlayed = 0x8;
constexpr uint32_t kSlideshowEntered = 0x10, kCancelledSounds = 0x20, kEndLoading = 0x80;
constexpr uint32_t kCancel = 0x2000, kUnloadStarted = 0x10000, kUnloaded = 0x20000;
constexpr uint32_t kMessageShown = 0x80000, kMessageTaken = 0x100000;

// Screen virtual slots.
constexpr uint32_t kSetStateSlot = 1;

PhotoSlideshowScreen& screen_at(uint8_t* base, uint32_t screen) {
  return guest::at<PhotoSlideshowScreen>(base, screen);
}

void set_state(PPCContext& ctx, uint8_t* base, uint32_t screen, uint32_t state) {
  ctx.r4 = state;
  guest::call_virtual(ctx, base, screen, kSetStateSlot);
}

void set_bits(uint8_t* base, uint32_t screen, uint32_t bits) {
  auto& s = screen_at(base, screen);
  s.status = s.status | bits;
}

bool has(uint8_t* base, uint32_t screen, uint32_t bits) {
  return (screen_at(base, screen).status & bits) != 0;
}

// True once on the first step of a state: the entry byte is cleared.
bool take_entry(uint8_t* base, uint32_t screen) {
  auto& s = screen_at(base, screen);
  if (s.entry == 0) return false;
  s.entry = 0;
  return true;
}

void step_load_sequence(PPCContext& ctx, uint8_t* base) {
  const uint32_t kind = load_u32(base, kLoadSequence);
  ctx.r3 = kLoadSequence;
  if (kind == kKindLoad) sub_826C3150(ctx, base);
  if (kind == kKindUnload) sub_826C33B8(ctx, base);
}

bool sequence_finished(const uint8_t* base, uint32_t kind) {
  return load_u32(base, kLoadSequence) == kind &&
         load_u32(base, kLoadSequence + 4) == kPhaseFinished;
}

// Steps the loading until it has finished once.
void keep_loading(PPCContext& ctx, uint8_t* base, uint32_t screen) {
  if (has(base, screen, kLoaded)) return;
  step_load_sequence(ctx, base);
  if (sequence_finished(base, kKindLoad)) set_bits(base, screen, kLoaded);
}

void read_pump(PPCContext& ctx, uint8_t* base, uint32_t mode) {
  ctx.r3 = mode;
  sub_826BFF50(ctx, base);
}

// The photo reading while the loading phase lasts; when the owner ends it,
// the reading is finished and the textures and the tile set are built,
// once.
void reading_block(PPCContext& ctx, uint8_t* base, uint32_t screen) {
  if (load_u32(base, kReadingEnded) != 0) return;
  if (!has(base, screen, kEndLoading)) {
    read_pump(ctx, base, 0);
    return;
  }
  read_pump(ctx, base, 1);
  store_u32(base, kReadingEnded, 1);
  sub_826C0178(ctx, base);
  ctx.r3 = kTileSet;
  sub_826C1460(ctx, base);
}

bool asset_ready(PPCContext& ctx, uint8_t* base) {
  if (load_u32(base, kAssetRequested) == 0 || load_u32(base, kAssetLoaded) == 0) return false;
  guest::call_virtual(ctx, base, kFrameObject, kIsLoaded);
  return r32(ctx.r3) != 0;
}

void show_loading_message(PPCContext& ctx, uint8_t* base) {
  const uint32_t m = kMessageLayout;
  guest::store_f32(base, m + 0, guest::load_f32(base, 0x823EBDD0));
  guest::store_f32(base, m + 4, guest::load_f32(base, 0x821CE840));
  guest::store_u8(base, m + 8, 0);
  guest::store_u8(base, m + 9, 170);
  guest::store_u8(base, m + 10, 2);
  for (uint32_t k = 11; k < 16; ++k) guest::store_u8(base, m + k, 0);
  store_u32(base, m + 16, 0);
  guest::store_u16(base, m + 20, 0xFFFF);
  guest::store_f32(base, m + 24, guest::load_f32(base, 0x823E9434));
  guest::store_f32(base, m + 28, guest::load_f32(base, 0x8228BBA8));
  guest::store_f32(base, m + 32, guest::load_f32(base, 0x823E9434));
  store_u32(base, m + 36, 0);
  ctx.r3 = m;
  ctx.r4 = 0;
  ctx.r5 = 0;
  ctx.r6 = 0;
  sub_824EFF48(ctx, base);
}

// The cancel bit of states 1-3: leave through the unload of state 5.
uint32_t cancel_or(PPCContext& ctx, uint8_t* base, uint32_t screen, uint32_t result) {
  if (!has(base, screen, kCancel)) return result;
  set_state(ctx, base, screen, 5);
  return 1;
}

}  // namespace

// Reset of the slideshow screen: state 0 with its entry byte set, status
// and clock cleared, the load sequence, asset record and tile set emptied,
// the frame object aimed at the arena, the animator and the frame strip
// table set up.
PPC_FUNC_IMPL(__imp__sub_826C3568) {
  const uint32_t screen = r32(ctx.r3);
  set_state(ctx, base, screen, 0);
  screen_at(base, screen).status = 0;
  screen_at(base, screen).clock = 0;
  set_state(ctx, base, screen, 0);

  store_u32(base, kLoadSequence + 0, 0);
  store_u32(base, kLoadSequence + 4, 0);
  store_u32(base, kLoadSequence + 12, 0);
  store_u32(base, kLoadSequence + 16, 600);
  store_u32(base, kAssetRecord + 0, 1);
  for (uint32_t k = 4; k <= 12; k += 4) store_u32(base, kAssetRecord + k, 0);

  auto& ts = tile_set(base);
  ts.photo_tiles = 0;
  ts.pass = 0;
  ts.progress = 0;
  ts.pass_end = 0;
  ts.flags = 0;
  ts.start_flag = 1;
  for (auto& p : ts.pointers) p = 0;
  ts.frame.resource = 0x530000;
  ts.frame.destination = load_u32(base, kArenaBase);
  ts.frame.size = 0x1400000;
  ts.frame.sub_image = static_cast<int32_t>(1 - (load_u32(base, kLayoutWord) & 1));
  ts.frame.flags = 0;

  ctx.r3 = kAnimator;
  sub_826C1C18(ctx, base);
  ctx.r3 = kFrameStrip;
  sub_826C2940(ctx, base);
  store_u32(base, kReadingStarted, 0);
  store_u32(base, kReadingEnded, 0);
}

// State 0: starts the reading of the first 27 photos, pumps it, and waits
// for the start (state 1) or the cancel (state 6).
PPC_FUNC_IMPL(__imp__sub_826C37E8) {
  const uint32_t screen = r32(ctx.r3);
  if (take_entry(base, screen)) {
    const uint32_t count = load_u32(base, kPhotoCount);
    if (count != 0) {
      const uint32_t n = std::min(count, kMaxPhotos);
      store_u32(base, kFilesToRead, n);
      for (uint32_t i = 0; i < n; ++i) store_u32(base, kReadWanted + 4 * i, 1);
      store_u32(base, kReadStatus, kStatusIdle);
      store_u32(base, kPhotoReading, 1);
      if (load_u32(base, kStorageHandle) == 0) sub_824122C8(ctx, base);
    }
    store_u32(base, kReadingStarted, 1);
  }
  read_pump(ctx, base, 0);
  uint32_t result = 0;
  if (has(base, screen, kStartRequest)) {
    set_state(ctx, base, screen, 1);
    result = 1;
  }
  if (has(base, screen, kCancel)) {
    set_state(ctx, base, screen, 6);
    result = 1;
  }
  ctx.r3 = result;
}

// State 1: loads the graphics and the sound while the photos are read;
// shows the loading message once the loading phase is ended before the
// asset is ready; moves on when the asset is ready and the tile set loads.
PPC_FUNC_IMPL(__imp__sub_826C3928) {
  const uint32_t screen = r32(ctx.r3);
  if (take_entry(base, screen)) {
    store_u32(base, kLoadSequence + 0, kKindLoad);
    store_u32(base, kLoadSequence + 4, 0);
    store_u32(base, kLoadSequence + 8, 1);
    store_u32(base, kLoadSequence + 12, load_u32(base, kLoadSequence + 16));
    set_bits(base, screen, kLoadStarted);
  }
  reading_block(ctx, base, screen);
  keep_loading(ctx, base, screen);
  if (!has(base, screen, kMessageShown) && has(base, screen, kEndLoading) &&
      !asset_ready(ctx, base)) {
    show_loading_message(ctx, base);
    set_bits(base, screen, kMessageShown);
  }
  uint32_t result = 0;
  if (asset_ready(ctx, base)) {
    const auto& ts = tile_set(base);
    if ((ts.flags & kSetAllLoaded) != 0 || (ts.pass == 1 && ts.progress != 0)) {
      set_state(ctx, base, screen, 2);
      result = 1;
    }
  }
  ctx.r3 = cancel_or(ctx, base, screen, result);
}

// State 2: keeps reading and loading until the owner ends the loading
// phase, then starts every tile-set object and goes to the sound start.
PPC_FUNC_IMPL(__imp__sub_826C3C08) {
  const uint32_t screen = r32(ctx.r3);
  take_entry(base, screen);
  reading_block(ctx, base, screen);
  keep_loading(ctx, base, screen);
  uint32_t result = 0;
  if (has(base, screen, kEndLoading)) {
    for (uint32_t index = 0; index < kPassObjects; ++index) {
      const uint32_t object = index == 0 ? kFirstObject : tile_set(base).pointers[index - 1].get();
      if (object != 0) guest::call_virtual(ctx, base, object, kStart);
    }
    set_state(ctx, base, screen, 3);
    result = 1;
  }
  ctx.r3 = cancel_or(ctx, base, screen, result);
}

// State 3: takes the loading message down, plays the start sound until it
// is accepted, and enters the slideshow once the audio engine answers; a
// cancel stops the slideshow's sounds first.
PPC_FUNC_IMPL(__imp__sub_826C3DA0) {
  const uint32_t screen = r32(ctx.r3);
  if (take_entry(base, screen) && has(base, screen, kMessageShown)) {
    ctx.r3 = 0;
    sub_824F02D8(ctx, base);
    set_bits(base, screen, kMessageTaken);
  }
  if (!has(base, screen, kSoundPlayed)) {
    ctx.r3 = load_u32(base, kSoundManager);
    ctx.r4 = kStartSound;
    ctx.r6 = 1;
    ctx.r7 = guest::sign_extend(-1);
    ctx.f1 = guest::load_f32(base, 0x82063DE0);
    sub_82666DA0(ctx, base);
    if (r32(ctx.r3) != 0xFFFFFFFFu) set_bits(base, screen, kSoundPlayed);
  }
  uint32_t result = 0;
  ctx.r3 = load_u32(base, kAudioEngine);
  sub_8274D628(ctx, base);
  if (r32(ctx.r3) != 0xFFFFFFFFu) {
    set_bits(base, screen, kSlideshowEntered);
    set_state(ctx, base, screen, 4);
    result = 1;
  }
  if (has(base, screen, kCancel)) {
    ctx.r3 = load_u32(base, kStopLevel);
    sub_82669180(ctx, base);
    set_bits(base, screen, kCancelledSounds);
    set_state(ctx, base, screen, 5);
    result = 1;
  }
  ctx.r3 = result;
}

// State 5: unloads everything, then ends the screen through state 6.
PPC_FUNC_IMPL(__imp__sub_826C4238) {
  const uint32_t screen = r32(ctx.r3);
  if (take_entry(base, screen)) {
    store_u32(base, kLoadSequence + 0, kKindUnload);
    store_u32(base, kLoadSequence + 4, 0);
    store_u32(base, kLoadSequence + 8, 1);
    set_bits(base, screen, kUnloadStarted);
  }
  step_load_sequence(ctx, base);
  if (sequence_finished(base, kKindUnload)) {
    set_bits(base, screen, kUnloaded);
    set_state(ctx, base, screen, 6);
    ctx.r3 = 1;
    return;
  }
  ctx.r3 = 0;
}
