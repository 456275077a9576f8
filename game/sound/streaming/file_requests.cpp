// File requests of the streaming library: an open file is an entry of the
// registry's open-file table that pairs a device with the device's file object,
// and every operation on it is one call of a slot of the device's
// FileDeviceInterface. The forwarding operations differ only in their slot,
// their control code and what they report and answer when the request is null
// or the device lacks the slot: they are rows of one table over one engine.
//
// A failed open leaves its entry free (both words 0). Reports go through the
// registry's error callback.
#include "sound/streaming/file_devices.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::streaming;
using guest::r32;

constexpr uint32_t kNoPath = 0x82048678;        // open: no name or an empty path
constexpr uint32_t kTableFull = 0x82048654;     // open: all 80 requests in use
constexpr uint32_t kNoDevice = 0x82048634;      // open: no device resolves
constexpr uint32_t kNoOpenSlot = 0x820485FC;    // open: the device cannot open
constexpr uint32_t kOpenFailed = 0x82048614;    // open: the device's open answered 0
constexpr uint32_t kSizeNoPath = 0x820486DC;    // size by name: no name or empty path
constexpr uint32_t kSizeNoDevice = 0x820486B8;  // size by name: no device resolves
constexpr uint32_t kSizeNoSlot = 0x82048698;    // size by name: the device cannot tell
constexpr uint32_t kSize64NoRequest = 0x8204857C;

constexpr uint64_t kMinusOne = 0xFFFFFFFFFFFFFFFFull;
constexpr uint64_t kUnknownSize = 0x7FFFFFFF;  // 64-bit size of a device without control

// One forwarding operation. A text of 0 reports nothing.
struct Forward {
  uint32_t slot;
  uint32_t control;  // the code in r4 for the control slot; 0 keeps the caller's r4 and r5
  bool answers;      // false: the operation has no result (close)
  uint32_t null_text;
  uint64_t null_result;
  uint32_t missing_text;
  uint64_t missing_result;
};

using Slot = FileDeviceInterface;
constexpr Forward kClose{Slot::kClose, 0, false, 0x8204845C, 0, 0x82048444, 0};
constexpr Forward kTell{Slot::kTell, 0, true, 0x82048490, 0, 0x82048478, 0};
constexpr Forward kSeek{Slot::kSeek, 0, true, 0x820484C4, 0, 0x820484AC, 0};
constexpr Forward kRead{Slot::kRead, 0, true, 0x820484F8, 0, 0x820484E0, 0};
constexpr Forward kStatus{Slot::kStatus, 0, true, 0x82048530, 3, 0x82048514, 3};
// A device without control is always ready.
constexpr Forward kReady{Slot::kControl, DeviceControl::kReady, true, 0x8204854C, 0, 0, 1};
constexpr Forward kCancel{Slot::kControl, DeviceControl::kCancel, true, 0, 0, 0, 0};

// Calls the slot of the request's device with r3 = the file object (and the
// control code for the control slot). False, without a call, when the request
// is null or its device lacks the slot.
bool call_slot(PPCContext& ctx, uint8_t* base, uint32_t request, uint32_t slot, uint32_t control) {
  if (request == 0) return false;
  const auto& entry = guest::at<FileRequest>(base, request);
  const uint32_t routine = device_slot(base, entry.device, slot);
  if (routine == 0) return false;
  ctx.r3 = entry.file;
  if (control != 0) {
    ctx.r4 = control;
    ctx.r5 = 0;
    ctx.r6 = 0;
  }
  guest::call_indirect(ctx, base, routine);
  return true;
}

// The operation on request r3; true when the device's slot was called.
bool forward(PPCContext& ctx, uint8_t* base, const Forward& op) {
  const uint32_t request = r32(ctx.r3);
  if (call_slot(ctx, base, request, op.slot, op.control)) return true;
  const uint32_t text = request == 0 ? op.null_text : op.missing_text;
  if (text != 0) registry_report(ctx, base, text);
  if (op.answers) ctx.r3 = request == 0 ? op.null_result : op.missing_result;
  return false;
}

