// Records of the stream layer's file back end: job threads (the file layer's
// I/O workers), directory handle sets, the root path block and file jobs. All
// of them live in guest memory, big-endian: the records in memory their
// callers hand over, the module words at the addresses below.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"

namespace velra::game::stream_layer {

using guest::be;

// ---- Job threads ------------------------------------------------------------

// A platform thread with its own event and critical section that runs one
// posted job {function, user word} at a time. Placed at the caller's memory
// rounded up to a multiple of 4, so the caller gives at least 88 bytes.
struct JobThread {
  be<uint32_t> valid;            // +0 1 after a successful creation
  be<uint32_t> pending;          // +4 1 = posted and not yet run
  be<uint32_t> thread;           // +8 thread handle
  be<uint32_t> event;            // +12 manual-reset wake event, pulsed
  be<uint32_t> lock;             // +16 address of the record's critical section
  uint8_t lock_memory[32];       // +20 memory of that critical section
  be<uint32_t> function;         // +52 job function (guest address)
  be<uint32_t> user;             // +56 job user word, passed in r3
  be<int32_t> ticket;            // +60 ticket of the last posted job
  be<uint32_t> started;          // +64 set by the thread routine when it begins
  be<uint32_t> quit;             // +68 exit request
  be<int32_t> priority;          // +72 thread priority as last read back
  be<int32_t> processor;         // +76 processor applied (-1 = none yet)
  be<int32_t> processor_wanted;  // +80 processor wanted (-1 = none)
};
static_assert(offsetof(JobThread, lock_memory) == 20);
static_assert(offsetof(JobThread, function) == 52);
static_assert(offsetof(JobThread, ticket) == 60);
static_assert(offsetof(JobThread, processor_wanted) == 80);
static_assert(sizeof(JobThread) == 84);

constexpr uint32_t kJobThreadMemory = 88;    // the least memory a creation takes
constexpr int32_t kLastTicket = 0x7FFFFFFE;  // the ticket after it is 1
constexpr uint32_t kStillActive = 259;       // exit code of a running thread

// The job-thread module.
constexpr uint32_t kJobModuleLockMemory = 0x82E7D7BC;  // 32 bytes
constexpr uint32_t kJobModuleName = 0x82E7D7DC;        // word: the module's name text
constexpr uint32_t kJobModuleLock = 0x82E7D7E0;        // word: address of the module lock
constexpr uint32_t kJobModuleCount = 0x82E7D7E4;       // use count

// Texts of the job threads.
constexpr uint32_t kTextNoJobThread = 0x82049F94;
constexpr uint32_t kTextJobThreadNotInUse = 0x82049F78;
constexpr uint32_t kTextJobThreadEvent = 0x8204A004;
constexpr uint32_t kTextJobThreadLock = 0x82049FD4;
constexpr uint32_t kTextJobThreadThread = 0x82049FAC;
constexpr uint32_t kTextJobThreadMemory = 0x8204A030;

// ---- Directory handle sets --------------------------------------------------

// A 304-byte head followed by one directory handle per opened directory, in
// one block (the caller's or the process heap's) at its start rounded up to a
// multiple of 4.
struct DirectoryHandleSet {
  be<uint32_t> previous;    // +0 previous set in the list (0 for the head)
  be<uint32_t> next;        // +4 next set (0 = last)
  be<uint32_t> block;       // +8 the memory block as given or allocated
  be<uint32_t> from_heap;   // +12 1 = the block came from the process heap
  be<int32_t> capacity;     // +16 bytes from the set's start to the block's end
  be<int32_t> free_slot;    // +20 offset of the next free handle slot
  be<uint32_t> state;       // +24 1 while being built, 2 when built
  be<uint32_t> word28;      // +28
  char root[260];           // +32 root path, without a trailing backslash
  be<int32_t> root_length;  // +292
  be<int32_t> depth;        // +296 backslashes allowed after the root (-1 = any)
  be<int32_t> handles;      // +300 number of handles opened
};
static_assert(offsetof(DirectoryHandleSet, root) == 32);
static_assert(offsetof(DirectoryHandleSet, root_length) == 292);
static_assert(offsetof(DirectoryHandleSet, handles) == 300);
static_assert(sizeof(DirectoryHandleSet) == 304);

constexpr uint32_t kSetHead = 304;         // first handle slot
constexpr uint32_t kSetLeastMemory = 308;  // head plus one handle
constexpr uint32_t kSetBuilding = 1;
constexpr uint32_t kSetBuilt = 2;

// The directory-set module.
constexpr uint32_t kSetModuleLockMemory = 0x82E7D650;  // 32 bytes
constexpr uint32_t kSetModuleCount = 0x82E7D670;       // use count, atomic
constexpr uint32_t kSetListHead = 0x82E7D674;
constexpr uint32_t kSetModuleLock = 0x82E7D678;  // word: address of the module lock

// Texts of the directory sets.
constexpr uint32_t kTextSetFull = 0x82049BA4;
constexpr uint32_t kTextDirectoryOpen = 0x82049B7C;
constexpr uint32_t kTextMatchArgument = 0x82049BD0;
constexpr uint32_t kTextSetLockEnter = 0x82049BF8;
constexpr uint32_t kTextSetLockLeave = 0x82049C58;
constexpr uint32_t kTextSizeResult = 0x82049D10;
constexpr uint32_t kTextSizeWalker = 0x82049CE4;
constexpr uint32_t kTextMatchAllArgument = 0x82049D38;
constexpr uint32_t kTextOpenResult = 0x82049DE0;
constexpr uint32_t kTextOpenWalker = 0x82049DB4;
constexpr uint32_t kTextOpenHeap = 0x82049D8C;
constexpr uint32_t kTextOpenMemory = 0x82049D60;

// ---- Root path block --------------------------------------------------------

constexpr uint32_t kRootPath = 0x82E7D6B0;     // 260 bytes, ends in a backslash once set
constexpr uint32_t kDriveLength = 0x82E7D7B4;  // position of the colon in the root
constexpr uint32_t kRootUsers = 0x82E7D7B8;    // use count, atomic
constexpr uint32_t kPathField = 260;           // every path buffer, terminator included

constexpr uint32_t kDefaultRootText = 0x823E6D5C;   // the default root, colon at 3
constexpr uint32_t kShortPrefixText = 0x82049ECC;   // 2 characters
constexpr uint32_t kDevicePrefixText = 0x82049EC4;  // 5 characters
constexpr uint32_t kShortPrefixLength = 2;
constexpr uint32_t kDevicePrefixLength = 5;
constexpr uint32_t kTextRootShort = 0x82049F04;
constexpr uint32_t kTextRootNoColon = 0x82049ED0;

// ---- File copy jobs ---------------------------------------------------------

// A copy of one file to another through two host-file handles, advanced a
// little by the list pass on every library pass (the fields this layer uses).
struct FileCopyJob {
  be<uint32_t> word0;         // +0
  be<int32_t> status;         // +4 1 waiting to start, 2 running, 3 finished, 4 failed
  be<int32_t> step;           // +8 2 copying, 3 checking the length, 4 closing, 5 renaming
  be<uint32_t> stopped;       // +12 not 0: the list pass leaves the job alone
  uint8_t pad16[260];         //
  char final_path[260];       // +276 the name the copy ends under
  char copy_path[260];        // +536 the name the copy is written under
  be<uint32_t> source;        // +796 source HostFileHandle (0 = none)
  be<uint32_t> destination;   // +800 destination HostFileHandle (0 = none)
  uint8_t pad804[4];          //
  be<int64_t> size;           // +808 source size in bytes
  be<int64_t> written;        // +816 bytes written so far
  be<int32_t> sectors;        // +824 source size in whole sectors
  be<int32_t> accepted;       // +828 sectors accepted by the last read
  be<int32_t> reads;          // +832 reads started so far
  be<uint32_t> buffers[2];    // +836 the two copy buffers
  be<uint32_t> rename_from;   // +844 HostRenameRequest: the current path
  be<uint32_t> rename_to;     // +848 the new path
  be<int32_t> rename_done;    // +852 1 once the rename job has run
  be<int32_t> rename_status;  // +856
  uint8_t pad860[8];          //
  be<int32_t> renaming;       // +868 1 once the rename has been accepted
  be<uint32_t> previous;      // +872 previous job in the list (0 for the head)
  be<uint32_t> next;          // +876 next job (0 = last)
};
static_assert(offsetof(FileCopyJob, source) == 796);
static_assert(offsetof(FileCopyJob, size) == 808);
static_assert(offsetof(FileCopyJob, sectors) == 824);
static_assert(offsetof(FileCopyJob, buffers) == 836);
static_assert(offsetof(FileCopyJob, final_path) == 276);
static_assert(offsetof(FileCopyJob, copy_path) == 536);
static_assert(offsetof(FileCopyJob, rename_from) == 844);
static_assert(offsetof(FileCopyJob, renaming) == 868);
static_assert(offsetof(FileCopyJob, previous) == 872);
static_assert(sizeof(FileCopyJob) == 880);

constexpr int32_t kCopyWaiting = 1;
constexpr int32_t kCopyRunning = 2;
constexpr int32_t kCopyFinished = 3;
constexpr int32_t kCopyFailed = 4;
constexpr int32_t kCopyStepCopying = 2;
constexpr int32_t kCopyStepLength = 3;
constexpr int32_t kCopyStepClosing = 4;
constexpr int32_t kCopyStepRenaming = 5;
constexpr int32_t kCopyChunk = 64;  // sectors of every read, the size of each buffer

// The copy module.
constexpr uint32_t kCopyLockMemory = 0x82E7D7EC;  // 32 bytes
constexpr uint32_t kCopyCount = 0x82E7D80C;       // use count, atomic
constexpr uint32_t kCopyLock = 0x82E7D810;        // word: address of the module lock
constexpr uint32_t kCopyListHead = 0x82E7D814;

constexpr uint32_t kTextNoCopyJob = 0x8204A288;
constexpr uint32_t kTextCloseNoJob = 0x8204A238;
constexpr uint32_t kTextReleaseNoJob = 0x8204A260;
constexpr uint32_t kTextCopyLockCreate = 0x8204838C;

// ---- Shared -----------------------------------------------------------------

constexpr uint32_t kSector = 2048;
constexpr uint32_t kInvalidHandle = 0xFFFFFFFFu;

}  // namespace velra::game::stream_layer
