// File copy jobs: a copy of one file to another through two host-file
// handles, 64 sectors at a time with two alternating buffers, then a check
// and fix of the copy's length, the close of both files and the rename of
// the copy to its final name.
//
// The list of file copy jobs (head 0x82E7D814) that the library's file-layer
// step advances on every pass under the copy module's lock (its address in
// 0x82E7D810): a job waits until both of its host files are open, then sizes
// the source, issues the first read and runs its later steps. The module's
// last release closes and clears every job still listed.
#include <cctype>
#include <string>

#include "job_records.h"
#include "library_services.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::stream_layer;
using guest::r32;

FileCopyJob& copy_job(uint8_t* base, uint32_t job) { return guest::at<FileCopyJob>(base, job); }

int32_t handle_query(PPCContext& ctx, uint8_t* base, PPCFunc* query, uint32_t file) {
  ctx.r3 = file;
  query(ctx, base);
  return static_cast<int32_t>(r32(ctx.r3));
}

bool file_ready(PPCContext& ctx, uint8_t* base, uint32_t file) {
  return handle_query(ctx, base, sub_829AAA08, file) != 0;
}

// The transfer status of a handle: 0 idle, 1 done, 2 under way, 3 failed.
constexpr int32_t kHandleDone = 1;
constexpr int32_t kHandleUnderWay = 2;
constexpr int32_t kHandleFailed = 3;

int32_t handle_status(PPCContext& ctx, uint8_t* base, uint32_t file) {
  return handle_query(ctx, base, sub_829AA750, file);
}

// Starts a transfer (sub_829AA358 read, sub_829AA3D0 write) of sectors
// sectors between file and buffer: the sectors accepted.
int32_t transfer(PPCContext& ctx, uint8_t* base, PPCFunc* start, uint32_t file, int32_t sectors,
                 uint32_t buffer) {
  ctx.r3 = file;
  ctx.r4 = static_cast<uint32_t>(sectors);
  ctx.r5 = buffer;
  start(ctx, base);
  return static_cast<int32_t>(r32(ctx.r3));
}

// Whether either handle of the job reports a failed transfer, which ends
// the job as failed with its handles left open.
bool failed_transfer(PPCContext& ctx, uint8_t* base, uint32_t job) {
  if (handle_status(ctx, base, copy_job(base, job).source) != kHandleFailed &&
      handle_status(ctx, base, copy_job(base, job).destination) != kHandleFailed) {
    return false;
  }
  copy_job(base, job).status = kCopyFailed;
  return true;
}

// Two paths of the job's 260-byte fields, equal without regard to case.
bool same_path(const uint8_t* base, uint32_t a, uint32_t b) {
  const std::string x = guest::read_cstring(base, a, kPathField);
  const std::string y = guest::read_cstring(base, b, kPathField);
  if (x.size() != y.size()) return false;
  for (size_t i = 0; i < x.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(x[i])) !=
        std::tolower(static_cast<unsigned char>(y[i]))) {
      return false;
    }
  }
  return true;
}

// Checks the copy's length: equal to the source's moves on to the close,
// different asks the destination to take the source's size.
void length_step(PPCContext& ctx, uint8_t* base, uint32_t job) {
  if (failed_transfer(ctx, base, job)) return;
  const uint32_t destination = copy_job(base, job).destination;
  const auto length = static_cast<uint32_t>(handle_query(ctx, base, sub_829A9188, destination));
  const int64_t size = copy_job(base, job).size;
  if (int64_t{length} == size) {
    copy_job(base, job).step = kCopyStepClosing;
    return;
  }
  ctx.r3 = destination;
  ctx.r4 = static_cast<uint64_t>(size);
  sub_829AA448(ctx, base);
}

// Renames the copy to its final name through the device's one rename slot
// (a refusal is tried again on the next pass) and finishes the job once the
// rename job has run, whatever its outcome. A copy written under its final
// name finishes at once.
void rename_step(PPCContext& ctx, uint8_t* base, uint32_t job) {
  const uint32_t copy_path = job + offsetof(FileCopyJob, copy_path);
  const uint32_t final_path = job + offsetof(FileCopyJob, final_path);
  if (same_path(base, copy_path, final_path)) {
    copy_job(base, job).status = kCopyFinished;
    return;
  }
  FileCopyJob& j = copy_job(base, job);
  if (j.rename_from == 0 || j.rename_to == 0) {
    j.rename_from = copy_path;
    j.rename_to = final_path;
    j.rename_done = 0;
    j.rename_status = 0;
  }
  if (j.renaming == 0) {
    ctx.r3 = job + offsetof(FileCopyJob, rename_from);
    sub_829AA608(ctx, base);
    if (r32(ctx.r3) != 0) return;
    copy_job(base, job).renaming = 1;
  }
  if (copy_job(base, job).rename_done == 0) return;
  copy_job(base, job).status = kCopyFinished;
}

}  // namespace

