// The streaming library's device registry: up to 32 named file devices, the
// current device, and the resolution of a file name "device:path" to a device
// and the path that device is handed.
//
// Names are compared by the caller's length (strncmp with strlen of the name
// looked up), so a shorter name finds a longer registered one that begins with
// it and the empty name finds the first entry. Every failure is reported
// through the registry's error callback with a fixed text and leaves the tables
// as they were. The fixed fields are never overrun: a device name that does not
// fit its 12 bytes is not registered, a current-device name that does not fit
// its 9 bytes is not selected, and a path that does not fit the 304-byte buffers
// fails the resolution; each is logged.
#include "platform/crt/crt.h"
#include "sound/streaming/file_devices.h"
#include "velra_pch.h"

namespace velra::game::streaming {

void registry_report(PPCContext& ctx, uint8_t* base, uint32_t text) {
  const uint32_t callback = guest::load_u32(base, kRegistryCallback);
  if (callback == 0) return;
  ctx.r3 = guest::load_u32(base, kRegistryUserWord);
  ctx.r4 = text;
  ctx.r5 = 0;
  guest::call_indirect(ctx, base, callback);
}

}  // namespace velra::game::streaming

namespace {

using namespace velra::game::streaming;
using guest::r32;

constexpr uint32_t kNoName = 0x8204874C;          // register: no name
constexpr uint32_t kNoSetupRoutine = 0x82048728;  // register: no set-up routine
constexpr uint32_t kNotRegistered = 0x82048704;   // register: table full or no interface
constexpr uint32_t kNoCurrentName = 0x820485D4;   // select: no name
constexpr uint32_t kUnknownDevice = 0x820485AC;   // select: no such device

uint32_t entry_address(uint32_t index) { return kDeviceTable + sizeof(DeviceEntry) * index; }

uint8_t byte_at(const uint8_t* base, uint32_t text, uint32_t i) {
  return guest::load_u8(base, text + i);
}

// Lowers every 'a' to 'z' of the text by 32, in place.
void upper_case(uint8_t* base, uint32_t text) {
  for (uint32_t i = 0;; ++i) {
    const uint8_t c = byte_at(base, text, i);
    if (c == 0) break;
    if (c >= 'a' && c <= 'z') guest::store_u8(base, text + i, c - 32);
  }
}

// Copies the text with its terminator to dest when it fits size bytes; false
// (nothing written) when it does not.
bool copy_text(uint8_t* base, uint32_t dest, uint32_t text, uint32_t size) {
  const uint32_t length = velra::crt::narrow_length(base, text);
  if (length >= size) return false;
  guest::copy_guest(base, dest, text, length + 1);
  return true;
}

// The first entry whose name begins with the name (its first strlen(name)
// bytes), or -1. The comparison stays inside the entry's name field.
int find_entry(const uint8_t* base, uint32_t name) {
  const uint32_t length = velra::crt::narrow_length(base, name);
  for (uint32_t e = 0; e < kDeviceCount; ++e) {
    const uint32_t field = entry_address(e) + offsetof(DeviceEntry, name);
    uint32_t i = 0;
    while (i < length && i < kDeviceNameSize && byte_at(base, field, i) == byte_at(base, name, i)) {
      ++i;
    }
    if (i == length) return static_cast<int>(e);
  }
  return -1;
}

uint32_t find_device(uint8_t* base, uint32_t name) {
  const int e = find_entry(base, name);
  return e < 0 ? 0u : uint32_t{guest::at<DeviceEntry>(base, entry_address(e)).device};
}

// Puts the device name in front of the path when the device asks for it
// (control 100 answers 1): path := format(name, old path). False when the
// joined path would not fit the path buffer (the path is left as it was).
bool put_device_in_front(PPCContext& ctx, uint8_t* base, uint32_t name, uint32_t path) {
  if (name == 0) name = kCurrentDeviceName;
  const uint32_t control =
      device_slot(base, find_device(base, name), FileDeviceInterface::kControl);
  if (control == 0) return true;
  ctx.r3 = 0;
  ctx.r4 = DeviceControl::kPrefixName;
  ctx.r5 = 0;
  ctx.r6 = 0;
  guest::call_indirect(ctx, base, control);
  if (r32(ctx.r3) != 1) return true;
  if (!copy_text(base, kPathScratch, path, kPathBufferSize)) {
    ORUN_LOG_WARN_LIMITED(file_device_log(), "VELRA file path longer than {} bytes refused",
                          kPathBufferSize - 1);
    return false;
  }
  // sprintf(path, format, name, scratch)
  ctx.r3 = path;
  ctx.r4 = kDevicePrefixFormat;
  ctx.r5 = name;
  ctx.r6 = kPathScratch;
  std::u16string joined;
  if (!velra::crt::format_narrow(base, kDevicePrefixFormat,
                                 velra::crt::ArgumentReader::registers(ctx, base, 2), joined)) {
    velra::crt::put_terminator(base, path, 0, false);
    return true;
  }
  if (joined.size() >= kPathBufferSize) {
    ORUN_LOG_WARN_LIMITED(file_device_log(),
                          "VELRA file path with its device name longer than {} bytes refused",
                          kPathBufferSize - 1);
    return false;
  }
  velra::crt::put_units(base, path, joined, false, joined.size());
  velra::crt::put_terminator(base, path, joined.size(), false);
  return true;
}

// The current-device name into a buffer (it always fits: the field holds at
// most 8 characters, and a field without terminator is taken as 8).
void copy_current_name(uint8_t* base, uint32_t dest) {
  uint32_t i = 0;
  for (; i + 1 < kCurrentDeviceNameSize; ++i) {
    const uint8_t c = byte_at(base, kCurrentDeviceName, i);
    if (c == 0) break;
    guest::store_u8(base, dest + i, c);
  }
  guest::store_u8(base, dest + i, 0);
}

}  // namespace

