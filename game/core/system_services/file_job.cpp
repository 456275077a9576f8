// The background file job of the save service: one whole-file read or write
// started on a short-lived guest thread and polled once per frame.
//
// Owns the job record 0x82E20220. The service fills it and starts the thread
// (sub_8262BF88); the thread opens the file and starts one overlapped
// transfer (sub_8262BDE8) and ends; the service polls the transfer and closes
// the file (sub_8262C028). One job exists at a time.
#include <atomic>
#include <cstring>

#include "core/system_services/system_services.h"
#include "velra_pch.h"

using namespace velra::game::services;

namespace {

constexpr uint32_t kNoHandle = 0xFFFFFFFFu;
constexpr uint32_t kAccessWrite = 0x40000000u;
constexpr uint32_t kAccessRead = 0x80000000u;
constexpr uint32_t kIoPending = 997;
constexpr uint32_t kIoIncomplete = 996;
constexpr uint32_t kStatusPending = 0x103;
constexpr uint32_t kWaitTimeout = 258;
constexpr uint32_t kFileNotFound = 2, kPathNotFound = 3;

FileJob& job(uint8_t* base, uint32_t address) { return guest::at<FileJob>(base, address); }

// Whether the failure of the job last polled to its end may pass when the
// file is asked for again: set by the worker thread and read after it ended.
std::atomic<bool> g_may_pass{false};

void close_handle(PPCContext& ctx, uint8_t* base, uint32_t handle) {
  ctx.r3 = handle;
  sub_82781478(ctx, base);
}

uint32_t last_error(PPCContext& ctx, uint8_t* base) {
  sub_82781448(ctx, base);
  return r32(ctx.r3);
}

}  // namespace

bool velra::game::services::file_job_failure_may_pass() { return g_may_pass.load(); }

// Thread entry: runs the transfer start with the record's parameters; exit
// code 0.
PPC_FUNC_IMPL(__imp__sub_8262BF50) {
  const uint32_t address = r32(ctx.r3);
  const FileJob& record = job(base, address);
  ctx.r3 = address;
  ctx.r4 = address + offsetof(FileJob, path);
  ctx.r5 = record.buffer;
  ctx.r6 = record.count;
  ctx.r7 = record.access;
  ctx.r8 = record.disposition;
  sub_8262BDE8(ctx, base);
  ctx.r3 = 0;
}

// Opens the file r4 (access r7, disposition r8) for unbuffered overlapped
// transfers and starts reading or writing r6 bytes of buffer r5. Returns the
// job status: 1 pending, -1 failed (no handle left open).
PPC_FUNC_IMPL(__imp__sub_8262BDE8) {
  const uint32_t address = r32(ctx.r3);
  const uint32_t path = r32(ctx.r4);
  const uint32_t buffer = r32(ctx.r5);
  const uint32_t count = r32(ctx.r6);
  const uint32_t access = r32(ctx.r7);
  const uint32_t disposition = r32(ctx.r8);

  if (job(base, address).handle != kNoHandle) {
    close_handle(ctx, base, job(base, address).handle);
    job(base, address).handle = kNoHandle;
  }
  ctx.r3 = path;
  ctx.r4 = access;
  ctx.r5 = 0;
  ctx.r6 = 0;
  ctx.r7 = disposition;
  ctx.r8 = 0x60000000u;
  ctx.r9 = 0;
  sub_82780CE0(ctx, base);
  const uint32_t handle = r32(ctx.r3);
  if (handle == kNoHandle) {
    const uint32_t error = last_error(ctx, base);
    g_may_pass = error != kFileNotFound && error != kPathNotFound;
    job(base, address).status = -1;
    ctx.r3 = static_cast<uint64_t>(-1);
    return;
  }
  job(base, address).handle = handle;
  job(base, address).status = 1;
  std::memset(job(base, address).overlapped, 0, sizeof(FileJob::overlapped));
  ctx.r3 = kIoPending;
  sub_82784270(ctx, base);
  const uint32_t overlapped = address + offsetof(FileJob, overlapped);

  // A transfer the platform finished at once answers success and is polled
  // like a pending one.
  bool started_at_once = false;
  if (access == kAccessWrite) {
    // The file takes exactly the byte count: size it first, then write from 0.
    ctx.r3 = handle;
    ctx.r4 = count;
    ctx.r5 = 0;
    ctx.r6 = 0;
    sub_82784080(ctx, base);
    if (r32(ctx.r3) == count) {
      ctx.r3 = handle;
      sub_827841C8(ctx, base);
      ctx.r3 = handle;
      ctx.r4 = 0;
      ctx.r5 = 0;
      ctx.r6 = 0;
      sub_82784080(ctx, base);
      ctx.r3 = handle;
      ctx.r4 = buffer;
      ctx.r5 = count;
      ctx.r6 = 0;
      ctx.r7 = overlapped;
      sub_82780FA8(ctx, base);
      started_at_once = r32(ctx.r3) != 0;
    }
  } else if (access == kAccessRead) {
    ctx.r3 = handle;
    ctx.r4 = buffer;
    ctx.r5 = count;
    ctx.r6 = 0;
    ctx.r7 = overlapped;
    sub_82781238(ctx, base);
    started_at_once = r32(ctx.r3) != 0;
  }

  if (!started_at_once && last_error(ctx, base) != kIoPending) {
    g_may_pass = true;
    job(base, address).status = -1;
    if (job(base, address).handle != kNoHandle) {
      close_handle(ctx, base, job(base, address).handle);
      job(base, address).handle = kNoHandle;
    }
  }
  ctx.r3 = guest::sign_extend(job(base, address).status);
}

