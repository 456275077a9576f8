// The photo album's storage sequencer. The album screens store a photo slot
// on the player's storage device as one content package (image file, info
// record file, the PNG thumbnail as package thumbnail) and load a stored
// photo back. One step runs every frame at the end of the render root's
// helper, and only while the album's active flag (0x83296D9C) is set; the
// album state (0x83296DB0) and the file step (0x83983C5C) say where it is.
//
// A store counts as done only when the package was created and both of its
// files were written whole. Any other end of a store is a failed store: the
// package it created is closed and deleted (album states 9 and 10), the
// player gets the failed-save notice (11), and the album state 12 hands the
// photo back to the scheduler, which keeps it for a later pass.
#include "core/system_services/photo_files.h"
#include "core/system_services/system_services.h"
#include "orun/logging.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::photo;
using velra::game::services::ContentContextView;
using velra::game::services::ContentData;
using velra::game::services::kBoxPending;
using velra::game::services::kCreateState;
using velra::game::services::kPlayerTextFormat;
using velra::game::services::kSaveDataPointer;
using velra::game::services::kStorageIdle;
using velra::game::services::kStorageOperation;
using velra::game::services::StorageOperation;

using guest::r32;
constexpr uint32_t kAlbumActive = 0x83296D9C;
constexpr uint32_t kFileStep = 0x83983C5C;
constexpr uint32_t kInfoReadResult = 0x83983C58;
constexpr uint32_t kThumbnails = 0x83296D1C;  // + 4i: image-buffer objects
constexpr uint32_t kCaptureBytes = 0x83983C54;
constexpr uint32_t kLoadContent = 0x83296D98;  // ContentData of the package to load
constexpr uint32_t kMarkers = 0x82D9D554;      // two bytes, 255 = none
constexpr uint32_t kNameBytes = 0x8398A37C;    // six bytes of the file name
constexpr uint32_t kNameWord = 0x82D9CAD4;
constexpr uint32_t kUserIndex = 0x83426248;
constexpr uint32_t kDisplayFormats = 0x82E71888;
constexpr uint32_t kContentRoot = 0x822A34E0;
constexpr uint32_t kFileNameFormat = 0x822A35E8;
constexpr uint32_t kDamaged = 0x80070570;
constexpr uint32_t kInvalidHandle = 0xFFFFFFFFu;
constexpr uint32_t kFailedWriteNotice = 4;  // the one-button notice of a failed save
constexpr uint32_t kNoticeBox = kStorageOperation + offsetof(StorageOperation, box_b);
constexpr uint32_t kCreatedContent = kStorageOperation + offsetof(ContentContextView, content);
constexpr uint32_t kCreated = 4;  // create state of a created, mounted package

enum AlbumState : uint32_t {
  kStoreRequested = 1,
  kStoring = 2,
  kClosingStored = 3,
  kStored = 4,
  kLoadRequested = 5,
  kLoading = 6,
  kLoaded = 7,
  kLoadFailed = 8,
  kRemovingFailed = 9,   // a failed store's package is closing; then it is deleted
  kDeletingFailed = 10,  // the failed store's package is being deleted
  kFailedNotice = 11,    // the failed-store notice is up
  kStoreFailed = kAlbumStoreFailed,
};

StorageOperation& op(uint8_t* base) { return guest::at<StorageOperation>(base, kStorageOperation); }

bool transfer_pending(uint8_t* base) {
  return guest::load_u32(base, kStartError) == kPending &&
         guest::load_u32(base, kOverlapped) == kStatusPending;
}

void close_file(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = guest::load_u32(base, kFileHandle);
  sub_82781478(ctx, base);
}

// After a start routine refused its transfer: closes the file when it was
// opened (the open leaves -1 in the handle word when it failed).
void close_refused(PPCContext& ctx, uint8_t* base) {
  if (guest::load_u32(base, kFileHandle) != kInvalidHandle) close_file(ctx, base);
}

