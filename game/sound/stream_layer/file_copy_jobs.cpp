// The list of file copy jobs (head 0x82E7D814) that the library's file-layer
// step advances on every pass under the copy module's lock (its address in
// 0x82E7D810): a job waits until both of its host files are open, then sizes
// the source, issues the first read and runs its later steps. The module's
// last release closes and clears every job still listed.
#include "job_records.h"
#include "ppc/unbuilt_routine.h"
#include "library_services.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::stream_layer;
using guest::r32;

FileCopyJob& copy_job(uint8_t* base, uint32_t job) { return guest::at<FileCopyJob>(base, job); }

bool file_ready(PPCContext& ctx, uint8_t* base, uint32_t file) {
  ctx.r3 = file;
  sub_829AAA08(ctx, base);
  return r32(ctx.r3) != 0;
}

}  // namespace

// Runs the step of the copy job r3.
PPC_FUNC_IMPL(__imp__sub_829B6458) { velra::game::unbuilt_routine(ctx, base, 0x829B6458); }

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
    ctx.r3 = source, ctx.r4 = kCopyFirstRead, ctx.r5 = j.buffers[0];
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
