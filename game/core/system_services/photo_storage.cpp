// The photo album's storage check and store scheduling. The check finds out
// which storage device holds the player's photo packages, how many there are
// and how much room is left; it borrows the game-wide storage operation from
// its start to the end of its counting step. The scheduler starts the store
// of one of the four album slots at a time.
//
// Words of the album block: check state 0x83296CA0 (0 idle, 1 read the device
// data, 2 start the list, 3 count packages, 4 wait for the photo device
// selector, 5 finished), the selector's device id 0x83296CB4 and overlapped
// block 0x83296CB8, the slot being stored 0x83296D30, the store-in-progress
// flag 0x83296D34, the package count 0x83296D38, the four store requests from
// 0x83296D88 (1 plus the failed stores of the slot's photo), the scheduler's
// countdown 0x83296DA0, the device type word 0x83296DAC, the album state
// 0x83296DB0 and the free bytes 0x82E96480.

#include "core/system_services/photo_files.h"
#include "core/system_services/system_services.h"
#include "orun/logging.h"
#include "velra_pch.h"

using namespace velra::game::services;
using velra::game::photo::kAlbumState;
using velra::game::photo::kAlbumStoreFailed;
using velra::game::photo::kCheckState;
using velra::game::photo::kSlotFull;
using velra::game::photo::kStoreAttempts;
using velra::game::photo::kStoringSlot;

namespace {

constexpr uint32_t kSelectorDevice = 0x83296CB4;
constexpr uint32_t kSelectorBlock = 0x83296CB8;
constexpr uint32_t kStoreInProgress = 0x83296D34;
constexpr uint32_t kPackageCount = 0x83296D38;
constexpr uint32_t kCountdown = 0x83296DA0;
constexpr uint32_t kDeviceType = 0x83296DAC;
constexpr uint32_t kFreeBytes = 0x82E96480;
constexpr uint32_t kUserIndex = 0x83426248;
constexpr uint32_t kPhotoNameMark = 0x822A3530;

constexpr uint32_t kPending = 997;
constexpr uint32_t kDeviceDataSize = 80;
constexpr uint32_t kPhotoContentType = 1;
constexpr uint32_t kAlbumStoreRequested = 1, kAlbumStored = 4;
// Scheduler steps between a failed store and the next pass: a device that
// failed once is not asked again at once.
constexpr uint32_t kRetryDelay = 60;

StorageOperation& op(uint8_t* base) { return guest::at<StorageOperation>(base, kStorageOperation); }
bool op_open(uint8_t* base) { return op(base).context.status != 0; }

void end_operation(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kStorageOperation;
  sub_82413738(ctx, base);
}

// Reads the device data of the storage operation's device into a stack
// record; false without a device or when the platform refuses.
bool read_device_data(PPCContext& ctx, uint8_t* base, uint32_t record) {
  const uint32_t device = op(base).context.device_id;
  if (device == 0) return false;
  ctx.r3 = device;
  ctx.r4 = record;
  sub_82781170(ctx, base);
  return r32(ctx.r3) == 0;
}

// Counts the listed items whose file name carries the photo package mark.
uint32_t count_photo_packages(PPCContext& ctx, uint8_t* base) {
  const uint32_t listed = guest::at<SystemListManager>(base, kSystemListManager).count;
  uint32_t found = 0;
  for (uint32_t i = 0; i < listed && i < kContentListCapacity; ++i) {
    ctx.r3 = kContentList + sizeof(ContentData) * i + offsetof(ContentData, file_name);
    ctx.r4 = kPhotoNameMark;
    sub_829EC548(ctx, base);
    if (r32(ctx.r3) != 0) ++found;
  }
  return found;
}

}  // namespace