// The open-file table's first free entry, or 0.
uint32_t free_request(const uint8_t* base) {
  for (uint32_t i = 0; i < kOpenFileCount; ++i) {
    const uint32_t entry = kOpenFileTable + sizeof(FileRequest) * i;
    if (guest::load_u32(base, entry + offsetof(FileRequest, file)) == 0) return entry;
  }
  return 0;
}

// Splits the file name r3 into the device-name and path buffers of a frame.
// False when there is no name or the path comes out empty.
bool split_name(PPCContext& ctx, uint8_t* base, uint32_t name, uint32_t device, uint32_t path) {
  if (name == 0) return false;
  ctx.r3 = device;
  ctx.r4 = path;
  ctx.r5 = name;
  sub_829AB168(ctx, base);
  return guest::load_u8(base, path) != 0;
}

uint32_t resolve(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t path, uint32_t name) {
  ctx.r3 = device;
  ctx.r4 = path;
  ctx.r5 = name;
  sub_829ABC68(ctx, base);
  return r32(ctx.r3);
}

// The stack frame of open and size by name: two 304-byte buffers.
constexpr uint32_t kFrameSize = 0x2D0;
constexpr uint32_t kDeviceBuffer = 0x50;
constexpr uint32_t kPathBuffer = kDeviceBuffer + kPathBufferSize;
static_assert(kPathBuffer + kPathBufferSize <= kFrameSize);

}  // namespace

// Opens a file: r3 = file name "device:path", r4 and r5 = the device open's
// arguments (r5 the mode, 0 reading). Takes the first free request, resolves
// the device and calls its open with r3 = the path. r3 = the request, or 0.
PPC_FUNC_IMPL(__imp__sub_829ABD90) {
  const uint32_t name = r32(ctx.r3);
  const uint64_t arg4 = ctx.r4, arg5 = ctx.r5;
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t device_name = frame.local(kDeviceBuffer), path = frame.local(kPathBuffer);
  if (!split_name(ctx, base, name, device_name, path)) {
    registry_report(ctx, base, kNoPath);
    ctx.r3 = 0;
    return;
  }
  const uint32_t request = free_request(base);
  if (request == 0) {
    registry_report(ctx, base, kTableFull);
    ctx.r3 = 0;
    return;
  }
  auto& entry = guest::at<FileRequest>(base, request);
  entry.device = resolve(ctx, base, device_name, path, name);
  uint32_t failure = 0;
  const uint32_t open = device_slot(base, entry.device, FileDeviceInterface::kOpen);
  if (entry.device == 0) {
    failure = kNoDevice;
  } else if (open == 0) {
    failure = kNoOpenSlot;
  } else {
    ctx.r3 = path;
    ctx.r4 = arg4;
    ctx.r5 = arg5;
    guest::call_indirect(ctx, base, open);
    entry.file = r32(ctx.r3);
    if (entry.file != 0) {
      ctx.r3 = request;
      return;
    }
    failure = kOpenFailed;
  }
  entry.device = 0;
  entry.file = 0;
  registry_report(ctx, base, failure);
  ctx.r3 = 0;
}

// Size in bytes of the file named r3, asked of its device by name; 0 when it
// cannot be asked.
PPC_FUNC_IMPL(__imp__sub_829ABF28) {
  const uint32_t name = r32(ctx.r3);
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t device_name = frame.local(kDeviceBuffer), path = frame.local(kPathBuffer);
  uint32_t failure = kSizeNoPath;
  if (split_name(ctx, base, name, device_name, path)) {
    const uint32_t device = resolve(ctx, base, device_name, path, name);
    const uint32_t size_by_name = device_slot(base, device, FileDeviceInterface::kSizeByName);
    if (size_by_name != 0) {
      ctx.r3 = path;
      guest::call_indirect(ctx, base, size_by_name);
      return;
    }
    failure = device == 0 ? kSizeNoDevice : kSizeNoSlot;
  }
  registry_report(ctx, base, failure);
  ctx.r3 = 0;
}