// Registry start: the first start clears the open-file table, the device table
// and the current-device name; every start counts.
PPC_FUNC_IMPL(__imp__sub_829AAFB8) {
  auto& count = guest::at<be<int32_t>>(base, kRegistryStartCount);
  if (count == 0) {
    guest::fill_guest(base, kOpenFileTable, 0, kOpenFileCount * sizeof(FileRequest));
    guest::fill_guest(base, kDeviceTable, 0, kDeviceCount * sizeof(DeviceEntry));
    guest::fill_guest(base, kCurrentDeviceName, 0, kCurrentDeviceNameSize);
  }
  count = count + 1;
}

// Registry stop: counts down (also below 0); the stop that takes the count from
// 1 to 0 closes every open file whose device has a close operation, in table
// order, and clears the tables as the first start does.
PPC_FUNC_IMPL(__imp__sub_829AB028) {
  auto& count = guest::at<be<int32_t>>(base, kRegistryStartCount);
  const int32_t before = count;
  count = before - 1;
  if (before != 1) return;
  for (uint32_t i = 0; i < kOpenFileCount; ++i) {
    const auto& entry = guest::at<FileRequest>(base, kOpenFileTable + sizeof(FileRequest) * i);
    const uint32_t close = device_slot(base, entry.device, FileDeviceInterface::kClose);
    if (close == 0) continue;
    ctx.r3 = entry.file;
    guest::call_indirect(ctx, base, close);
  }
  guest::fill_guest(base, kOpenFileTable, 0, kOpenFileCount * sizeof(FileRequest));
  guest::fill_guest(base, kDeviceTable, 0, kDeviceCount * sizeof(DeviceEntry));
  guest::fill_guest(base, kCurrentDeviceName, 0, kCurrentDeviceNameSize);
}

// Installs the registry's error callback: r3 = routine (0 removes it together
// with its user word), r4 = user word.
PPC_FUNC_IMPL(__imp__sub_829AB830) {
  const uint32_t routine = r32(ctx.r3);
  guest::store_u32(base, kRegistryCallback, routine);
  guest::store_u32(base, kRegistryUserWord, routine != 0 ? r32(ctx.r4) : 0);
}

// The report routine every device is given: passes r4 (a text) and r5 on to
// the registry's error callback with the registry's user word; nothing without
// a callback.
PPC_FUNC_IMPL(__imp__sub_829AAF88) {
  const uint32_t callback = guest::load_u32(base, kRegistryCallback);
  if (callback == 0) return;
  ctx.r3 = guest::load_u32(base, kRegistryUserWord);
  guest::call_indirect(ctx, base, callback);
}

// Inserts a device: r3 = name (upper-cased in place), r4 = set-up routine,
// which is called (r3 = name) on every insertion and answers the device's
// interface table. A name already registered keeps its entry; otherwise the
// first free entry takes the interface and the name. r3 = the interface, or 0
// when nothing could be stored (no interface, no free entry, or a name of more
// than 11 characters).
PPC_FUNC_IMPL(__imp__sub_829AB9D8) {
  const uint32_t name = r32(ctx.r3), setup = r32(ctx.r4);
  upper_case(base, name);
  ctx.r3 = name;
  guest::call_indirect(ctx, base, setup);
  const uint32_t device = r32(ctx.r3);
  if (find_entry(base, name) >= 0) {
    ctx.r3 = device;
    return;
  }
  ctx.r3 = 0;
  if (device == 0) return;
  const uint32_t length = velra::crt::narrow_length(base, name);
  if (length >= kDeviceNameSize) {
    ORUN_LOG_WARN_LIMITED(file_device_log(),
                          "VELRA file device name of {} characters refused (at most {})", length,
                          kDeviceNameSize - 1);
    return;
  }
  for (uint32_t e = 0; e < kDeviceCount; ++e) {
    auto& entry = guest::at<DeviceEntry>(base, entry_address(e));
    if (entry.name[0] != 0) continue;
    entry.device = device;
    guest::copy_guest(base, entry_address(e) + offsetof(DeviceEntry, name), name, length + 1);
    ctx.r3 = device;
    return;
  }
}

