// The photo mode's place in the vacation view: each frame the view's script
// task decides whether the camera is up, runs the photo state machine with
// shooting allowed while it is (else holds it in state 0), and lets the
// camera button raise and lower the camera. When the view is left, the task
// first lets a shot in processing or capture finish and its pending writes
// reach the storage device, then frees the picture buffer.
#include "core/game_flow/game_flow.h"
#include "ui/drawing_2d/resource_slots.h"
#include "ui/photo_mode/photo_controller.h"
#include "velra_pch.h"

namespace velra::game::photo_mode {
namespace {

using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::store_u32;

constexpr uint32_t kGameMode = 0x833B84C8;  // 4 in the vacation mode
constexpr uint32_t kViewOverride = 0x833B7458;
constexpr uint32_t kViewReady = 0x833B4C68;    // byte, 1
constexpr uint32_t kShotBlocked = 0x833B8515;  // byte, 0 lets the state machine run
constexpr uint32_t kCameraAllowed = 0x839BC4B8;
constexpr uint32_t kSaveDataPointer = 0x82E95C64;
constexpr uint32_t kAlbumDevice = 36;  // SaveDataRecord word
constexpr uint32_t kStorageOperation = 0x82E1D0E8;
constexpr uint32_t kPictureBuffer = 0x83296DA8;
constexpr uint32_t kCameraButton = 0x10;  // newly pressed
constexpr uint32_t kScreenSlot = 24;      // the view's 2D resource slot

bool view_open(const uint8_t* base) {
  return load_u32(base, kGameMode) == 4 && load_u32(base, kViewOverride) == 0 &&
         load_u8(base, kViewReady) == 1;
}

uint32_t album_device(const uint8_t* base) {
  const uint32_t save = load_u32(base, kSaveDataPointer);
  return save == 0 ? 0 : load_u32(base, save + kAlbumDevice);
}

// A finished storage operation of kind 7 with no result leaves no album
// device: the save data's device word and the record's storage words drop.
void clear_album_words(uint8_t* base, uint32_t record) {
  if (album_device(base) == 0) return;
  if (load_u32(base, kStorageOperation + 632) != 7 || load_u32(base, kStorageOperation + 20) != 0)
    return;
  store_u32(base, load_u32(base, kSaveDataPointer) + kAlbumDevice, 0);
  auto& s = controller(base, record);
  s.storage_word = 0;
  s.storage_limit = 0;
  s.storage_value = 0;
  s.storage_used = 0;
}

void run_state_machine(PPCContext& ctx, uint8_t* base, uint32_t shooting) {
  ctx.r3 = kPhotoController;
  ctx.r4 = shooting;
  sub_82500178(ctx, base);
}

bool busy(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kPhotoController;
  sub_82501EE0(ctx, base);
  return r32(ctx.r3) != 0;
}

}  // namespace
}  // namespace velra::game::photo_mode

using namespace velra::game::photo_mode;

// One frame of the vacation view's photo mode; no arguments. Outside the open
// view nothing happens at all. Otherwise the screen's 2D resource is brought
// in (the task waits frame by frame until it is, asking again for a load
// the queue refused), the album words are checked, the state machine runs
// while the camera is up and is held in state 0 while it is not, and the
// camera button toggles the camera unless a shot is busy; while the view
// does not allow the camera it is lowered.
PPC_FUNC_IMPL(__imp__sub_82501F38) {
  if (!view_open(base)) return;
  guest::Frame frame(ctx, base, 112);
  sub_824C3110(ctx, base);
  for (;;) {
    sub_824C32F0(ctx, base);
    if (r32(ctx.r3) != 0) break;
    // A load the queue refused never arrives: it is asked for again, once
    // nothing is on its way into the slot, until the queue takes it.
    if (!velra::game::drawing_2d::slot_load_known(ctx, base, kScreenSlot)) sub_824C3110(ctx, base);
    velra::game::flow::wait_one_frame(ctx, base, false);
  }
  clear_album_words(base, kPhotoController);
  if (load_u8(base, kShotBlocked) == 0 && view_open(base) && load_u32(base, kCameraOn) != 0) {
    run_state_machine(ctx, base, 1);
  } else {
    set_photo_state(ctx, base, kPhotoController, kPhotoEntry);
  }
  if (load_u32(base, kCameraAllowed) != 1) {
    store_u32(base, kCameraOn, 0);
    return;
  }
  if (busy(ctx, base)) return;
  ctx.r3 = controller(base, kPhotoController).pad_index.get();
  sub_824FFF20(ctx, base);
  if ((load_u32(base, r32(ctx.r3) + 8) & kCameraButton) != 0) {
    store_u32(base, kCameraOn, load_u32(base, kCameraOn) ^ 1);
  }
}

// Leaving the vacation view; no arguments. Runs the state machine without
// shooting, a frame at a time, while a shot is processed or captured, then
// until the pending writes are done (or there is no album device), and frees
// the picture buffer.
PPC_FUNC_IMPL(__imp__sub_825020F0) {
  guest::Frame frame(ctx, base, 112);
  while (busy(ctx, base)) {
    run_state_machine(ctx, base, 0);
    velra::game::flow::wait_one_frame(ctx, base, false);
  }
  for (;;) {
    clear_album_words(base, kPhotoController);
    ctx.r3 = kPhotoController;
    sub_82501F00(ctx, base);
    if (r32(ctx.r3) != 0 || album_device(base) == 0) break;
    run_state_machine(ctx, base, 0);
    velra::game::flow::wait_one_frame(ctx, base, false);
  }
  if (const uint32_t buffer = load_u32(base, kPictureBuffer); buffer != 0) {
    ctx.r3 = buffer;
    sub_8286FEA8(ctx, base);
  }
  store_u32(base, kPictureBuffer, 0);
}