// Close of request r3: the device's close, then the entry is free. A device
// without close is reported and the request stays open.
PPC_FUNC_IMPL(__imp__sub_829AB2D0) {
  const uint32_t request = r32(ctx.r3);
  if (!forward(ctx, base, kClose)) return;
  auto& entry = guest::at<FileRequest>(base, request);
  entry.device = 0;
  entry.file = 0;
}

// Position of request r3 in the device's units.
PPC_FUNC_IMPL(__imp__sub_829AB380) { forward(ctx, base, kTell); }
// Seek of request r3: r4 = offset in units, r5 = origin (0 start, 1 current,
// 2 end); the new position.
PPC_FUNC_IMPL(__imp__sub_829AB440) { forward(ctx, base, kSeek); }
// Read of request r3: r4 = units, r5 = destination; the units taken on.
PPC_FUNC_IMPL(__imp__sub_829AB500) { forward(ctx, base, kRead); }
// Status of request r3's last read: 3 failed (also for a null request or a
// device without status), 1 done, other values as the device defines them.
PPC_FUNC_IMPL(__imp__sub_829AB6A0) { forward(ctx, base, kStatus); }
// Readiness of request r3 (control 600); a device without control is ready.
PPC_FUNC_IMPL(__imp__sub_829AB760) { forward(ctx, base, kReady); }
// Cancel of request r3's read (control 501); 0 without a device answer.
PPC_FUNC_IMPL(__imp__sub_829AB7F0) { forward(ctx, base, kCancel); }

// Size in bytes of request r3 as 64 bits: control 301 gives the high word and
// control 302 the low word, asked in that order. -1 for a null request,
// 0x7FFFFFFF for a device without control.
PPC_FUNC_IMPL(__imp__sub_829AB908) {
  const uint32_t request = r32(ctx.r3);
  if (request == 0) {
    registry_report(ctx, base, kSize64NoRequest);
    ctx.r3 = kMinusOne;
    return;
  }
  if (!call_slot(ctx, base, request, FileDeviceInterface::kControl, DeviceControl::kSizeHigh)) {
    ctx.r3 = kUnknownSize;
    return;
  }
  const uint64_t high = r32(ctx.r3);
  if (!call_slot(ctx, base, request, FileDeviceInterface::kControl, DeviceControl::kSizeLow)) {
    ctx.r3 = kUnknownSize;
    return;
  }
  ctx.r3 = (high << 32) + r32(ctx.r3);
}

// Device service pass: slot +0 of every registered device that has one, in
// table order.
PPC_FUNC_IMPL(__imp__sub_829AB5C0) {
  for (uint32_t e = 0; e < kDeviceCount; ++e) {
    const uint32_t device = guest::load_u32(base, kDeviceTable + sizeof(DeviceEntry) * e);
    const uint32_t service = device_slot(base, device, FileDeviceInterface::kService);
    if (service != 0) guest::call_indirect(ctx, base, service);
  }
}

// Device control pass: control 500 (r3 = 0) to every registered device that
// has a control slot, in table order.
PPC_FUNC_IMPL(__imp__sub_829AB628) {
  for (uint32_t e = 0; e < kDeviceCount; ++e) {
    const uint32_t device = guest::load_u32(base, kDeviceTable + sizeof(DeviceEntry) * e);
    const uint32_t control = device_slot(base, device, FileDeviceInterface::kControl);
    if (control == 0) continue;
    ctx.r3 = 0;
    ctx.r4 = DeviceControl::kDevicePass;
    ctx.r5 = 0;
    ctx.r6 = 0;
    guest::call_indirect(ctx, base, control);
  }
}

// The copy-job list pass inside the library's global lock.
PPC_FUNC_IMPL(__imp__sub_829AAF60) {
  sub_829B0518(ctx, base);
  sub_829B6750(ctx, base);
  sub_829B0558(ctx, base);
}