// Starts a job: path r4, buffer r5, byte count r6, access r7, disposition r8,
// on a worker thread of its own (created suspended, priority -1, no boost).
// 1 when the thread runs; -1 when none could be made, and the job then counts
// as failed so that the poll reports it.
PPC_FUNC_IMPL(__imp__sub_8262BF88) {
  const uint32_t address = kFileJob;
  auto& record = job(base, address);
  const uint32_t path = r32(ctx.r4);
  std::string text = guest::read_cstring(base, path, sizeof(FileJob::path) - 1);
  std::memset(record.path, 0, sizeof(record.path));
  std::memcpy(record.path, text.data(), text.size());
  record.buffer = r32(ctx.r5);
  record.count = r32(ctx.r6);
  record.access = r32(ctx.r7);
  record.disposition = r32(ctx.r8);
  g_may_pass = false;

  ctx.r3 = 0;
  ctx.r4 = 0x3000;
  ctx.r5 = kFileJobEntry;
  ctx.r6 = address;
  ctx.r7 = 4;
  ctx.r8 = 0;
  sub_82782608(ctx, base);
  const uint32_t thread = r32(ctx.r3);
  job(base, address).thread = thread;
  if (thread == 0) {
    g_may_pass = true;
    job(base, address).status = -1;
    ctx.r3 = static_cast<uint64_t>(-1);
    return;
  }
  ctx.r3 = thread;
  ctx.r4 = static_cast<uint64_t>(-1);
  sub_82782850(ctx, base);
  ctx.r3 = thread;
  ctx.r4 = 1;
  sub_82782950(ctx, base);
  ctx.r3 = thread;
  sub_82782FB0(ctx, base);
  ctx.r3 = 1;
}

// Polls the job: above 0 still running, 0 finished, below 0 failed; the file
// is closed at either end. A job whose worker could not open the file or
// start the transfer, or whose transfer moved fewer bytes than asked,
// reports the failure rather than a finished transfer.
PPC_FUNC_IMPL(__imp__sub_8262C028) {
  const uint32_t address = kFileJob;
  const uint32_t thread = job(base, address).thread;
  if (thread != 0) {
    ctx.r3 = thread;
    ctx.r4 = 0;
    sub_82782C58(ctx, base);
    if (r32(ctx.r3) == kWaitTimeout) {
      ctx.r3 = 1;
      return;
    }
    close_handle(ctx, base, thread);
    job(base, address).thread = 0;
  }
  const uint32_t handle = job(base, address).handle;
  if (handle == kNoHandle) {
    ctx.r3 = job(base, address).status < 0 ? static_cast<uint64_t>(-1) : 0;
    return;
  }
  const uint32_t overlapped = address + offsetof(FileJob, overlapped);
  if (guest::load_u32(base, overlapped) == kStatusPending) {
    ctx.r3 = guest::sign_extend(job(base, address).status);
    return;
  }
  guest::Frame frame(ctx, base, 96);
  const uint32_t moved = frame.local(80);
  guest::store_u32(base, moved, 0);
  ctx.r3 = handle;
  ctx.r4 = overlapped;
  ctx.r5 = moved;
  ctx.r6 = 0;
  sub_827813A0(ctx, base);
  const bool finished = r32(ctx.r3) != 0;
  uint32_t error = 0;
  if (!finished) error = last_error(ctx, base);
  if (finished || error == 0) {
    // A file shorter than the job asked for (or a write the device cut
    // short) is a failed transfer: the buffer would otherwise go on with
    // whatever an earlier job left in it.
    const bool short_transfer =
        finished && guest::load_u32(base, moved) != job(base, address).count;
    const int32_t status = short_transfer ? -1 : 0;
    close_handle(ctx, base, handle);
    job(base, address).handle = kNoHandle;
    job(base, address).status = status;
    ctx.r3 = guest::sign_extend(status);
  } else if (error == kIoIncomplete) {
    ctx.r3 = guest::sign_extend(job(base, address).status);
  } else {
    // A transfer that ended failed closes its file too, as one refused at
    // its start does: an open handle would keep the package from being
    // removed or made again on a host that does not remove open files.
    g_may_pass = true;
    close_handle(ctx, base, handle);
    job(base, address).handle = kNoHandle;
    job(base, address).status = -1;
    ctx.r3 = static_cast<uint64_t>(-1);
  }
}
