// The host-file device as a whole: its counted start and stop, its lock, the
// two worker job threads (A for the read-only device prefixes, B for every
// other path) with their priority and processor, the library root path, the
// control entry with its numeric codes, the path queries and the interface
// table the registry reaches it through. Handles, transfers and the service
// passes are the handle pool's and the transfers' own files.
#include "sound/streaming/host_file_device.h"

#include "platform/files/directory_search.h"
#include "platform/files/file_library_calls.h"
#include "sound/stream_layer/library_services.h"
#include "sound/streaming/library_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::streaming;
using guest::r32;
using velra::game::stream_layer::atomic_add;

constexpr uint32_t kAttributeDirectory = 0x10;
constexpr uint32_t kNoAttributes = 0xFFFFFFFFu;
constexpr uint32_t kNoSearch = 0xFFFFFFFFu;
constexpr uint32_t kFindSizeHigh = 28;
constexpr uint32_t kFindSizeLow = 32;
constexpr uint32_t kPathLocal = 96;
constexpr uint32_t kFindLocal = kPathLocal + 260;
constexpr uint32_t kQueryFrame = kFindLocal + 320;

// Forms the full path of the name at path into the frame's path buffer.
uint32_t full_path(PPCContext& ctx, uint8_t* base, const guest::Frame& frame, uint32_t path) {
  const uint32_t buffer = frame.local(kPathLocal);
  ctx.r3 = path;
  ctx.r4 = buffer;
  sub_829B5448(ctx, base);
  return buffer;
}

// The 64-bit size of the file named by path from its find record, or
// nothing when no entry matches. The search is closed at once.
bool size_by_name(PPCContext& ctx, uint8_t* base, uint32_t path, uint64_t* size) {
  guest::Frame frame(ctx, base, kQueryFrame);
  const uint32_t pattern = full_path(ctx, base, frame, path);
  const uint32_t block = frame.local(kFindLocal);
  ctx.r3 = pattern;
  ctx.r4 = block;
  velra::platform::files::find_first_file(ctx, base);
  const uint32_t search = r32(ctx.r3);
  if (search == kNoSearch) return false;
  *size = (uint64_t{guest::load_u32(base, block + kFindSizeHigh)} << 32) |
          guest::load_u32(base, block + kFindSizeLow);
  ctx.r3 = search;
  sub_82781478(ctx, base);
  return true;
}

// One of the size queries by name: the high or low word of the size, -1
// when nothing is found, and null_result after null_text for a null path.
void size_query(PPCContext& ctx, uint8_t* base, bool high, uint32_t null_text,
                uint32_t null_result) {
  const uint32_t path = r32(ctx.r3);
  if (path == 0) {
    report_text(ctx, base, null_text);
    ctx.r3 = guest::sign_extend(static_cast<int32_t>(null_result));
    return;
  }
  uint64_t size = 0;
  if (!size_by_name(ctx, base, path, &size)) {
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  ctx.r3 = guest::sign_extend(static_cast<int32_t>(high ? size >> 32 : size));
}

// Runs routine with r3 = argument and answers its r3.
uint32_t call_with(PPCContext& ctx, uint8_t* base, PPCFunc* routine, uint32_t argument) {
  ctx.r3 = argument;
  routine(ctx, base);
  return r32(ctx.r3);
}

// Applies routine(worker, value) to each worker that exists.
void each_worker(PPCContext& ctx, uint8_t* base, PPCFunc* routine, uint32_t value) {
  for (const uint32_t word : {kHostWorkerA, kHostWorkerB}) {
    if (const uint32_t worker = guest::load_u32(base, word)) {
      ctx.r3 = worker;
      ctx.r4 = value;
      routine(ctx, base);
    }
  }
}

// The control codes and the routine each runs with r3 = the handle or path.
struct ControlRow {
  uint32_t code;
  PPCFunc* routine;
  bool answers;  // true: the routine's r3 is the answer; false: the answer is 0
};
const ControlRow kControls[] = {
    {200, sub_829AA8A8, true}, {201, sub_829AA958, true},  {202, sub_829A9088, true},
    {203, sub_829A9108, true}, {300, sub_829A9F38, true},  {301, sub_829A9FE8, true},
    {302, sub_829AA098, true}, {500, sub_829AACD0, false}, {501, sub_829A9980, false},
    {600, sub_829AAA08, true},
};

// Whether address is the start of a record of the handle pool.
bool pool_handle(uint32_t address) {
  return address >= kHostHandles && address < kHostHandles + kHostHandlesSize &&
         (address - kHostHandles) % sizeof(HostFileHandle) == 0;
}

}  // namespace