// The result of the finished transfer on the open file, without waiting:
// true when it succeeded. `count` goes in as the transferred-count word's
// preset and comes back as the bytes moved.
bool transfer_result(PPCContext& ctx, uint8_t* base, uint32_t& count) {
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t word = frame.local(0x50);
  guest::store_u32(base, word, count);
  ctx.r3 = guest::load_u32(base, kFileHandle);
  ctx.r4 = kOverlapped;
  ctx.r5 = word;
  ctx.r6 = 0;
  sub_827813A0(ctx, base);
  count = guest::load_u32(base, word);
  return r32(ctx.r3) != 0;
}

// Ends a finished write of `count` bytes: the outcome word says whether all
// of them were written, and the file is closed. True for a whole write.
bool finish_write(PPCContext& ctx, uint8_t* base, uint32_t count) {
  uint32_t written = 0;
  const bool whole = transfer_result(ctx, base, written) && written == count;
  guest::store_u32(base, kOutcome, whole ? 1 : 0);
  close_file(ctx, base);
  return whole;
}

bool package_created(uint8_t* base) {
  return velra::game::services::field(op(base).context.status, kCreateState) == kCreated;
}

// Puts the failed-save notice up for the album's player, as the save service
// does for a save that failed; the album then waits for its answer (state
// 11). A notice the platform refuses leaves nothing to wait for.
void tell_player(PPCContext& ctx, uint8_t* base) {
  const uint32_t user = op(base).context.user;
  guest::Frame frame(ctx, base, 0x180);
  const uint32_t text = frame.local(0x80);
  ctx.r3 = text;
  ctx.r4 = kPlayerTextFormat;
  ctx.r5 = user + 1;
  sub_82781950(ctx, base);
  ctx.r3 = kNoticeBox;
  ctx.r4 = user;
  ctx.r5 = kFailedWriteNotice;
  ctx.r6 = text;
  sub_82415888(ctx, base);
  guest::store_u32(base, kAlbumState, r32(ctx.r3) != 0 ? kFailedNotice : kStoreFailed);
}

// Ends the store in progress as a failed store. A package the store created
// is closed first (the storage operation waits for that in its state 4) and
// deleted next, so that no listed package holds a cut image or an empty info
// record; without one the player is told at once.
void fail_store(PPCContext& ctx, uint8_t* base, const char* what) {
  ORUN_LOG_ERROR(orun::GetCategoryLogger("save"), "photo album: the photo of slot {} {}",
                 guest::load_u32(base, kStoringSlot), what);
  guest::store_u32(base, kFileStep, 0);
  if (package_created(base)) {
    ctx.r3 = kStorageOperation;
    ctx.r4 = 0;
    sub_827407E0(ctx, base);
    if (r32(ctx.r3) != 0) {
      op(base).state = 4;
      guest::store_u32(base, kAlbumState, kRemovingFailed);
      return;
    }
  }
  tell_player(ctx, base);
}

void log_not_removed(uint8_t* base) {
  ORUN_LOG_ERROR(orun::GetCategoryLogger("save"),
                 "photo album: the package {} of a failed photo store could not be removed",
                 guest::read_cstring(base, kCreatedContent + offsetof(ContentData, file_name), 41));
}

// Album states 9 to 11, each once the storage operation is idle again.
void failed_store_step(PPCContext& ctx, uint8_t* base, uint32_t state) {
  if (state == kRemovingFailed) {
    ctx.r3 = kStorageOperation;
    ctx.r4 = kCreatedContent;
    sub_827408F8(ctx, base);
    if (r32(ctx.r3) != 0) {
      op(base).state = 5;
      guest::store_u32(base, kAlbumState, kDeletingFailed);
      return;
    }
    log_not_removed(base);
    tell_player(ctx, base);
  } else if (state == kDeletingFailed) {
    if (op(base).context.last_result != 0) log_not_removed(base);
    tell_player(ctx, base);
  } else {
    ctx.r3 = kNoticeBox;
    sub_82413460(ctx, base);
    if (r32(ctx.r3) != kBoxPending) guest::store_u32(base, kAlbumState, kStoreFailed);
  }
}

// Data pointer of slot's thumbnail object (its class table's slot 3).
uint32_t thumbnail_data(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  const uint32_t object = guest::load_u32(base, kThumbnails + 4 * slot);
  guest::call_virtual(ctx, base, object, 3);
  return r32(ctx.r3);
}

