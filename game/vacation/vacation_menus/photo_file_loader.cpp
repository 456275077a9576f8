// The slideshow's photo files: picks the current save's photos out of a
// finished content listing and sorts them by date, reads up to 27 of them
// one at a time into the arena's file slots, and decodes what was read into
// the photo textures. The names and sizes come from the storage device, so
// every count and index taken from there is bounded by its table.
#include <algorithm>

#include "core/game_flow/game_flow.h"
#include "core/system_services/system_services.h"
#include "render/render_helpers/render_helpers.h"
#include "vacation/vacation_menus/photo_slideshow.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::slideshow;
using guest::load_u32;
using guest::r32;
using guest::store_u32;
using velra::game::services::ContentData;
using velra::game::services::kContentList;
using velra::game::services::kStorageIdle;
using velra::game::services::kStorageOperation;
using velra::game::services::kSystemListManager;
using velra::game::services::StorageOperation;

constexpr uint32_t kPatternFormat = 0x822A3538;
constexpr uint32_t kSaveNameBytes = 0x8398A37C;  // GameStateBlock +13796, six bytes
constexpr uint32_t kSortOrder = 0x83983C60;
constexpr uint32_t kDateComparator = 0x82412BA8;
constexpr uint32_t kDeliveredCount = kSystemListManager + 4;
constexpr uint32_t kOperationResult = kStorageOperation + 20;
constexpr uint32_t kNameSize = sizeof(ContentData::file_name);

constexpr uint32_t kPhotoHeight = 554, kWideWidth = 1108, kStandardWidth = 831;
constexpr uint32_t kPhotoFormat = 0x1A200086;

uint32_t storage_state(const uint8_t* base) {
  return load_u32(base, kStorageOperation + offsetof(StorageOperation, state));
}

void step_storage(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kStorageOperation;
  sub_824137C0(ctx, base);
}

void close_storage(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kStorageOperation;
  sub_82413738(ctx, base);
}

uint32_t arena(PPCContext& ctx, uint8_t* base, uint32_t index, uint32_t kind) {
  ctx.r3 = index;
  ctx.r4 = 0;
  ctx.r5 = kind;
  sub_826C0320(ctx, base);
  return r32(ctx.r3);
}

// Whether the file name of the record ends within its field: a name that
// runs on is not searched, so the search never leaves the record.
bool name_terminated(const uint8_t* base, uint32_t record) {
  const uint32_t name = record + offsetof(ContentData, file_name);
  for (uint32_t i = 0; i < kNameSize; ++i)
    if (guest::load_u8(base, name + i) == 0) return true;
  return false;
}

// Keeps the delivered records whose names contain the current save's
// pattern, in listing order; the number kept.
uint32_t filter_records(PPCContext& ctx, uint8_t* base, uint32_t delivered) {
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t pattern = frame.local(0x50);
  ctx.r3 = pattern;
  ctx.r4 = kPatternFormat;
  ctx.r5 = guest::load_u8(base, kSaveNameBytes + 0);
  ctx.r6 = guest::load_u8(base, kSaveNameBytes + 1);
  ctx.r7 = guest::load_u8(base, kSaveNameBytes + 2);
  ctx.r8 = guest::load_u8(base, kSaveNameBytes + 3);
  ctx.r9 = guest::load_u8(base, kSaveNameBytes + 4);
  ctx.r10 = guest::load_u8(base, kSaveNameBytes + 5);
  sub_82413410(ctx, base);
  uint32_t matches = 0;
  for (uint32_t k = 0; k < delivered; ++k) {
    const uint32_t record = load_u32(base, kAllRecords + 4 * k);
    if (!name_terminated(base, record)) continue;
    ctx.r3 = record + offsetof(ContentData, file_name);
    ctx.r4 = pattern;
    sub_829EC548(ctx, base);
    if (r32(ctx.r3) == 0) continue;
    store_u32(base, kMatches + 4 * matches, record);
    ++matches;
  }
  return matches;
}

// Advances the reading by one step: issues the next wanted file's read or
// polls the one outstanding.
void advance_reading(PPCContext& ctx, uint8_t* base) {
  const uint32_t cur = load_u32(base, kSlotCursor);
  const uint32_t total = load_u32(base, kFilesToRead);
  if (cur >= total || cur >= kMaxPhotos) return;
  if (load_u32(base, kReadPhase) == 0) {
    uint32_t i = load_u32(base, kNextFile);
    while (i < kMaxPhotos && load_u32(base, kReadWanted + 4 * i) == 0) ++i;
    if (i >= kMaxPhotos) return;  // no wanted file left to read
    const uint32_t slot = arena(ctx, base, cur, kFileSlot);
    store_u32(base, kReadStatus, kStatusRequested);
    store_u32(base, kReadCleared, 0);
    store_u32(base, kNextFile, i + 1);
    store_u32(base, kReadPhase, 1);
    store_u32(base, kReadRecord, load_u32(base, kMatches + 4 * i));
    store_u32(base, kReadDestination, slot);
    return;
  }
  switch (load_u32(base, kReadStatus)) {
    case kStatusDone:
      store_u32(base, kSlotBytes + 4 * cur, load_u32(base, kReadResultBytes));
      store_u32(base, kReadPhase, 0);
      store_u32(base, kSlotLayout + 4 * cur, load_u32(base, kReadLayoutWord) - 1);
      store_u32(base, kSlotRead + 4 * cur, 1);
      store_u32(base, kSlotCursor, cur + 1);
      store_u32(base, kReadStatus, kStatusIdle);
      break;
    case kStatusFailed:
      store_u32(base, kReadStatus, kStatusIdle);
      store_u32(base, kSlotRead + 4 * cur, 0);
      store_u32(base, kSlotCursor, cur + 1);
      store_u32(base, kReadPhase, 0);
      break;
    default: break;  // still running
  }
}

