// The two files of a stored photo inside its album package: the compressed
// image (at most 1 MiB) and the 512-byte info record. Each start routine
// opens its file, starts one overlapped transfer and returns; the album
// sequencer polls the transfer once a frame and closes the handle. One
// transfer at a time shares the handle word and the overlapped block.
#include "core/system_services/photo_files.h"

#include "platform/kernel/kernel_exports.h"
#include "render/render_helpers/render_helpers.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::photo;

using guest::r32;
constexpr uint32_t kAccessWrite = 0x40000000, kAccessRead = 0x80000000;
constexpr uint32_t kCreateAlways = 2, kOpenExisting = 3;
constexpr uint32_t kOverlappedUnbuffered = 0x60000000;
constexpr uint32_t kInvalidHandle = 0xFFFFFFFFu;

constexpr uint32_t kPhotoHeight = 554;
constexpr uint32_t kWideWidth = 831, kFullWidth = 1108;
constexpr uint32_t kPhotoFormat = 0x1A200086;

// Opens the file with the photo attributes; the handle (or -1) is kept.
uint32_t open_file(PPCContext& ctx, uint8_t* base, uint32_t path, uint32_t access,
                   uint32_t disposition) {
  ctx.r3 = path;
  ctx.r4 = access;
  ctx.r5 = 0;
  ctx.r6 = 0;
  ctx.r7 = disposition;
  ctx.r8 = kOverlappedUnbuffered;
  ctx.r9 = 0;
  sub_82780CE0(ctx, base);
  const uint32_t handle = r32(ctx.r3);
  guest::store_u32(base, kFileHandle, handle);
  return handle;
}

// Starts one overlapped transfer on the open file; false only when it
// failed with an error other than "pending". The handle stays open.
bool start_transfer(PPCContext& ctx, uint8_t* base, bool write, uint32_t buffer, uint32_t count) {
  for (uint32_t offset = 4; offset < 20; offset += 4)
    guest::store_u32(base, kOverlapped + offset, 0);
  ctx.r3 = guest::load_u32(base, kFileHandle);
  ctx.r4 = buffer;
  ctx.r5 = count;
  ctx.r6 = 0;
  ctx.r7 = kOverlapped;
  if (write) {
    sub_82780FA8(ctx, base);
  } else {
    sub_82781238(ctx, base);
  }
  const bool started = r32(ctx.r3) != 0;
  sub_82781448(ctx, base);
  const uint32_t error = r32(ctx.r3);
  guest::store_u32(base, kStartError, error);
  return started || error == kPending;
}

void close_file(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = guest::load_u32(base, kFileHandle);
  sub_82781478(ctx, base);
}

uint32_t current_slot(uint8_t* base) { return guest::load_u32(base, kStoringSlot); }

// One number of the info record: at most `width` characters at `at`.
void put_number(PPCContext& ctx, uint8_t* base, uint32_t word, uint32_t at, uint32_t width,
                uint32_t format, uint32_t value) {
  guest::store_u32(base, word, at);
  ctx.r3 = word;
  ctx.r4 = width;
  ctx.r5 = format;
  ctx.r6 = value;
  sub_82413378(ctx, base);
}

}  // namespace

// Starts writing the image of the slot being stored: r3 = path. 0 when the
// open or the start failed, else 1.
PPC_FUNC_IMPL(__imp__sub_82411360) {
  const uint32_t path = r32(ctx.r3);
  const uint32_t slot = current_slot(base);
  guest::Frame frame(ctx, base, 0x60);
  if (open_file(ctx, base, path, kAccessWrite, kCreateAlways) == kInvalidHandle) {
    ctx.r3 = 0;
    return;
  }
  const bool ok = start_transfer(ctx, base, true, kSlotImages + slot * kSlotImageStride,
                                 guest::load_u32(base, kSlotImageBytes + 4 * slot));
  ctx.r3 = ok ? 1 : 0;
}

// Fills the info record of the slot being stored (layout flag, date and
// time, the three numbers) and starts writing it: r3 = package root name.
PPC_FUNC_IMPL(__imp__sub_82411438) {
  const uint32_t root = r32(ctx.r3);
  const uint32_t slot = current_slot(base);
  const uint32_t record = kSlotInfoRecords + kInfoRecordSize * slot;
  guest::Frame frame(ctx, base, 0x1E0);
  const uint32_t path = frame.local(0x50);
  const uint32_t mode = frame.local(0x160);
  const uint32_t calendar = frame.local(0x190);
  const uint32_t cursor = frame.local(0x1A0);
  build_path(base, path, root, kInfoSuffix);

  ctx.r3 = mode;
  XGetVideoMode(ctx, base);
  const bool wide = guest::load_u32(base, mode + 16) != 0 || guest::load_u32(base, mode + 12) != 0;
  guest::store_u8(base, record, wide ? 1 : 0);

  ctx.r3 = calendar;
  sub_827821B8(ctx, base);
  ctx.r3 = record + 1;
  ctx.r4 = calendar;
  ctx.r5 = 59;  // year, month, day, hour, minute: 12 characters
  sub_82415930(ctx, base);

  put_number(ctx, base, cursor, record + 13, 3, kThreeDigitFormat,
             guest::load_u32(base, kSlotFirstNumber + 4 * slot));
  put_number(ctx, base, cursor, record + 16, 4, kFourDigitFormat,
             guest::load_u32(base, kSlotSecondNumber + 4 * slot));
  put_number(ctx, base, cursor, record + 20, 3, kThreeDigitFormat,
             guest::load_u32(base, kSlotZoom + 4 * slot));

  if (open_file(ctx, base, path, kAccessWrite, kCreateAlways) == kInvalidHandle) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = start_transfer(ctx, base, true, record, kInfoRecordSize) ? 1 : 0;
}