// Closes the opened package after a failed load.
void close_and_fail(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kStorageOperation;
  sub_82414100(ctx, base);
  guest::store_u32(base, kFileStep, 0);
  if (r32(ctx.r3) != 0) guest::store_u32(base, kAlbumState, kLoadFailed);
}

// State 1: enough free space for the image, its info record and the
// thumbnail (rounded up to 16 KiB blocks, plus 32 KiB) starts the store.
void check_space(PPCContext& ctx, uint8_t* base) {
  if (op(base).context.device_id == 0) {
    ctx.r3 = kStorageOperation;
    sub_82413738(ctx, base);
    sub_824122C8(ctx, base);
    return;
  }
  const uint32_t image = guest::load_u32(base, kCaptureBytes) + 512;
  uint32_t thumbnail = 0;
  const uint32_t storing_slot = guest::load_u32(base, kStoringSlot);
  if (const uint32_t data = thumbnail_data(ctx, base, storing_slot); data != 0) {
    ctx.r3 = data;
    sub_82740D60(ctx, base);
    thumbnail = r32(ctx.r3);
  }
  guest::Frame frame(ctx, base, 0xB0);
  const uint32_t device = frame.local(0x50);
  ctx.r3 = op(base).context.device_id;
  ctx.r4 = device;
  sub_82781170(ctx, base);
  if (r32(ctx.r3) != 0) {
    fail_store(ctx, base, "was not stored: the storage device did not answer");
    return;
  }
  const uint64_t need = uint64_t{(image + thumbnail + 16383) & ~16383u} + 32768;
  if (guest::load_u64(base, device + 16) >= need) {
    sub_824123A0(ctx, base);
    guest::store_u32(base, kAlbumState, kStoring);
  } else {
    // Room does not come back by waiting for it frame after frame: the store
    // fails, and the scheduler's later pass asks again.
    fail_store(ctx, base, "was not stored: the storage device is full");
  }
}