// Device start: counts the start atomically; the first makes the device lock
// (its address in 0x82E7C500) and, under it, sets the device up. A lock that
// cannot be made is reported and nothing more is done.
PPC_FUNC_IMPL(__imp__sub_829A99F8) {
  if (atomic_add(base, kHostDeviceCount, 1) != 1) return;
  const uint32_t lock =
      velra::game::stream_layer::make_section(ctx, base, kHostDeviceLockMemory, kLockMemorySize);
  guest::store_u32(base, kHostDeviceLock, lock);
  if (lock == 0) {
    report_text(ctx, base, kTextHostLockCreate);
    return;
  }
  HostDeviceLock held(ctx, base);
  sub_829A8F28(ctx, base);
}

// Device set-up, under the device lock: the path-block, directory-set and
// job-thread modules start, the handle pool is cleared, the two workers are
// made (a failure is reported and ends the set-up) and both take the kept
// priority and processor.
PPC_FUNC_IMPL(__imp__sub_829A8F28) {
  sub_829B53B8(ctx, base);
  sub_829B4CF0(ctx, base);
  guest::fill_guest(base, kHostHandles, 0, kHostHandlesSize);
  sub_829B56B8(ctx, base);
  const struct {
    uint32_t memory, word, failed;
  } workers[] = {{kWorkerAMemory, kHostWorkerA, kTextWorkerA},
                 {kWorkerBMemory, kHostWorkerB, kTextWorkerB}};
  for (const auto& w : workers) {
    ctx.r3 = w.memory;
    ctx.r4 = kWorkerMemorySize;
    sub_829B5D68(ctx, base);
    const uint32_t worker = r32(ctx.r3);
    guest::store_u32(base, w.word, worker);
    if (worker == 0) {
      report_text(ctx, base, w.failed);
      return;
    }
  }
  each_worker(ctx, base, sub_829B5C60, guest::load_u32(base, kWorkerPriority));
  each_worker(ctx, base, sub_829B5CE8, guest::load_u32(base, kWorkerProcessor));
}

// Device stop: counts the stop atomically; the last closes every handle in
// use, destroys both workers (a pending job runs first), stops the job-thread
// module, disposes of the lock and stops the directory-set and path-block
// modules.
PPC_FUNC_IMPL(__imp__sub_829AAAC0) {
  if (atomic_add(base, kHostDeviceCount, -1) != 0) return;
  {
    HostDeviceLock held(ctx, base);
    for (uint32_t i = 0; i < kHostHandleCount; ++i) {
      if (guest::at<HostFileHandle>(base, host_handle_address(i)).in_use == 0) continue;
      ctx.r3 = host_handle_address(i);
      sub_829A9568(ctx, base);
    }
    for (const uint32_t word : {kHostWorkerA, kHostWorkerB}) {
      if (const uint32_t worker = guest::load_u32(base, word)) {
        call_with(ctx, base, sub_829B5DF0, worker);
        guest::store_u32(base, word, 0);
      }
    }
    sub_829B5718(ctx, base);
  }
  if (const uint32_t lock = guest::load_u32(base, kHostDeviceLock)) {
    velra::game::stream_layer::dispose_section(ctx, base, lock);
    guest::store_u32(base, kHostDeviceLock, 0);
  }
  sub_829B4DB0(ctx, base);
  sub_829B5400(ctx, base);
}

// Sets the priority r3 of both workers (each that exists) and keeps it for
// workers made later.
PPC_FUNC_IMPL(__imp__sub_829A8E58) {
  const uint32_t priority = r32(ctx.r3);
  guest::store_u32(base, kWorkerPriority, priority);
  each_worker(ctx, base, sub_829B5C60, priority);
}

// Sets the processor r3 of both workers (each that exists) and keeps it.
PPC_FUNC_IMPL(__imp__sub_829A8EC0) {
  const uint32_t processor = r32(ctx.r3);
  guest::store_u32(base, kWorkerProcessor, processor);
  each_worker(ctx, base, sub_829B5CE8, processor);
}

