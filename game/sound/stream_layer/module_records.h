// Records and global words of the stream layer's modules: the critical
// sections the library makes in memory its callers hand over, the shared
// file-system lock, the start counts and pools of the counted modules, and
// the directory walk record. All of them are guest memory, big-endian; the
// fixed texts the routines report are data of the guest image, named here by
// address.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"
#include "ppc/ppc_context.h"
#include "sound/stream_layer/data_sources.h"
#include "sound/stream_layer/stream_readers.h"

namespace velra::game::stream_layer {

using guest::be;

// ---- Critical sections -----------------------------------------------------

// A section is the console's 28-byte record, placed on a 4-byte boundary in
// at least 32 bytes of caller memory; its address is its handle.
constexpr uint32_t kSectionSize = 28;
constexpr uint32_t kSectionMemorySize = 32;

constexpr uint32_t kSectionCreator = 0x82E7D7E8;      // word: set by every creation
constexpr uint32_t kTextSectionCreator = 0x8204A050;  // what it is set to
constexpr uint32_t kTextSectionNullMemory = 0x8204A104;
constexpr uint32_t kTextSectionShortMemory = 0x8204A0D4;
constexpr uint32_t kTextSectionDisposeNull = 0x8204A164;
constexpr uint32_t kTextSectionEnterNull = 0x8204A1BC;
constexpr uint32_t kTextSectionLeaveNull = 0x8204A210;

// ---- The shared file-system lock -------------------------------------------

constexpr uint32_t kFileSystemLockMemory = 0x82E7D67C;  // 32 bytes
constexpr uint32_t kFileSystemLock = 0x82E7D69C;        // the section's address, 0 = none
constexpr uint32_t kFileSystemLockWord = 0x82E7D6A0;    // cleared at creation and removal
constexpr uint32_t kFileSystemLockCount = 0x82E7D6A8;   // s32 use count
constexpr uint32_t kTextFileSystemEnter = 0x82049E08;
constexpr uint32_t kTextFileSystemLeave = 0x82049E68;

// ---- Counted modules -------------------------------------------------------

constexpr uint32_t kAudioStreamCount = 0x82E7D620;
constexpr uint32_t kAudioStreamPool = 0x83DD8B20;  // 32 AudioStream of 172 bytes
constexpr uint32_t kAudioStreamPoolSize = 5504;
constexpr uint32_t kFileLayerCount = 0x82E7D61C;
constexpr uint32_t kFileLayerName = 0x82E7D618;  // word: set by every start
constexpr uint32_t kTextFileLayerName = 0x82049860;
// The pools of these three are named with their records (data_sources.h,
// stream_readers.h); here are their start counts and pool sizes.
constexpr uint32_t kMemorySourceStarts = 0x82E7D648;
constexpr uint32_t kMemorySourcePoolSize = 1728;  // 48 MemoryDataSource of 36 bytes
constexpr uint32_t kRegionListStarts = 0x82E7D64C;
constexpr uint32_t kRegionListPoolSize = 4608;  // 96 RegionListBuffer of 48 bytes
constexpr uint32_t kReaderStarts = 0x82E7D634;
constexpr uint32_t kReaderPoolSize = 8320;           // 80 StreamReader of 104 bytes
constexpr uint32_t kDirectorySetCount = 0x82E7D670;  // changed atomically
constexpr uint32_t kDirectorySetLockMemory = 0x82E7D650;
constexpr uint32_t kDirectorySetLock = 0x82E7D678;
constexpr uint32_t kTextDirectorySetCreate = 0x82049CB4;
constexpr uint32_t kTextDirectorySetEnter = 0x82049BF8;
constexpr uint32_t kTextDirectorySetLeave = 0x82049C58;
constexpr uint32_t kJobThreadCount = 0x82E7D7E4;
constexpr uint32_t kJobThreadName = 0x82E7D7DC;  // word: set by every start
constexpr uint32_t kTextJobThreadName = 0x82049F28;
constexpr uint32_t kJobThreadLockMemory = 0x82E7D7BC;
constexpr uint32_t kJobThreadLock = 0x82E7D7E0;
constexpr uint32_t kPathBlockCount = 0x82E7D7B8;  // changed atomically
constexpr uint32_t kPathBlock = 0x82E7D6B0;       // the library's 260-byte root path
constexpr uint32_t kPathBlockSize = 260;

// The file layer's tables, cleared by its first start and its last stop.
constexpr uint32_t kFileHandles = 0x83DDA620;  // 16 FileHandle of 52 bytes
constexpr uint32_t kFileHandlesSize = 832;
constexpr uint32_t kArchiveTable = 0x83DDA220;
constexpr uint32_t kArchiveTableSize = 1024;
constexpr uint32_t kTraceRing = 0x83DDA0C0;  // 256 bytes, 0xFF when empty
constexpr uint32_t kTraceRingSize = 256;
constexpr uint32_t kBeginCounts = 0x83DDA1E0;
constexpr uint32_t kBeginCountsSize = 32;
constexpr uint32_t kTraceNext = 0x83DDA1C0;
constexpr uint32_t kFileLayerWord1C4 = 0x83DDA1C4;
constexpr uint32_t kFileLayerWord200 = 0x83DDA200;
constexpr uint32_t kFileLayerWord204 = 0x83DDA204;
constexpr uint32_t kFileLayerWord0A0 = 0x83DDA0A0;  // -1 when reset
constexpr uint32_t kFileLayerWord0A4 = 0x83DDA0A4;  // 1 when reset

// ---- Directory walk --------------------------------------------------------

constexpr uint32_t kWalkPathSize = 260;
// The longest path a folder search can start from: the pattern appends a
// backslash, an asterisk and the terminator.
constexpr uint32_t kWalkLongestPath = kWalkPathSize - 3;

struct DirectoryWalk {
  be<uint32_t> flags;           // +0 1 reports files, 2 reports folders
  be<uint32_t> callback;        // +4 guest function, 0 = none
  be<uint32_t> user;            // +8 its r3
  uint8_t path[kWalkPathSize];  // +12 the current path
  be<int32_t> length;           // +272 its length
  uint8_t pad276[4];            //
};
static_assert(offsetof(DirectoryWalk, path) == 12);
static_assert(offsetof(DirectoryWalk, length) == 272);
static_assert(sizeof(DirectoryWalk) == 280);

constexpr uint32_t kWalkReportFiles = 1;
constexpr uint32_t kWalkReportFolders = 2;

constexpr uint32_t kTextWalkCreateArgs = 0x8204AE3C;
constexpr uint32_t kTextWalkCreateSize = 0x8204AE64;
constexpr uint32_t kTextWalkFlagsNull = 0x8204AE8C;
constexpr uint32_t kTextWalkCallbackNull = 0x8204AEB4;
constexpr uint32_t kFormatWalkName = 0x8204AEDC;  // separator and entry name
constexpr uint32_t kTextWalkTooLong = 0x8204AEE0;
constexpr uint32_t kTextWalkArgs = 0x8204AF08;

// The console's find-data block as the directory search fills it.
constexpr uint32_t kFindDataAttributes = 0;
constexpr uint32_t kFindDataName = 44;
constexpr uint32_t kFindDataSize = 320;
constexpr uint32_t kAttributeFolder = 0x10;

}  // namespace velra::game::stream_layer