void file_step(PPCContext& ctx, uint8_t* base) {
  switch (guest::load_u32(base, kFileStep)) {
    case 1:
    case 6: guest::store_u32(base, kFileStep, 0); break;
    case 2:
      if (op(base).context.last_result == kDamaged) {
        guest::store_u32(base, kFileStep, 0);
        guest::store_u32(base, kAlbumState, kLoadFailed);
        break;
      }
      ctx.r3 = kContentRoot;
      sub_824119C0(ctx, base);
      guest::store_u32(base, kFileStep, 3);
      break;
    case 3: {
      int32_t result = 0;
      if (!transfer_pending(base)) {
        uint32_t count = kInfoRecordSize;
        if (transfer_result(ctx, base, count)) {
          guest::store_u32(base, kOutcome, 1);
          result = static_cast<int8_t>(guest::load_u8(base, kSlotInfoRecords)) + 1;
        } else {
          guest::store_u32(base, kOutcome, 0);
          result = 1;
        }
        close_file(ctx, base);
      }
      guest::store_u32(base, kInfoReadResult, static_cast<uint32_t>(result));
      if (result != 0) {
        if (guest::load_u32(base, kOutcome) == 0) {
          close_and_fail(ctx, base);
        } else {
          guest::store_u32(base, kFileStep, 4);
        }
      }
      break;
    }
    case 4:
      ctx.r3 = kContentRoot;
      ctx.r4 = guest::load_u32(base, kInfoReadResult) - 1;
      ctx.r5 = guest::load_u32(base, kDecodeFlag);
      sub_824118A0(ctx, base);
      if (r32(ctx.r3) != 0) {
        guest::store_u32(base, kFileStep, 5);
      } else {
        close_and_fail(ctx, base);
      }
      break;
    case 5:
      ctx.r3 =
          guest::load_u32(base, kDecodeFlag) != 0 ? guest::load_u32(base, kTextureHeaderWord) : 0;
      sub_82411760(ctx, base);
      if (r32(ctx.r3) == 0) break;
      ctx.r3 = kStorageOperation;
      sub_82414100(ctx, base);
      if (r32(ctx.r3) == 0) {
        guest::store_u32(base, kFileStep, 0);
      } else if (guest::load_u32(base, kOutcome) == 1) {
        guest::store_u32(base, kFileStep, 6);
        guest::store_u32(base, kAlbumState, kLoaded);
      } else {
        guest::store_u32(base, kFileStep, 0);
        guest::store_u32(base, kAlbumState, kLoadFailed);
      }
      break;
    case 7: {
      if (!package_created(base)) {
        fail_store(ctx, base, "was not stored: its package could not be created");
        break;
      }
      guest::Frame frame(ctx, base, 0x160);
      const uint32_t path = frame.local(0x50);
      build_path(base, path, kContentRoot, kImageSuffix);
      ctx.r3 = path;
      sub_82411360(ctx, base);
      if (r32(ctx.r3) == 0) {
        close_refused(ctx, base);
        fail_store(ctx, base, "was not stored: its image file could not be written");
        break;
      }
      guest::store_u32(base, kFileStep, 8);
      break;
    }
    case 8: {
      if (transfer_pending(base)) break;
      const uint32_t slot = guest::load_u32(base, kStoringSlot);
      if (!finish_write(ctx, base, guest::load_u32(base, kSlotImageBytes + 4 * slot))) {
        fail_store(ctx, base, "was not stored: its image file was not written whole");
        break;
      }
      guest::store_u32(base, kFileStep, 9);
      break;
    }
    case 9:
      ctx.r3 = kContentRoot;
      sub_82411438(ctx, base);
      if (r32(ctx.r3) == 0) {
        close_refused(ctx, base);
        fail_store(ctx, base, "was not stored: its info file could not be written");
        break;
      }
      guest::store_u32(base, kFileStep, 10);
      break;
    case 10: {
      if (transfer_pending(base)) break;
      if (!finish_write(ctx, base, kInfoRecordSize)) {
        fail_store(ctx, base, "was not stored: its info file was not written whole");
        break;
      }
      ctx.r3 = kStorageOperation;
      ctx.r4 = 0;
      sub_827407E0(ctx, base);
      if (r32(ctx.r3) == 0) {
        fail_store(ctx, base, "was not stored: its package could not be closed");
        break;
      }
      op(base).state = 4;
      guest::store_u32(base, kFileStep, 11);
      guest::store_u32(base, kAlbumState, kClosingStored);
      break;
    }
    case 11:
      guest::store_u32(base, kFileStep, 0);
      guest::store_u32(base, kAlbumState, kStored);
      break;
    default: break;
  }
}

}  // namespace

// One frame of the album sequencer.
PPC_FUNC_IMPL(__imp__sub_82412600) {
  if (guest::load_u32(base, kAlbumActive) == 0) return;
  ctx.r3 = kStorageOperation;
  sub_824137C0(ctx, base);
  const uint32_t status = op(base).context.status;
  if (status == 0 || op(base).state != kStorageIdle) return;
  // No package job runs: open and create states idle, no delete pending.
  const bool no_job = (status & 0x112000) == 0x110000;
  const uint32_t state = guest::load_u32(base, kAlbumState);
  if (no_job && state == kStoreRequested) {
    check_space(ctx, base);
    return;
  }
  if (state >= kRemovingFailed && state <= kFailedNotice) {
    failed_store_step(ctx, base, state);
    return;
  }
  if (no_job && state == kLoadRequested) {
    ctx.r3 = kStorageOperation;
    ctx.r4 = kContentRoot;
    ctx.r5 = guest::load_u32(base, kLoadContent);
    sub_82413958(ctx, base);
    if (r32(ctx.r3) != 0) {
      guest::store_u32(base, kFileStep, 2);
      guest::store_u32(base, kAlbumState, kLoading);
      return;
    }
  }
  file_step(ctx, base);
}

// (Re)opens the storage context for the album on the device the saves use.
PPC_FUNC_IMPL(__imp__sub_824122C8) {
  if (const uint32_t save = guest::load_u32(base, kSaveDataPointer); save != 0) {
    if (const uint32_t device = guest::load_u32(base, save + 36); device != 0) {
      op(base).context.device_id = device;
    }
  }
  ctx.r3 = kStorageOperation;
  ctx.r4 = guest::load_u32(base, kUserIndex);
  ctx.r5 = 0;
  sub_824136D8(ctx, base);
  guest::store_u32(base, kFileStep, 1);
}