// Starts the storage check on the device of the current save: a device that
// is no longer usable is forgotten; a usable one is opened on the storage
// operation for the player. Without a save or a device the check ends at
// once. The count, the device type and the free bytes start from 0.
PPC_FUNC_IMPL(__imp__sub_82412DB0) {
  const uint32_t save = guest::load_u32(base, kSaveDataPointer);
  const uint32_t device =
      save != 0 ? guest::load_u32(base, save + offsetof(SaveDataRecord, device_id)) : 0;
  if (device != 0) {
    ctx.r3 = device;
    ctx.r4 = 0;
    sub_82781168(ctx, base);
    if (r32(ctx.r3) != 0) {
      guest::store_u32(base, save + offsetof(SaveDataRecord, device_id), 0);
      guest::store_u32(base, kCheckState, 5);
    } else {
      if (op_open(base)) end_operation(ctx, base);
      op(base).context.device_id = device;
      guest::at<SystemListManager>(base, kSystemListManager).content_type = kPhotoContentType;
      ctx.r3 = kStorageOperation;
      ctx.r4 = guest::load_u32(base, kUserIndex);
      ctx.r5 = 0;
      sub_824136D8(ctx, base);
      guest::store_u32(base, kCheckState, 1);
    }
  } else {
    guest::store_u32(base, kCheckState, 5);
  }
  guest::store_u32(base, kPackageCount, 0);
  guest::store_u32(base, kDeviceType, 0);
  guest::store_u64(base, kFreeBytes, 0);
}

// One step of the storage check, after the storage operation's own step.
PPC_FUNC_IMPL(__imp__sub_82412EA0) {
  sub_824137C0(ctx, base);
  switch (guest::load_u32(base, kCheckState)) {
    case 1: {
      uint32_t type = 0;
      {
        guest::Frame frame(ctx, base, 0x50 + kDeviceDataSize);
        const uint32_t record = frame.local(0x50);
        if (read_device_data(ctx, base, record)) type = guest::load_u32(base, record + 4);
      }
      guest::store_u32(base, kDeviceType, type);
      sub_82413080(ctx, base);
      guest::store_u64(base, kFreeBytes, ctx.r3);
      guest::store_u32(base, kCheckState, 2);
      break;
    }
    case 2:
      ctx.r3 = kStorageOperation;
      sub_82414090(ctx, base);
      guest::store_u32(base, kCheckState, 3);
      break;
    case 3:
      if (op(base).state != kStorageIdle) break;
      guest::store_u32(base, kPackageCount,
                       op(base).context.device_id != 0 ? count_photo_packages(ctx, base) : 0);
      end_operation(ctx, base);
      guest::store_u32(base, kCheckState, 5);
      break;
    case 4: {
      if (guest::load_u32(base, kSelectorBlock) == kPending) break;
      ctx.r3 = kSelectorBlock;
      sub_82781450(ctx, base);
      if (r32(ctx.r3) != 0) {
        guest::store_u32(base, kCheckState, 5);
        break;
      }
      // The selector is only started for an active slot, whose save data the
      // pointer names; without one there is nothing to note the device in.
      if (const uint32_t save = guest::load_u32(base, kSaveDataPointer)) {
        guest::store_u32(base, save + offsetof(SaveDataRecord, device_id),
                         guest::load_u32(base, kSelectorDevice));
      }
      sub_82412DB0(ctx, base);
      break;
    }
    case 5: guest::store_u32(base, kCheckState, 0); break;
    default: break;
  }
}

// Free bytes of the storage operation's device (64-bit); 0 without a device
// or when its data cannot be read.
PPC_FUNC_IMPL(__imp__sub_82413080) {
  guest::Frame frame(ctx, base, 0x50 + kDeviceDataSize);
  const uint32_t record = frame.local(0x50);
  const uint64_t free_bytes =
      read_device_data(ctx, base, record) ? guest::load_u64(base, record + 16) : 0;
  ctx.r3 = free_bytes;
}

