// Records of the streaming library's file-device layer: the device registry
// (its device table, current-device name and open-file table), the
// FileDeviceInterface table every device offers, the FileRequest that pairs a
// device with its file object, and the memory-file device's records. All of
// them live in guest memory, big-endian, at the addresses below.
//
// A device is reached only through the slots of its interface table; every
// slot is a guest function address and 0 means the device lacks the operation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "orun/logging.h"
#include "ppc/guest.h"
#include "ppc/ppc_context.h"

namespace velra::game::streaming {

using guest::be;

// ---- Device registry --------------------------------------------------------

constexpr uint32_t kCurrentDeviceName = 0x82E7C520;  // upper case, empty when none
constexpr uint32_t kCurrentDeviceNameSize = 9;       // at most 8 characters
constexpr uint32_t kOpenFileTable = 0x82E7C530;      // kOpenFileCount FileRequest entries
constexpr uint32_t kOpenFileCount = 80;
constexpr uint32_t kPathScratch = 0x82E7C7B0;  // the path while a device name goes in front
constexpr uint32_t kDeviceTable = 0x82E7C8E0;  // kDeviceCount DeviceEntry records
constexpr uint32_t kDeviceCount = 32;
constexpr uint32_t kRegistryCallback = 0x82E7CAE0;    // report routine, 0 = none
constexpr uint32_t kRegistryUserWord = 0x82E7CAE4;    // its r3
constexpr uint32_t kRegistryStartCount = 0x82E7CAE8;  // signed

// The buffers that hold a device name or a path while a file name is split
// and resolved (the callers' stack buffers and the scratch above).
constexpr uint32_t kPathBufferSize = 304;
// The split stops after this many characters of the file name.
constexpr uint32_t kSplitLimit = 297;

// The printf format that joins a device name and a path (two strings).
constexpr uint32_t kDevicePrefixFormat = 0x82048574;
// The registry's report forwarder, handed to every device at registration.
constexpr uint32_t kRegistryForwarder = 0x829AAF88;

constexpr uint32_t kDeviceNameSize = 12;  // at most 11 characters

struct DeviceEntry {
  be<uint32_t> device;         // +0 FileDeviceInterface table, 0 in a free entry
  char name[kDeviceNameSize];  // +4 upper case; free while name[0] is 0
};
static_assert(sizeof(DeviceEntry) == 16);

// ---- Device interface and requests -------------------------------------------

// Byte offsets of the slots of a FileDeviceInterface table.
struct FileDeviceInterface {
  static constexpr uint32_t kService = 0;      // () once per device pass
  static constexpr uint32_t kSetCallback = 4;  // (routine, user word)
  static constexpr uint32_t kSizeByName = 8;   // (path): size in bytes
  static constexpr uint32_t kOpen = 16;        // (path, r4, r5 = mode): file object or 0
  static constexpr uint32_t kClose = 20;       // (file)
  static constexpr uint32_t kSeek = 24;        // (file, offset, origin): new position
  static constexpr uint32_t kTell = 28;        // (file): position
  static constexpr uint32_t kRead = 32;        // (file, units, destination): units taken on
  static constexpr uint32_t kStatus = 44;      // (file): 1 read done, 3 failed, ...
  static constexpr uint32_t kControl = 96;     // (file or 0, code, 0, 0): by code
};

// Control codes the library sends through FileDeviceInterface::kControl.
struct DeviceControl {
  static constexpr uint32_t kPrefixName = 100;       // 1: put the device name in front of paths
  static constexpr uint32_t kBytesOfLastRead = 201;  // memory-file device
  static constexpr uint32_t kBlockSize = 203;        // memory-file device, also 205
  static constexpr uint32_t kBlockSizeToo = 205;
  static constexpr uint32_t kSizeHigh = 301;    // high word of the size in bytes
  static constexpr uint32_t kSizeLow = 302;     // low word
  static constexpr uint32_t kDevicePass = 500;  // once per I/O tick, r3 = 0
  static constexpr uint32_t kCancel = 501;
  static constexpr uint32_t kReady = 600;  // non-zero once the file can be used
};

// One entry of the open-file table; its address is the request handle.
struct FileRequest {
  be<uint32_t> device;  // +0 the device's FileDeviceInterface table
  be<uint32_t> file;    // +4 the device's file object; 0 marks the entry free
};
static_assert(sizeof(FileRequest) == 8);

// The routine in a slot of a device's interface table, 0 when the device lacks
// it (or there is no table).
inline uint32_t device_slot(const uint8_t* base, uint32_t device, uint32_t slot) {
  return device == 0 ? 0 : guest::load_u32(base, device + slot);
}

// Reports a fixed text through the registry's error callback as
// callback(user word, text, 0); nothing happens while no callback is set.
void registry_report(PPCContext& ctx, uint8_t* base, uint32_t text);

// The host log of the file-device layer: what the guest fields cannot hold.
inline spdlog::logger* file_device_log() { return orun::GetCategoryLogger("sound"); }

// ---- Memory-file device -------------------------------------------------------

constexpr uint32_t kMemoryFileInterface = 0x82AA2A40;  // its FileDeviceInterface table
constexpr uint32_t kMemoryFiles = 0x83DE3A40;          // kMemoryFileCount records
constexpr uint32_t kMemoryFileCount = 80;
constexpr uint32_t kMemoryFileCallback = 0x82E7CAEC;  // report routine, 0 = none
constexpr uint32_t kMemoryFileUserWord = 0x82E7CAF0;
constexpr uint32_t kMemoryFileUnit = 2048;    // unit size at open
constexpr uint32_t kMemoryFileNameSize = 20;  // at most 19 characters
constexpr uint32_t kMemoryFileLongName = 18;  // names this long are reported by the parse

// State byte of a memory file.
struct MemoryFileState {
  static constexpr uint8_t kIdle = 0;  // just opened or cancelled
  static constexpr uint8_t kReadDone = 1;
  static constexpr uint8_t kReading = 2;  // a second read answers 0 meanwhile
};

// One open memory file: a block of guest memory named "<address hex><any
// character><size hex>", read in units.
struct MemoryFileRecord {
  uint8_t in_use;                  // +0 1 while open
  uint8_t state;                   // +1 MemoryFileState
  uint8_t pad2[2];                 //
  be<uint32_t> unit;               // +4 unit size in bytes
  be<int32_t> size;                // +8 block size in bytes
  be<int32_t> units;               // +12 block size in units, rounded up
  be<int32_t> position;            // +16 in units
  be<int32_t> last_bytes;          // +20 bytes moved by the last read
  be<int32_t> last_units;          // +24 units moved by the last read
  char name[kMemoryFileNameSize];  // +28 the file name
  be<uint32_t> read_offset;        // +48 byte offset of the read in progress
  be<uint32_t> read_bytes;         // +52 byte count of the read in progress
};
static_assert(sizeof(MemoryFileRecord) == 56);
static_assert(offsetof(MemoryFileRecord, name) == 28);
static_assert(offsetof(MemoryFileRecord, read_offset) == 48);

}  // namespace velra::game::streaming