// Starts creating the package of the slot being stored: file name from the
// local time, the photo's marker letters, random letters and the name
// bytes; display name in the current language; the slot's thumbnail.
PPC_FUNC_IMPL(__imp__sub_824123A0) {
  guest::Frame frame(ctx, base, 0x2A0);
  const uint32_t sp = frame.sp();
  const uint32_t file_time = frame.local(0xD0), local_time = frame.local(0xD8);
  const uint32_t calendar = frame.local(0xE0), bound = frame.local(0xF0);
  const uint32_t letters = frame.local(0x100);  // four short strings, 4 bytes each
  const uint32_t name = frame.local(0x110), display = frame.local(0x140);

  ctx.r3 = file_time;
  sub_82781F18(ctx, base);
  ctx.r3 = file_time;
  ctx.r4 = local_time;
  sub_82781FB0(ctx, base);
  ctx.r3 = local_time;
  ctx.r4 = calendar;
  sub_82781F20(ctx, base);
  auto field = [&](uint32_t n) { return uint32_t{guest::load_u16(base, calendar + 2 * n)}; };

  uint32_t marker[2];
  for (uint32_t k = 0; k < 2; ++k) {
    const uint8_t byte = guest::load_u8(base, kMarkers + k);
    marker[k] = byte == 255 ? 97 : byte;
  }
  auto letter = [&](uint32_t n) {
    guest::store_u32(base, bound, n);
    ctx.r3 = bound;
    sub_8273FAB8(ctx, base);
    return static_cast<uint8_t>(97 + r32(ctx.r3));
  };
  // S1 one letter; then S2, S4 and S3 of two letters each, drawn in that order.
  const uint32_t s1 = letters, s2 = letters + 4, s3 = letters + 8, s4 = letters + 12;
  guest::store_u8(base, s1, letter(15));
  guest::store_u8(base, s1 + 1, 0);
  for (const uint32_t s : {s2, s4, s3}) {
    guest::store_u8(base, s, letter(25));
    guest::store_u8(base, s + 1, letter(25));
    guest::store_u8(base, s + 2, 0);
  }

  const uint32_t year = field(0) - 2000;
  const uint64_t values[19] = {year,
                               field(1),
                               field(3),
                               field(4),
                               field(5),
                               field(6),
                               marker[0],
                               marker[1],
                               s1,
                               s2,
                               s4,
                               s3,
                               guest::load_u8(base, kNameBytes + 0),
                               guest::load_u8(base, kNameBytes + 1),
                               guest::load_u8(base, kNameBytes + 2),
                               guest::load_u8(base, kNameBytes + 3),
                               guest::load_u8(base, kNameBytes + 4),
                               guest::load_u8(base, kNameBytes + 5),
                               guest::load_u32(base, kNameWord)};
  for (uint32_t k = 6; k < 19; ++k) guest::set_stack_arg(base, sp, k + 2, values[k]);
  ctx.r3 = name;
  ctx.r4 = kFileNameFormat;
  ctx.r5 = values[0], ctx.r6 = values[1], ctx.r7 = values[2];
  ctx.r8 = values[3], ctx.r9 = values[4], ctx.r10 = values[5];
  sub_82415380(ctx, base);

  sub_82410B68(ctx, base);
  const uint32_t language = r32(ctx.r3);
  ctx.r3 = display;
  ctx.r4 = guest::load_u32(base, guest::load_u32(base, kDisplayFormats) + 4 * language);
  ctx.r5 = year, ctx.r6 = field(1), ctx.r7 = field(3);
  sub_82781950(ctx, base);

  const uint32_t thumbnail = thumbnail_data(ctx, base, guest::load_u32(base, kStoringSlot));
  ctx.r3 = kStorageOperation;
  ctx.r4 = kContentRoot;
  ctx.r5 = name;
  ctx.r6 = display;
  ctx.r7 = thumbnail;
  sub_82413A10(ctx, base);
  guest::store_u32(base, kFileStep, 7);
}