// Copy module start: counts the start atomically; the first makes the
// module lock in the 32 bytes at 0x82E7D7EC (its address in 0x82E7D810) and
// enters and leaves it once. A lock that cannot be made is reported; the
// start still counts.
PPC_FUNC_IMPL(__imp__sub_829B63C8) {
  if (atomic_add(base, kCopyCount, 1) != 1) return;
  const uint32_t lock = make_section(ctx, base, kCopyLockMemory, 32);
  guest::store_u32(base, kCopyLock, lock);
  if (lock == 0) {
    post_message(ctx, base, kTextCopyLockCreate);
    return;
  }
  enter_section(ctx, base, lock);
  leave_section(ctx, base, lock);
}

// Runs the step of the copy job r3: copying, checking the length, closing or
// renaming; any other step does nothing.
PPC_FUNC_IMPL(__imp__sub_829B6458) {
  const uint32_t job = r32(ctx.r3);
  switch (copy_job(base, job).step) {
    case kCopyStepCopying:
      ctx.r3 = job;
      sub_829B6170(ctx, base);
      break;
    case kCopyStepLength: length_step(ctx, base, job); break;
    case kCopyStepClosing:
      ctx.r3 = job;
      sub_829B6290(ctx, base);
      break;
    case kCopyStepRenaming: rename_step(ctx, base, job); break;
    default: break;
  }
}

// The copy step of job r3: while neither handle has a transfer under way,
// the destination writes what the last read took from one buffer while the
// source reads the next 64 sectors into the other. The length check follows
// once both positions have reached the source's size, the last read took
// nothing and the destination's last write is done.
PPC_FUNC_IMPL(__imp__sub_829B6170) {
  const uint32_t job = r32(ctx.r3);
  const uint32_t source = copy_job(base, job).source;
  const uint32_t destination = copy_job(base, job).destination;
  const int32_t s = handle_status(ctx, base, source);
  const int32_t d = handle_status(ctx, base, destination);
  if (s == kHandleFailed || d == kHandleFailed) {
    copy_job(base, job).status = kCopyFailed;
    return;
  }
  if (s != kHandleUnderWay && d != kHandleUnderWay) {
    const int32_t n = copy_job(base, job).reads;
    const uint32_t written = copy_job(base, job).buffers[n & 1];
    const uint32_t next = copy_job(base, job).buffers[(n + 1) & 1];
    transfer(ctx, base, sub_829AA3D0, destination, copy_job(base, job).accepted, written);
    const int32_t accepted = transfer(ctx, base, sub_829AA358, source, kCopyChunk, next);
    copy_job(base, job).accepted = accepted;
    copy_job(base, job).reads = n + 1;
  }
  const int32_t at = handle_query(ctx, base, sub_829AA2B0, destination);
  copy_job(base, job).written = int64_t{at} * kSector;
  const int32_t sectors = copy_job(base, job).sectors;
  if (handle_query(ctx, base, sub_829AA2B0, source) >= sectors && at >= sectors &&
      copy_job(base, job).accepted <= 0 && handle_status(ctx, base, destination) == kHandleDone) {
    copy_job(base, job).step = kCopyStepLength;
  }
}

// The close step of job r3: while the destination still has its platform
// file open, it is asked to end it (the device serves that with a job of its
// own) and the step waits; then both files are closed and the rename
// follows.
PPC_FUNC_IMPL(__imp__sub_829B6290) {
  const uint32_t job = r32(ctx.r3);
  if (failed_transfer(ctx, base, job)) return;
  const uint32_t destination = copy_job(base, job).destination;
  if (file_ready(ctx, base, destination)) {
    ctx.r3 = destination;
    ctx.r4 = 0;
    sub_829AA548(ctx, base);
    return;
  }
  for (const uint32_t offset :
       {offsetof(FileCopyJob, source), offsetof(FileCopyJob, destination)}) {
    if (const uint32_t file = guest::load_u32(base, job + offset)) {
      ctx.r3 = file;
      sub_829AA148(ctx, base);
      guest::store_u32(base, job + offset, 0);
    }
  }
  copy_job(base, job).step = kCopyStepRenaming;
}