// The photo device selector: when the current player's slot is active, lets
// the player choose a device with room for one MiB of photos. 1 when the
// selector started (the check then waits for it in state 4), else 0.
PPC_FUNC_IMPL(__imp__sub_824130D8) {
  if (!user_slot(base, guest::load_u32(base, kCurrentPlayer)).slot_active) {
    ctx.r3 = 0;
    return;
  }
  guest::fill_guest(base, kSelectorBlock, 0, 28);
  ctx.r3 = 0x100000;
  ctx.r4 = 0;
  sub_82781178(ctx, base);
  const uint64_t bytes = ctx.r3;
  ctx.r3 = guest::load_u32(base, kUserIndex);
  ctx.r4 = kPhotoContentType;
  ctx.r5 = 0;
  ctx.r6 = bytes;
  ctx.r7 = kSelectorDevice;
  ctx.r8 = kSelectorBlock;
  sub_82780F58(ctx, base);
  if (r32(ctx.r3) == kPending) {
    guest::store_u32(base, kCheckState, 4);
    ctx.r3 = 1;
  } else {
    ctx.r3 = 0;
  }
}

// Album store scheduler: finishes the store in progress once the album has
// stored its photo and the storage operation is idle again; otherwise, after
// the countdown, starts the next slot with a store request, looking from the
// slot stored last.
//
// A failed store keeps its photo in the slot, counting the failure in the
// slot's word, and the next pass looks from the slot after it once the
// countdown has run down. A photo whose store failed kStoreAttempts times is
// given up (the player was told of each failure): each photo is tried a
// bounded number of times, so a device that can never take it (always full)
// cannot hold the album, or the view that waits for the empty slots, for ever.
PPC_FUNC_IMPL(__imp__sub_824131C0) {
  const bool idle = op_open(base) && op(base).state == kStorageIdle;
  if (guest::load_u32(base, kStoreInProgress) != 0) {
    const uint32_t state = guest::load_u32(base, kAlbumState);
    const uint32_t slot = guest::load_u32(base, kStoringSlot);
    if (idle && state == kAlbumStored) {
      guest::store_u32(base, kAlbumState, 0);
      guest::store_u32(base, kStoreInProgress, 0);
      guest::store_u32(base, kCountdown, 0);
      guest::store_u32(base, kSlotFull + 4 * slot, 0);
    } else if (idle && state == kAlbumStoreFailed) {
      guest::store_u32(base, kAlbumState, 0);
      guest::store_u32(base, kStoreInProgress, 0);
      guest::store_u32(base, kCountdown, kRetryDelay);
      guest::store_u32(base, kStoringSlot, (slot + 1) & 3);
      const uint32_t word = kSlotFull + 4 * slot;
      const uint32_t tries = guest::load_u32(base, word);
      if (tries >= kStoreAttempts) {
        ORUN_LOG_ERROR(orun::GetCategoryLogger("save"),
                       "photo album: the photo of slot {} is given up after {} failed stores", slot,
                       kStoreAttempts);
        guest::store_u32(base, word, 0);
      } else {
        guest::store_u32(base, word, tries + 1);
      }
    }
    return;
  }
  if (const uint32_t countdown = guest::load_u32(base, kCountdown)) {
    guest::store_u32(base, kCountdown, countdown - 1);
    return;
  }
  if (!idle) return;
  const uint32_t from = guest::load_u32(base, kStoringSlot);
  for (uint32_t m = 0; m < 4; ++m) {
    const uint32_t slot = (from + m) & 3;
    if (guest::load_u32(base, kSlotFull + 4 * slot) != 0) {
      guest::store_u32(base, kStoreInProgress, 1);
      guest::store_u32(base, kStoringSlot, slot);
      guest::store_u32(base, kAlbumState, kAlbumStoreRequested);
      return;
    }
  }
}

// 1 when every album slot has a photo waiting to be stored.
PPC_FUNC_IMPL(__imp__sub_82413318) {
  uint32_t all = 1;
  for (uint32_t slot = 0; slot < 4; ++slot) {
    if (guest::load_u32(base, kSlotFull + 4 * slot) == 0) all = 0;
  }
  ctx.r3 = all;
}