// Starts reading the info record of a stored photo into slot 0's record:
// r3 = package root name. 1 when the file opened (also when the read did
// not start), else 0.
PPC_FUNC_IMPL(__imp__sub_824119C0) {
  const uint32_t root = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x170);
  const uint32_t path = frame.local(0x50);
  build_path(base, path, root, kInfoSuffix);
  if (open_file(ctx, base, path, kAccessRead, kOpenExisting) == kInvalidHandle) {
    ctx.r3 = 0;
    return;
  }
  start_transfer(ctx, base, false, kSlotInfoRecords, kInfoRecordSize);
  ctx.r3 = 1;
}

// Starts reading a whole image file: r3 = buffer, r4 = path. The byte count
// is the file's size. 0 when the open or the start failed, else 1.
PPC_FUNC_IMPL(__imp__sub_82411690) {
  const uint32_t buffer = r32(ctx.r3), path = r32(ctx.r4);
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t handle = open_file(ctx, base, path, kAccessRead, kOpenExisting);
  if (handle == kInvalidHandle) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = handle;
  ctx.r4 = 0;
  sub_82780EC8(ctx, base);
  const uint32_t count = r32(ctx.r3);
  guest::store_u32(base, kReadByteCount, count);
  const bool ok = start_transfer(ctx, base, false, buffer, count);
  guest::store_u32(base, kReadBuffer, buffer);
  ctx.r3 = ok ? 1 : 0;
}

// Sets up the photo texture for the layout (r4 non-zero: 831 x 554, else
// 1108 x 554) at the start of the physical block and starts reading the
// image file of the package r3: behind the texture data when loaded photos
// are decoded, else into the load buffer.
PPC_FUNC_IMPL(__imp__sub_824118A0) {
  const uint32_t root = r32(ctx.r3);
  const bool narrow = r32(ctx.r4) != 0;
  guest::Frame frame(ctx, base, 0x170);
  const uint32_t sp = frame.sp();
  const uint32_t path = frame.local(0x70);
  build_path(base, path, root, kImageSuffix);

  guest::store_u32(base, kTextureHeaderWord, kPhotoTextureHeader);
  const uint32_t texture_bytes = velra::game::render_helpers::describe_texture(
      ctx, base, sp, narrow ? kWideWidth : kFullWidth, kPhotoHeight, 4, kPhotoFormat,
      kPhotoTextureHeader);
  const uint32_t block = guest::load_u32(base, kPhysicalBlockWord);
  ctx.r3 = kPhotoTextureHeader;
  ctx.r4 = block;
  sub_8286EE80(ctx, base);

  ctx.r3 = guest::load_u32(base, kDecodeFlag) != 0 ? block + texture_bytes
                                                   : guest::load_u32(base, kLoadBufferWord);
  ctx.r4 = path;
  sub_82411690(ctx, base);
}

// Finishes an image read: r3 = the photo texture header, or 0 to keep the
// image in its buffer. 0 while the read is pending, else 1 with the outcome
// word telling whether the image was read (and decoded).
PPC_FUNC_IMPL(__imp__sub_82411760) {
  const uint32_t header = r32(ctx.r3);
  if (guest::load_u32(base, kStartError) == kPending &&
      guest::load_u32(base, kOverlapped) == kStatusPending) {
    ctx.r3 = 0;
    return;
  }
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t q = frame.local(0x50);     // three header words
  const uint32_t lock = frame.local(0x60);  // four lock output words
  ctx.r3 = guest::load_u32(base, kFileHandle);
  ctx.r4 = kOverlapped;
  ctx.r5 = kReadByteCount;
  ctx.r6 = 0;
  sub_827813A0(ctx, base);
  const bool read = r32(ctx.r3) != 0;
  guest::store_u32(base, kOutcome, read ? 1 : 0);
  close_file(ctx, base);
  if (!read) {
    ctx.r3 = 1;
    return;
  }
  const uint32_t buffer = guest::load_u32(base, kReadBuffer);
  const uint32_t count = guest::load_u32(base, kReadByteCount);
  namespace rh = velra::game::render_helpers;
  if (!rh::read_image_info(ctx, base, buffer, count, q)) {
    guest::store_u32(base, kOutcome, 0);
  } else if (header != 0 && !rh::decode_image_into(ctx, base, header, q, lock, buffer, count)) {
    guest::store_u32(base, kOutcome, 0);
  }
  ctx.r3 = 1;
}