// Registers a device: r3 = name, r4 = set-up routine. Once inserted, the
// device's set-callback operation (when it has one) receives the registry's
// report forwarder with user word 0.
PPC_FUNC_IMPL(__imp__sub_829AC038) {
  const uint32_t name = r32(ctx.r3), setup = r32(ctx.r4);
  if (name == 0) return registry_report(ctx, base, kNoName);
  if (setup == 0) return registry_report(ctx, base, kNoSetupRoutine);
  ctx.r3 = name;
  ctx.r4 = setup;
  sub_829AB9D8(ctx, base);
  const uint32_t device = r32(ctx.r3);
  if (device == 0) return registry_report(ctx, base, kNotRegistered);
  const uint32_t set_callback = device_slot(base, device, FileDeviceInterface::kSetCallback);
  if (set_callback == 0) return;
  ctx.r3 = kRegistryForwarder;
  ctx.r4 = 0;
  guest::call_indirect(ctx, base, set_callback);
}

// Selects the current device: r3 = name (upper-cased in place); the empty
// name leaves no device current. A name that finds no device, or that does not
// fit the 9-byte current-device field, is reported and changes nothing.
PPC_FUNC_IMPL(__imp__sub_829ABB08) {
  const uint32_t name = r32(ctx.r3);
  if (name == 0) return registry_report(ctx, base, kNoCurrentName);
  if (byte_at(base, name, 0) == 0) {
    guest::store_u8(base, kCurrentDeviceName, 0);
    return;
  }
  upper_case(base, name);
  if (find_entry(base, name) < 0) return registry_report(ctx, base, kUnknownDevice);
  if (!copy_text(base, kCurrentDeviceName, name, kCurrentDeviceNameSize)) {
    ORUN_LOG_WARN_LIMITED(file_device_log(),
                          "VELRA current file device name longer than {} characters refused",
                          kCurrentDeviceNameSize - 1);
    registry_report(ctx, base, kUnknownDevice);
  }
}

// Finds a device: r3 = name; the interface of the first entry whose name
// begins with it, or 0.
PPC_FUNC_IMPL(__imp__sub_829AB0E0) { ctx.r3 = find_device(base, r32(ctx.r3)); }

// Splits a file name: r3 = device-name buffer, r4 = path buffer, r5 = file
// name. "dev:path" gives the upper-cased "DEV" and "path"; a name without a
// colon, or with a one-letter prefix ("c:..."), gives an empty device name and
// the whole name as the path. At most 297 characters of the name are read, so
// both buffers stay within their 304 bytes.
PPC_FUNC_IMPL(__imp__sub_829AB168) {
  const uint32_t device = r32(ctx.r3), path = r32(ctx.r4), name = r32(ctx.r5);
  if (name == 0) return;
  uint32_t i = 0;
  for (; i < kSplitLimit; ++i) {
    const uint8_t c = byte_at(base, name, i);
    if (c == ':' || c == 0) break;
    guest::store_u8(base, device + i, c);
  }
  guest::store_u8(base, device + i, 0);
  if (byte_at(base, name, i) == 0) {
    guest::copy_guest(base, path, device, i + 1);
    guest::store_u8(base, device, 0);
    return;
  }
  uint32_t from = i + 1;
  if (i == 1) {
    guest::store_u8(base, device, 0);
    from = 0;
  }
  uint32_t k = 0;
  for (uint32_t j = from; j < kSplitLimit && byte_at(base, name, j) != 0; ++j, ++k) {
    guest::store_u8(base, path + k, byte_at(base, name, j));
  }
  guest::store_u8(base, path + k, 0);
  upper_case(base, device);
}

// Resolves a device: r3 = device-name buffer, r4 = path buffer (both as the
// split left them, both 304 bytes), r5 = the full file name. An empty device
// name means the current device; a device name that finds nothing falls back
// to the current device with the full name as the path. r3 = the device's
// interface, or 0 (also when the path would not fit its buffer).
PPC_FUNC_IMPL(__imp__sub_829ABC68) {
  const uint32_t device = r32(ctx.r3), path = r32(ctx.r4), full = r32(ctx.r5);
  if (byte_at(base, device, 0) == 0) copy_current_name(base, device);
  if (byte_at(base, device, 0) == 0 || !put_device_in_front(ctx, base, device, path)) {
    ctx.r3 = 0;
    return;
  }
  if (const uint32_t found = find_device(base, device)) {
    ctx.r3 = found;
    return;
  }
  copy_current_name(base, device);
  const uint32_t current = find_device(base, device);
  if (current != 0 && !copy_text(base, path, full, kPathBufferSize)) {
    ORUN_LOG_WARN_LIMITED(file_device_log(), "VELRA file name longer than {} bytes refused",
                          kPathBufferSize - 1);
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = current;
}

// Puts the device name in front of a path: r3 = device name (0: the current
// device), r4 = path buffer. Only a device whose control 100 answers 1 asks for
// it; the path becomes the format at 0x82048574 applied to the name and the old
// path. A joined path that would not fit the 304-byte buffer leaves it as it was.
PPC_FUNC_IMPL(__imp__sub_829AB860) { put_device_in_front(ctx, base, r32(ctx.r3), r32(ctx.r4)); }
