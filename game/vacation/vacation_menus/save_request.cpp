// The save request step of the vacation mode: on a script fiber it waits
// for the storage operation to go idle, closes it, raises the save request
// that the game-flow screens carry out, opens the storage device when none is
// open and starts the next storage operation. Without a storage device the
// save is only marked skipped.
#include "core/game_flow/game_flow.h"
#include "velra_pch.h"

using namespace velra::game;

namespace {

constexpr uint32_t kSaveDataPointer = 0x82E95C64;   // SaveDataRecord; +36 device available
constexpr uint32_t kStorageOperation = 0x82E1D0E8;  // +0 handle, +632 state
constexpr uint32_t kStorageState = kStorageOperation + 632;
constexpr uint32_t kStorageIdle = 7;
constexpr uint32_t kSaveRequest = 0x83296D9C;   // 1 = save wanted
constexpr uint32_t kSaveProgress = 0x83296DB0;  // 7 = finished
constexpr uint32_t kPicturesToSave = 0x839716A4;
constexpr uint32_t kSaving = 0x83972438;       // 1 = a save is under way
constexpr uint32_t kSaveSkipped = 0x8397251C;  // 1 = the save was skipped
// A storage operation still busy after a minute of frames is stuck: the
// save is given up as skipped rather than holding the screen forever.
constexpr int kIdleWaitFrames = 3600;

bool device_available(const uint8_t* base) {
  const uint32_t save = guest::load_u32(base, kSaveDataPointer);
  return save != 0 && guest::load_u32(base, save + 36) != 0;
}

void skip_save(uint8_t* base) {
  guest::store_u32(base, kSaving, 0);
  guest::store_u32(base, kSaveSkipped, 1);
}

}  // namespace

// No arguments, no result; runs on a script fiber.
PPC_FUNC_IMPL(__imp__sub_826BFCE0) {
  guest::store_u32(base, kPicturesToSave, 0);
  if (!device_available(base)) {
    skip_save(base);
    return;
  }
  guest::store_u32(base, kSaving, 1);
  for (int waited = 0; guest::load_u32(base, kStorageState) != kStorageIdle; ++waited) {
    if (waited == kIdleWaitFrames) {
      skip_save(base);
      return;
    }
    flow::wait_one_frame(ctx, base, false);
  }
  ctx.r3 = kStorageOperation;
  sub_82413738(ctx, base);
  guest::store_u32(base, kSaveProgress, 0);
  guest::store_u32(base, kSaveRequest, 1);
  if (guest::load_u32(base, kStorageOperation) == 0) sub_824122C8(ctx, base);
  sub_82414090(ctx, base);
}