// Sets the library root path to the text r3 (0: the default) under the
// device lock.
PPC_FUNC_IMPL(__imp__sub_829A9908) {
  const uint32_t text = r32(ctx.r3);
  HostDeviceLock held(ctx, base);
  ctx.r3 = text;
  sub_829B55A8(ctx, base);
}

// Counted start of the library's lock modules: the first starts the global
// lock, then the copy module's lock.
PPC_FUNC_IMPL(__imp__sub_829AAEB0) {
  if (atomic_add(base, kLockModulesCount, 1) != 1) return;
  sub_829B0430(ctx, base);
  sub_829B63C8(ctx, base);
}

// Counted stop of the lock modules, in the reverse order.
PPC_FUNC_IMPL(__imp__sub_829AAF08) {
  if (atomic_add(base, kLockModulesCount, -1) != 0) return;
  sub_829B6660(ctx, base);
  sub_829B04A0(ctx, base);
}

// The device's set-up entry for the registry: r3 = its FileDeviceInterface
// table (data of the image).
PPC_FUNC_IMPL(__imp__sub_829A8990) { ctx.r3 = kHostDeviceInterface; }

// Control: r3 = a handle or a path, r4 = the code; r3 = the code's answer, 0
// for the device pass and the abort, -1 for a code the device does not know.
PPC_FUNC_IMPL(__imp__sub_829AAD38) {
  const uint32_t target = r32(ctx.r3), code = r32(ctx.r4);
  for (const ControlRow& row : kControls) {
    if (row.code != code) continue;
    const uint32_t answer = call_with(ctx, base, row.routine, target);
    ctx.r3 = row.answers ? guest::sign_extend(static_cast<int32_t>(answer)) : 0;
    return;
  }
  ctx.r3 = guest::sign_extend(-1);
}

// Abort: under the device lock sets the abort flag of the running transfer
// of handle r3, so the worker stops before its next chunk. Anything but a
// record of the pool is left alone.
PPC_FUNC_IMPL(__imp__sub_829A9980) {
  const uint32_t handle = r32(ctx.r3);
  HostDeviceLock held(ctx, base);
  if (pool_handle(handle)) guest::at<HostFileHandle>(base, handle).transfer.abort = 1;
}

// Size of the file named by the path r3, low word (the interface's size by
// name): -1 when nothing is found, 0 for a null path.
PPC_FUNC_IMPL(__imp__sub_829A9008) { size_query(ctx, base, false, 0x82047C00, 0); }

// Size of the file named by the path r3, low word (control 203): -1 when
// nothing is found or the path is null.
PPC_FUNC_IMPL(__imp__sub_829A9108) { size_query(ctx, base, false, 0x82047C50, 0xFFFFFFFFu); }

// Size of the file named by the path r3, high word (control 202).
PPC_FUNC_IMPL(__imp__sub_829A9088) { size_query(ctx, base, true, 0x82047C28, 0xFFFFFFFFu); }

// Whether the path r3 names a plain file (not a folder), under the device
// lock: 1, or 0 for a folder, a missing path or a null one.
PPC_FUNC_IMPL(__imp__sub_829A9E88) {
  const uint32_t path = r32(ctx.r3);
  uint32_t plain = 0;
  {
    HostDeviceLock held(ctx, base);
    if (path == 0) {
      report_text(ctx, base, 0x82047BD8);
    } else {
      guest::Frame frame(ctx, base, kQueryFrame);
      ctx.r3 = full_path(ctx, base, frame, path);
      velra::platform::files::GetFileAttributes(ctx, base);
      const uint32_t attributes = r32(ctx.r3);
      plain = attributes != kNoAttributes && (attributes & kAttributeDirectory) == 0 ? 1 : 0;
    }
  }
  ctx.r3 = plain;
}

// The device's sector size: 2048.
PPC_FUNC_IMPL(__imp__sub_829A8E50) { ctx.r3 = kHostSectorSize; }

// An operation the device does not offer: reports its text.
PPC_FUNC_IMPL(__imp__sub_829A98F8) { report_text(ctx, base, kTextUnsupported); }