// Decodes the file of slot k into texture n; true when the photo is usable.
bool decode_photo(PPCContext& ctx, uint8_t* base, uint32_t sp, uint32_t k, uint32_t n,
                  uint32_t width) {
  const uint32_t header = kTextureHeaders + kTextureHeaderSize * n;
  velra::game::render_helpers::describe_texture(ctx, base, sp, width, kPhotoHeight, 4, kPhotoFormat,
                                                header);
  const uint32_t texture = arena(ctx, base, n, kTextureSlot);
  ctx.r3 = header;
  ctx.r4 = texture;
  sub_8286EE80(ctx, base);

  const uint32_t file = arena(ctx, base, k, kFileSlot);
  const uint32_t size = load_u32(base, kSlotBytes + 4 * k);
  const uint32_t info = sp + 0x80;  // three information words
  const uint32_t lock = sp + 0x90;  // the locked level's record
  namespace rh = velra::game::render_helpers;
  return rh::read_image_info(ctx, base, file, size, info) &&
         rh::decode_image_into(ctx, base, header, info, lock, file, size);
}

}  // namespace

// Finishes the content listing once it is idle: keeps the current save's
// photos, sorted by date. 1 on the call that finished it, else 0.
PPC_FUNC_IMPL(__imp__sub_826BFDE8) {
  if (load_u32(base, kEnumerationFinished) != 0) {
    ctx.r3 = 0;
    return;
  }
  step_storage(ctx, base);
  if (storage_state(base) != kStorageIdle) {
    ctx.r3 = 0;
    return;
  }
  if (load_u32(base, kOperationResult) == 0) {
    store_u32(base, kPhotoCount, 0);
    store_u32(base, kEnumerationRunning, 0);
  } else {
    // The listing never holds more than its buffer's records.
    const uint32_t delivered = std::min(load_u32(base, kDeliveredCount), kMaxRecords);
    store_u32(base, kPhotoCount, delivered);
    for (uint32_t k = 0; k < kMaxRecords; ++k)
      store_u32(base, kAllRecords + 4 * k, kContentList + sizeof(ContentData) * k);
    const uint32_t matches = filter_records(ctx, base, delivered);
    store_u32(base, kPhotoCount, matches);
    store_u32(base, kSortOrder, 1);
    ctx.r3 = kMatches;
    ctx.r4 = matches;
    ctx.r5 = 4;
    ctx.r6 = kDateComparator;
    sub_829EC180(ctx, base);
  }
  store_u32(base, kEnumerationFinished, 1);
  close_storage(ctx, base);
  store_u32(base, kEnumerationRunning, 0);
  ctx.r3 = 1;
}

// The reading of the photo files: r3 = 0 advances it by at most one step,
// r3 = 1 ends it, giving up the task fiber until the storage operation is
// idle and then closing it. Nothing happens without photos.
PPC_FUNC_IMPL(__imp__sub_826BFF50) {
  const uint32_t mode = r32(ctx.r3);
  if (load_u32(base, kPhotoCount) == 0) return;
  step_storage(ctx, base);
  if (mode == 1) {
    if (storage_state(base) != kStorageIdle) {
      ctx.r3 = kStorageOperation;
      sub_82414100(ctx, base);
      while (storage_state(base) != kStorageIdle)
        velra::game::flow::wait_one_frame(ctx, base, false);
    }
    store_u32(base, kPhotoReading, 0);
    close_storage(ctx, base);
    return;
  }
  advance_reading(ctx, base);
}

// Builds the photo textures from the slots read: the usable photos take
// headers, pointers and texture slots 0, 1, ... in slot order; the slot
// cursor is left holding their number.
PPC_FUNC_IMPL(__imp__sub_826C0178) {
  const uint32_t slots = std::min(load_u32(base, kSlotCursor), kMaxPhotos);
  guest::Frame frame(ctx, base, 0xB0);
  const uint32_t sp = frame.sp();
  uint32_t n = 0;
  for (uint32_t k = 0; k < slots; ++k) {
    if (load_u32(base, kSlotRead + 4 * k) == 0) continue;
    store_u32(base, kTexturePointers + 4 * n, kTextureHeaders + kTextureHeaderSize * n);
    const uint32_t layout = load_u32(base, kSlotLayout + 4 * k);
    if (layout > 1) continue;
    if (decode_photo(ctx, base, sp, k, n, layout == 0 ? kWideWidth : kStandardWidth)) ++n;
  }
  store_u32(base, kSlotCursor, n);
}