// One pass over the copy job r3: a job waiting to start moves on once both
// files report open (source size in bytes and in whole sectors, the first
// read of 64 sectors into the first buffer); a running job runs its step. A
// stopped job is left alone.
PPC_FUNC_IMPL(__imp__sub_829B6590) {
  const uint32_t job = r32(ctx.r3);
  if (job == 0) {
    post_message(ctx, base, kTextNoCopyJob);
    return;
  }
  if (copy_job(base, job).stopped != 0) return;
  const int32_t status = copy_job(base, job).status;
  if (status == kCopyWaiting) {
    const uint32_t source = copy_job(base, job).source;
    if (!file_ready(ctx, base, source) || !file_ready(ctx, base, copy_job(base, job).destination)) {
      return;
    }
    ctx.r3 = source;
    sub_829A9188(ctx, base);
    const int64_t size = static_cast<int32_t>(r32(ctx.r3));
    FileCopyJob& j = copy_job(base, job);
    j.status = kCopyRunning;
    j.step = kCopyStepCopying;
    j.size = size;
    j.sectors = static_cast<int32_t>((size + kSector - 1) / kSector);
    ctx.r3 = source, ctx.r4 = kCopyChunk, ctx.r5 = j.buffers[0];
    sub_829AA358(ctx, base);
    copy_job(base, job).accepted = static_cast<int32_t>(r32(ctx.r3));
  } else if (status == kCopyRunning) {
    ctx.r3 = job;
    sub_829B6458(ctx, base);
  }
}

// Closes both files of the copy job r3 (each only when set) and clears its
// status and step.
PPC_FUNC_IMPL(__imp__sub_829B6348) {
  const uint32_t job = r32(ctx.r3);
  if (job == 0) {
    post_message(ctx, base, kTextCloseNoJob);
    return;
  }
  if (const uint32_t source = copy_job(base, job).source) {
    ctx.r3 = source;
    sub_829AA148(ctx, base);
    copy_job(base, job).source = 0;
  }
  if (const uint32_t destination = copy_job(base, job).destination) {
    ctx.r3 = destination;
    sub_829AA148(ctx, base);
    copy_job(base, job).destination = 0;
  }
  copy_job(base, job).status = 0;
  copy_job(base, job).step = 0;
}

// Pass over every listed copy job, inside the copy module's lock.
PPC_FUNC_IMPL(__imp__sub_829B6750) {
  enter_section(ctx, base, guest::load_u32(base, kCopyLock));
  for (uint32_t job = guest::load_u32(base, kCopyListHead); job != 0;
       job = copy_job(base, job).next) {
    ctx.r3 = job;
    sub_829B6590(ctx, base);
  }
  leave_section(ctx, base, guest::load_u32(base, kCopyLock));
}

// Counted stop of the copy module: the last release closes the files of
// every listed job, takes it off the list and clears it, then disposes of the
// module lock.
PPC_FUNC_IMPL(__imp__sub_829B6660) {
  if (atomic_add(base, kCopyCount, -1) != 0) return;
  const uint32_t lock = guest::load_u32(base, kCopyLock);
  enter_section(ctx, base, lock);
  while (const uint32_t job = guest::load_u32(base, kCopyListHead)) {
    ctx.r3 = job;
    sub_829B6348(ctx, base);
    const uint32_t previous = copy_job(base, job).previous, next = copy_job(base, job).next;
    if (previous != 0) {
      copy_job(base, previous).next = next;
    } else {
      guest::store_u32(base, kCopyListHead, next);
    }
    if (next != 0) copy_job(base, next).previous = previous;
    guest::fill_guest(base, job, 0, sizeof(FileCopyJob));
  }
  leave_section(ctx, base, lock);
  if (const uint32_t section = guest::load_u32(base, kCopyLock)) {
    dispose_section(ctx, base, section);
    guest::store_u32(base, kCopyLock, 0);
  }
}
